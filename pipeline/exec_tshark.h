// Dissection and rendering of a capture file through the shell.
#ifndef PKT2HTML_PIPELINE_EXEC_TSHARK_H_
#define PKT2HTML_PIPELINE_EXEC_TSHARK_H_

#include <cstdint>
#include <string>

#include "util/status.h"

namespace pkt2html {

// Runs the dissection line through `sh -c`, then, if it succeeded, repairs
// invalid UTF-8 in the PDML (utf8_repair.h), then runs the rendering line, whose standard output is this process's own (so a page
// path naming standard output, /dev/stdout, writes the page there). What
// else the children print is gathered and dropped. On failure returns the
// line to print (failure.h): DissectionFailed of how the dissecting shell
// ended ("tshark failed with exit status 2"), or RenderingFailed of how the
// rendering shell ended and the rendering line as VisibleRenderingCommand
// shows it ("Error: exit status 2 xsltproc ... > '/no/such/dir/p.html'").
// The capture and PDML files are left in place either way.
Status execTshark(const std::string& html_path, const std::string& capture_path,
                  const std::string& protocol, std::int64_t port);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_EXEC_TSHARK_H_
