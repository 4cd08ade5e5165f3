// Runs the built pkt2html as a caller would: the real sh, tshark and xsltproc
// with this tree's stylesheet at the fixed path, and a fake program first on
// PATH only for failures the real ones cannot be made to show. Failures of the
// run's surroundings are in faults_e2e_test.cc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html::e2e {
namespace {

using pkt2html::testing_support::ReadFile;
using pkt2html::testing_support::RunOptions;
using pkt2html::testing_support::RunProgram;
using pkt2html::testing_support::TempDir;
using pkt2html::testing_support::WriteTextFile;

// Runs pkt2html with `args` under `env` (NAME=VALUE words), from `cwd`, with
// standard input that never reaches end-of-file.
RunOutcome RunPkt2Html(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                       const std::string& cwd = "/tmp") {
  std::vector<std::string> argv = Sandboxed();
  argv.push_back(kBinary);
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions options;
  options.env = env;
  options.cwd = cwd;
  options.endless_stdin = true;
  return RunProgram(argv, options);
}

// The name does double duty: it selects the packet to convert and, with dashes changed, becomes
// the suffix of the generated test's name.
struct SampleCase {
  std::string name;
  std::string shown;  // text the page must show: the message's own name
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SamplesTest : public testing::TestWithParam<SampleCase> {};

// For each bundled sample: silence, exit 0, a page naming the message, and
// the capture and PDML files left in /tmp.
TEST_P(SamplesTest, ConvertsToAPage) {
  const Packet p = SamplePacket(GetParam().name);
  TempDir out;
  const std::string ts = UniqueTimestamp();
  TmpFiles files(p.iface, ts);
  const std::string html = out.Join("page.html");

  RunOutcome r = RunPkt2Html({"-t", ts, "-i", p.iface, "-p", p.port, "-d", p.hex, "-f", html});
  EXPECT_EQ(r.exit, "exit status 0") << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(Exists(files.capture()));
  EXPECT_NE(ReadFile(files.pdml()).find("<packet>"), std::string::npos);
  EXPECT_EQ(ReadFile(files.frame()), ExpectedFrameXml(p.hex));
  const std::string page = ReadFile(html);
  EXPECT_NE(page.find("<html"), std::string::npos);
  EXPECT_NE(page.find(GetParam().shown), std::string::npos) << "page does not show the message";
}

INSTANTIATE_TEST_SUITE_P(
    Bundled, SamplesTest,
    testing::Values(SampleCase{"ngap-ng-setup-request", "NGSetupRequest"},
                    SampleCase{"pfcp-session-establishment-request",
                               "Session Establishment Request"},
                    SampleCase{"http2-post-json", "/security-information/generate-auth-data"},
                    SampleCase{"http2-large-json", "/nnrf-nfm/v1/nf-instances/"}),
    [](const auto& info) {
      // Googletest accepts only letters, digits and underscores in these names, so
      // "http2-post-json" becomes "http2_post_json". Two samples whose names differ only in dash
      // against underscore would collide.
      std::string n = info.param.name;
      for (char& c : n) c = c == '-' ? '_' : c;
      return n;
    });

// Help exits with 0 and a bad option with 2, yet both write to standard error and leave standard
// output empty. Only the first line differs between the cases; the flag list has to follow in each
// of them.
TEST(CommandLineTest, OptionErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string exit;
    std::string first_err_line;
  };
  // The two number cases fail for different reasons. "1e3" is not written as an integer, while the
  // twenty nines are well formed but exceed even an unsigned 64-bit value, whose maximum is
  // 18446744073709551615.
  for (const Case& c : std::vector<Case>{
           {{"-h"}, "exit status 0", "Usage of " + kBinary + ":"},
           {{"--help"}, "exit status 0", "Usage of " + kBinary + ":"},
           {{"-x"}, "exit status 2", "flag provided but not defined: -x"},
           {{"-t"}, "exit status 2", "flag needs an argument: -t"},
           {{"-t", "1e3"}, "exit status 2", "invalid value \"1e3\" for flag -t: parse error"},
           {{"-p", "99999999999999999999"}, "exit status 2",
            "invalid value \"99999999999999999999\" for flag -p: value out of range"},
           {{"---d"}, "exit status 2", "bad flag syntax: ---d"},
       }) {
    RunOutcome r = RunPkt2Html(c.args);
    // The first argument labels a failing case, so each case needs at least one argument.
    EXPECT_EQ(r.exit, c.exit) << c.args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_err_line);
    EXPECT_NE(r.err.find("  -t int\n    \ttimestamp\n"), std::string::npos);
  }
}

TEST(CommandLineTest, BadHexSaysWhereAndDoesNothing) {
  struct Case {
    std::string hex;
    std::string err;
  };
  // Offsets count from zero: in "0x4500" the 'x' is at 1. "45 00" has five characters, an odd
  // number, but the expected message names the space, so a bad character is reported ahead of an
  // odd length.
  for (const Case& c : std::vector<Case>{
           {"4500000", "invalid packet data: odd number of hex digits (7)\n"},
           {"0x4500", "invalid packet data: 'x' at offset 1 is not a hex digit\n"},
           {"45 00", "invalid packet data: ' ' at offset 2 is not a hex digit\n"},
       }) {
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    FakeBin fakes;
    TempDir marks;
    fakes.Add("tshark-marks-run", "tshark").Add("xsltproc-marks-run", "xsltproc");
    // The page path lies in the same directory that is given to the fakes for their marks. One
    // check for an empty listing thus covers both a page and a mark.
    RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N4", "-d", c.hex, "-f", marks.Join("x.html")},
                        {fakes.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks.path()});
    EXPECT_EQ(r.exit, "exit status 2");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    // The hex has to be decoded before the capture is opened; otherwise a rejected packet would
    // leave a file behind.
    EXPECT_FALSE(Exists(files.capture()));
    EXPECT_EQ(marks.Entries(), std::set<std::string>{}) << "nothing may run";
  }
}

TEST(CommandLineTest, EmptyRunWithNoArgumentsFailsOnlyAtRendering) {
  TmpFiles files("", "0");
  RunOutcome r = RunPkt2Html({});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out,
            "Error: exit status 2 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl /tmp/hp0.pcap.pdml > ''\n");
  EXPECT_EQ(r.err, "");
  // The empty capture was written and dissected: no packet matched.
  EXPECT_EQ(ReadFile(files.capture()).size(), 56u);
  EXPECT_EQ(ReadFile(files.pdml()).find("<packet>"), std::string::npos);
}

// An empty dissection is not an error in itself. The run without arguments also matches nothing,
// but it has no usable output path; here there is one, and rendering succeeds.
TEST(CommandLineTest, NoPacketMatchedStillMakesAPage) {
  const Packet p = FindPacket("tests/fixtures/hostile.tsv", "http2-no-match");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("SBI", ts);
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", p.iface, "-p", p.port, "-d", p.hex, "-f", out.Join("p.html")});
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_NE(ReadFile(out.Join("p.html")).find("<html"), std::string::npos);
}

// The PDML without <pdml time="...">, the wall clock when it was written.
std::string WithoutPdmlTime(std::string pdml) {
  const std::size_t at = pdml.find(" time=\"");
  if (at != std::string::npos) pdml.erase(at, pdml.find('"', at + 7) + 1 - at);
  return pdml;
}

// tshark copies the octet ff of a RANNodeName into the PDML as it is; the
// run replaces it by U+FFFD before rendering, marks the file, and leaves
// every other byte as tshark wrote it.
TEST(CommandLineTest, InvalidUtf8InTheDecodeIsRepairedBeforeRendering) {
  const Packet p = FindPacket("tests/fixtures/hostile.tsv", "ngap-invalid-utf8");
  const std::string ts = UniqueTimestamp();
  TmpFiles files(p.iface, ts);
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", p.iface, "-d", p.hex, "-f", out.Join("p.html")});
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_EQ(r.out + r.err, "");

  const std::string pdml = ReadFile(files.pdml());
  RunOutcome tshark = RunProgram({"tshark", "-r", files.capture(), "-T", "pdml", "-Y", "ngap"});
  ASSERT_EQ(tshark.exit, "exit status 0");
  std::string expected = tshark.out;
  const std::size_t bad = expected.find("show=\"gNB\xFFpkt2html-sample\"");
  ASSERT_NE(bad, std::string::npos) << "tshark no longer writes the octet as it is";
  expected.replace(bad + 9, 1, "\xEF\xBF\xBD");
  expected += "<?pkt2html-utf8-repair replaced=\"1\"?>\n";
  EXPECT_EQ(WithoutPdmlTime(pdml), WithoutPdmlTime(expected));

  const std::string page = ReadFile(out.Join("p.html"));
  EXPECT_NE(page.find("RANNodeName: gNB&#65533;pkt2html-sample"), std::string::npos);
  EXPECT_NE(page.find("NGSetupRequest"), std::string::npos);
}

// Whatever the HTML path holds, exactly one file of exactly that name appears.
TEST(CommandLineTest, HostileHtmlPathsNameOneFile) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  for (const std::string& name : std::vector<std::string>{
           "a b.html", "it's.html", "say \"hi\".html", "x;touch pwned;.html",
           "$(touch pwned).html", "`touch pwned`.html", "new\nline.html", "-dash.html",
           "'$HOME'\\'.html"}) {
    // Each name gets a new directory, which is also the working directory of the run. If a shell
    // interpreted "x;touch pwned;.html", files such as "pwned" would land here, and the exact
    // comparison of the listing would catch an extra file as well as a misnamed one.
    TempDir dir;
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N4", "-d", p.hex, "-f", name}, {}, dir.path());
    EXPECT_EQ(r.exit, "exit status 0") << name << ": " << r.out;
    EXPECT_EQ(dir.Entries(), std::set<std::string>{name});
    EXPECT_NE(ReadFile(dir.Join(name)).find("<html"), std::string::npos) << name;
  }
}

TEST(FailureTest, TsharkExitStatusStopsTheRun) {
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  FakeBin fakes;
  // The fakes exit with different statuses, 3 and 5, so the number in the message tells which
  // program it came from. Two bytes of packet data are enough, because no real dissection takes
  // place.
  fakes.Add("tshark-exit-3", "tshark").Add("xsltproc-exit-5", "xsltproc");
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N2", "-d", "4500", "-f", out.Join("p.html")},
                      {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "tshark failed with exit status 3\n");  // no "Error:" line: xsltproc never ran
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(out.Entries(), std::set<std::string>{});
  // The capture is written before tshark starts and stays in place when tshark fails.
  EXPECT_TRUE(Exists(files.capture()));
}

TEST(FailureTest, ShellKilledBySignal) {
  const std::string ts = UniqueTimestamp();
  TmpFiles files("SBI", ts);
  FakeBin fakes;
  // pkt2html finds the shell through PATH, so a fake named sh stands in for it. Death by a signal
  // has no exit status, and the message has to name the signal instead.
  fakes.Add("sh-killed", "sh");
  RunOutcome r = RunPkt2Html({"-t", ts, "-f", "/dev/null"}, {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "tshark failed with signal: killed\n");
}

TEST(FailureTest, XsltprocFailurePrintsTheRenderingLine) {
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  FakeBin fakes;
  fakes.Add("xsltproc-exit-5", "xsltproc");
  TempDir out;
  const std::string html = out.Join("it's here.html");
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N1", "-d", p.hex, "-f", html}, {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "Error: exit status 5 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl " +
                       files.pdml() + " > '" + out.path() + "/it'\\''s here.html'\n");
  EXPECT_EQ(r.err, "");
  EXPECT_NE(ReadFile(files.pdml()).find("<packet>"), std::string::npos);  // tshark ran for real
}

// Both shells flood both streams before running their line. The dissecting
// shell's output is all dropped; the rendering shell's standard output is
// pkt2html's own (where a page sent to /dev/stdout must arrive), so its 7 MB
// of standard output arrive there, and only those.
TEST(FailureTest, ChildrenFloodingBothStreamsDoNotBlockTheRun) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N4", ts);
  FakeBin fakes;
  fakes.Add("sh-flood", "sh");
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N4", "-d", p.hex, "-f", out.Join("p.html")}, {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 0");
  // The amount is far beyond what a pipe buffers, so a child whose output nobody drained would
  // block. The exact size also shows that nothing leaked from the dissecting shell: a second flood
  // would make it 14000000.
  EXPECT_EQ(r.out.size(), 7000000u);
  // The flood consists of zero bytes, so any other byte would be a message or tool output mixed
  // into the stream.
  EXPECT_EQ(r.out.find_first_not_of('\0'), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(ReadFile(out.Join("p.html")).find("<html"), std::string::npos);
}

TEST(FailureTest, ChildReadingStandardInputMeetsEndOfFile) {
  // The harness gives pkt2html a standard input that never ends; a child that
  // inherited it would hang until the timeout kills the run.
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  FakeBin fakes;
  // This fake takes the place of tshark, so exit status 0 shows that its read came to an end
  // instead of waiting on the endless input.
  fakes.Add("tshark-reads-stdin", "tshark");
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", out.Join("p.html")}, {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_TRUE(Exists(out.Join("p.html")));
}

TEST(FailureTest, RunsWithStandardDescriptorsClosed) {
  // Started with 0, 1 and 2 closed, the capture file and the pipes must not
  // take those numbers and be mixed up with the standard streams.
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  TempDir out;
  const std::string html = out.Join("p.html");
  std::vector<std::string> argv = Sandboxed();
  argv.insert(argv.end(), {"sh", "-c", "exec \"$@\" <&- >&- 2>&-", "sh", kBinary, "-t", ts, "-i", "N2",
                           "-d", p.hex, "-f", html});
  RunOutcome r = RunProgram(argv);
  EXPECT_EQ(r.exit, "exit status 0");
  EXPECT_NE(ReadFile(html).find("<html"), std::string::npos);
  EXPECT_NE(ReadFile(files.pdml()).find("<packet>"), std::string::npos);
}

TEST(FailureTest, LeftoverPdmlIsReplacedNotAppended) {
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  // The filler is long so that a shorter PDML written over it without truncation would leave a
  // tail of x's. Appending would instead leave x's at the front, which the check of the first six
  // characters catches.
  WriteTextFile(files.pdml(), std::string(200000, 'x'));
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", out.Join("p.html")});
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  const std::string pdml = ReadFile(files.pdml());
  EXPECT_EQ(pdml.substr(0, 6), "<?xml ") << "the leftover's bytes come first";
  EXPECT_EQ(pdml.find("xxxx"), std::string::npos) << "the leftover's bytes remain";
}

}  // namespace
}  // namespace pkt2html::e2e
