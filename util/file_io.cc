// Exclusive creation after removal: O_EXCL with O_NOFOLLOW fails on any entry
// at all, link or FIFO included, so nothing another user put at the name can
// redirect or block the write, whatever the kernel's protected_* settings.
#include "util/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pkt2html {
namespace {

// How often an entry that reappears between our removal and our creation is
// removed again before the run gives up.
constexpr int kCreateAttempts = 3;

int OpenExclusive(const std::string& path, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Removes what is at `path` unless it is a directory. Absence is success.
Status RemoveEntry(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Status::Ok();
  // unlink() refuses a directory with EISDIR: the name is simply taken, as it
  // was for the plain open() that callers' messages grew up with.
  if (errno == EISDIR) return ErrnoStatus("open", path, EISDIR);
  return ErrnoStatus("remove", path, errno);
}

}  // namespace

Status CreateFreshFile(const std::string& path, std::span<const std::uint8_t> data, mode_t mode) {
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    if (Status s = RemoveEntry(path); !s.ok()) return s;
    fd = OpenExclusive(path, mode);
    if (fd < 0 && errno != EEXIST) return ErrnoStatus("open", path, errno);
  }
  if (fd < 0) return ErrnoStatus("open", path, EEXIST);

  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return ErrnoStatus("write", path, err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // close() is not retried on EINTR: on Linux the descriptor is gone either way.
  if (::close(fd) != 0 && errno != EINTR) return ErrnoStatus("close", path, errno);
  return Status::Ok();
}

}  // namespace pkt2html
