// Quoting of user text inside diagnostics, so that control characters and
// invalid UTF-8 in an argument cannot garble or forge the message line.
#ifndef PKT2HTML_UTIL_QUOTE_H_
#define PKT2HTML_UTIL_QUOTE_H_

#include <string>
#include <string_view>

namespace pkt2html {

// Double-quoted form of `text`: printable characters as they are; `"` and `\`
// escaped; \a \b \f \n \r \t \v; other control bytes as \xNN; other
// non-printable code points as \uNNNN or \UNNNNNNNN; bytes that are not valid
// UTF-8 as \xNN. "tab\there" -> "\"tab\\there\"".
std::string QuoteString(std::string_view text);

// Single-quoted form of the character that starts at `text[0]` (one UTF-8
// sequence, or one byte if invalid), with the same escapes: 'x', '\n', '\''.
// Sets *length to the number of bytes it covers. Requires a non-empty text.
std::string QuoteChar(std::string_view text, std::size_t* length);

// The character that starts `text` as the two functions above see it: its
// length in bytes (one UTF-8 sequence, or one byte if invalid) and whether it
// is shown as it is (false for control characters, invalid bytes and the
// other classes the escapes above cover). Requires a non-empty text.
struct TextChar {
  std::size_t length;
  bool printable;
};
TextChar ScanChar(std::string_view text);

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_QUOTE_H_
