// The two child runs, one after the other, each to its end.
#include "pipeline/exec_tshark.h"

#include "pipeline/commands.h"
#include "pipeline/route.h"
#include "process/subprocess.h"

namespace pkt2html {

Status execTshark(const std::string& html_path, const std::string& capture_path,
                  const std::string& protocol, std::int64_t port) {
  const Status dissection =
      RunShell(DissectionCommand(capture_path, protocol, port), ChildStdout::kDropped);
  if (!dissection.ok()) return Status::DissectionFailed(dissection);

  const std::string pdml_path = PdmlPath(capture_path);
  const Status rendering = RunShell(RenderingCommand(pdml_path, html_path), ChildStdout::kOurs);
  if (!rendering.ok()) {
    return Status::RenderingFailed(rendering.message() + " " +
                                   VisibleRenderingCommand(pdml_path, html_path));
  }
  return Status::Ok();
}

}  // namespace pkt2html
