#include "render/subprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RunShellTest, ReportsHowTheChildEnded) {
  struct Case {
    std::string line;
    std::string text;  // empty for success
  };
  for (const Case& c : std::vector<Case>{
           {"true", ""},
           {"exit 3", "exit status 3"},
           {"exit 255", "exit status 255"},
           {"kill -KILL $$", "signal: killed"},
           {"kill -TERM $$", "signal: terminated"},
           {"kill -INT $$", "signal: interrupt"},
           {"kill -HUP $$", "signal: hangup"},
           {"ulimit -c 0; kill -SEGV $$", "signal: segmentation fault"},
           {"ulimit -c 0; kill -ABRT $$", "signal: aborted"},
       }) {
    ProcessResult r = RunShell(c.line, StderrMode::kSeparate);
    EXPECT_EQ(r.status.ok(), c.text.empty()) << c.line;
    EXPECT_EQ(r.status.message(), c.text) << c.line;
  }
}

TEST(RunShellTest, GathersStreamsTogetherOrApart) {
  const std::string line = "echo one; echo two >&2; echo three";
  ProcessResult together = RunShell(line, StderrMode::kWithStdout);
  EXPECT_EQ(together.output, "one\ntwo\nthree\n");
  EXPECT_EQ(together.error, "");

  ProcessResult apart = RunShell(line, StderrMode::kSeparate);
  EXPECT_EQ(apart.output, "one\nthree\n");
  EXPECT_EQ(apart.error, "two\n");
}

// A parent that drained one pipe before the other would block forever here:
// the child fills the stderr pipe while we wait on stdout, or the reverse.
TEST(RunShellTest, ChildFloodingBothStreamsDoesNotDeadlock) {
  const std::string line =
      "head -c 8000000 /dev/zero >&2; head -c 8000000 /dev/zero; head -c 3000000 /dev/zero >&2";
  ProcessResult r = RunProcess("sh", {"sh", "-c", line}, StderrMode::kSeparate, 1000);
  EXPECT_TRUE(r.status.ok()) << r.status.message();
  EXPECT_EQ(r.output.size(), 1000u);  // the rest was read and dropped
  EXPECT_EQ(r.error.size(), 1000u);

  ProcessResult all = RunShell(line, StderrMode::kWithStdout);
  EXPECT_TRUE(all.status.ok());
  EXPECT_EQ(all.output.size(), std::size_t{1} << 20);
}

TEST(RunShellTest, StandardInputIsAtEndOfFile) {
  ProcessResult r = RunShell("cat; echo done", StderrMode::kWithStdout);
  EXPECT_TRUE(r.status.ok());
  EXPECT_EQ(r.output, "done\n");
}

TEST(RunShellTest, ChildGetsNoDescriptorOfOurs) {
  // A descriptor without close-on-exec, as a careless caller of ours may leave.
  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  ProcessResult r = RunShell("ls /proc/$$/fd", StderrMode::kSeparate);
  ::close(leaked);
  ASSERT_TRUE(r.status.ok()) << r.error;
  EXPECT_EQ(r.output, "0\n1\n2\n");
}

TEST(RunShellTest, ChildStartsWithDefaultSignalsAndEmptyMask) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe, old_int;
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigaction(SIGINT, &ignore, &old_int);
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &old_mask);

  // The shell would otherwise fork grep and, while waiting for it, block every
  // signal itself; exec makes grep the spawned process and lets it read its
  // own mask, which exec leaves as the spawn set it (ignored signals included).
  ProcessResult r =
      RunShell("exec grep -E '^Sig(Blk|Ign)' /proc/self/status", StderrMode::kSeparate);

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  // Lines read "SigBlk:\t<hex mask>"; bit n-1 stands for signal n. Signals 32
  // and up are the C library's own and cannot be changed from here.
  ASSERT_EQ(r.output.size(), 2 * (8 + 16 + 1)) << r.output;
  const std::uint64_t blocked = std::stoull(r.output.substr(8, 16), nullptr, 16);
  const std::uint64_t ignored = std::stoull(r.output.substr(25 + 8, 16), nullptr, 16);
  EXPECT_EQ(blocked & 0x7FFFFFFF, 0u);
  EXPECT_EQ(ignored & 0x7FFFFFFF, 0u);
}

void OnAlarm(int) {}

TEST(RunShellTest, SurvivesInterruptingSignals) {
  struct sigaction on_alarm = {};
  on_alarm.sa_handler = OnAlarm;  // no SA_RESTART: every blocking call sees EINTR
  struct sigaction old;
  sigaction(SIGALRM, &on_alarm, &old);
  struct itimerval every_ms = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every_ms, nullptr);

  ProcessResult r = RunShell("sleep 0.3; echo out; echo err >&2; exit 4", StderrMode::kSeparate);

  struct itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_EQ(r.status.message(), "exit status 4");
  EXPECT_EQ(r.output, "out\n");
  EXPECT_EQ(r.error, "err\n");
}

TEST(RunProcessTest, MissingShellIsAStartFailure) {
  TempDir empty;
  for (const char* path : std::vector<const char*>{"", "/nonexistent", nullptr}) {
    ScopedEnv env("PATH", path);
    ProcessResult r = RunShell("true", StderrMode::kWithStdout);
    EXPECT_EQ(r.status.message(), "exec: \"sh\": executable file not found in $PATH");
  }
  ScopedEnv env("PATH", empty.path().c_str());
  EXPECT_EQ(RunShell("true", StderrMode::kWithStdout).status.message(),
            "exec: \"sh\": executable file not found in $PATH");
}

TEST(LookPathTest, FindsExecutablesInAbsoluteDirectoriesOnly) {
  TempDir dir;
  const std::string bin = dir.Join("bin");
  const std::string other = dir.Join("other");
  ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((other + "/prog").c_str(), 0755), 0);  // a directory is no program
  testing_support::WriteTextFile(bin + "/prog", "#!/bin/sh\n");
  testing_support::WriteTextFile(bin + "/data", "not a program\n");
  ASSERT_EQ(::chmod((bin + "/prog").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((bin + "/data").c_str(), 0644), 0);

  std::string found;
  ASSERT_TRUE(LookPath("prog", (other + ":" + bin).c_str(), &found).ok());
  EXPECT_EQ(found, bin + "/prog");

  EXPECT_EQ(LookPath("data", bin.c_str(), &found).message(),
            "exec: \"data\": executable file not found in $PATH");

  // A program found through a relative entry, or the empty entry meaning the
  // working directory, is refused rather than run.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string relative = "exec: \"prog\": cannot run executable found relative to current directory";
  EXPECT_EQ(LookPath("prog", "bin", &found).message(), relative);
  ASSERT_EQ(::chdir(bin.c_str()), 0);
  EXPECT_EQ(LookPath("prog", ":/nonexistent", &found).message(), relative);
  EXPECT_EQ(LookPath("prog", "/nonexistent:", &found).message(), relative);
  EXPECT_EQ(LookPath("prog", "/nonexistent::/x", &found).message(), relative);
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
}  // namespace pkt2html
