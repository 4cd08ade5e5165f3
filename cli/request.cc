// The request's road from packet bytes to page.
#include "cli/request.h"

#include <cstdio>

#include "pcapfile/pcap_file.h"
#include "render/exec_tshark.h"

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

Status ipDataHandle(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp,
                    std::span<const std::uint8_t> packet) {
  const Route route = RouteFor(interface_type);
  const std::string capture_path = CapturePath(route, timestamp);
  if (Status s = WriteEmptyPcap(capture_path, timestamp, packet.size(), packet); !s.ok()) {
    // The same wording as a failed dissection: callers match on this prefix.
    std::printf("tshark failed with %s\n", s.message().c_str());
    std::fflush(stdout);
    return s;
  }
  return execTshark(html_path, capture_path, std::string(route.protocol), port);
}

}  // namespace pkt2html
