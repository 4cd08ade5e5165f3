// Feeds arbitrary text to the packet-hex decoder and checks its contract
// against a plain reading of it:
//  - it succeeds exactly when every character is a hex digit and there is an
//    even number of them, and then the bytes written back out in hex give the
//    text again (case aside);
//  - otherwise it leaves no bytes and names the first character that is not a
//    hex digit and its offset, or, when all are digits, the odd count; the
//    message is always one line, whatever the text holds.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/hex.h"
#include "util/quote.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> bytes = {0xEE};  // must be replaced or cleared
  const pkt2html::Status status = pkt2html::DecodeHex(text, &bytes);

  std::size_t first_bad = 0;
  while (first_bad < text.size() && IsHexDigit(text[first_bad])) ++first_bad;

  if (first_bad == text.size() && text.size() % 2 == 0) {
    Check(status.ok(), "all digits in pairs decode");
    Check(bytes.size() * 2 == text.size(), "one byte per pair");
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      Check(kDigits[bytes[i] >> 4] == std::tolower(static_cast<unsigned char>(text[2 * i])) &&
                kDigits[bytes[i] & 0xF] ==
                    std::tolower(static_cast<unsigned char>(text[2 * i + 1])),
            "bytes written back out give the text again");
    }
    return 0;
  }

  Check(!status.ok(), "bad text is refused");
  Check(bytes.empty(), "a refusal leaves no bytes");
  Check(status.message().find('\n') == std::string::npos &&
            status.message().find('\r') == std::string::npos,
        "the message is one line");
  if (first_bad < text.size()) {
    std::size_t length = 0;
    const std::string expected = pkt2html::QuoteChar(std::string_view(text).substr(first_bad),
                                                     &length) +
                                 " at offset " + std::to_string(first_bad) +
                                 " is not a hex digit";
    Check(status.message() == expected, "names the first bad character and its offset");
  } else {
    Check(status.message() == "odd number of hex digits (" + std::to_string(text.size()) + ")",
          "names the odd count");
  }
  return 0;
}
