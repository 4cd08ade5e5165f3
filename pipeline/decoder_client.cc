// Every failure here is silent: the caller runs the tshark line instead, and
// that path prints whatever the contract says.
#include "pipeline/decoder_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "process/stop_signals.h"
#include "routes/route_table.h"
#include "util/clock.h"
#include "util/fd.h"

extern char** environ;

namespace pkt2html {
namespace {

constexpr const char* kDefaultSocketPath = "/run/pkt2html/decoder.sock";

// Whether `dir` holds something tshark would read as personal
// configuration. A directory that is absent holds nothing; one that cannot
// be listed might hold anything.
bool HoldsConfiguration(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return errno != ENOENT && errno != ENOTDIR;
  bool found = false;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || name == "recent" || name == "recent_common") continue;
    found = true;
    break;
  }
  ::closedir(d);
  return found;
}

// The value of `name` in `env`, or nullptr when unset.
const char* Lookup(char** env, std::string_view name) {
  for (char** entry = env; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=') {
      return *entry + name.size() + 1;
    }
  }
  return nullptr;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string HomeDirectory(char** env) {
  if (const char* home = Lookup(env, "HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid())) return entry->pw_dir;
  return "/tmp";
}

// Opens a file this run made under /tmp: never through a link, never a
// FIFO or device.
int OpenOwnFile(const std::string& path, int access) {
  const int fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendRequest(int sock, const std::string& datagram, int capture_fd, int pdml_fd) {
  iovec iov{const_cast<char*>(datagram.data()), datagram.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] = {};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int) * 2);
  const int fds[2] = {capture_fd, pdml_fd};
  std::memcpy(CMSG_DATA(c), fds, sizeof fds);
  ssize_t n;
  do {
    n = ::sendmsg(sock, &message, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(datagram.size());
}

// The decoder's answer within the time left, or "" on none.
std::string AwaitReply(int sock) {
  const long deadline = NowMs() + kDecoderReplyTimeoutMs;
  for (;;) {
    pollfd fds[2] = {{sock, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
    const long left = deadline - NowMs();
    if (left <= 0) return "";
    const int ready = ::poll(fds, StopSignalFd() >= 0 ? 2 : 1, static_cast<int>(left));
    if (StopSignal() != 0) return "";
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "";
    char reply[64];
    const ssize_t n = ::recv(sock, reply, sizeof reply, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n > 0 ? std::string(reply, static_cast<std::size_t>(n)) : "";
  }
}

}  // namespace

std::string DecoderSocketPath(char** env) {
  if (const char* path = Lookup(env, "PKT2HTML_DECODER_SOCKET")) return path;
  return kDefaultSocketPath;
}

std::string PersonalDissectionSettings(char** env) {
  for (char** entry = env; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (name.rfind("WIRESHARK_", 0) == 0 && name != "WIRESHARK_CONFIG_DIR") return name + " is set";
  }
  for (const char* name : {"TZDIR", "LOCPATH", "LD_PRELOAD", "LD_LIBRARY_PATH"}) {
    if (Lookup(env, name) != nullptr) return std::string(name) + " is set";
  }
  if (const char* dir = Lookup(env, "WIRESHARK_CONFIG_DIR")) {
    return HoldsConfiguration(dir) ? std::string(dir) + " holds configuration" : "";
  }
  const std::string home = HomeDirectory(env);
  const char* xdg = Lookup(env, "XDG_CONFIG_HOME");
  const std::string config_home = xdg != nullptr && *xdg != '\0' ? xdg : home + "/.config";
  for (const std::string& dir : {config_home + "/wireshark", home + "/.wireshark"}) {
    if (HoldsConfiguration(dir)) return dir + " holds configuration";
  }
  if (Exists(home + "/.local/lib/wireshark")) return "personal plugins";
  return "";
}

decoder::Request MakeDecoderRequest(const std::string& capture_path, const std::string& protocol,
                                    std::int64_t port, char** env) {
  decoder::Request request;
  request.protocol = protocol;
  const Route* route = RouteOfProtocol(protocol);
  request.port = route != nullptr && route->takes_port ? static_cast<int>(port) : -1;
  request.capture_name = capture_path;
  for (char** entry = env; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = text.substr(0, eq);
    if (decoder::IsCarriedVariable(name)) {
      request.environment.emplace_back(std::string(name), std::string(text.substr(eq + 1)));
    }
  }
  return request;
}

DecoderOutcome DecodeWithResidentDecoder(const std::string& capture_path,
                                         const std::string& pdml_path,
                                         const std::string& protocol, std::int64_t port) {
  const std::string socket_path = DecoderSocketPath(environ);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) {
    return DecoderOutcome::kNotAsked;
  }
  std::memcpy(address.sun_path, socket_path.data(), socket_path.size());
  if (!PersonalDissectionSettings(environ).empty()) return DecoderOutcome::kNotAsked;

  const std::string datagram = decoder::EncodeRequest(MakeDecoderRequest(capture_path, protocol, port, environ));
  if (datagram.size() > decoder::kMaxRequestBytes) return DecoderOutcome::kNotAsked;

  // Non-blocking, so that a decoder with a full backlog refuses at once.
  const Fd sock(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (sock.get() < 0 ||
      ::connect(sock.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return DecoderOutcome::kNotAsked;
  }
  const Fd capture(OpenOwnFile(capture_path, O_RDONLY));
  const Fd pdml(OpenOwnFile(pdml_path, O_WRONLY));
  if (capture.get() < 0 || pdml.get() < 0) return DecoderOutcome::kNotAsked;
  if (!SendRequest(sock.get(), datagram, capture.get(), pdml.get())) return DecoderOutcome::kFailed;
  return AwaitReply(sock.get()) == decoder::kReplyDone ? DecoderOutcome::kDecoded
                                                       : DecoderOutcome::kFailed;
}

}  // namespace pkt2html
