// What every escaped form of text here shares: lower-case hex digits, the
// one-letter escapes of the seven C control characters, and \xNN.
#ifndef PKT2HTML_UTIL_ESCAPE_H_
#define PKT2HTML_UTIL_ESCAPE_H_

#include <string>
#include <string_view>

namespace pkt2html {

inline constexpr char kHexDigits[] = "0123456789abcdef";

// The escape of \a \b \f \n \r \t or \v ("\\n" for a newline), as C, Go's %q
// and bash's $'...' write them; empty for any other character.
constexpr std::string_view ControlEscape(char32_t c) {
  switch (c) {
    case U'\a': return "\\a";
    case U'\b': return "\\b";
    case U'\f': return "\\f";
    case U'\n': return "\\n";
    case U'\r': return "\\r";
    case U'\t': return "\\t";
    case U'\v': return "\\v";
    default: return {};
  }
}

// Appends "\x" and the byte's two hex digits: "\x1b".
inline void AppendHexEscape(std::string* out, unsigned char b) {
  out->append("\\x");
  out->push_back(kHexDigits[b >> 4]);
  out->push_back(kHexDigits[b & 0xF]);
}

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_ESCAPE_H_
