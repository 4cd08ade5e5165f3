#include "util/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Whatever is found at the name, the call ends with a regular file of its own
// there, and the entry's target (a file of the test's) is untouched. A FIFO
// without a reader would block an open() for writing for ever.
TEST(CreateFreshFileTest, ReplacesWhatIsInTheWayWithoutFollowingIt) {
  struct Case {
    std::string name;
    std::function<void(const std::string& at, const std::string& target)> plant;
  };
  for (const Case& c : std::vector<Case>{
           {"nothing", [](const std::string&, const std::string&) {}},
           {"link to a file",
            [](const std::string& at, const std::string& target) {
              ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
            }},
           {"dangling link",
            [](const std::string& at, const std::string& target) {
              ASSERT_EQ(::symlink((target + ".new").c_str(), at.c_str()), 0);
            }},
           {"FIFO", [](const std::string& at, const std::string&) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
           {"read-only leftover",
            [](const std::string& at, const std::string&) {
              WriteTextFile(at, std::string(3000, 'x'));
              ASSERT_EQ(::chmod(at.c_str(), 0400), 0);
            }},
       }) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string at = dir.Join("ng1.pcap");
    const std::string target = dir.Join("precious");
    WriteTextFile(target, "precious");
    c.plant(at, target);

    ::alarm(10);  // a blocked open() fails the test instead of hanging it
    Status s = CreateFreshFile(at, AsBytes("fresh"), 0644);
    ::alarm(0);
    ASSERT_TRUE(s.ok()) << s.message();
    struct stat st;
    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(ReadFile(at), "fresh");
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_FALSE(std::filesystem::exists(target + ".new")) << "the dangling link was followed";
  }
}

TEST(CreateFreshFileTest, LeavesADirectoryAndSaysSo) {
  TempDir dir;
  const std::string at = dir.Join("ng1.pcap");
  ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
  WriteTextFile(at + "/inside", "kept");
  EXPECT_EQ(CreateFreshFile(at, AsBytes("fresh"), 0644).message(), "open " + at + ": is a directory");
  EXPECT_EQ(ReadFile(at + "/inside"), "kept");
}

TEST(CreateFreshFileTest, ReportsAFailedWrite) {
  // A file size limit makes write() fail with EFBIG once the limit is reached.
  TempDir dir;
  const std::string at = dir.Join("big");
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4;
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status s = CreateFreshFile(at, AsBytes("more than four"), 0644);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(s.message(), "write " + at + ": file too large");
}

}  // namespace
}  // namespace pkt2html
