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
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include "decoder/caller_checks.h"
#include "decoder/socket_path.h"
#include "pipeline/caller_env.h"
#include "pipeline/page_open.h"
#include "pipeline/stall_marker.h"
#include "pipeline/stylesheet_path.h"
#include "process/stop_signals.h"
#include "routes/route_table.h"
#include "util/clock.h"
#include "util/fd.h"

extern char** environ;

namespace pkt2html {
namespace {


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

bool SendRequest(int sock, std::string_view datagram, const std::vector<int>& fds) {
  iovec iov{const_cast<char*>(datagram.data()), datagram.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * decoder::kRenderDescriptors)] = {};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
  std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
  ssize_t n;
  do {
    n = ::sendmsg(sock, &message, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(datagram.size());
}

// The decoder's next answer within `timeout_ms` (-1: however long it
// takes), or "" on none; sets `timed_out` when the time ran out.
std::string AwaitReply(int sock, int timeout_ms, bool* timed_out) {
  const long deadline = NowMs() + timeout_ms;
  *timed_out = false;
  for (;;) {
    pollfd fds[2] = {{sock, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
    const long left = timeout_ms < 0 ? -1 : deadline - NowMs();
    *timed_out = timeout_ms >= 0 && left <= 0;
    if (*timed_out) return "";
    const int ready = ::poll(fds, StopSignalFd() >= 0 ? 2 : 1, static_cast<int>(left));
    if (StopSignal() != 0) return "";
    if (ready < 0 && errno == EINTR) continue;
    *timed_out = ready == 0;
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
  return decoder::kDefaultSocketPath;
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
  // tshark reads a relative or empty directory from where it runs; an
  // empty XDG_CONFIG_HOME counts as unset.
  for (const char* name : {"WIRESHARK_CONFIG_DIR", "HOME", "XDG_CONFIG_HOME"}) {
    const char* value = Lookup(env, name);
    const bool unset = value == nullptr || (*value == '\0' && std::strcmp(name, "XDG_CONFIG_HOME") == 0);
    if (!unset && *value != '/') return std::string(name) + " is not an absolute path";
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
  const char* path = Lookup(env, "PATH");
  const std::string tshark = ProgramOfTheLines("tshark", path);
  request.tshark = tshark.empty() ? "" : decoder::FileIdentity(tshark);
  // A caller with no xsltproc gets the rendering line, and its failure.
  const std::string xsltproc = ProgramOfTheLines("xsltproc", path);
  const std::string xsltproc_identity = xsltproc.empty() ? "" : decoder::FileIdentity(xsltproc);
  request.xsltproc = xsltproc_identity.empty() ? std::string(decoder::kNoProgram) : xsltproc_identity;
  request.zone = decoder::ZoneDigest(Lookup(env, "TZ"));
  return request;
}

DecoderOutcome DecodeWithResidentDecoder(const std::string& capture_path,
                                         const std::string& pdml_path,
                                         const std::string& protocol, std::int64_t port,
                                         DecoderSession* session) {
  const std::string socket_path = DecoderSocketPath(environ);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) {
    return DecoderOutcome::kNotAsked;
  }
  std::memcpy(address.sun_path, socket_path.data(), socket_path.size());
  if (!PersonalDissectionSettings(environ).empty()) return DecoderOutcome::kNotAsked;
  if (!LimitsThatCouldBind().empty()) return DecoderOutcome::kNotAsked;
  if (RecentlyStalled(socket_path)) return DecoderOutcome::kNotAsked;

  const decoder::Request request = MakeDecoderRequest(capture_path, protocol, port, environ);
  // No sh or no tshark to run: the line's failure is the answer.
  if (request.tshark.empty()) return DecoderOutcome::kNotAsked;
  const std::string datagram = decoder::EncodeRequest(request);
  if (datagram.size() > decoder::kMaxRequestBytes) return DecoderOutcome::kNotAsked;

  // Non-blocking, so that a decoder with a full backlog refuses at once.
  Fd sock(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (sock.get() < 0 ||
      ::connect(sock.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return DecoderOutcome::kNotAsked;
  }
  const Fd capture(OpenOwnFile(capture_path, O_RDONLY));
  const Fd pdml(OpenOwnFile(pdml_path, O_WRONLY));
  if (capture.get() < 0 || pdml.get() < 0) return DecoderOutcome::kNotAsked;
  if (!SendRequest(sock.get(), datagram, {capture.get(), pdml.get()})) return DecoderOutcome::kFailed;
  // A decoder that does not take the request at once is stalled: the line
  // runs rather than wait out a decode that will not come.
  bool timed_out;
  std::string reply = AwaitReply(sock.get(), kDecoderAcceptTimeoutMs, &timed_out);
  if (timed_out) NoteStall(socket_path);
  if (reply == decoder::kReplyAccepted) reply = AwaitReply(sock.get(), kDecoderReplyTimeoutMs, &timed_out);
  if (reply != decoder::kReplyDone) return DecoderOutcome::kFailed;
  if (session != nullptr) session->socket = std::move(sock);
  return DecoderOutcome::kDecoded;
}

std::optional<int> RenderWithResidentDecoder(DecoderSession* session, const std::string& html_path,
                                             const std::string& frame_path, const std::string& pdml_path) {
  // Closed on every way out, so that a child left waiting for a request
  // that will not come ends at once.
  const Fd sock(std::move(session->socket));
  if (sock.get() < 0) return std::nullopt;
  // The stylesheet as xsltproc would find it; never a FIFO or device, which
  // opening for a look could disturb.
  const std::string stylesheet_path(kStylesheetPath);
  struct stat st;
  if (::stat(stylesheet_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const Fd stylesheet(::open(stylesheet_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (stylesheet.get() < 0 || ::fstat(stylesheet.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  const Fd frame(OpenOwnFile(frame_path, O_RDONLY));
  const Fd pdml(OpenOwnFile(pdml_path, O_RDONLY));
  if (frame.get() < 0 || pdml.get() < 0) return std::nullopt;
  session->page = Fd(OpenPageAsShellWould(html_path));
  if (!session->page.valid()) return std::nullopt;

  // A child of the shell would get SIGPIPE back at its default action
  // unless the caller ignored it.
  const sigset_t changed = ChangedSignals();
  const std::string_view request = sigismember(&changed, SIGPIPE) ? decoder::kRenderRequest
                                                                    : decoder::kRenderRequestSigpipeIgnored;
  if (!SendRequest(sock.get(), request, {session->page.get(), frame.get(), stylesheet.get(), pdml.get()})) {
    return std::nullopt;
  }
  bool timed_out;
  const int status =
      decoder::DecodeStatusReply(decoder::kReplyPage, AwaitReply(sock.get(), kDecoderReplyTimeoutMs, &timed_out));
  if (status < 0) return std::nullopt;
  const int written = decoder::DecodeStatusReply(decoder::kReplyWritten, AwaitReply(sock.get(), -1, &timed_out));
  if (written >= 0) return written;
  // The child died while it wrote (killed, or its decoder stopped). A
  // regular file can still be given the line's page, whose '>' truncates
  // it; a pipe or terminal has had part of a page, as from a killed
  // xsltproc.
  struct stat page_st;
  if (::fstat(session->page.get(), &page_st) == 0 && S_ISREG(page_st.st_mode)) return std::nullopt;
  constexpr int kStatusKilled = 128 + SIGKILL;
  return kStatusKilled;
}

}  // namespace pkt2html
