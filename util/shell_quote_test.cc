#include "util/shell_quote.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TempDir;

// Each name, redirected to through the real sh, must create exactly one file
// of exactly that name, and nothing hidden in it may run.
TEST(ShellQuoteTest, HostileNamesReachTheShellAsOneLiteralWord) {
  const std::vector<std::string> names = {
      "plain.html",
      "two  spaces .html",
      "it's.html",
      "''",
      "say \"hi\".html",
      "a;touch pwned-semicolon;b",
      "$(touch pwned-dollar)",
      "`touch pwned-backquote`",
      "${HOME}$PATH.html",
      "line\nbreak.html",
      "-leading-dash.html",
      "tab\there|pipe&amp<lt>gt",
      "back\\slash\\'.html",
      "*",
      "~",
      "\xe2\x80\xae" "lmth.exe",
  };
  for (const std::string& name : names) {
    TempDir dir;
    // printf keeps the content check independent of xsltproc.
    std::string line = "cd " + ShellQuote(dir.path()) + " && printf ok > " + ShellQuote(name);
    const testing_support::RunOutcome r = RunProgram({"sh", "-c", line});
    ASSERT_EQ(r.exit, "exit status 0") << name << ": " << r.err;
    EXPECT_EQ(dir.Entries(), std::set<std::string>{name}) << name;
    EXPECT_EQ(ReadFile(dir.Join(name)), "ok") << name;
  }
}

TEST(VisibleShellQuoteTest, WritesWhatIsNotPrintableInBashQuoting) {
  struct Case {
    std::string text, quoted;
  };
  for (const Case& c : std::vector<Case>{
           {"", "''"},
           {"/var/www/p 1.html", "'/var/www/p 1.html'"},
           {"it's", "'it'\\''s'"},
           {"new\nline", "'new'$'\\n''line'"},
           {"\r\n", "$'\\r\\n'"},
           {"\x1b[31mred", "$'\\x1b''[31mred'"},
           {"a\a\b\f\t\v\x7f", "'a'$'\\a\\b\\f\\t\\v\\x7f'"},
           {"caf\xc3\xa9", "'caf\xc3\xa9'"},  // printable UTF-8 stays as it is
           {"\xff.html", "$'\\xff''.html'"},
           {"\xe2\x80\xae" "lmth.exe", "$'\\xe2\\x80\\xae''lmth.exe'"},  // right-to-left override
           {"x\xc2\x85y", "'x'$'\\xc2\\x85''y'"},                     // C1 next-line
       }) {
    EXPECT_EQ(VisibleShellQuote(c.text), c.quoted);
  }
}

// What the visible form promises: one line, and, read by bash, the very name
// that the plain form names.
TEST(VisibleShellQuoteTest, BashReadsItAsTheSameWord) {
  for (const std::string& name : std::vector<std::string>{
           "line\nbreak.html", "cr\rhere", "\x1b]0;title\x07.html", "tab\there'q", "\xff\xfe",
           "\xe2\x80\xae" "lmth.exe", "$(touch pwned)\n"}) {
    const std::string visible = VisibleShellQuote(name);
    EXPECT_EQ(visible.find('\n'), std::string::npos) << visible;
    EXPECT_EQ(visible.find('\r'), std::string::npos) << visible;
    EXPECT_EQ(visible.find('\x1b'), std::string::npos) << visible;
    TempDir dir;
    const testing_support::RunOutcome r =
        RunProgram({"bash", "-c", "cd " + ShellQuote(dir.path()) + " && printf ok > " + visible});
    ASSERT_EQ(r.exit, "exit status 0") << visible << ": " << r.err;
    EXPECT_EQ(dir.Entries(), std::set<std::string>{name}) << visible;
  }
}

}  // namespace
}  // namespace pkt2html
