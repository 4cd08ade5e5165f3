// Handling of one packet: routing by interface type, then the capture file,
// the dissection and the rendering.
#ifndef PKT2HTML_CLI_REQUEST_H_
#define PKT2HTML_CLI_REQUEST_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/status.h"

namespace pkt2html {

struct Route {
  std::string_view protocol;  // "ngap", "pfcp" or "http2"
  std::string_view prefix;    // capture file prefix: "ng", "pf" or "hp"
};

// N1 and N2 carry NGAP, N4 carries PFCP; any other value, compared whole and
// case-sensitively (so "n2" and "N2 " included), is a service-based interface
// carrying HTTP/2.
Route RouteFor(std::string_view interface_type);

// "/tmp/" + prefix + timestamp in decimal + ".pcap", e.g. "/tmp/ng-7.pcap".
std::string CapturePath(const Route& route, std::int64_t timestamp);

// Writes the capture file for `packet`, then dissects and renders it into
// `html_path`. Every failure is printed as one line on standard output before
// it is returned; a failed capture write reads "tshark failed with TEXT".
Status ipDataHandle(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp,
                    std::span<const std::uint8_t> packet);

}  // namespace pkt2html

#endif  // PKT2HTML_CLI_REQUEST_H_
