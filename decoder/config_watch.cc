// Nobody reads the events: the first one leaves the descriptor readable for
// good, which is all the zygote and its children ask.
#include "decoder/config_watch.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace pkt2html::decoder {
namespace {

constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                              IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Wireshark's global directories hold a few hundred entries; a tree far
// larger than that is not one.
constexpr std::size_t kMaxDirectories = 4096;

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Adds `dir` and the directories below it, and the directories that links
// below it point into, to `dirs`.
void Collect(const std::string& dir, std::set<std::string>* dirs) {
  if (dirs->size() >= kMaxDirectories || !dirs->insert(dir).second) return;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Collect(path, dirs);
    } else if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      if (::realpath(path.c_str(), target) == nullptr) continue;
      struct stat target_st;
      if (::stat(target, &target_st) == 0 && S_ISDIR(target_st.st_mode)) {
        Collect(target, dirs);
      } else {
        dirs->insert(Parent(target));
      }
    }
  }
  ::closedir(d);
}

}  // namespace

int WatchDirectories(const std::vector<std::string>& roots, std::string* error) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) {
    *error = std::string("inotify: ") + std::strerror(errno);
    return -1;
  }
  std::set<std::string> dirs;
  for (const std::string& root : roots) Collect(root, &dirs);
  for (const std::string& dir : dirs) {
    if (::inotify_add_watch(fd, dir.c_str(), kChanges | IN_ONLYDIR) < 0 && errno != ENOENT) {
      *error = "watch " + dir + ": " + std::strerror(errno);
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

bool Changed(int watch_fd) {
  if (watch_fd < 0) return false;
  pollfd pfd{watch_fd, POLLIN, 0};
  return ::poll(&pfd, 1, 0) == 1;
}

}  // namespace pkt2html::decoder
