// Decoding of the packet's hexadecimal text.
#ifndef PKT2HTML_CLI_HEX_H_
#define PKT2HTML_CLI_HEX_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "util/status.h"

namespace pkt2html {

// Decodes pairs of hex digits (0-9, a-f, A-F; the first digit of a pair is the
// high nibble) into *bytes. An empty text gives zero bytes.
// On failure *bytes is left empty and the error says what is wrong and where:
// "'x' at offset 1 is not a hex digit" for the first character that is not a
// digit, otherwise "odd number of hex digits (7)".
Status DecodeHex(std::string_view text, std::vector<std::uint8_t>* bytes);

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_HEX_H_
