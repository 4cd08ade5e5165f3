/*
 * Checks the shell command lines in two ways: against exact expected text, and by letting real
 * shells read the quoted words. The text checks pin the spacing and quoting of the dissection and
 * rendering lines. The shell checks run printf with its output redirected to a quoted name inside
 * a fresh temporary directory, then compare the directory's entries with that single name. The
 * plain form goes through sh, the visible form through bash, whose $'...' quoting it relies on.
 */
#include "render/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/subprocess.h"
#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(CommandsTest, DissectionLineForEachRoute) {
  EXPECT_EQ(DissectionCommand("/tmp/hp42.pcap", "http2", 80),
            "tshark -r /tmp/hp42.pcap -T pdml -d tcp.port==80,http2  -Y \"http2\" > "
            "/tmp/hp42.pcap.pdml");
  // DissectionCommand does no range check: the port is written as std::to_string gives it, sign
  // included.
  EXPECT_EQ(DissectionCommand("/tmp/hp-1.pcap", "http2", -29503),
            "tshark -r /tmp/hp-1.pcap -T pdml -d tcp.port==-29503,http2  -Y \"http2\" > "
            "/tmp/hp-1.pcap.pdml");
  // Port 80 is passed but must not appear, since only http2 gets a -d option.
  EXPECT_EQ(DissectionCommand("/tmp/ng7.pcap", "ngap", 80),
            "tshark -r /tmp/ng7.pcap -T pdml -Y \"ngap\" > /tmp/ng7.pcap.pdml");
  EXPECT_EQ(DissectionCommand("/tmp/pf42.pcap", "pfcp", 0),
            "tshark -r /tmp/pf42.pcap -T pdml -Y \"pfcp\" > /tmp/pf42.pcap.pdml");
}

TEST(CommandsTest, RenderingLineQuotesTheHtmlPath) {
  EXPECT_EQ(PdmlPath("/tmp/pf42.pcap"), "/tmp/pf42.pcap.pdml");
  EXPECT_EQ(RenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/pf42.pcap.pdml > "
            "'/var/www/p 1.html'");
  EXPECT_EQ(RenderingCommand("/tmp/ng1.pcap.pdml", "it's.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > 'it'\\''s.html'");
  // An empty path must still leave a word after the >, or the line would end in a redirection
  // without a target.
  EXPECT_EQ(RenderingCommand("/tmp/ng1.pcap.pdml", ""),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > ''");
}

// Each name, redirected to through the real sh, must create exactly one file
// of exactly that name, and nothing hidden in it may run.
TEST(ShellQuoteTest, HostileNamesReachTheShellAsOneLiteralWord) {
  // The names with touch in them would leave an extra pwned file if the shell ran that part.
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
    // A new directory for each name, so the entries found come from this one command.
    TempDir dir;
    // printf keeps the content check independent of xsltproc.
    std::string line = "cd " + ShellQuote(dir.path()) + " && printf ok > " + ShellQuote(name);
    Status s = RunShell(line, ChildStdout::kDropped);
    ASSERT_TRUE(s.ok()) << name << ": " << s.message();
    // Comparing the whole set catches both a wrong name and an extra file.
    EXPECT_EQ(dir.Entries(), std::set<std::string>{name}) << name;
    EXPECT_EQ(ReadFile(dir.Join(name)), "ok") << name;
  }
}

TEST(VisibleShellQuoteTest, WritesWhatIsNotPrintableInBashQuoting) {
  struct Case {
    std::string text, quoted;
  };
  // In the case that starts with a\a, six unprintable characters in a row share one $'...' part,
  // and 0x7f, which has no short escape, becomes \x7f.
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
    // Calls RunProcess directly because RunShell would start sh, which need not know $'...'. The
    // visible name goes in as it is, being already a complete word.
    Status s = RunProcess("bash", {"bash", "-c", "cd " + ShellQuote(dir.path()) + " && printf ok > " + visible},
                          ChildStdout::kDropped);
    ASSERT_TRUE(s.ok()) << visible << ": " << s.message();
    EXPECT_EQ(dir.Entries(), std::set<std::string>{name}) << visible;
  }
}

TEST(CommandsTest, VisibleRenderingLineDiffersOnlyInThePagePath) {
  // This path is wholly printable, so both quotings agree and the two lines are identical.
  EXPECT_EQ(VisibleRenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"),
            RenderingCommand("/tmp/pf42.pcap.pdml", "/var/www/p 1.html"));
  EXPECT_EQ(VisibleRenderingCommand("/tmp/ng1.pcap.pdml", "a\nb.html"),
            "xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/ng1.pcap.pdml > 'a'$'\\n''b.html'");
}

}  // namespace
}  // namespace pkt2html
