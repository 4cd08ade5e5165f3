// The two child runs, one after the other, each to its end.
#include "render/exec_tshark.h"

#include <cstdio>

#include "render/commands.h"
#include "render/subprocess.h"

namespace pkt2html {

Status execTshark(const std::string& html_path, const std::string& capture_path,
                  const std::string& protocol, std::int64_t port) {
  // The line redirects standard output to the PDML file, so what is gathered here is mostly
  // standard error.
  ProcessResult dissection =
      RunShell(DissectionCommand(capture_path, protocol, port), StderrMode::kWithStdout);
  // The shell creates the PDML file before tshark runs, so its existence proves nothing; the
  // status decides whether to render. A shell that could not be started ends up here too.
  if (!dissection.status.ok()) {
    std::printf("tshark failed with %s\n", dissection.status.message().c_str());
    std::fflush(stdout);
    return dissection.status;
  }

  const std::string rendering_line = RenderingCommand(PdmlPath(capture_path), html_path);
  ProcessResult rendering = RunShell(rendering_line, StderrMode::kSeparate);
  if (!rendering.status.ok()) {
    std::printf("Error: %s %s\n", rendering.status.message().c_str(), rendering_line.c_str());
    std::fflush(stdout);
    return rendering.status;
  }
  return Status::Ok();
}

}  // namespace pkt2html
