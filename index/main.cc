// pkt2html-index DIR: the program's entry; turns the run's result into its
// lines on standard error and its exit status (0 done, 1 failed, 2 usage).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "index/options.h"
#include "index/run_index.h"

namespace {

constexpr char kProgram[] = "pkt2html-index";

// A closed standard descriptor gets /dev/null, so that no file the run
// opens lands on 1 or 2.
void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) ::close(null);
    }
  }
}

void Line(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
  pkt2html::index::Options options;
  std::string message;
  switch (pkt2html::index::ParseOptions(args, &options, &message)) {
    case pkt2html::index::ParseOutcome::kHelp:
      std::fputs(pkt2html::index::UsageText().c_str(), stdout);
      return 0;
    case pkt2html::index::ParseOutcome::kUsageError:
      Line(message);
      std::fputs(pkt2html::index::UsageText().c_str(), stderr);
      return 2;
    case pkt2html::index::ParseOutcome::kRun:
      break;
  }
  pkt2html::index::RunReport report;
  pkt2html::Status status = pkt2html::index::RunIndex(options, &report);
  if (!status.ok()) {
    Line(status.message());
    return 1;
  }
  for (const std::string& w : report.warnings) Line("warning: " + w);
  if (options.verbose) {
    Line(std::to_string(report.pages) + " pages indexed, " + std::to_string(report.skipped) + " files skipped; " +
         std::to_string(report.read) + " files read, " + std::to_string(report.from_cache) +
         " from the cache (" + report.cache_note + "); wrote " + options.dir + "/index.html");
  }
  return 0;
}
