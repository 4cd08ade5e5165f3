// Long options with one or two dashes, a value after '=' or in the next
// argument, "--" ending the options: as pkt2html's own parser takes them.
#include "index/options.h"

namespace pkt2html::index {

// Turns the argument list into Options or a reason not to run, and supplies the usage text that
// main prints for help and for usage errors. ParseOptions goes through the arguments once, left to
// right, and stops at the first help request or error, so whichever comes first decides the
// outcome. It writes into the caller's Options as it goes, which means they may be partly filled
// unless the outcome is kRun. The directory is judged after the loop, when the number of operands
// is known.
std::string UsageText() {
  return "usage: pkt2html-index [--names FILE] [--verbose] DIR\n"
         "Indexes the pages pkt2html wrote into DIR: writes DIR/index.html and DIR/index.json.\n"
         "  --names FILE  address=name lines naming the ladder's lanes (default: DIR/names.txt)\n"
         "  --verbose     say how many pages were read, taken from the cache and skipped\n"
         "  --help        show this and exit\n";
}

ParseOutcome ParseOptions(std::span<const std::string_view> args, Options* options, std::string* message) {
  bool options_done = false;
  int dirs = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
      continue;
    }
    // A lone "-" is too short to be an option and counts as a directory, as does anything after
    // "--".
    if (!options_done && a.size() > 1 && a[0] == '-') {
      std::string_view name = a.substr(a[1] == '-' ? 2 : 1);
      std::string_view value;
      bool has_value = false;
      // Splitting at the first '=' lets a value contain more of them: "--names=a=b" gives the file
      // "a=b".
      if (std::size_t eq = name.find('='); eq != std::string_view::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_value = true;
      }
      if (name == "help" || name == "h") {
        return ParseOutcome::kHelp;
      }
      if (name == "verbose" || name == "v") {
        if (has_value) {
          *message = "option --verbose takes no value";
          return ParseOutcome::kUsageError;
        }
        options->verbose = true;
        continue;
      }
      if (name == "names") {
        if (!has_value) {
          if (i + 1 >= args.size()) {
            *message = "option --names needs a value";
            return ParseOutcome::kUsageError;
          }
          // The next argument is taken whatever it looks like, even "-v" or "--", and the
          // increment keeps the loop from reading it again.
          value = args[++i];
        }
        if (value.empty()) {
          *message = "option --names needs a file";
          return ParseOutcome::kUsageError;
        }
        options->names = std::string(value);
        continue;
      }
      *message = "unknown option: " + std::string(a);
      return ParseOutcome::kUsageError;
    }
    options->dir = std::string(a);
    ++dirs;
  }
  // An empty argument raises `dirs` to 1 but leaves `dir` empty, hence the second test.
  if (dirs != 1 || options->dir.empty()) {
    *message = dirs > 1 ? "one directory only" : "no directory given";
    return ParseOutcome::kUsageError;
  }
  // "pages/" names its files "pages/index.json", not "pages//index.json".
  while (options->dir.size() > 1 && options->dir.back() == '/') options->dir.pop_back();
  // `message` has not been touched on this path.
  return ParseOutcome::kRun;
}

}  // namespace pkt2html::index
