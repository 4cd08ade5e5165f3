#include "process/subprocess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::ReadFile;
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
           // sh runs a last command with a redirection as a child of its own,
           // so that command's death by a signal reaches us as 128+N.
           {"sh -c 'kill -KILL $$' > /dev/null", "exit status 137"},
       }) {
    Status s = RunShell(c.line, ChildStdout::kDropped);
    EXPECT_EQ(s.ok(), c.text.empty()) << c.line;
    EXPECT_EQ(s.message(), c.text) << c.line;
  }
}

// Points descriptor 1 at a pipe for one scope, as a caller of pkt2html may,
// and gives back what arrived there (at most what a pipe holds).
class StdoutToPipe {
 public:
  StdoutToPipe() {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_end_ = fds[0];
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[1]);
  }
  ~StdoutToPipe() { Restore(); }
  std::string Take() {
    Restore();
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(read_end_, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(read_end_);
    read_end_ = -1;
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  int read_end_ = -1;
};

// With kOurs a child's standard output, and a redirection to /dev/stdout or
// its other names, is ours; with kDropped it goes nowhere.
TEST(RunShellTest, StandardOutputIsOursOrDropped) {
  const std::string line =
      "echo plain; echo dev > /dev/stdout; echo fd > /dev/fd/1; echo proc > /proc/self/fd/1; "
      "echo err >&2";
  StdoutToPipe ours;
  ASSERT_TRUE(RunShell(line, ChildStdout::kOurs).ok());
  EXPECT_EQ(ours.Take(), "plain\ndev\nfd\nproc\n");
  StdoutToPipe dropped;
  ASSERT_TRUE(RunShell(line, ChildStdout::kDropped).ok());
  EXPECT_EQ(dropped.Take(), "");
}

// A parent that drained one pipe before the other would block forever here:
// the child fills the stderr pipe while we wait on stdout, or the reverse.
TEST(RunShellTest, ChildFloodingBothStreamsDoesNotDeadlock) {
  const std::string line =
      "head -c 8000000 /dev/zero >&2; head -c 8000000 /dev/zero; head -c 3000000 /dev/zero >&2";
  ::alarm(60);  // a deadlock fails the test instead of hanging it
  Status s = RunShell(line, ChildStdout::kDropped);
  ::alarm(0);
  EXPECT_TRUE(s.ok()) << s.message();
}

TEST(RunShellTest, StandardInputIsAtEndOfFile) {
  TempDir dir;
  ASSERT_TRUE(RunShell("cat > " + dir.Join("in") + "; echo done >> " + dir.Join("in"),
                       ChildStdout::kDropped)
                  .ok());
  EXPECT_EQ(ReadFile(dir.Join("in")), "done\n");
}

TEST(RunShellTest, ChildGetsNoDescriptorOfOurs) {
  // A descriptor without close-on-exec, as a careless caller of ours may leave.
  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  StdoutToPipe out;
  Status s = RunShell("ls /proc/$$/fd", ChildStdout::kOurs);
  ::close(leaked);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(out.Take(), "0\n1\n2\n");
}

// The "Sig<kind>:" mask of /proc/<pid>/status; bit n-1 stands for signal n.
// Signals 32 and up are the C library's own and are left out.
std::uint64_t SignalMask(const std::string& status, const std::string& kind) {
  const std::size_t at = status.find("Sig" + kind + ":\t");
  if (at == std::string::npos) return ~std::uint64_t{0};
  return std::stoull(status.substr(at + 8, 16), nullptr, 16) & 0x7FFFFFFF;
}

TEST(RunShellTest, ChildKeepsIgnoredSignalsAndGetsAnEmptyMask) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_hup, old_int;
  sigaction(SIGHUP, &ignore, &old_hup);
  sigaction(SIGINT, &ignore, &old_int);
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  const std::string ours = ReadFile("/proc/self/status");

  // The shell would otherwise fork cat and, while waiting for it, block every
  // signal itself; exec makes cat the spawned process and lets it read its
  // own masks, which exec leaves as the spawn set them.
  TempDir dir;
  Status s = RunShell("exec cat /proc/self/status > " + dir.Join("status"), ChildStdout::kDropped);

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  ASSERT_TRUE(s.ok()) << s.message();
  const std::string child = ReadFile(dir.Join("status"));
  EXPECT_EQ(SignalMask(child, "Blk"), 0u);
  // What the caller ignored (here nohup's SIGHUP and a background job's
  // SIGINT) stays ignored; nothing else is.
  EXPECT_EQ(SignalMask(child, "Ign"), SignalMask(ours, "Ign"));
  EXPECT_NE(SignalMask(child, "Ign") & (1u << (SIGHUP - 1)), 0u);
  EXPECT_NE(SignalMask(child, "Ign") & (1u << (SIGINT - 1)), 0u);
}

TEST(RunShellTest, ChildLeadsAProcessGroupOfItsOwn) {
  TempDir dir;
  ASSERT_TRUE(RunShell("cut -d' ' -f1,5 /proc/$$/stat > " + dir.Join("ids"), ChildStdout::kDropped).ok());
  const std::string ids = ReadFile(dir.Join("ids"));
  const std::size_t space = ids.find(' ');
  ASSERT_NE(space, std::string::npos) << ids;
  EXPECT_EQ(ids.substr(0, space) + "\n", ids.substr(space + 1)) << "pid and process group";
  EXPECT_NE(std::stol(ids.substr(0, space)), static_cast<long>(::getpgrp()));
}

TEST(RunShellTest, ChildPathHoldsAbsoluteEntriesOnly) {
  TempDir dir;
  const std::string path = std::getenv("PATH");
  ScopedEnv env("PATH", (":relt:" + path + ":.:").c_str());
  ASSERT_TRUE(RunShell("echo \"$PATH\" > " + dir.Join("path"), ChildStdout::kDropped).ok());
  EXPECT_EQ(ReadFile(dir.Join("path")), AbsolutePathEntries(path) + "\n");
}

TEST(AbsolutePathEntriesTest, LeavesOutRelativeAndEmptyEntries) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{
           {"/usr/bin:/bin", "/usr/bin:/bin"},
           {"relt::/usr/bin:.:/bin", "/usr/bin:/bin"},
           {":/usr/bin", "/usr/bin"},
           {"/usr/bin:", "/usr/bin"},
           {"", ""},
           {".", ""},
           {"bin:./x:../y:~/z", ""},
           {"/a b/c:/d", "/a b/c:/d"},
       }) {
    EXPECT_EQ(AbsolutePathEntries(c.in), c.out) << '"' << c.in << '"';
  }
}

void OnAlarm(int) {}

TEST(RunShellTest, SurvivesInterruptingSignals) {
  struct sigaction on_alarm = {};
  on_alarm.sa_handler = OnAlarm;  // no SA_RESTART: every blocking call sees EINTR
  struct sigaction old;
  sigaction(SIGALRM, &on_alarm, &old);
  struct itimerval every_ms = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &every_ms, nullptr);

  Status s = RunShell("sleep 0.3; echo out; echo err >&2; exit 4", ChildStdout::kDropped);

  struct itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_EQ(s.message(), "exit status 4");
}

TEST(RunProcessTest, MissingShellIsAStartFailure) {
  TempDir empty;
  for (const char* path : std::vector<const char*>{"", "/nonexistent", nullptr}) {
    ScopedEnv env("PATH", path);
    EXPECT_EQ(RunShell("true", ChildStdout::kDropped).message(),
              "exec: \"sh\": executable file not found in $PATH");
  }
  ScopedEnv env("PATH", empty.path().c_str());
  EXPECT_EQ(RunShell("true", ChildStdout::kDropped).message(),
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
