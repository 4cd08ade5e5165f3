// Integer option values: decimal, or with a 0x/0o/0b/0 base prefix, optional
// sign and digit-separating underscores, range-checked to 64 bits.
#ifndef PKT2HTML_CLI_PARSE_INT_H_
#define PKT2HTML_CLI_PARSE_INT_H_

#include <cstdint>
#include <string_view>

namespace pkt2html {

enum class IntParseError { kNone, kSyntax, kRange };

struct IntParseResult {
  std::int64_t value = 0;
  IntParseError error = IntParseError::kNone;
};

// Parses `text` as a signed 64-bit integer.
// Accepts an optional '+' or '-', then either decimal digits, or "0x"/"0X"
// hex, "0o"/"0O" octal, "0b"/"0B" binary, or a bare leading "0" for octal.
// A single '_' may separate digits, or follow a base prefix.
// On an error (kSyntax, or kRange beyond 64 bits) value is 0. The first fault
// met from the left decides.
IntParseResult ParseInt(std::string_view text);

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_PARSE_INT_H_
