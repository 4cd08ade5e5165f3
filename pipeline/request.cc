// The request's road from packet bytes to page.
#include "pipeline/request.h"

#include <sys/stat.h>

#include "pcapfile/pcap_file.h"
#include "pipeline/commands.h"
#include "pipeline/exec_tshark.h"
#include "pipeline/name_lock.h"
#include "pipeline/route.h"
#include "pipeline/stylesheet_path.h"
#include "util/file_io.h"
#include "util/quote.h"

namespace pkt2html {
namespace {

constexpr std::int64_t kMaxPort = 65535;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directory part of `path` ("." when it has none) and its last part.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {std::string(path.substr(0, slash == 0 ? 1 : slash)), std::string(path.substr(slash + 1))};
}

// Whether writing `html_path` would write the stylesheet. Compared as files
// (device and inode), so links, "..", bind mounts and /proc/self/root are
// seen through; with no stylesheet installed, the page would become one, so
// its directory is compared with the stylesheet's, and its name with the
// stylesheet's name.
bool IsTheStylesheet(const std::string& html_path) {
  const std::string stylesheet(kStylesheetPath);
  struct stat page, xsl;
  if (::stat(stylesheet.c_str(), &xsl) == 0) {
    return ::stat(html_path.c_str(), &page) == 0 && SameFile(page, xsl);
  }
  const auto [page_dir, page_name] = SplitPath(html_path);
  const auto [xsl_dir, xsl_name] = SplitPath(stylesheet);
  return page_name == xsl_name && ::stat(page_dir.c_str(), &page) == 0 &&
         ::stat(xsl_dir.c_str(), &xsl) == 0 && SameFile(page, xsl);
}

}  // namespace

Status CheckRequest(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port) {
  if (RouteFor(interface_type).protocol == "http2" && (port < 0 || port > kMaxPort)) {
    return Status::Refused("invalid value " + QuoteString(std::to_string(port)) +
                           " for flag -p: not a TCP port (0 to 65535)");
  }
  if (IsTheStylesheet(html_path)) {
    return Status::Refused("invalid value " + QuoteString(html_path) +
                           " for flag -f: that is the stylesheet");
  }
  return Status::Ok();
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
    return Status::DissectionFailed(s);
  }
  // The PDML file is made here, empty, so that the shell's redirection only
  // ever truncates a regular file this run created. A file that cannot be
  // made is reported as a failed dissection: callers match on that line.
  Status made = WriteEmptyPcap(capture_path, timestamp, packet.size(), packet);
  if (made.ok()) made = WriteFrameFile(FramePath(capture_path), packet);
  if (made.ok()) made = CreateFreshFile(PdmlPath(capture_path), {}, 0644);
  if (!made.ok()) return Status::DissectionFailed(made);
  return execTshark(html_path, capture_path, std::string(route.protocol), port);
}

}  // namespace pkt2html
