// The request's road from packet bytes to page.
#include "pipeline/request.h"

#include "pcapfile/pcap_file.h"
#include "pipeline/commands.h"
#include "pipeline/exec_tshark.h"
#include "pipeline/failure.h"
#include "pipeline/name_lock.h"
#include "pipeline/page_path.h"
#include "pipeline/route.h"
#include "util/file_io.h"
#include "util/quote.h"

namespace pkt2html {
namespace {

constexpr std::int64_t kMaxPort = 65535;

}  // namespace

Status CheckRequest(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp) {
  const Route route = RouteFor(interface_type);
  if (route.takes_port && (port < 0 || port > kMaxPort)) {
    return Status::Refused("invalid value " + QuoteString(std::to_string(port)) +
                           " for flag -p: not a TCP port (0 to 65535)");
  }
  return CheckPagePath(html_path, CapturePath(route, timestamp));
}

Status ipDataHandle(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp,
                    std::span<const std::uint8_t> packet) {
  const Route route = RouteFor(interface_type);
  const std::string capture_path = CapturePath(route, timestamp);
  // Held until the page is written: another run with the same names waits
  // for it, instead of replacing the files this run is still using.
  NameLock lock;
  if (Status s = NameLock::Acquire(capture_path, kNameLockWait, &lock); !s.ok()) {
    return DissectionFailed(s);
  }
  // The PDML file is made here, empty, so that the shell's redirection only
  // ever truncates a regular file this run created. A file that cannot be
  // made is reported as a failed dissection: callers match on that line.
  Status made = WriteEmptyPcap(capture_path, timestamp, packet.size(), packet);
  if (made.ok()) made = WriteFrameFile(FramePath(capture_path), packet);
  if (made.ok()) made = CreateFreshFile(PdmlPath(capture_path), {}, 0644);
  if (!made.ok()) return DissectionFailed(made);
  return execTshark(html_path, capture_path, std::string(route.protocol), port);
}

}  // namespace pkt2html
