/*
 * Compares quoted output with literal expected strings, for ordinary text, control characters,
 * invisible code points and malformed UTF-8. A table drives whole strings through QuoteString,
 * while the QuoteChar test looks at the first character alone and the byte count reported for it.
 */
#include "util/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(QuoteStringTest, EscapesWhatCouldHideOrForgeText) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The NUL row passes an explicit length because a bare literal would end at its first byte. The
  // override literal is split so that the "e" of "evil" is not read as another hex digit.
  for (const Case& c : std::vector<Case>{
           {"", "\"\""},
           {"plain text 123", "\"plain text 123\""},
           {"a\"b\\c", "\"a\\\"b\\\\c\""},
           {"it's", "\"it's\""},
           {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
           {std::string("\0\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
           {"caf\xc3\xa9 \xe4\xb8\xad", "\"caf\xc3\xa9 \xe4\xb8\xad\""},  // printable UTF-8 kept
           {"\xc2\x85", "\"\\u0085\""},                                   // C1 control
           {"\xe2\x80\xae" "evil", "\"\\u202eevil\""},                    // right-to-left override
           {"\xc2\xa0", "\"\\u00a0\""},                                   // no-break space
           {"\xf3\xa0\x80\x81", "\"\\U000e0001\""},                       // tag character
           {"\xf0\x9f\x93\xa6", "\"\xf0\x9f\x93\xa6\""},                  // emoji kept
           {"\xff\xc3", "\"\\xff\\xc3\""},                                // invalid and truncated
           {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                       // encoded surrogate
           {"\xc0\xaf", "\"\\xc0\\xaf\""},                                // overlong '/'
       }) {
    EXPECT_EQ(QuoteString(c.in), c.out);
  }
}

TEST(QuoteCharTest, QuotesOneCharacterAndReportsItsLength) {
  std::size_t length = 0;
  EXPECT_EQ(QuoteChar("xyz", &length), "'x'");
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(QuoteChar("'", &length), "'\\''");
  EXPECT_EQ(QuoteChar("\"", &length), "'\"'");
  EXPECT_EQ(QuoteChar("\xe2\x82\xac!", &length), "'\xe2\x82\xac'");
  EXPECT_EQ(length, 3u);
  // Lead byte 0xe2 needs two more bytes and just one follows, so the decoder gives up and covers
  // one byte.
  EXPECT_EQ(QuoteChar("\xe2\x82", &length), "'\\xe2'");
  EXPECT_EQ(length, 1u);
}

}  // namespace
}  // namespace pkt2html
