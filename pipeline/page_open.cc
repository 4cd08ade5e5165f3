// The open is made non-blocking, so that a FIFO with no reader fails it at
// once instead of hanging the run; the flag is taken off again, since
// xsltproc writes to a blocking descriptor.
#include "pipeline/page_open.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "pipeline/page_path.h"

namespace pkt2html {
namespace {

constexpr int kStandardOutput = 1;

// A file of /proc, as the path leads to it (links followed): under
// /proc/self it would be this process's, not the shell's, and writing to one
// does more than write a page.
bool OnProc(const std::string& path) {
  struct statfs fs;
  return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

int OpenAsShell(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenPageAsShellWould(const std::string& html_path) {
  const PageTarget target = FindPageTarget(html_path);
  struct stat st;
  if (target.own_descriptor == kStandardOutput) {
    if (::fstat(kStandardOutput, &st) != 0) return -1;
    if (S_ISFIFO(st.st_mode)) return ::fcntl(kStandardOutput, F_DUPFD_CLOEXEC, 3);
    return S_ISREG(st.st_mode) ? OpenAsShell(html_path) : -1;
  }
  if (target.own_descriptor >= 0) return -1;
  if (OnProc(html_path)) return -1;
  if (::stat(html_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return -1;
  return OpenAsShell(html_path);
}

}  // namespace pkt2html
