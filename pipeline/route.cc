// Routing by the generated route table, and the fixed names under /tmp that
// callers rely on.
#include "pipeline/route.h"

namespace pkt2html {

Route RouteFor(std::string_view interface_type) {
  for (const InterfaceRoute& row : kInterfaceRoutes) {
    if (row.interface_type == interface_type) return row.route;
  }
  return kOtherInterfaceRoute;
}

std::string CapturePath(const Route& route, std::int64_t timestamp) {
  std::string path = "/tmp/";
  path.append(route.prefix).append(std::to_string(timestamp)).append(".pcap");
  return path;
}

std::string FramePath(std::string_view capture_path) {
  return std::string(capture_path) + ".frame.xml";
}

std::string PdmlPath(std::string_view capture_path) {
  return std::string(capture_path) + ".pdml";
}

}  // namespace pkt2html
