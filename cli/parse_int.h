// Integer option values: decimal, or with a 0x/0o/0b/0 base prefix, optional
// sign and digit-separating underscores, range-checked to the option's width.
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

// Parses `text` as a signed integer of `bits` bits (1..64).
// Accepts an optional '+' or '-', then either decimal digits, or "0x"/"0X"
// hex, "0o"/"0O" octal, "0b"/"0B" binary, or a bare leading "0" for octal.
// A single '_' may separate digits, or follow a base prefix.
// On a syntax error value is 0; on overflow error is kRange and value is
// clamped to the nearest bound. The first fault met from the left decides.
IntParseResult ParseInt(std::string_view text, int bits);

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_PARSE_INT_H_
