// The two shell command lines: dissection by tshark and rendering by xsltproc.
#ifndef PKT2HTML_PIPELINE_COMMANDS_H_
#define PKT2HTML_PIPELINE_COMMANDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace pkt2html {

// For a route that takes a port ("http2"):
//   tshark -r CAP -T pdml -d tcp.port==PORT,http2  -Y "http2" > CAP.pdml
// for any other protocol name:
//   tshark -r CAP -T pdml -Y "NAME" > CAP.pdml
// The capture path and protocol name come from the program, not the caller.
std::string DissectionCommand(std::string_view capture_path, std::string_view protocol,
                              std::int64_t port);

// xsltproc STYLESHEET PDML > 'HTML', with the HTML path shell-quoted.
std::string RenderingCommand(std::string_view pdml_path, std::string_view html_path);

// RenderingCommand as a failure line shows it: the HTML path in its
// VisibleShellQuote form.
std::string VisibleRenderingCommand(std::string_view pdml_path, std::string_view html_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_COMMANDS_H_
