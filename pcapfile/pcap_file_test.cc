#include "pcapfile/pcap_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::ReadFile;
using testing_support::TempDir;

// File header: magic, version 2.4, zone 0, accuracy 0, snaplen 262144, link type 113.
const Bytes kFileHeader = {0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x71, 0x00, 0x00, 0x00};
// In network order, unlike the little-endian headers before it: 772 is 03 04 and 0x0800 is 08 00.
const Bytes kSll = {0x00, 0x00, 0x03, 0x04, 0x00, 0x06, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(BuildPcapImageTest, LaysOutHeadersAndPacket) {
  struct Case {
    std::string name;
    std::int64_t timestamp;
    Bytes packet;
    Bytes record_header;  // timestamp (8 bytes) then the two lengths
  };
  // Both lengths include the 16-byte SLL header, so an empty packet gives 0x10 and a two-byte one
  // 0x12.
  for (const Case& c : std::vector<Case>{
           {"empty packet", 0, {},
            {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0}},
           {"42 seconds", 42, {0x45, 0x00},
            {0x2A, 0, 0, 0, 0, 0, 0, 0, 0x12, 0, 0, 0, 0x12, 0, 0, 0}},
           {"minus one", -1, {0xAB},
            {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0, 0, 0, 0x11, 0, 0, 0}},
           {"2^32 is one microsecond", std::int64_t{1} << 32, {},
            {0, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0}},
           {"seconds and microseconds", 0x0000000700000005, {},
            {5, 0, 0, 0, 7, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0}},
       }) {
    Bytes image = BuildPcapImage(c.timestamp, c.packet.size(), c.packet);
    EXPECT_EQ(image, Concat({kFileHeader, c.record_header, kSll, c.packet})) << c.name;
  }
}

TEST(BuildPcapImageTest, RecordIsNeverCutToTheSnapshotLength) {
  // 327675 bytes exceed both the 262144 snapshot length and what 16 bits can hold, so a cut at
  // either limit would show in the image size or the length fields.
  Bytes packet(65535 * 5);
  // Since 7 is odd, the pattern repeats only every 256 bytes, so a copy shifted by less than that
  // fails the comparison.
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7);
  Bytes image = BuildPcapImage(1, packet.size(), packet);
  ASSERT_EQ(image.size(), kPcapPrefixSize + packet.size());
  // 327675 + 16 = 0x0004FFFF + 16 = 0x0005000B
  EXPECT_EQ(Bytes(image.begin() + 32, image.begin() + 40),
            (Bytes{0x0B, 0x00, 0x05, 0x00, 0x0B, 0x00, 0x05, 0x00}));
  EXPECT_TRUE(std::equal(packet.begin(), packet.end(), image.begin() + kPcapPrefixSize));
}

TEST(BuildPcapImageTest, LengthLargerThanBytesLeavesZeros) {
  Bytes image = BuildPcapImage(0, 4, Bytes{0x45, 0x01});
  EXPECT_EQ(Bytes(image.begin() + kPcapPrefixSize, image.end()), (Bytes{0x45, 0x01, 0, 0}));
  // The length field follows the requested length, 4 + 16, not the two bytes given, which would
  // make 18.
  EXPECT_EQ(image[32], 20);
}

TEST(IsOneRecordPcapTest, TakesOnlyTheLayoutPkt2htmlWrites) {
  const std::vector<std::uint8_t> own = BuildPcapImage(7, 4, std::vector<std::uint8_t>{0x45, 0, 0, 4});
  ASSERT_EQ(own.size(), 60u);
  EXPECT_TRUE(IsOneRecordPcap(own, own.size()));
  EXPECT_TRUE(IsOneRecordPcap(BuildPcapImage(0, 0, {}), 56));
  struct Case {
    const char* name;
    std::size_t at;        // byte changed
    std::uint8_t value;
    std::uint64_t size;    // the file's size
  };
  for (const Case& c : std::vector<Case>{
           {"big-endian magic", 0, 0xA1, 60},
           {"nanosecond magic", 0, 0x4D, 60},
           {"version 2.3", 6, 3, 60},
           {"Ethernet link type", 20, 1, 60},
           {"lengths that differ", 36, 21, 60},
           {"a second record after the first", 0, 0xD4, 60 + 16},
           {"cut short", 0, 0xD4, 59},
       }) {
    std::vector<std::uint8_t> file = own;
    file[c.at] = c.value;
    EXPECT_FALSE(IsOneRecordPcap(file, c.size)) << c.name;
  }
  const std::vector<std::uint8_t> pcapng = {0x0A, 0x0D, 0x0D, 0x0A, 0x1C, 0, 0, 0, 0x4D, 0x3C, 0x2B, 0x1A};
  EXPECT_FALSE(IsOneRecordPcap(pcapng, 60));
  const std::vector<std::uint8_t> gzip(40, 0x1F);
  EXPECT_FALSE(IsOneRecordPcap(gzip, 60));
}

TEST(WriteEmptyPcapTest, WritesImageWith0644LessUmask) {
  TempDir dir;
  const Bytes packet = {0x45, 0x00, 0x00, 0x14};
  // The expected modes are 0644, 0600 and 0644. Mask 0 is the telling one: a file created with
  // 0666 would pass under 022 but not here.
  for (mode_t mask : {022, 077, 0}) {
    std::string path = dir.Join("umask" + std::to_string(mask) + ".pcap");
    // The umask belongs to the whole process, so it is put back before the ASSERT below, which can
    // leave the test early.
    mode_t old = ::umask(mask);
    Status s = WriteEmptyPcap(path, 42, packet.size(), packet);
    ::umask(old);
    ASSERT_TRUE(s.ok()) << s.message();
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644 & ~mask) << "umask " << mask;
    std::string bytes = ReadFile(path);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), BuildPcapImage(42, packet.size(), packet));
  }
}

TEST(WriteEmptyPcapTest, ReplacesALongerExistingFile) {
  TempDir dir;
  std::string path = dir.Join("pf1.pcap");
  // Far longer than the 56-byte image, so any old bytes left behind would show up as a tail.
  testing_support::WriteTextFile(path, std::string(5000, 'x'));
  ASSERT_TRUE(WriteEmptyPcap(path, 1, 0, {}).ok());
  std::string bytes = ReadFile(path);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), BuildPcapImage(1, 0, {}));
}

TEST(WriteEmptyPcapTest, ErrorNamesOperationPathAndReason) {
  TempDir dir;
  std::string directory = dir.Join("pf7.pcap");
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  EXPECT_EQ(WriteEmptyPcap(directory, 7, 0, {}).message(),
            "open " + directory + ": is a directory");

  std::string missing = dir.Join("no/such/dir.pcap");
  EXPECT_EQ(WriteEmptyPcap(missing, 7, 0, {}).message(),
            "open " + missing + ": no such file or directory");

  if (::geteuid() != 0) {  // root writes anywhere
    // Mode 0555 lets the directory be searched but not written, so the failure comes from creating
    // x.pcap in it.
    std::string locked = dir.Join("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    EXPECT_EQ(WriteEmptyPcap(locked + "/x.pcap", 7, 0, {}).message(),
              "open " + locked + "/x.pcap: permission denied");
  }
}

TEST(BuildFrameXmlTest, HoldsTheRecordDataAsHex) {
  // Length 20 is the 16 header bytes plus 4 packet bytes, and the hex digits come out in lower
  // case.
  EXPECT_EQ(BuildFrameXml(Bytes{0x45, 0x00, 0xAB, 0xff}),
            "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n"
            "<frame link-header=\"16\" length=\"20\">"
            "00000304000600000000000000000800"
            "4500abff"
            "</frame>\n");
  // With no packet the SLL header is still there, so the length is 16 and not 0.
  EXPECT_EQ(BuildFrameXml({}),
            "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n"
            "<frame link-header=\"16\" length=\"16\">00000304000600000000000000000800</frame>\n");
}

TEST(WriteFrameFileTest, WritesTheXmlOrSaysWhyNot) {
  TempDir dir;
  const Bytes packet = {0x45, 0x00, 0x00, 0x14};
  const std::string path = dir.Join("pf1.pcap.frame.xml");
  testing_support::WriteTextFile(path, std::string(5000, 'x'));
  ASSERT_TRUE(WriteFrameFile(path, packet).ok());
  EXPECT_EQ(ReadFile(path), BuildFrameXml(packet));

  const std::string directory = dir.Join("pf2.pcap.frame.xml");
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  EXPECT_EQ(WriteFrameFile(directory, packet).message(), "open " + directory + ": is a directory");
}

}  // namespace
}  // namespace pkt2html
