// The routing table and the fixed names under /tmp that callers rely on.
#include "pipeline/route.h"

namespace pkt2html {

Route RouteFor(std::string_view interface_type) {
  if (interface_type == "N1" || interface_type == "N2") return {"ngap", "ng"};
  if (interface_type == "N4") return {"pfcp", "pf"};
  return {"http2", "hp"};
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
