// pkt2html-index's command line: one directory, --names FILE, --verbose,
// --help (docs/pkt2html-index.1).
#ifndef PKT2HTML_INDEX_OPTIONS_H_
#define PKT2HTML_INDEX_OPTIONS_H_

#include <span>
#include <string>
#include <string_view>

namespace pkt2html::index {

struct Options {
  std::string dir;
  std::string names;  // empty: DIR/names.txt
  bool verbose = false;
};

enum class ParseOutcome { kRun, kHelp, kUsageError };

// Parses `args` (without the program's name). On kUsageError, *message is
// the line to print before the usage.
ParseOutcome ParseOptions(std::span<const std::string_view> args, Options* options, std::string* message);

// The usage screen, ending in a newline.
std::string UsageText();

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_OPTIONS_H_
