// pkt2html on a host shared with users who wish it harm, and under callers
// that do unusual things: entries planted at its fixed /tmp names, signals
// sent mid-run, signals ignored by the caller, relative PATH entries, page
// paths that name standard output or the stylesheet, and control characters
// in the failure line. Runs the built binary with the real sh, tshark and
// xsltproc and this tree's stylesheet at the fixed path; fakes stand in only
// for a slow or killed child.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace pkt2html::e2e {
namespace {

using testing_support::AsNobody;
using testing_support::Program;
using testing_support::ReadFile;
using testing_support::RunOptions;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteTextFile;

using std::chrono_literals::operator""ms;

// The words that run pkt2html with `args` in the default sandbox (harness.h),
// or in `sandbox`, and inside `prefix` (setpriv, say).
std::vector<std::string> Pkt2Html(const std::vector<std::string>& args,
                                  const std::vector<std::string>& prefix = {},
                                  const Sandbox& sandbox = {}) {
  std::vector<std::string> argv = Sandboxed(sandbox);
  argv.insert(argv.end(), prefix.begin(), prefix.end());
  argv.push_back(kBinary);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

RunOutcome RunPkt2Html(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  RunOptions options;
  options.env = env;
  options.timeout_seconds = 60;
  return RunProgram(Pkt2Html(args), options);
}

// Waits up to `seconds` for `path` to appear.
bool AppearsWithin(const std::string& path, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Whether process `pid` is gone (or a zombie nobody has reaped yet), after
// waiting up to two seconds for it.
bool GoneWithin2s(pid_t pid) {
  for (int i = 0; i < 40; ++i) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z")) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Entries planted at the fixed names

struct User {
  std::string name;
  uid_t uid;
  gid_t gid;
  std::vector<std::string> prefix;  // argument words that run a command as this user
};

User Root() { return {"root", 0, 0, {}}; }
User Nobody() {
  const struct passwd* pw = ::getpwnam("nobody");
  const struct group* gr = ::getgrnam("nogroup");
  return {"nobody", pw ? pw->pw_uid : 65534, gr ? gr->gr_gid : 65534, AsNobody()};
}

enum class Kind { kLinkToFile, kDanglingLink, kFifoWithForger, kDirectory, kReadOnlyLeftover,
                  kOwnReadOnlyLeftover };

std::string KindName(Kind k) {
  switch (k) {
    case Kind::kLinkToFile: return "LinkToFile";
    case Kind::kDanglingLink: return "DanglingLink";
    case Kind::kFifoWithForger: return "FifoWithForger";
    case Kind::kDirectory: return "Directory";
    case Kind::kReadOnlyLeftover: return "ReadOnlyLeftover";
    case Kind::kOwnReadOnlyLeftover: return "OwnReadOnlyLeftover";
  }
  return "?";
}

constexpr char kForgedPdml[] =
    "<?xml version=\"1.0\"?>\n<pdml><packet><proto name=\"forged\" showname=\"FORGED-BY-PLANTER\" "
    "size=\"1\" pos=\"0\"/></packet></pdml>\n";

struct PlantCase {
  bool run_as_root;
  Kind kind;
};

void PrintTo(const PlantCase& c, std::ostream* os) {
  *os << (c.run_as_root ? "run by root, " : "run by nobody, ") << KindName(c.kind);
}

class PlantedEntryTest : public testing::TestWithParam<PlantCase> {};

// The planter is another user: nobody when the run is root's, root when the
// run is nobody's; the read-only leftover of the run's own user is the case
// of an earlier run under umask 277. Whatever is planted at each of the three
// names, nothing hangs, the link's target is untouched and nothing appears
// where a link points, no forged text reaches the page, and the run either
// succeeds with its own page or fails with its one line, without running
// anything.
TEST_P(PlantedEntryTest, RunSucceedsWithItsOwnPageOrFailsWithOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const PlantCase c = GetParam();
  const User runner = c.run_as_root ? Root() : Nobody();
  const User planter = c.kind == Kind::kOwnReadOnlyLeftover ? runner
                       : c.run_as_root                        ? Nobody()
                                                              : Root();
  const Packet p = SamplePacket("ngap-ng-setup-request");

  for (const std::string which : {"capture", "frame", "pdml"}) {
    SCOPED_TRACE(which + " planted by " + planter.name + ", run by " + runner.name);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N2", ts);
    const std::string name =
        which == "capture" ? files.capture() : which == "frame" ? files.frame() : files.pdml();

    // The runner's own directory: the page, and what a link points at.
    TempDir own;
    ASSERT_EQ(::chown(own.path().c_str(), runner.uid, runner.gid), 0);
    const std::string target = own.Join("precious");
    const std::string dangling_target = own.Join("created-through-link");
    WriteTextFile(target, "precious");
    ASSERT_EQ(::chown(target.c_str(), runner.uid, runner.gid), 0);
    const std::string html = own.Join("page.html");

    std::vector<std::string> plant;
    switch (c.kind) {
      case Kind::kLinkToFile: plant = {"ln", "-s", target, name}; break;
      case Kind::kDanglingLink: plant = {"ln", "-s", dangling_target, name}; break;
      case Kind::kFifoWithForger: plant = {"mkfifo", "-m", "666", name}; break;
      case Kind::kDirectory: plant = {"mkdir", "-m", "777", name}; break;
      case Kind::kReadOnlyLeftover:
      case Kind::kOwnReadOnlyLeftover:
        plant = {"sh", "-c", "umask 277 && echo leftover > \"$0\"", name};
        break;
    }
    plant.insert(plant.begin(), planter.prefix.begin(), planter.prefix.end());
    ASSERT_EQ(RunProgram(plant).exit, "exit status 0");

    // The forger drains what the run writes into the FIFO, then offers its
    // own PDML to whoever reads next.
    std::unique_ptr<Program> forger;
    if (c.kind == Kind::kFifoWithForger) {
      std::vector<std::string> argv = planter.prefix;
      argv.insert(argv.end(), {"sh", "-c", "cat \"$0\" > /dev/null; printf '%s' \"$1\" > \"$0\"", name,
                               kForgedPdml});
      RunOptions forger_options;
      forger_options.timeout_seconds = 60;
      forger = std::make_unique<Program>(argv, forger_options);
    }

    RunOptions options;
    options.timeout_seconds = 60;
    options.env = {"HOME=" + own.path()};
    RunOutcome r = RunProgram(Pkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", html}, runner.prefix),
                              options);
    forger.reset();

    EXPECT_NE(r.exit, "signal: killed") << "the run hung";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_FALSE(Exists(dangling_target)) << "written through the dangling link";
    const bool removable = c.run_as_root || c.kind == Kind::kOwnReadOnlyLeftover;
    if (removable && c.kind != Kind::kDirectory) {
      EXPECT_EQ(r.exit, "exit status 0") << r.out;
      EXPECT_EQ(r.out, "");
      const std::string page = ReadFile(html);
      EXPECT_NE(page.find("NGSetupRequest"), std::string::npos) << "not its own page";
      EXPECT_EQ(page.find("FORGED"), std::string::npos);
      bool all_regular = true;
      for (const std::string& made : {files.capture(), files.frame(), files.pdml()}) {
        struct stat st = {};
        EXPECT_EQ(::lstat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << made;
        EXPECT_EQ(st.st_uid, runner.uid) << made;
        all_regular = all_regular && S_ISREG(st.st_mode);
      }
      // (Reading a FIFO left in place would block the test.)
      if (all_regular) {
        EXPECT_EQ(ReadFile(files.frame()), ExpectedFrameXml(p.hex));
      }
    } else {
      const std::string reason = !c.run_as_root ? "remove " + name + ": operation not permitted"
                                                : "open " + name + ": is a directory";
      EXPECT_EQ(r.exit, "exit status 1");
      EXPECT_EQ(r.out, "tshark failed with " + reason + "\n");
      EXPECT_FALSE(Exists(html)) << "nothing may run";
    }
  }
}

std::vector<PlantCase> AllPlantCases() {
  std::vector<PlantCase> cases;
  for (bool root : {true, false}) {
    for (Kind k : {Kind::kLinkToFile, Kind::kDanglingLink, Kind::kFifoWithForger, Kind::kDirectory,
                   Kind::kReadOnlyLeftover, Kind::kOwnReadOnlyLeftover}) {
      cases.push_back({root, k});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsNobody, PlantedEntryTest, testing::ValuesIn(AllPlantCases()),
                         [](const auto& info) {
                           return std::string(info.param.run_as_root ? "Root" : "Nobody") + "Run" +
                                  KindName(info.param.kind);
                         });

// ---------------------------------------------------------------------------
// Signals

struct StopCase {
  int signal_number;
  std::string slow;  // "tshark" or "xsltproc": which child is slow
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << "SIG" << sigabbrev_np(c.signal_number) << " while " << c.slow << " runs";
}

class StopSignalTest : public testing::TestWithParam<StopCase> {};

// The signal reaches pkt2html alone, while a slow child runs. pkt2html must
// kill the child and everything it started (nothing the child would do later
// happens, no process of the run is left), print nothing, and die of that
// signal itself.
TEST_P(StopSignalTest, ChildrenDieWithTheRun) {
  const StopCase c = GetParam();
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  TempDir out, marks;
  FakeBin fakes;
  if (c.slow == "tshark") {
    fakes.Add("tshark-slow", "tshark").Add("xsltproc-marks-run", "xsltproc");
  } else {
    fakes.Add("xsltproc-slow", "xsltproc");
  }
  const std::string html = out.Join("p.html");
  RunOptions options;
  options.env = {fakes.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks.path()};
  options.timeout_seconds = 60;
  Program run(Pkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", html}), options);

  const std::string started = marks.Join(c.slow + "-started");
  ASSERT_TRUE(AppearsWithin(started, 50)) << c.slow << " never started";
  std::this_thread::sleep_for(100ms);  // past the write of the pid
  const pid_t child = std::stoi(ReadFile(started));
  ASSERT_EQ(::kill(run.pid(), c.signal_number), 0);
  RunOutcome r = run.Wait();

  ASSERT_TRUE(WIFSIGNALED(r.wait_status)) << r.exit << " " << r.out;
  EXPECT_EQ(WTERMSIG(r.wait_status), c.signal_number) << r.exit;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(GoneWithin2s(child)) << c.slow << " outlived the run";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the child's sleep
  EXPECT_FALSE(Exists(marks.Join(c.slow + "-finished")));
  EXPECT_FALSE(Exists(marks.Join("xsltproc-ran")));
  EXPECT_EQ(ReadFile(html).find("late page"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EachStopSignal, StopSignalTest,
    testing::Values(StopCase{SIGTERM, "tshark"}, StopCase{SIGINT, "tshark"},
                    StopCase{SIGHUP, "tshark"}, StopCase{SIGPIPE, "tshark"},
                    StopCase{SIGTERM, "xsltproc"}),
    [](const auto& info) {
      return std::string(sigabbrev_np(info.param.signal_number)) + "During" + info.param.slow;
    });

// A caller that ignores a signal (nohup, a shell's background job) keeps it
// ignored in pkt2html and in its children: the signal sent mid-run changes
// nothing, and the child finds it ignored.
TEST(CallerSignalsTest, IgnoredSignalsStayIgnoredInTheChildren) {
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  TempDir out, marks;
  FakeBin fakes;
  fakes.Add("tshark-slow", "tshark").Add("xsltproc-marks-run", "xsltproc");
  RunOptions options;
  options.env = {fakes.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks.path()};
  options.ignored_signals = {SIGHUP, SIGINT};
  options.timeout_seconds = 60;
  Program run(Pkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", out.Join("p.html")}), options);
  ASSERT_TRUE(AppearsWithin(marks.Join("tshark-started"), 50));
  ASSERT_EQ(::kill(run.pid(), SIGHUP), 0);
  RunOutcome r = run.Wait();

  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_TRUE(Exists(marks.Join("tshark-finished")));
  EXPECT_TRUE(Exists(marks.Join("xsltproc-ran")));
  const std::string sigign = ReadFile(marks.Join("tshark-sigign"));
  ASSERT_EQ(sigign.size(), 8u + 16u + 1u) << sigign;
  const std::uint64_t ignored = std::stoull(sigign.substr(8, 16), nullptr, 16);
  EXPECT_NE(ignored & (1u << (SIGHUP - 1)), 0u) << "SIGHUP not ignored in tshark";
  EXPECT_NE(ignored & (1u << (SIGINT - 1)), 0u) << "SIGINT not ignored in tshark";
}

// A caller that ignores SIGCHLD makes children vanish unwaited-for; pkt2html
// sets it back to the default first.
TEST(CallerSignalsTest, IgnoredSigchldIsSetBack) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N4", ts);
  TempDir out;
  RunOptions options;
  options.ignored_signals = {SIGCHLD};
  options.timeout_seconds = 60;
  RunOutcome r =
      RunProgram(Pkt2Html({"-t", ts, "-i", "N4", "-d", p.hex, "-f", out.Join("p.html")}), options);
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(ReadFile(out.Join("p.html")).find("Session Establishment Request"), std::string::npos);
}

// dash runs the last command of `sh -c` as a child of its own, so a tshark
// killed by a signal shows as the shell's exit status 128+N.
TEST(CallerSignalsTest, KilledTsharkShowsAsExitStatus137) {
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  FakeBin fakes;
  fakes.Add("tshark-killed", "tshark");
  TempDir out;
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N2", "-d", "4500", "-f", out.Join("p.html")}, {fakes.Path()});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "tshark failed with exit status 137\n");
}

// ---------------------------------------------------------------------------
// What the shell may run

// Relative and empty PATH entries lead to the working directory, where a
// program planted under tshark's name would run: the children's PATH has
// none of them.
TEST(ChildPathTest, ProgramsInRelativePathEntriesDoNotRun) {
  const Packet p = SamplePacket("ngap-ng-setup-request");
  TempDir cwd, marks;
  std::filesystem::create_directory(cwd.Join("relt"));
  for (const std::string& at : {cwd.Join("relt/tshark"), cwd.Join("tshark"), cwd.Join("relt/xsltproc"),
                                cwd.Join("xsltproc")}) {
    std::filesystem::copy_file(kFakes + "/planted-program", at);
  }
  for (const std::string& path_list : {"relt:" + std::string(std::getenv("PATH")),
                                       ":" + std::string(std::getenv("PATH")),
                                       std::string(std::getenv("PATH")) + ":."}) {
    SCOPED_TRACE(path_list);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N2", ts);
    RunOptions options;
    options.cwd = cwd.path();
    options.env = {"PATH=" + path_list, "PKT2HTML_TEST_MARK_DIR=" + marks.path()};
    options.timeout_seconds = 60;
    RunOutcome r =
        RunProgram(Pkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", cwd.Join("p.html")}), options);
    EXPECT_EQ(r.exit, "exit status 0") << r.out;
    EXPECT_FALSE(Exists(marks.Join("planted-ran")));
    EXPECT_NE(ReadFile(cwd.Join("p.html")).find("NGSetupRequest"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Page paths

TEST(PagePathTest, StandardOutputNamesReachTheCaller) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  for (const std::string html : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(html);
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N4", "-d", p.hex, "-f", html});
    EXPECT_EQ(r.exit, "exit status 0");
    EXPECT_NE(r.out.find("<html"), std::string::npos) << r.out.substr(0, 200);
    EXPECT_NE(r.out.find("Session Establishment Request"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

// Page paths whose page would be lost (the rendering shell's standard input
// is /dev/null and its standard error is dropped) or would land on one of
// the run's own files under /tmp are refused before anything is written or
// run. A link is planted at the PDML's name, as a leftover of another user;
// the run would replace it, so a page path through it is refused as well.
TEST(PagePathTest, PathsThatLoseThePageAreRefused) {
  const Packet p = SamplePacket("pfcp-session-establishment-request");
  TempDir links, marks;
  struct Case {
    std::string html;  // %T stands for the timestamp
    std::string why;
  };
  for (const Case& c : std::vector<Case>{
           {"/dev/stderr", "that is standard error"},
           {"/proc/self/fd/2", "that is standard error"},
           {"/dev/stdin", "that is standard input"},
           {"/dev/fd/0", "that is standard input"},
           {"/tmp/pf%T.pcap", "that is this run's capture"},
           {"pf%T.pcap.frame.xml", "that is this run's frame file"},  // run from /tmp
           {"/proc/self/cwd/pf%T.pcap.pdml", "that is this run's PDML"},
           {"/tmp/pf%T.pcap.pdml", "that is this run's PDML"},  // the planted link
           {links.Join("to-pdml-%T.html"), "that is this run's PDML"},
       }) {
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N4", ts);
    std::string html = c.html;
    if (const std::size_t at = html.find("%T"); at != std::string::npos) html.replace(at, 2, ts);
    SCOPED_TRACE(html);
    ASSERT_EQ(::symlink(links.Join("elsewhere.html").c_str(), files.pdml().c_str()), 0);
    if (html.find("to-pdml") != std::string::npos) {
      ASSERT_EQ(::symlink(files.pdml().c_str(), html.c_str()), 0);
    }
    FakeBin fakes;
    fakes.Add("tshark-marks-run", "tshark").Add("xsltproc-marks-run", "xsltproc");
    RunOptions options;
    options.cwd = "/tmp";
    options.env = {fakes.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks.path()};
    options.timeout_seconds = 60;
    RunOutcome r = RunProgram(Pkt2Html({"-t", ts, "-i", "N4", "-d", p.hex, "-f", html}), options);
    EXPECT_EQ(r.exit, "exit status 2");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "invalid value \"" + html + "\" for flag -f: " + c.why + "\n");
    EXPECT_FALSE(Exists(files.capture())) << "nothing may be written";
    EXPECT_TRUE(std::filesystem::is_symlink(files.pdml())) << "the planted link was replaced";
    EXPECT_EQ(marks.Entries(), std::set<std::string>{}) << "nothing may run";
  }
}

// Control characters in the page path are written visibly (bash's $'...'
// quoting), so the failure line stays one line and shows no raw escape.
TEST(PagePathTest, FailureLineShowsControlCharactersEscaped) {
  const Packet p = SamplePacket("ngap-ng-setup-request");
  const std::string ts = UniqueTimestamp();
  TmpFiles files("N2", ts);
  TempDir out;
  const std::string html = out.Join("missing\n/x\r\x1b[2Jy\x07.html");
  RunOutcome r = RunPkt2Html({"-t", ts, "-i", "N2", "-d", p.hex, "-f", html});
  EXPECT_EQ(r.exit, "exit status 1");
  EXPECT_EQ(r.out, "Error: exit status 2 xsltproc /usr/local/vux/etc/schema/pdml2html.xsl " + files.pdml() +
                       " > '" + out.path() + "/missing'$'\\n''/x'$'\\r\\x1b''[2Jy'$'\\a''.html'\n");
}

// A sandbox (harness.h) holding a stand-in stylesheet (or none) at the
// installed path and a hard link to it, so that a run that wrote there would
// harm no one. After running its arguments it says whether the stylesheet
// changed or appeared.
Sandbox WithStandInStylesheet(bool installed) {
  Sandbox sandbox;
  sandbox.stylesheet = installed;
  if (installed) {
    sandbox.setup = "echo stand-in stylesheet > " + kStylesheetPath + " && ln " + kStylesheetPath +
                    " /usr/local/vux/hard-link.xsl && cp " + kStylesheetPath + " /usr/local/vux/kept";
  }
  const std::string check = installed ? "cmp -s /usr/local/vux/kept " + kStylesheetPath
                                      : "! test -e " + kStylesheetPath;
  sandbox.after = check + " || echo stylesheet-changed";
  return sandbox;
}

TEST(PagePathTest, TheStylesheetIsNotAPagePath) {
  TempDir links;
  ASSERT_EQ(::symlink(kStylesheetPath.c_str(), links.Join("link.html").c_str()), 0);
  struct Case {
    bool installed;
    std::string html;
  };
  for (const Case& c : std::vector<Case>{
           {true, kStylesheetPath},
           {true, "/usr/local/vux/etc/../etc/schema//pdml2html.xsl"},
           {true, "/proc/self/root" + kStylesheetPath},
           {true, "/usr/local/vux/hard-link.xsl"},
           {true, links.Join("link.html")},
           {true, "../usr/local/vux/etc/schema/pdml2html.xsl"},  // from /tmp
           {false, kStylesheetPath},
           {false, "/usr/local/vux/etc/./schema/pdml2html.xsl"},
       }) {
    SCOPED_TRACE(c.html + (c.installed ? "" : " (no stylesheet installed)"));
    const std::string ts = UniqueTimestamp();
    TmpFiles files("N2", ts);
    RunOptions options;
    options.cwd = "/tmp";
    options.timeout_seconds = 60;
    RunOutcome r = RunProgram(
        Pkt2Html({"-t", ts, "-i", "N2", "-d", "4500", "-f", c.html}, {}, WithStandInStylesheet(c.installed)),
        options);
    EXPECT_EQ(r.exit, "exit status 2");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "invalid value \"" + c.html + "\" for flag -f: that is the stylesheet\n");
    EXPECT_FALSE(Exists(files.capture())) << "nothing may be written";
  }
}

// ---------------------------------------------------------------------------
// Ports

TEST(PortTest, OutsideTcpRangeIsRefusedOnTheHttp2RouteOnly) {
  struct Case {
    std::string iface, port, err;  // err empty: the run goes ahead
  };
  const std::string range = " for flag -p: not a TCP port (0 to 65535)\n";
  for (const Case& c : std::vector<Case>{
           {"SBI", "65536", "invalid value \"65536\"" + range},
           {"SBI", "-1", "invalid value \"-1\"" + range},
           {"N5", "0x10000", "invalid value \"65536\"" + range},
           {"", "9223372036854775807", "invalid value \"9223372036854775807\"" + range},
           {"SBI", "65535", ""},
           {"SBI", "0", ""},
           {"N2", "65536", ""},
           {"N1", "-1", ""},
           {"N4", "-9223372036854775808", ""},
       }) {
    SCOPED_TRACE(c.iface + " -p " + c.port);
    const std::string ts = UniqueTimestamp();
    TmpFiles files(c.iface, ts);
    FakeBin fakes;
    TempDir marks;
    fakes.Add("tshark-marks-run", "tshark").Add("xsltproc-marks-run", "xsltproc");
    RunOutcome r = RunPkt2Html(
        {"-t", ts, "-i", c.iface, "-p", c.port, "-d", "4500", "-f", marks.Join("p.html")},
        {fakes.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks.path()});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    if (c.err.empty()) {
      EXPECT_EQ(r.exit, "exit status 0");
      EXPECT_EQ(marks.Entries(), (std::set<std::string>{"p.html", "tshark-ran", "xsltproc-ran"}));
    } else {
      EXPECT_EQ(r.exit, "exit status 2");
      EXPECT_FALSE(Exists(files.capture()));
      EXPECT_EQ(marks.Entries(), std::set<std::string>{}) << "nothing may run";
    }
  }
}

}  // namespace
}  // namespace pkt2html::e2e
