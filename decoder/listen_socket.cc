// Socket set-up, done once in the zygote before the children are forked.
#include "decoder/listen_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pkt2html::decoder {
namespace {

// Yields a listening SOCK_SEQPACKET Unix socket in one of two ways: it checks and adopts the
// descriptor systemd passed, or it binds a new one at a path after checking the directory and
// clearing a stale socket. Both ways return the same ListenSocket, with the group read back from
// the socket file. Only the second records device and inode, which RemoveListenSocket later
// compares with the file at the path before it unlinks.
constexpr int kBacklog = 64;
constexpr int kFirstActivatedFd = 3;

// Reads errno, so call it straight after the failing call, before any close or unlink that could
// overwrite it.
std::string Reason(const std::string& op, const std::string& path) {
  return op + " " + path + ": " + std::strerror(errno);
}

// An unnamed socket returns a length that ends before sun_path, and an abstract one starts with a
// zero byte; both are refused. The strnlen bound covers a path that fills the array with no
// terminator.
bool SocketPathOf(int fd, std::string* path) {
  sockaddr_un address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      address.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) ||
      address.sun_path[0] == '\0') {
    return false;
  }
  *path = std::string(address.sun_path,
                      ::strnlen(address.sun_path, length - offsetof(sockaddr_un, sun_path)));
  return true;
}

}  // namespace

std::optional<ListenSocket> TakeActivatedSocket(std::string* error) {
  const char* pid = std::getenv("LISTEN_PID");
  const char* fds = std::getenv("LISTEN_FDS");
  // Leaves `error` untouched here: an empty result without an error means nothing was passed to
  // this process, while the failures below set it.
  if (pid == nullptr || fds == nullptr || std::strtol(pid, nullptr, 10) != ::getpid()) {
    return std::nullopt;
  }
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
  if (std::strcmp(fds, "1") != 0) {
    *error = "systemd passed " + std::string(fds) + " sockets; the decoder takes one";
    return std::nullopt;
  }
  ListenSocket socket;
  socket.fd = kFirstActivatedFd;
  socket.activated = true;
  int type = 0, listening = 0;
  socklen_t length = sizeof type;
  const bool seqpacket = ::getsockopt(socket.fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 &&
                         type == SOCK_SEQPACKET;
  length = sizeof listening;
  const bool accepts = ::getsockopt(socket.fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 &&
                       listening != 0;
  // Needs the path found by SocketPathOf, since the group comes from the file there, not from the
  // descriptor.
  struct stat st;
  if (!seqpacket || !accepts || !SocketPathOf(socket.fd, &socket.path) ||
      ::stat(socket.path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    *error = "the socket systemd passed is not a listening sequential-packet Unix socket with a path";
    return std::nullopt;
  }
  ::fcntl(socket.fd, F_SETFD, FD_CLOEXEC);
  socket.group = st.st_gid;
  return socket;
}

std::optional<ListenSocket> MakeListenSocket(const std::string& path, std::optional<gid_t> group,
                                             std::optional<uid_t> serving_user, std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict limit keeps at least one zero byte after the copied path, as `address` starts
  // zeroed.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    *error = "socket path too long: " + path;
    return std::nullopt;
  }
  std::memcpy(address.sun_path, path.data(), path.size());

  // For "/run/d/s" this gives "/run/d"; for "/s" the minimum of 1 keeps the root "/".
  const std::string dir = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
  struct stat st;
  bool made = false;
  if (::lstat(dir.c_str(), &st) != 0) {
    // Makes one level only, so a missing parent is an error. The second lstat fills `st` for the
    // checks below, which a new directory must pass too.
    if (errno != ENOENT || ::mkdir(dir.c_str(), 0755) != 0 || ::lstat(dir.c_str(), &st) != 0) {
      *error = Reason("mkdir", dir);
      return std::nullopt;
    }
    made = true;
  }
  // As lstat does not follow links, a link to a directory fails here. In the next check, a
  // root-owned directory with mode 1777 passes and one with 0775 does not. An empty `serving_user`
  // equals no owner, so it admits nobody extra.
  if (!S_ISDIR(st.st_mode)) {
    *error = dir + " is not a directory";
    return std::nullopt;
  }
  // Someone else who may rename entries there could swap the socket for
  // something of theirs once it is bound.
  if ((st.st_uid != 0 && st.st_uid != ::geteuid() && st.st_uid != serving_user) ||
      ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)) {
    *error = dir + " may be changed by others; the socket's directory must be root's, ours or "
                   "our serving user's, and not writable by others unless sticky";
    return std::nullopt;
  }
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = path + " exists and is not a socket";
      return std::nullopt;
    }
    // A socket file whose process has ended refuses the connection, which tells it from one still
    // listened on.
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 &&
                      ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      *error = "a decoder is already listening on " + path;
      return std::nullopt;
    }
    // bind fails on a path that already exists, so the stale entry must go first.
    if (::unlink(path.c_str()) != 0) {
      *error = Reason("remove", path);
      return std::nullopt;
    }
  }

  ListenSocket socket;
  socket.path = path;
  socket.fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (socket.fd < 0) {
    *error = Reason("socket", path);
    return std::nullopt;
  }
  // The socket is born with its final mode, 0660, so nothing changes it
  // by path later. Until the group is set, that group is ours. lchown acts
  // on the entry itself, never on what a link there points to.
  const mode_t old_umask = ::umask(0117);
  // The file gets 0777 & ~0117 = 0660. The result is kept so that the process-wide umask is
  // restored on success and failure alike.
  const int bound = ::bind(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(old_umask);
  if (bound != 0) {
    *error = Reason("bind", path);
    ::close(socket.fd);
    return std::nullopt;
  }
  // The group is set before listen, so no client connects while the file still has the initial
  // group. An owner of -1 leaves the owner unchanged.
  if ((group && ::lchown(path.c_str(), static_cast<uid_t>(-1), *group) != 0) ||
      ::listen(socket.fd, kBacklog) != 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    *error = Reason("set up", path);
    ::unlink(path.c_str());
    ::close(socket.fd);
    return std::nullopt;
  }
  socket.group = st.st_gid;
  socket.device = st.st_dev;
  socket.inode = st.st_ino;
  if (made) socket.made_directory = dir;
  return socket;
}

void RemoveListenSocket(const ListenSocket& socket) {
  // Device and inode together identify the file, so a different socket now at the same path stays.
  struct stat st;
  if (::lstat(socket.path.c_str(), &st) == 0 && st.st_dev == socket.device &&
      st.st_ino == socket.inode) {
    ::unlink(socket.path.c_str());
  }
}

}  // namespace pkt2html::decoder
