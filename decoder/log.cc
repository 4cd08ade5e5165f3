// One write per line keeps lines whole when several children share the
// pipe; the count of drops is per process, as each child has its own.
#include "decoder/log.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace pkt2html::decoder {
namespace {

constexpr int kStderr = 2;
constexpr std::size_t kMaxLine = 4096;

bool g_socket = false;
unsigned long g_dropped = 0;

// Whether the whole line went out at once.
bool WriteLine(const std::string& line) {
  ssize_t n;
  do {
    n = g_socket ? ::send(kStderr, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                 : ::write(kStderr, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(line.size());
}

}  // namespace

void MakeLoggingNonBlocking() {
  struct stat st;
  if (::fstat(kStderr, &st) != 0) return;
  if (S_ISSOCK(st.st_mode)) {
    g_socket = true;
  } else if (S_ISFIFO(st.st_mode)) {
    const int fresh = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fresh < 0) return;
    ::dup2(fresh, kStderr);  // without O_CLOEXEC: children and the library write there
    ::close(fresh);
  }
}

void Say(std::string_view text) {
  if (g_dropped != 0) {
    if (!WriteLine("pkt2html-decoder: " + std::to_string(g_dropped) + " lines dropped\n")) {
      ++g_dropped;
      return;
    }
    g_dropped = 0;
  }
  std::string line = "pkt2html-decoder: ";
  line.append(text.substr(0, kMaxLine)).push_back('\n');
  if (!WriteLine(line)) ++g_dropped;
}

void SayV(const char* format, va_list args) {
  char text[kMaxLine];
  std::vsnprintf(text, sizeof text, format, args);
  Say(text);
}

}  // namespace pkt2html::decoder
