// UTF-8 decoding and the printable test behind QuoteString/QuoteChar.
#include "util/quote.h"

#include <cstdint>

#include "util/escape.h"

namespace pkt2html {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at the start of s; returns kInvalid with
// *length 1 for an invalid, overlong, surrogate or truncated sequence.
char32_t DecodeRune(std::string_view s, std::size_t* length) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  *length = 1;
  if (b0 < 0x80) return b0;
  std::size_t need;
  char32_t rune;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1, rune = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2, rune = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3, rune = b0 & 0x07, min = 0x10000;
  } else {
    return kInvalid;
  }
  if (s.size() <= need) return kInvalid;
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return kInvalid;
    rune = (rune << 6) | (b & 0x3F);
  }
  if (rune < min || rune > 0x10FFFF || (rune >= 0xD800 && rune <= 0xDFFF)) return kInvalid;
  *length = need + 1;
  return rune;
}

// Letters, marks, numbers, punctuation, symbols and the ASCII space count as
// printable. Outside ASCII this rejects the classes that can hide or reorder
// text: C1 controls, other spaces, format and bidi controls, line and paragraph
// separators, private use and non-characters.
bool IsPrintable(char32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r < 0x7F) return true;
  if (r <= 0xA0 || r == 0xAD) return false;
  if (r == 0x034F || r == 0x061C || r == 0x1680 || r == 0x180E) return false;
  if (r >= 0x2000 && r <= 0x200F) return false;  // spaces, ZW chars, LRM/RLM
  if (r >= 0x2028 && r <= 0x202F) return false;  // separators, bidi embeddings
  if (r >= 0x205F && r <= 0x206F) return false;  // math space, invisible ops, bidi isolates
  if (r == 0x3000 || r == 0xFEFF) return false;
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  if (r >= 0xE000 && r <= 0xF8FF) return false;  // private use
  if ((r & 0xFFFE) == 0xFFFE) return false;      // non-characters
  if (r >= 0xFDD0 && r <= 0xFDEF) return false;
  if (r >= 0xE0000 && r <= 0xE007F) return false;  // tags
  if (r >= 0xF0000) return false;                  // supplementary private use
  return true;
}

void AppendQuoted(std::string* out, std::string_view s, char quote, std::size_t* length) {
  char32_t r = DecodeRune(s, length);
  if (r == kInvalid) {
    AppendHexEscape(out, static_cast<unsigned char>(s[0]));
    return;
  }
  if (r == static_cast<char32_t>(quote) || r == U'\\') {
    out->push_back('\\');
    out->push_back(static_cast<char>(r));
    return;
  }
  if (IsPrintable(r)) {
    out->append(s.substr(0, *length));
    return;
  }
  if (const std::string_view escape = ControlEscape(r); !escape.empty()) {
    out->append(escape);
    return;
  }
  if (r < 0x20 || r == 0x7F) {
    AppendHexEscape(out, static_cast<unsigned char>(r));
  } else if (r < 0x10000) {
    out->append("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHexDigits[(r >> shift) & 0xF]);
  } else {
    out->append("\\U");
    for (int shift = 28; shift >= 0; shift -= 4) out->push_back(kHexDigits[(r >> shift) & 0xF]);
  }
}

}  // namespace

std::string QuoteString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  while (!text.empty()) {
    std::size_t length;
    AppendQuoted(&out, text, '"', &length);
    text.remove_prefix(length);
  }
  out.push_back('"');
  return out;
}

TextChar ScanChar(std::string_view text) {
  std::size_t length;
  const char32_t r = DecodeRune(text, &length);
  return {length, r != kInvalid && IsPrintable(r)};
}

std::string QuoteChar(std::string_view text, std::size_t* length) {
  std::string out = "'";
  AppendQuoted(&out, text, '\'', length);
  out.push_back('\'');
  return out;
}

}  // namespace pkt2html
