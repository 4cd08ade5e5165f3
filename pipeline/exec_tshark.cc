// The two child runs, one after the other, each to its end.
#include "pipeline/exec_tshark.h"

#include <sys/wait.h>

#include <optional>

#include "pipeline/commands.h"
#include "pipeline/decoder_client.h"
#include "pipeline/failure.h"
#include "pipeline/route.h"
#include "pipeline/utf8_repair.h"
#include "process/subprocess.h"
#include "process/wait_status.h"
#include "util/file_io.h"

namespace pkt2html {

namespace {

// The PDML from pkt2html-decoder when one answers, else from the tshark line.
// A decoder that had the PDML file and failed may still hold it open, so the
// tshark line gets a fresh file at the name.
Status Dissect(const std::string& capture_path, const std::string& pdml_path,
               const std::string& protocol, std::int64_t port, DecoderSession* session) {
  const DecoderOutcome decoded = DecodeWithResidentDecoder(capture_path, pdml_path, protocol, port, session);
  if (decoded == DecoderOutcome::kDecoded) return Status::Ok();
  if (decoded == DecoderOutcome::kFailed) {
    if (Status made = CreateFreshFile(pdml_path, {}, 0644); !made.ok()) return made;
  }
  return RunShell(DissectionCommand(capture_path, protocol, port), ChildStdout::kDropped);
}

}  // namespace

Status execTshark(const std::string& html_path, const std::string& capture_path,
                  const std::string& protocol, std::int64_t port) {
  const std::string pdml_path = PdmlPath(capture_path);
  DecoderSession session;
  const Status dissection = Dissect(capture_path, pdml_path, protocol, port, &session);
  if (!dissection.ok()) return DissectionFailed(dissection);
  // Between the two lines, whichever wrote the PDML: xsltproc refuses a
  // whole document for one byte that is not UTF-8. A file that cannot be
  // repaired is rendered as it is, and xsltproc's failure says the rest.
  (void)RepairPdmlFile(pdml_path).ok();

  // The decoder that wrote the PDML writes the page too, when it can do so
  // exactly as the rendering line would.
  Status rendering = Status::Ok();
  if (const std::optional<int> status =
          RenderWithResidentDecoder(&session, html_path, FramePath(capture_path), pdml_path)) {
    rendering = StatusFromWait(W_EXITCODE(*status, 0));
  } else {
    rendering = RunShell(RenderingCommand(pdml_path, html_path), ChildStdout::kOurs);
  }
  if (!rendering.ok()) {
    return RenderingFailed(rendering, VisibleRenderingCommand(pdml_path, html_path));
  }
  return Status::Ok();
}

}  // namespace pkt2html
