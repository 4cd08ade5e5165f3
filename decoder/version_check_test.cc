/*
 * Checks how a version is cut out of tshark's banner, and the two failures of CheckTsharkVersion
 * that can be provoked without a tshark: a program that cannot be started and one that prints no
 * banner.
 */
#include "decoder/version_check.h"

#include <gtest/gtest.h>

namespace pkt2html::decoder {
namespace {

TEST(VersionCheckTest, VersionFromTsharkBanner) {
  struct Case {
    const char* banner;
    const char* version;
  };
  const Case cases[] = {
      {"TShark (Wireshark) 4.0.17 (Git v4.0.17 packaged as 4.0.17-0+deb12u3).\n\nCopyright", "4.0.17"},
      {"TShark (Wireshark) 4.4.9.\n", "4.4.9"},
      {"TShark (Wireshark) 4.6.0rc1 (Git v4.6.0rc1).\n", "4.6.0"},
      {"TShark (Wireshark) 4.6.0\n", "4.6.0"},
      {"Wireshark 4.0.17\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TsharkVersionFromBanner(c.banner), c.version) << c.banner;
}

TEST(VersionCheckTest, ComparesWithTheNamedTshark) {
  std::string error;
  EXPECT_FALSE(CheckTsharkVersion("/nonexistent/tshark", "4.0.17", &error));
  EXPECT_EQ(error, "run /nonexistent/tshark: No such file or directory");
  // This program starts and ends without output, so the banner is empty and the version comparison
  // is never reached.
  EXPECT_FALSE(CheckTsharkVersion("/bin/true", "4.0.17", &error));
  EXPECT_EQ(error, "/bin/true -v did not report a version");
}

}  // namespace
}  // namespace pkt2html::decoder
