// Command-line text for the two child runs.
#include "pipeline/commands.h"

#include "pipeline/route.h"
#include "pipeline/stylesheet_path.h"
#include "util/shell_quote.h"

namespace pkt2html {

std::string DissectionCommand(std::string_view capture_path, std::string_view protocol,
                              std::int64_t port) {
  std::string line = "tshark -r ";
  line.append(capture_path).append(" -T pdml");
  if (const Route* route = RouteOfProtocol(protocol); route != nullptr && route->takes_port) {
    // The double space before -Y is part of the established command line.
    line.append(" -d tcp.port==").append(std::to_string(port)).append(",").append(protocol).append(" ");
  }
  line.append(" -Y \"").append(protocol).append("\" > ").append(PdmlPath(capture_path));
  return line;
}

namespace {

std::string RenderingCommandWith(std::string_view pdml_path, std::string quoted_html_path) {
  std::string line = "xsltproc ";
  line.append(kStylesheetPath).append(" ").append(pdml_path).append(" > ");
  line.append(quoted_html_path);
  return line;
}

}  // namespace

std::string RenderingCommand(std::string_view pdml_path, std::string_view html_path) {
  return RenderingCommandWith(pdml_path, ShellQuote(html_path));
}

std::string VisibleRenderingCommand(std::string_view pdml_path, std::string_view html_path) {
  return RenderingCommandWith(pdml_path, VisibleShellQuote(html_path));
}

}  // namespace pkt2html
