/*
 * Runs OpenPageAsShellWould on real files, links, FIFOs and descriptors, checking both whether it
 * opens a path or returns -1 and what state the returned descriptor is in. Each test builds its
 * files in its own TempDir. The umask and descriptor 1 belong to the whole process, so the tests
 * that change them save the old value first and put it back at the end.
 */
#include "pipeline/page_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

using testing_support::TempDir;

// A file that cannot be opened also gives "", so this result alone does not tell an empty file
// from a missing one.
std::string Content(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY);
  char buffer[256];
  for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  if (fd >= 0) ::close(fd);
  return text;
}

// The ASSERT macros return from this function only, which is why it must be void; the calling test
// carries on after a failure here.
void Put(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

// Opened as the shell's '>' (a blocking, write-only, close-on-exec
// descriptor on the file, which is then empty), or left to the line.
TEST(OpenPageAsShellWouldTest, OpensWhatTheShellOpensTheSameWay) {
  TempDir dir;
  Put(dir.Join("old.html"), "an older, longer page");
  ASSERT_EQ(::symlink(dir.Join("old.html").c_str(), dir.Join("link.html").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Join("gone.html").c_str(), dir.Join("dangling.html").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.Join("dir.html").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.Join("fifo.html").c_str(), 0644), 0);
  struct Case {
    const char* name;
    std::string path;
    bool opened;
    std::string file;  // the file that is then empty, when opened
  };
  // The refusals come from different checks: /dev/fd/0 and /proc/self/fd/7 from the descriptor
  // number, /proc/self/comm from the file system type, the directory, and /dev/null, from the
  // stat, and the missing directory and the FIFO from the open itself.
  const Case cases[] = {
      {"a new file", dir.Join("new.html"), true, dir.Join("new.html")},
      {"an older file, truncated", dir.Join("old.html"), true, dir.Join("old.html")},
      {"a link to one, followed", dir.Join("link.html"), true, dir.Join("old.html")},
      {"a dangling link, its target created", dir.Join("dangling.html"), true, dir.Join("gone.html")},
      {"no such directory", dir.Join("no/such.html"), false, ""},
      {"a directory", dir.Join("dir.html"), false, ""},
      {"a FIFO with no reader, without waiting for one", dir.Join("fifo.html"), false, ""},
      {"a device", "/dev/null", false, ""},
      {"a descriptor other than standard output", "/dev/fd/0", false, ""},
      {"a descriptor of this process, not the shell's", "/proc/self/fd/7", false, ""},
      {"another file under /proc", "/proc/self/comm", false, ""},
  };
  // Gives a new page a mode that shows the umask at work: 0666 less 027 is 0640, checked after the
  // loop while this mask still holds.
  const mode_t mask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled again for each case, since an earlier one truncates it and the link case needs old
    // text to lose.
    Put(dir.Join("old.html"), "an older, longer page");
    const int fd = OpenPageAsShellWould(c.path);
    EXPECT_EQ(fd >= 0, c.opened);
    if (fd < 0) continue;
    const int flags = ::fcntl(fd, F_GETFL);
    // One comparison covers three things: write-only access, and both other flags off.
    EXPECT_EQ(flags & (O_ACCMODE | O_NONBLOCK | O_APPEND), O_WRONLY);
    EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(Content(c.file), "");
    ::close(fd);
  }
  struct stat st;
  ASSERT_EQ(::stat(dir.Join("new.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ::umask(mask);
}

TEST(OpenPageAsShellWouldTest, FifoWithAReader) {
  TempDir dir;
  const std::string fifo = dir.Join("page.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A non-blocking open for reading succeeds with no writer, and this reader must exist before the
  // page is opened.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int fd = OpenPageAsShellWould(fifo);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  char got = 0;
  EXPECT_EQ(::read(reader, &got, 1), 1);
  EXPECT_EQ(got, 'x');
  ::close(fd);
  ::close(reader);
}

// Standard output: its own pipe is passed on; a file is reopened and
// truncated, as the shell reopens /dev/stdout.
TEST(OpenPageAsShellWouldTest, StandardOutput) {
  const int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_EQ(::dup2(pipe_fds[1], 1), 1);
  const int to_pipe = OpenPageAsShellWould("/dev/stdout");
  struct stat a, b;
  // Both ends of a pipe share one inode, so the copy of the write end can be matched against the
  // read end.
  const bool same_pipe = to_pipe >= 0 && ::fstat(to_pipe, &a) == 0 && ::fstat(pipe_fds[0], &b) == 0 &&
                         a.st_ino == b.st_ino;

  TempDir dir;
  Put(dir.Join("out.html"), "what standard output held");
  // O_APPEND marks this open file: a duplicate of descriptor 1 would share the flag, while a fresh
  // open lacks it.
  const int file = ::open(dir.Join("out.html").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(::dup2(file, 1), 1);
  const int to_file = OpenPageAsShellWould("/proc/self/fd/1");
  const int flags = to_file >= 0 ? ::fcntl(to_file, F_GETFL) : -1;
  ::dup2(saved, 1);
  ::close(saved);
  // Checked only now that descriptor 1 is restored, so that failure messages reach the real output
  // and not the test's file.
  EXPECT_TRUE(same_pipe);
  ASSERT_GE(to_file, 0);
  EXPECT_EQ(flags & O_APPEND, 0);
  EXPECT_EQ(Content(dir.Join("out.html")), "");
  for (const int fd : {to_pipe, to_file, file, pipe_fds[0], pipe_fds[1]}) ::close(fd);
}

}  // namespace
}  // namespace pkt2html
