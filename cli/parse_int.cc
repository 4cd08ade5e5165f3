// Digit loop and underscore rules for integer option values. Errors are
// reported in the order the digits are read, so "99999999999999999999x" is out
// of range rather than malformed.
#include "cli/parse_int.h"

namespace pkt2html {
namespace {

char Lower(char c) { return static_cast<char>(c | 0x20); }

// Underscores must sit between digits, or between a base prefix and a digit.
bool UnderscoresOk(std::string_view s) {
  char saw = '^';  // ^ start, 0 digit or prefix, _ underscore, ! other
  std::size_t i = 0;
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (Lower(s[1]) == 'b' || Lower(s[1]) == 'o' || Lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = Lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && Lower(c) >= 'a' && Lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

struct UnsignedResult {
  std::uint64_t value = 0;
  IntParseError error = IntParseError::kNone;
};

UnsignedResult ParseUnsigned(std::string_view s) {
  if (s.empty()) return {0, IntParseError::kSyntax};
  const std::string_view whole = s;
  unsigned base = 10;
  if (s[0] == '0') {
    if (s.size() >= 3 && Lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && Lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }

  const std::uint64_t cutoff = UINT64_MAX / base + 1;  // first n for which n*base overflows
  std::uint64_t n = 0;
  bool underscores = false;
  for (char c : s) {
    unsigned d;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
      d = static_cast<unsigned>(Lower(c) - 'a') + 10;
    } else {
      return {0, IntParseError::kSyntax};
    }
    if (d >= base) return {0, IntParseError::kSyntax};
    if (n >= cutoff) return {0, IntParseError::kRange};
    n *= base;
    std::uint64_t next = n + d;
    if (next < n) return {0, IntParseError::kRange};
    n = next;
  }
  if (underscores && !UnderscoresOk(whole)) return {0, IntParseError::kSyntax};
  return {n, IntParseError::kNone};
}

}  // namespace

IntParseResult ParseInt(std::string_view text) {
  if (text.empty()) return {0, IntParseError::kSyntax};
  bool negative = false;
  if (text[0] == '+') {
    text.remove_prefix(1);
  } else if (text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  UnsignedResult u = ParseUnsigned(text);
  if (u.error != IntParseError::kNone) return {0, u.error};

  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // |INT64_MIN|
  if (negative ? u.value > kLimit : u.value >= kLimit) return {0, IntParseError::kRange};
  // Negate in unsigned arithmetic so that the minimum value does not overflow.
  std::uint64_t bits_value = negative ? (~u.value + 1) : u.value;
  return {static_cast<std::int64_t>(bits_value), IntParseError::kNone};
}

}  // namespace pkt2html
