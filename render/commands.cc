// Command-line text for the two child runs.
#include "render/commands.h"

namespace pkt2html {

std::string ShellQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so this closes the quoted part, adds a
      // backslashed quote and opens a new part.
      out.append("'\\''");
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

std::string DissectionCommand(std::string_view capture_path, std::string_view protocol,
                              std::int64_t port) {
  std::string line = "tshark -r ";
  line.append(capture_path).append(" -T pdml");
  // The port matters for this protocol only; for others the argument is ignored.
  if (protocol == "http2") {
    // The double space before -Y is part of the established command line.
    line.append(" -d tcp.port==").append(std::to_string(port)).append(",http2 ");
  }
  // The redirect target must stay equal to PdmlPath(capture_path), the file the rendering step
  // reads.
  line.append(" -Y \"").append(protocol).append("\" > ").append(capture_path).append(".pdml");
  return line;
}

std::string PdmlPath(std::string_view capture_path) {
  return std::string(capture_path) + ".pdml";
}

std::string RenderingCommand(std::string_view pdml_path, std::string_view html_path) {
  std::string line = "xsltproc ";
  line.append(kStylesheetPath).append(" ").append(pdml_path).append(" > ");
  // Quoting keeps a path such as "my page.html" a single redirect target instead of splitting it
  // at the space.
  line.append(ShellQuote(html_path));
  return line;
}

}  // namespace pkt2html
