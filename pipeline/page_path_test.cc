#include "pipeline/page_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::TempDir;

// Names under /tmp no other test process uses.
std::string TmpName(const std::string& name) {
  return "/tmp/" + name + std::to_string(static_cast<long long>(::getpid())) + ".pcap";
}

// Refused or not, and why, for each page path, with the run's capture at
// /tmp/hpPID.pcap. Links are made in a directory of the test's own, and a
// leftover link at the run's PDML name, as an earlier run or another user
// may leave one there: the run replaces it, so the page would land on the
// PDML all the same.
TEST(CheckPagePathTest, RefusesPathsThatLoseThePageOrOverwriteTheRunsFiles) {
  TempDir dir;
  const std::string capture = TmpName("hp");
  const std::string frame = capture + ".frame.xml";
  const std::string pdml = capture + ".pdml";
  const auto link = [&dir](const std::string& name, const std::string& to) {
    std::filesystem::create_symlink(to, dir.Join(name));
    return dir.Join(name);
  };
  std::filesystem::remove(pdml);
  std::filesystem::create_symlink(dir.Join("elsewhere.html"), pdml);
  struct RemoveLeftover {
    std::string path;
    ~RemoveLeftover() { std::filesystem::remove(path); }
  } remove_leftover{pdml};

  struct Case {
    std::string path;
    std::string why;  // empty: not refused
  };
  for (const Case& c : std::vector<Case>{
           // The shell's standard input is /dev/null and its standard error
           // a pipe whose contents are dropped.
           {"/dev/stderr", "that is standard error"},
           {"/dev/fd/2", "that is standard error"},
           {"/proc/self/fd/2", "that is standard error"},
           {"/proc/thread-self/fd/2", "that is standard error"},
           {"/proc/self/task/7/fd/2", "that is standard error"},
           {"/proc/self/fd/../fd/2", "that is standard error"},
           {link("err.html", "/dev/stderr"), "that is standard error"},
           {"/dev/stdin", "that is standard input"},
           {"//dev/./fd/0", "that is standard input"},
           {link("in.html", "/proc/self/fd/0"), "that is standard input"},
           // Standard output is this process's own; a descriptor the shell
           // does not have makes the redirection fail, which is reported.
           {"/dev/stdout", ""},
           {"/proc/self/fd/1", ""},
           {"/dev/fd/7", ""},
           // The run's own files, however they are reached.
           {capture, "that is this run's capture"},
           {"/tmp//./" + capture.substr(5) + ".frame.xml", "that is this run's frame file"},
           {pdml, "that is this run's PDML"},
           {"/proc/self/root" + frame, "that is this run's frame file"},
           {link("page.html", pdml), "that is this run's PDML"},
           {link("chain.html", link("chain2.html", capture)), "that is this run's capture"},
           {link("tmp", "/tmp") + "/" + capture.substr(5), "that is this run's capture"},
           {link("up", "..") + "/" + capture.substr(5),
            std::filesystem::path(dir.path()).parent_path() == "/tmp" ? "that is this run's capture" : ""},
           // Names that only look like them.
           {capture + ".html", ""},
           {TmpName("ng"), ""},
           {"/tmp/hp1" + capture.substr(7), ""},
           {dir.Join(capture.substr(5)), ""},
           {dir.Join("missing/../" + capture.substr(5)), ""},
           {link("loop-a", dir.Join("loop-b")), ""},
           {link("loop-b", dir.Join("loop-a")), ""},
       }) {
    SCOPED_TRACE(c.path);
    const Status s = CheckPagePath(c.path, capture);
    if (c.why.empty()) {
      EXPECT_TRUE(s.ok()) << s.message();
    } else {
      EXPECT_EQ(s.code(), Status::Code::kRefused);
      EXPECT_EQ(s.message(), "invalid value \"" + c.path + "\" for flag -f: " + c.why);
    }
  }
}

// A relative page path is opened from the shell's working directory, which
// is ours, and /proc/self/cwd is that directory too.
TEST(CheckPagePathTest, RelativePathsFromTheWorkingDirectory) {
  const std::string capture = TmpName("pf");
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir("/tmp"), 0);
  const Status relative = CheckPagePath(capture.substr(5) + ".pdml", capture);
  const Status through_proc = CheckPagePath("/proc/self/cwd/" + capture.substr(5), capture);
  const Status elsewhere = CheckPagePath("x/" + capture.substr(5), capture);
  ASSERT_EQ(::chdir(saved), 0);
  EXPECT_EQ(relative.message(),
            "invalid value \"" + capture.substr(5) + ".pdml\" for flag -f: that is this run's PDML");
  EXPECT_EQ(through_proc.message(), "invalid value \"/proc/self/cwd/" + capture.substr(5) +
                                        "\" for flag -f: that is this run's capture");
  EXPECT_TRUE(elsewhere.ok()) << elsewhere.message();
}

}  // namespace
}  // namespace pkt2html
