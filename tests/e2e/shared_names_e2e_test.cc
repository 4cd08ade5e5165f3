// Runs whose /tmp names are the same (the same -t on the same route) at once,
// as a tracing tool makes them when it converts the many packets of one
// second in parallel. They take turns: every page shows its own packet. A
// holder that never lets go (a stuck run, another user's process) ends the
// wait after the documented 60 seconds with one line; a holder killed with
// SIGKILL frees the names at once; a stop signal ends a wait at once. Runs
// the built binary with the real sh, tshark and xsltproc; a fake tshark
// stands in only for a run stuck while it holds the names.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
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
using testing_support::TempDir;

using Clock = std::chrono::steady_clock;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// The documented wait for one holder.
constexpr auto kWait = 60s;

// Two HTTP/2 packets, different in every part of their decode, and a text of
// each that the other's page does not hold.
struct Conversion {
  Packet packet;
  std::string shown;
};

Conversion PostJson() { return {SamplePacket("http2-post-json"), "/security-information/generate-auth-data"}; }
Conversion LargeJson() { return {SamplePacket("http2-large-json"), "/nnrf-nfm/v1/nf-instances/"}; }

// Starts pkt2html on `c` with timestamp `ts`, writing `html`, in the default
// sandbox, inside `prefix` (setpriv, say), with `env` added.
std::unique_ptr<Program> Start(const Conversion& c, const std::string& ts, const std::string& html,
                               const std::vector<std::string>& prefix = {},
                               const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv = Sandboxed();
  argv.insert(argv.end(), prefix.begin(), prefix.end());
  argv.insert(argv.end(), {kBinary, "-t", ts, "-i", c.packet.iface, "-p", c.packet.port, "-d",
                           c.packet.hex, "-f", html});
  RunOptions options;
  options.env = env;
  options.timeout_seconds = 100;
  return std::make_unique<Program>(argv, options);
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// The page shows `own`'s decode over `own`'s bytes (the bytes pane holds the
// cooked-capture header and the datagram as hex), and nothing of `other`'s.
void ExpectOwnPage(const std::string& html, const Conversion& own, const Conversion& other) {
  const std::string page = ReadFile(html);
  EXPECT_NE(page.find(own.shown), std::string::npos) << html << ": not its own decode";
  EXPECT_EQ(page.find(other.shown), std::string::npos) << html << ": the other packet's decode";
  EXPECT_NE(page.find("00000304000600000000000000000800" + Lower(own.packet.hex)), std::string::npos)
      << html << ": not its own bytes";
}

// Waits up to `seconds` for `path` to appear.
bool AppearsWithin(const std::string& path, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (Exists(path)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// A run of `c` stuck in its dissection, holding its names until it is
// killed; its tshark's process group is killed when this ends, since a
// holder killed with SIGKILL leaves it behind.
class StuckRun {
 public:
  StuckRun(const Conversion& c, const std::string& ts) {
    fakes_.Add("tshark-stuck", "tshark");
    run_ = Start(c, ts, out_.Join("stuck.html"), {},
                 {fakes_.Path(), "PKT2HTML_TEST_MARK_DIR=" + marks_.path()});
    started_ = AppearsWithin(marks_.Join("tshark-started"), 60);
  }
  ~StuckRun() {
    if (started_) {
      const pid_t group = ::getpgid(std::stoi(ReadFile(marks_.Join("tshark-started"))));
      if (group > 0) ::kill(-group, SIGKILL);
    }
  }
  bool started() const { return started_; }
  Program& program() { return *run_; }

 private:
  FakeBin fakes_;
  TempDir marks_, out_;
  std::unique_ptr<Program> run_;
  bool started_ = false;
};

// ---------------------------------------------------------------------------
// Pairs of runs at once

class SamePairsTest : public testing::TestWithParam<bool> {};

// Six pairs at once, every pair two different packets with one timestamp,
// all twelve runs started together: every run succeeds with its own page.
TEST_P(SamePairsTest, EveryPageShowsItsOwnPacket) {
  const bool as_root = GetParam();
  if (!as_root && ::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  const std::vector<std::string> prefix =
      as_root ? std::vector<std::string>{} : AsNobody();
  const std::vector<std::string> env = {"HOME=/nonexistent"};
  const Conversion a = PostJson();
  const Conversion b = LargeJson();
  TempDir out;
  std::filesystem::permissions(out.path(), std::filesystem::perms::all);

  struct Pair {
    std::string ts;
    std::unique_ptr<TmpFiles> files;
    std::unique_ptr<Program> first, second;
  };
  std::vector<Pair> pairs(6);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    Pair& pair = pairs[i];
    pair.ts = UniqueTimestamp();
    pair.files = std::make_unique<TmpFiles>("SBI", pair.ts);
    // Half the pairs start the large packet first.
    const Conversion& x = i % 2 == 0 ? a : b;
    const Conversion& y = i % 2 == 0 ? b : a;
    pair.first = Start(x, pair.ts, out.Join(pair.ts + "-x.html"), prefix, env);
    pair.second = Start(y, pair.ts, out.Join(pair.ts + "-y.html"), prefix, env);
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    Pair& pair = pairs[i];
    SCOPED_TRACE("pair with -t " + pair.ts);
    const Conversion& x = i % 2 == 0 ? a : b;
    const Conversion& y = i % 2 == 0 ? b : a;
    for (Program* run : {pair.first.get(), pair.second.get()}) {
      const RunOutcome r = run->Wait();
      EXPECT_EQ(r.exit, "exit status 0") << r.out;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
    }
    ExpectOwnPage(out.Join(pair.ts + "-x.html"), x, y);
    ExpectOwnPage(out.Join(pair.ts + "-y.html"), y, x);
  }
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsNobody, SamePairsTest, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Root" : "Nobody"); });

// ---------------------------------------------------------------------------
// Holders

// Another user's process holding the names of `capture_path` the way a run
// does: a stream socket bound to the documented abstract address,
// "pkt2html/DEV/INO" (/tmp's device and inode) followed by the path.
class ForeignHolder {
 public:
  explicit ForeignHolder(const std::string& capture_path) {
    struct stat tmp;
    if (::stat("/tmp", &tmp) != 0) return;
    const std::string name = "pkt2html/" + std::to_string(tmp.st_dev) + "/" +
                             std::to_string(tmp.st_ino) + capture_path;
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct group* nogroup = ::getgrnam("nogroup");
    int ready[2];
    if (nobody == nullptr || nogroup == nullptr || ::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      bool bound = ::setgroups(0, nullptr) == 0 && ::setgid(nogroup->gr_gid) == 0 &&
                   ::setuid(nobody->pw_uid) == 0;
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      struct sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + 1, name.data(), name.size());
      bound = bound && ::bind(fd, reinterpret_cast<struct sockaddr*>(&address),
                              static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 +
                                                     name.size())) == 0;
      [[maybe_unused]] ssize_t n = ::write(ready[1], bound ? "y" : "n", 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~ForeignHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// Two holders that never let go, at once: a run stuck in its dissection, and
// another user's process bound to the names' address. The run that waits for
// each gives up after the documented time with one line, having written
// nothing: the stuck run's files are still its own.
TEST(HolderTest, AHolderThatNeverLetsGoEndsTheWaitWithOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const Conversion a = PostJson();
  const Conversion b = LargeJson();
  TempDir out;

  const std::string stuck_ts = UniqueTimestamp();
  TmpFiles stuck_files("SBI", stuck_ts);
  StuckRun stuck(a, stuck_ts);
  ASSERT_TRUE(stuck.started()) << "the stuck run's tshark never started";

  const std::string foreign_ts = UniqueTimestamp();
  TmpFiles foreign_files("SBI", foreign_ts);
  ForeignHolder foreign(foreign_files.capture());
  ASSERT_TRUE(foreign.held()) << "nobody could not bind the address";

  const Clock::time_point start = Clock::now();
  std::unique_ptr<Program> behind_stuck = Start(b, stuck_ts, out.Join("behind-stuck.html"));
  std::unique_ptr<Program> behind_foreign = Start(b, foreign_ts, out.Join("behind-foreign.html"));
  for (auto [run, files] : {std::pair{behind_stuck.get(), &stuck_files},
                            std::pair{behind_foreign.get(), &foreign_files}}) {
    SCOPED_TRACE(files->capture());
    const RunOutcome r = run->Wait();
    EXPECT_GE(Clock::now() - start, kWait) << "gave up before the documented time";
    EXPECT_EQ(r.exit, "exit status 1");
    EXPECT_EQ(r.out, "tshark failed with lock " + files->capture() +
                         ": still held by another process after 60 s\n");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(ReadFile(stuck_files.frame()), ExpectedFrameXml(a.packet.hex)) << "the waiting run wrote";
  EXPECT_FALSE(Exists(foreign_files.capture())) << "the waiting run wrote";
  EXPECT_EQ(out.Entries(), std::set<std::string>{}) << "the waiting runs rendered";
}

// The holder is killed with SIGKILL, so that it cannot let go itself: the
// run waiting behind it goes ahead at once, long before the documented time,
// and makes its own page.
TEST(HolderTest, AHolderKilledWithSigkillFreesTheNamesAtOnce) {
  const Conversion a = PostJson();
  const Conversion b = LargeJson();
  const std::string ts = UniqueTimestamp();
  TmpFiles files("SBI", ts);
  TempDir out;
  StuckRun stuck(a, ts);
  ASSERT_TRUE(stuck.started()) << "the stuck run's tshark never started";

  std::unique_ptr<Program> waiting = Start(b, ts, out.Join("p.html"));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(ReadFile(files.frame()), ExpectedFrameXml(a.packet.hex)) << "the second run did not wait";
  ASSERT_EQ(::kill(stuck.program().pid(), SIGKILL), 0);
  const Clock::time_point killed = Clock::now();
  const RunOutcome r = waiting->Wait();
  EXPECT_LT(Clock::now() - killed, kWait / 2) << "the names were freed only by the timeout";
  EXPECT_EQ(r.exit, "exit status 0") << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  ExpectOwnPage(out.Join("p.html"), b, a);
}

// A stop signal ends a wait at once, as it ends a child's run: the waiting
// run dies of it, prints nothing and writes nothing.
TEST(HolderTest, AStopSignalEndsTheWaitAtOnce) {
  const Conversion a = PostJson();
  const Conversion b = LargeJson();
  const std::string ts = UniqueTimestamp();
  TmpFiles files("SBI", ts);
  TempDir out;
  StuckRun stuck(a, ts);
  ASSERT_TRUE(stuck.started()) << "the stuck run's tshark never started";

  std::unique_ptr<Program> waiting = Start(b, ts, out.Join("p.html"));
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(::kill(waiting->pid(), SIGTERM), 0);
  const Clock::time_point sent = Clock::now();
  const RunOutcome r = waiting->Wait();
  EXPECT_LT(Clock::now() - sent, kWait / 2) << "the wait went on";
  ASSERT_TRUE(WIFSIGNALED(r.wait_status)) << r.exit << " " << r.out;
  EXPECT_EQ(WTERMSIG(r.wait_status), SIGTERM);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(files.frame()), ExpectedFrameXml(a.packet.hex)) << "the stopped run wrote";
  EXPECT_FALSE(Exists(out.Join("p.html")));
}

}  // namespace
}  // namespace pkt2html::e2e
