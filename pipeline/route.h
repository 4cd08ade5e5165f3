// Routing by interface type, and the names of a run's files under /tmp.
#ifndef PKT2HTML_PIPELINE_ROUTE_H_
#define PKT2HTML_PIPELINE_ROUTE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "routes/route_table.h"

namespace pkt2html {

// The row of routes/routes.tsv for this interface type: N1 and N2 carry NGAP,
// N4 carries PFCP; any other value, compared whole and case-sensitively (so
// "n2" and "N2 " included), is a service-based interface carrying HTTP/2.
Route RouteFor(std::string_view interface_type);

// "/tmp/" + prefix + timestamp in decimal + ".pcap", e.g. "/tmp/ng-7.pcap".
std::string CapturePath(const Route& route, std::int64_t timestamp);

// The frame file beside the capture: CAP.frame.xml.
std::string FramePath(std::string_view capture_path);

// The PDML file tshark writes beside the capture: CAP.pdml.
std::string PdmlPath(std::string_view capture_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_ROUTE_H_
