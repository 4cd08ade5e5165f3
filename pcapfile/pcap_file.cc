// Field layout of the capture image. File and record headers are little-endian;
// the SLL header is in network order, as its format requires.
#include "pcapfile/pcap_file.h"

#include <algorithm>
#include <string_view>

#include "util/escape.h"
#include "util/file_io.h"

namespace pkt2html {
namespace {

// Builds and recognises a capture image with one record, and writes the same packet as hex text in
// a small XML file. BuildPcapImage fills a zeroed buffer at fixed offsets through the PutLe
// helpers, and IsOneRecordPcap reads the same offsets back, so a layout change must be made in
// both. The SLL header bytes are shared by the image and the XML, which keeps byte positions equal
// in the two. The Write functions build everything in memory first and then pass it to
// CreateFreshFile.
constexpr std::uint32_t kMagicMicroseconds = 0xA1B2C3D4;
constexpr std::uint16_t kVersionMajor = 2;
constexpr std::uint16_t kVersionMinor = 4;
constexpr std::uint32_t kSnapLength = 262144;
constexpr std::uint32_t kLinkTypeLinuxSll = 113;
constexpr std::size_t kSllHeaderSize = 16;

// Packet type 0 (to us), ARPHRD 772 (loopback), address length 6, an
// all-zero 8-byte address, protocol 0x0800 (IPv4).
constexpr std::uint8_t kSllHeader[kSllHeaderSize] = {0x00, 0x00, 0x03, 0x04, 0x00, 0x06,
                                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0x08, 0x00};

// Shifts instead of copying memory, so the bytes come out the same on a host of any byte order.
void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Starts at the highest byte and shifts it up. There is no bounds check: the caller must ensure
// that at + 4 bytes exist.
std::uint32_t GetLe32(std::span<const std::uint8_t> p, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[at + static_cast<std::size_t>(i)];
  return v;
}

// 24 bytes of file header and 16 of record header; the SLL header is not included, because the
// record's length counts it as data.
constexpr std::size_t kFileAndRecordHeaderSize = 40;

}  // namespace

bool IsOneRecordPcap(std::span<const std::uint8_t> head, std::uint64_t file_size) {
  // The last field read ends at byte 40, so this test must come before the reads below.
  if (head.size() < kFileAndRecordHeaderSize || file_size < kFileAndRecordHeaderSize) return false;
  const std::uint32_t version = GetLe32(head, 4);
  const std::uint32_t included = GetLe32(head, 32);
  // The two 16-bit version fields are compared as one 32-bit value, 0x00040002, with the major
  // number in the low half. For a 100-byte packet both lengths are 116 and the file size must be
  // 156.
  return GetLe32(head, 0) == kMagicMicroseconds &&
         version == (kVersionMajor | std::uint32_t{kVersionMinor} << 16) &&
         GetLe32(head, 20) == kLinkTypeLinuxSll && included == GetLe32(head, 36) &&
         file_size == kFileAndRecordHeaderSize + std::uint64_t{included};
}

// `packet_length` sets the size of the image and `packet` supplies its content; the two may
// differ.
std::vector<std::uint8_t> BuildPcapImage(std::int64_t timestamp, std::size_t packet_length,
                                         std::span<const std::uint8_t> packet) {
  std::vector<std::uint8_t> image(kPcapPrefixSize + packet_length, 0);
  std::uint8_t* p = image.data();
  PutLe32(p + 0, kMagicMicroseconds);
  PutLe16(p + 4, kVersionMajor);
  PutLe16(p + 6, kVersionMinor);
  // Offsets 8 and 12 (time zone, accuracy) stay zero.
  PutLe32(p + 16, kSnapLength);
  PutLe32(p + 20, kLinkTypeLinuxSll);

  // A value below 2^32 lands wholly in the seconds field and leaves the microseconds field zero.
  PutLe64(p + 24, static_cast<std::uint64_t>(timestamp));
  const auto record_length = static_cast<std::uint32_t>(packet_length + kSllHeaderSize);
  PutLe32(p + 32, record_length);
  PutLe32(p + 36, record_length);

  std::copy(std::begin(kSllHeader), std::end(kSllHeader), p + 40);
  // With a length of 10 and 4 packet bytes, offsets 56 to 59 are copied and 60 to 65 stay zero; a
  // longer packet is cut at the length.
  const std::size_t copied = std::min(packet_length, packet.size());
  std::copy_n(packet.data(), copied, p + kPcapPrefixSize);
  return image;
}

Status WriteEmptyPcap(const std::string& path, std::int64_t timestamp, std::size_t packet_length,
                      std::span<const std::uint8_t> packet) {
  return CreateFreshFile(path, BuildPcapImage(timestamp, packet_length, packet), 0644);
}

std::string BuildFrameXml(std::span<const std::uint8_t> packet) {
  constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n";
  std::string xml(kDeclaration);
  xml.append("<frame link-header=\"").append(std::to_string(kSllHeaderSize));
  xml.append("\" length=\"").append(std::to_string(kSllHeaderSize + packet.size())).append("\">");
  // Two digits per byte plus room for the closing tag, so the appends below need no reallocation.
  xml.reserve(xml.size() + 2 * (kSllHeaderSize + packet.size()) + 10);
  auto append_hex = [&xml](std::uint8_t b) {
    // High half first: 0x4A becomes "4a".
    xml.push_back(kHexDigits[b >> 4]);
    xml.push_back(kHexDigits[b & 0xF]);
  };
  for (std::uint8_t b : kSllHeader) append_hex(b);
  for (std::uint8_t b : packet) append_hex(b);
  xml.append("</frame>\n");
  return xml;
}

Status WriteFrameFile(const std::string& path, std::span<const std::uint8_t> packet) {
  const std::string xml = BuildFrameXml(packet);
  // The span only views `xml`, which must stay alive until the call returns.
  return CreateFreshFile(
      path, std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), 0644);
}

}  // namespace pkt2html
