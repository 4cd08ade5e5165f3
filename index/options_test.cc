// pkt2html-index's argument vectors: what runs, what asks for help, and
// what is a usage error, with its message.
#include "index/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace pkt2html::index {
namespace {

// Runs ParseOptions over a table of argument vectors, with fresh Options and an empty message for
// each row. The rows cover both dash styles, both ways to give a value, options after the
// directory, the "--" marker, trailing slashes and the usage errors. A new option or message needs
// its own row here.
TEST(OptionsTest, ArgumentVectors) {
  struct Case {
    std::vector<std::string_view> args;
    ParseOutcome outcome;
    const char* dir;
    const char* names;
    bool verbose;
    const char* message;
  } cases[] = {
      {{"pages"}, ParseOutcome::kRun, "pages", "", false, ""},
      {{"--names", "n.txt", "pages"}, ParseOutcome::kRun, "pages", "n.txt", false, ""},
      {{"-names=n.txt", "-v", "pages"}, ParseOutcome::kRun, "pages", "n.txt", true, ""},
      {{"--verbose", "--", "-odd-dir"}, ParseOutcome::kRun, "-odd-dir", "", true, ""},
      {{"pages", "--verbose"}, ParseOutcome::kRun, "pages", "", true, ""},
      {{"pages//"}, ParseOutcome::kRun, "pages", "", false, ""},
      {{"/"}, ParseOutcome::kRun, "/", "", false, ""},
      {{"--help"}, ParseOutcome::kHelp, "", "", false, ""},
      {{"-h", "pages"}, ParseOutcome::kHelp, "", "", false, ""},
      {{}, ParseOutcome::kUsageError, "", "", false, "no directory given"},
      {{"a", "b"}, ParseOutcome::kUsageError, "", "", false, "one directory only"},
      {{"--names"}, ParseOutcome::kUsageError, "", "", false, "option --names needs a value"},
      {{"--names=", "pages"}, ParseOutcome::kUsageError, "", "", false, "option --names needs a file"},
      {{"--verbose=yes", "pages"}, ParseOutcome::kUsageError, "", "", false, "option --verbose takes no value"},
      {{"--recursive", "pages"}, ParseOutcome::kUsageError, "", "", false, "unknown option: --recursive"},
      {{""}, ParseOutcome::kUsageError, "", "", false, "no directory given"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string message;
    ParseOutcome outcome = ParseOptions(c.args, &o, &message);
    // The empty vector has no front() to read, so it gets a label of its own.
    std::string label = c.args.empty() ? "(none)" : std::string(c.args.front());
    EXPECT_EQ(outcome, c.outcome) << label;
    // Compared in the rows that run or ask for help as well, where it must still be empty.
    EXPECT_EQ(message, c.message) << label;
    // Other outcomes may leave the options half filled: {"a", "b"} ends with `dir` set to "b",
    // though its row lists "".
    if (c.outcome == ParseOutcome::kRun) {
      EXPECT_EQ(o.dir, c.dir) << label;
      EXPECT_EQ(o.names, c.names) << label;
      EXPECT_EQ(o.verbose, c.verbose) << label;
    }
  }
}

}  // namespace
}  // namespace pkt2html::index
