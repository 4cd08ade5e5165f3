/*
 * Checks DecodeHex() from both sides: texts that must decode to given bytes, and texts that must
 * be refused with an exact message. Both tests start from a vector that already holds bytes,
 * because the function has to replace or clear the caller's content rather than add to it.
 */
#include "cli/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(DecodeHexTest, DecodesPairsHighNibbleFirst) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"45", {0x45}},
           {"00ff10", {0x00, 0xFF, 0x10}},
           {"DeadBEEF", {0xDE, 0xAD, 0xBE, 0xEF}},
           {"deadbeef", {0xDE, 0xAD, 0xBE, 0xEF}},
           {"0123456789abcdefABCDEF", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD,
                                       0xEF}},
       }) {
    // Were the old byte kept, even the empty text would fail, as its expected result is zero
    // bytes.
    std::vector<std::uint8_t> bytes = {0x99};
    Status s = DecodeHex(c.text, &bytes);
    ASSERT_TRUE(s.ok()) << c.text << ": " << s.message();
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

TEST(DecodeHexTest, SaysWhatIsWrongAndWhere) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Offsets count bytes from 0. The two bytes c3 a9 form one valid character and are shown
  // unescaped, while a lone ff is escaped. The embedded NUL needs an explicit length of 3, since
  // construction from the bare literal would stop at "45".
  for (const Case& c : std::vector<Case>{
           {"4500000", "odd number of hex digits (7)"},
           {"4", "odd number of hex digits (1)"},
           {"0x45", "'x' at offset 1 is not a hex digit"},
           {"45 00", "' ' at offset 2 is not a hex digit"},
           {"4500\n", "'\\n' at offset 4 is not a hex digit"},
           {"45g", "'g' at offset 2 is not a hex digit"},  // a bad digit wins over odd length
           {"45\xc3\xa9", "'\xc3\xa9' at offset 2 is not a hex digit"},
           {"45\xff", "'\\xff' at offset 2 is not a hex digit"},
           {"'", "'\\'' at offset 0 is not a hex digit"},
           {std::string("45\0", 3), "'\\x00' at offset 2 is not a hex digit"},
       }) {
    std::vector<std::uint8_t> bytes = {0x99, 0x98};  // what a caller held before
    Status s = DecodeHex(c.text, &bytes);
    EXPECT_FALSE(s.ok()) << c.text;
    EXPECT_EQ(s.message(), c.message);
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
}  // namespace pkt2html
