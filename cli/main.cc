// pkt2html: one captured IPv4 datagram in, one HTML decode page out.
// Exit status: 0 on success or after -h; 1 when the files under /tmp, tshark
// or xsltproc failed (one line on standard output says which); 2 for bad
// options, a refused port or page path, or packet text that is not
// hexadecimal (standard error says why). Stopped by SIGTERM, SIGINT, SIGHUP or
// SIGPIPE, it kills its children and then dies of that signal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag_set.h"
#include "cli/hex.h"
#include "cli/options.h"
#include "pipeline/failure.h"
#include "pipeline/request.h"
#include "process/stop_signals.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A caller may start us with 0, 1 or 2 closed; the first pipe we create would
// then take that number and end up as a child's standard stream.
void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) ::close(null_fd);
    }
  }
}

void Write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Prints the line of a failure where its kind goes and gives the exit status:
// a refused call on standard error with 2, a failed run on standard output
// with 1.
int Report(const pkt2html::Status& s) {
  if (s.ok()) return kExitOk;
  if (s.code() == pkt2html::Status::Code::kRefused) {
    Write(stderr, s.message() + "\n");
    return kExitUsage;
  }
  Write(stdout, s.message() + "\n");
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  OpenMissingStandardDescriptors();

  pkt2html::Options options;
  // An empty argument vector, without even a program name, parses as no options.
  pkt2html::FlagSet flags(argc > 0 ? argv[0] : "pkt2html");
  pkt2html::DeclareOptions(&flags, &options);

  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::string diagnostics;
  switch (flags.Parse(args, &diagnostics)) {
    case pkt2html::FlagSet::Outcome::kOk:
      break;
    case pkt2html::FlagSet::Outcome::kHelp:
      Write(stderr, diagnostics);
      return kExitOk;
    case pkt2html::FlagSet::Outcome::kError:
      Write(stderr, diagnostics);
      return kExitUsage;
  }

  if (pkt2html::Status s = pkt2html::CheckRequest(options.html_path, options.interface_type,
                                                  options.port, options.timestamp);
      !s.ok()) {
    return Report(s);
  }
  std::vector<std::uint8_t> packet;
  if (pkt2html::Status s = pkt2html::DecodeHex(options.packet_hex, &packet); !s.ok()) {
    return Report(pkt2html::Status::Refused("invalid packet data: " + s.message()));
  }

  pkt2html::Status handled = pkt2html::InstallStopSignals();
  if (handled.ok()) {
    handled = pkt2html::ipDataHandle(options.html_path, options.interface_type, options.port,
                                     options.timestamp, packet);
  } else {
    handled = pkt2html::DissectionFailed(handled);
  }
  // A stop signal ends the run without a line: the children are already gone.
  if (int sig = pkt2html::StopSignal(); sig != 0) pkt2html::DieOfSignal(sig);
  const int code = Report(handled);
  if (int sig = pkt2html::StopSignal(); sig != 0) pkt2html::DieOfSignal(sig);  // SIGPIPE
  return code;
}
