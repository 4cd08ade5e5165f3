// Handling of one packet: the checks made before anything is written, then
// the files under /tmp, the dissection and the rendering.
#ifndef PKT2HTML_PIPELINE_REQUEST_H_
#define PKT2HTML_PIPELINE_REQUEST_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/status.h"

namespace pkt2html {

// Refuses, before anything is written or run, a call that would do harm.
// Returns a kRefused error whose text is the one line for standard error
// (without its newline):
//   on the HTTP/2 route, a port outside 0-65535:
//     invalid value "65536" for flag -p: not a TCP port (0 to 65535)
//   a page path that is the stylesheet, the rendering shell's standard input
//   or standard error, or one of the files under /tmp this run (with
//   `timestamp`) makes, as CheckPagePath (page_path.h) says:
//     invalid value "/dev/stderr" for flag -f: that is standard error
// The port is not used on the N1, N2 and N4 routes and any value passes there.
Status CheckRequest(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp);

// Takes the lock on the capture path's names (name_lock.h), waiting for up to
// kNameLockWait while another run holds them; then writes the capture file
// for `packet`, the frame file and an empty PDML file (each a fresh file of
// this run: what was at its name is removed first, never followed or
// opened), dissects and renders it into `html_path`, and lets the names go.
// On failure returns the line to print: a DissectionFailed error (a lock not
// had or a file that cannot be made, as a failed dissection) or either of
// execTshark's.
Status ipDataHandle(const std::string& html_path, std::string_view interface_type,
                    std::int64_t port, std::int64_t timestamp,
                    std::span<const std::uint8_t> packet);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_REQUEST_H_
