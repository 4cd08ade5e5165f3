// Builds capture images from arbitrary timestamps, record lengths and packet
// bytes and checks every field of the result against the file format, not
// against the builder's own constants.
//
// Input layout: 8 bytes of timestamp (little-endian), 3 bytes from which the
// record length is taken, then the packet bytes. The length runs both shorter
// and longer than the bytes given, up to past 2^17, so that lengths beyond a
// 16-bit field are built too, without asking for huge images.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "pcapfile/pcap_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

std::uint64_t Le(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return -1;  // not a usable input; libFuzzer keeps it out of the corpus
  const auto timestamp = static_cast<std::int64_t>(Le(data, 8));
  const std::span<const std::uint8_t> packet(data + 11, size - 11);
  const std::size_t packet_length = Le(data + 8, 3) % (2 * packet.size() + 0x20100);

  const std::vector<std::uint8_t> image =
      pkt2html::BuildPcapImage(timestamp, packet_length, packet);
  const std::uint8_t* p = image.data();

  Check(image.size() == 24 + 16 + 16 + packet_length, "headers plus the record length");
  // File header: microsecond magic, version 2.4, zone and accuracy zero,
  // snapshot length 262144, link type 113 (Linux cooked capture).
  Check(Le(p, 4) == 0xA1B2C3D4 && Le(p + 4, 2) == 2 && Le(p + 6, 2) == 4, "magic and version");
  Check(Le(p + 8, 4) == 0 && Le(p + 12, 4) == 0, "zone and accuracy");
  Check(Le(p + 16, 4) == 262144 && Le(p + 20, 4) == 113, "snapshot length and link type");
  // Record header: the timestamp's 64 bits, then both lengths.
  Check(Le(p + 24, 8) == static_cast<std::uint64_t>(timestamp), "timestamp");
  const std::uint64_t record_length = (packet_length + 16) & 0xFFFFFFFF;
  Check(Le(p + 32, 4) == record_length && Le(p + 36, 4) == record_length, "record lengths");
  // SLL header: to us, ARPHRD_LOOPBACK, 6-byte zero address, IPv4.
  static const std::uint8_t kSll[16] = {0, 0, 3, 4, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0};
  Check(std::memcmp(p + 40, kSll, 16) == 0, "SLL header");
  // The packet's bytes, cut to the record length or padded with zeros.
  const std::size_t copied = packet_length < packet.size() ? packet_length : packet.size();
  Check(copied == 0 || std::memcmp(p + 56, packet.data(), copied) == 0, "packet bytes copied");
  for (std::size_t i = 56 + copied; i < image.size(); ++i) Check(p[i] == 0, "padding is zero");
  return 0;
}
