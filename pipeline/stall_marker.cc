// The marker only ever sends a run to the line, which gives the same
// result: one planted by someone else is ignored, and a lost one costs a
// run half a second.
#include "pipeline/stall_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace pkt2html {
namespace {

bool OwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

long AgeMs(const struct stat& st) {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return (now.tv_sec - st.st_mtim.tv_sec) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
}

}  // namespace

std::string StallMarkerPath(const std::string& socket_path) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : socket_path) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  char name[96];
  std::snprintf(name, sizeof name, "/tmp/pkt2html-decoder-stalled.%u.%016llx",
                static_cast<unsigned>(::geteuid()), static_cast<unsigned long long>(hash));
  return name;
}

bool RecentlyStalled(const std::string& socket_path) {
  struct stat st;
  if (::lstat(StallMarkerPath(socket_path).c_str(), &st) != 0 || !OwnRegularFile(st)) return false;
  const long age = AgeMs(st);
  return age >= 0 && age < kStallMemoryMs;
}

void NoteStall(const std::string& socket_path) {
  const std::string path = StallMarkerPath(socket_path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !OwnRegularFile(st))) {
      ::close(fd);
      return;
    }
  }
  if (fd < 0) return;
  ::futimens(fd, nullptr);
  ::close(fd);
}

}  // namespace pkt2html
