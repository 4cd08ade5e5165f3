// Small reads: a zone file is a few kilobytes, and both sides read it once
// per request.
#include "decoder/caller_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace pkt2html::decoder {
namespace {

constexpr const char* kZoneDirectory = "/usr/share/zoneinfo/";
constexpr const char* kLocalTime = "/etc/localtime";
// Zone files are tens of kilobytes at most; anything larger is read no
// further, and both sides digest the same prefix.
constexpr std::size_t kMaxZoneBytes = std::size_t{1} << 20;

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FileIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::string ZoneFilePath(const char* tz) {
  if (tz == nullptr) return kLocalTime;
  std::string name = tz;
  if (!name.empty() && name.front() == ':') name.erase(0, 1);
  if (name.empty()) return "";
  if (name.front() == '/') return name;
  const std::string path = kZoneDirectory + name;
  return IsFile(path) ? path : std::string(kZoneDirectory) + "posixrules";
}

std::string ZoneDigest(const char* tz) {
  const std::string path = ZoneFilePath(tz);
  if (path.empty()) return "none";
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return "absent";
  }
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  char chunk[8192];
  std::size_t total = 0;
  bool failed = false;
  while (total < kMaxZoneBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      hash = (hash ^ static_cast<unsigned char>(chunk[i])) * 0x100000001b3ULL;
    }
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failed) return "absent";
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace pkt2html::decoder
