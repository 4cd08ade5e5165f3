// mkostemp gives each temporary an exclusive fresh name, so a planted entry
// in DIR is never opened; rename replaces an entry, never writes through it.
#include "index/atomic_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "index/threads.h"

namespace pkt2html::index {
namespace {

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

Status WriteAll(int fd, const std::string& data, const std::string& path) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoStatus("write", path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

// Fills the fresh temporary open on `fd` with `data`, gives it mode `mode`,
// syncs and closes it.
Status WriteTemporary(int fd, const std::string& data, const std::string& final_path, mode_t mode) {
  Status s = WriteAll(fd, data, final_path);
  if (s.ok() && ::fchmod(fd, mode) != 0) s = ErrnoStatus("write", final_path, errno);
  if (s.ok() && ::fsync(fd) != 0) s = ErrnoStatus("sync", final_path, errno);
  if (::close(fd) != 0 && errno != EINTR && s.ok()) s = ErrnoStatus("write", final_path, errno);
  return s;
}

}  // namespace

Status ReplaceFiles(const std::string& dir, const std::vector<NamedContent>& files) {
  std::vector<std::string> temps;
  std::vector<int> fds;
  auto remove_temps = [&]() {
    for (const auto& t : temps) ::unlink(t.c_str());
  };
  mode_t mode = 0666 & ~CurrentUmask();
  for (const NamedContent& f : files) {
    std::string temp = dir + "/." + f.name + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      Status s = ErrnoStatus("create", dir + "/" + f.name, errno);
      for (int open_fd : fds) ::close(open_fd);
      remove_temps();
      return s;
    }
    temps.push_back(temp);
    fds.push_back(fd);
  }
  // Each file is written and synced on a thread of its own: the sync waits
  // on the disk, and the files' syncs overlap.
  std::vector<Status> written(files.size());
  auto write_one = [&](std::size_t i) {
    written[i] = WriteTemporary(fds[i], files[i].content, dir + "/" + files[i].name, mode);
  };
  std::vector<Background> threads;
  threads.reserve(files.size());
  for (std::size_t i = 1; i < files.size(); ++i) threads.emplace_back([&write_one, i] { write_one(i); });
  if (!files.empty()) write_one(0);
  for (Background& t : threads) t.Join();
  for (const Status& s : written) {
    if (!s.ok()) {
      remove_temps();
      return s;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string final_path = dir + "/" + files[i].name;
    if (::rename(temps[i].c_str(), final_path.c_str()) != 0) {
      Status s = ErrnoStatus("rename", final_path, errno);
      temps.erase(temps.begin(), temps.begin() + static_cast<long>(i));
      remove_temps();
      return s;
    }
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);  // the renames' durability; a failure here changes nothing a reader sees
    ::close(dfd);
  }
  return Status::Ok();
}

void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names, long min_age_sec) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  int fd = ::dirfd(d);
  std::time_t now = std::time(nullptr);
  while (struct dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    bool ours = false;
    for (const std::string& name : names) {
      // "." NAME "." and six characters of mkostemp's.
      ours = ours || (entry.size() == name.size() + 8 && entry[0] == '.' && entry.substr(1, name.size()) == name &&
                      entry[name.size() + 1] == '.');
    }
    if (!ours) continue;
    struct stat st;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_mtime + min_age_sec > now) {
      continue;
    }
    ::unlinkat(fd, e->d_name, 0);
  }
  ::closedir(d);
}

DeferStopSignals::DeferStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  sigprocmask(SIG_BLOCK, &stop, &old_);
}

DeferStopSignals::~DeferStopSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace pkt2html::index
