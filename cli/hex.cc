// Table-free nibble decoding; the text is checked whole before any byte is
// kept, so a bad character anywhere is reported before an odd length.
#include "cli/hex.h"

#include <string>

#include "util/quote.h"

namespace pkt2html {
namespace {

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Status DecodeHex(std::string_view text, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Nibble(text[i]) < 0) {
      std::size_t length;
      return Status::Error(QuoteChar(text.substr(i), &length) + " at offset " + std::to_string(i) +
                           " is not a hex digit");
    }
  }
  if (text.size() % 2 != 0) {
    return Status::Error("odd number of hex digits (" + std::to_string(text.size()) + ")");
  }
  bytes->resize(text.size() / 2);
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    (*bytes)[i] = static_cast<std::uint8_t>(Nibble(text[2 * i]) << 4 | Nibble(text[2 * i + 1]));
  }
  return Status::Ok();
}

}  // namespace pkt2html
