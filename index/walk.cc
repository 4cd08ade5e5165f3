// A depth-first walk over open directory descriptors, so that every name is
// resolved inside the directory already checked, never through a path a
// link could redirect.
#include "index/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pkt2html::index {
namespace {

// Deeper than any tracing tool's layout; guards against a bind-mount loop.
constexpr int kMaxDepth = 32;

bool EndsWithHtml(const char* name) {
  std::size_t n = std::strlen(name);
  return n > 5 && std::strcmp(name + n - 5, ".html") == 0;
}

Status Walk(int dir_fd, const std::string& prefix, const std::string& label, int depth,
            const std::function<void(const FoundFile&)>& on_file,
            const std::function<void(const UnreadableDir&)>& on_unreadable) {
  int own = ::dup(dir_fd);
  if (own < 0) return ErrnoStatus("read", label, errno);
  ::fcntl(own, F_SETFD, FD_CLOEXEC);
  DIR* d = ::fdopendir(own);
  if (!d) {
    int err = errno;
    ::close(own);
    return ErrnoStatus("read", label, err);
  }
  ::rewinddir(d);
  // Names first, sorted, so that the walk's order does not depend on the
  // file system's.
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    struct dirent* e = ::readdir(d);
    if (!e) {
      if (errno != 0) {
        int err = errno;
        ::closedir(d);
        return ErrnoStatus("read", label, err);
      }
      break;
    }
    if (e->d_name[0] == '.') continue;
    names.emplace_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  // Every name is looked at before the first is handed on, so that the
  // caller's first use of a file comes after the directory's system calls.
  std::vector<struct stat> stats(names.size());
  std::vector<char> found(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    found[i] = ::fstatat(dir_fd, names[i].c_str(), &stats[i], AT_SYMLINK_NOFOLLOW) == 0;  // else gone since
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!found[i]) continue;
    const std::string& name = names[i];
    const struct stat& st = stats[i];
    std::string rel = prefix + name;
    if (S_ISDIR(st.st_mode)) {
      int sub = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || depth >= kMaxDepth) {
        std::string reason = sub < 0 ? ErrnoReason(errno) : "nested too deep";
        if (sub >= 0) ::close(sub);
        on_unreadable({rel, reason});
        continue;
      }
      Status s = Walk(sub, rel + "/", label + "/" + name, depth + 1, on_file, on_unreadable);
      ::close(sub);
      if (!s.ok()) on_unreadable({rel, s.message().substr(s.message().rfind(": ") + 2)});
      continue;
    }
    if (!EndsWithHtml(name.c_str())) continue;
    if (depth == 0 && name == "index.html") continue;
    on_file({rel, dir_fd, name.c_str(), st});
  }
  ::closedir(d);
  return Status::Ok();
}

}  // namespace

Status WalkPages(int dir_fd, const std::string& label, const std::function<void(const FoundFile&)>& on_file,
                 const std::function<void(const UnreadableDir&)>& on_unreadable) {
  return Walk(dir_fd, "", label, 0, on_file, on_unreadable);
}

}  // namespace pkt2html::index
