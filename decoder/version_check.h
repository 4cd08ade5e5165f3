// The decoder serves only while its libwireshark is the version of the
// installed tshark, so that no page comes from a different dissector than
// the tshark line would use.
#ifndef PKT2HTML_DECODER_VERSION_CHECK_H_
#define PKT2HTML_DECODER_VERSION_CHECK_H_

#include <string>
#include <string_view>

namespace pkt2html::decoder {

// The version in the first line of `tshark -v`, "TShark (Wireshark) 4.0.17
// (Git v4.0.17 packaged as 4.0.17-0+deb12u3).", here "4.0.17" (a build
// without Git details ends the version with a full stop, which is not part
// of it); empty when the text does not start that way.
std::string TsharkVersionFromBanner(std::string_view banner);

// Runs `tshark_path -v` (without a shell, with an environment of its own) and
// checks that it reports `library_version`. On a mismatch or a failure to run
// it returns false and sets `error`.
bool CheckTsharkVersion(const std::string& tshark_path, const std::string& library_version,
                        std::string* error);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_VERSION_CHECK_H_
