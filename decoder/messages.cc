// Control data is read into room for more descriptors than asked for, so
// that a caller sending too many is seen and refused, not cut silently.
#include "decoder/messages.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "decoder/wire_format.h"

namespace pkt2html::decoder {
namespace {

// Bounds what one call can ask for: with a `descriptors` above 8 the count could not match, since
// a ninth descriptor has no room and sets MSG_CTRUNC.
constexpr std::size_t kMostDescriptors = 8;

}  // namespace

bool ReceiveWithDescriptors(int conn, std::size_t descriptors, int timeout_seconds,
                            std::string* datagram, std::vector<int>* fds) {
  const timeval timeout{timeout_seconds, 0};
  ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::vector<char> buffer(kMaxRequestBytes + 1);
  iovec iov{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostDescriptors)];
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(conn, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  // Emptied before the failure check, which closes whatever is in `fds`: after a time-out, numbers
  // left from an earlier call would otherwise be closed there.
  fds->clear();
  if (n > 0) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      // cmsg_len counts the header too: three descriptors give CMSG_LEN(12) - CMSG_LEN(0) = 12
      // bytes, so 3.
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int fd;
        std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
        fds->push_back(fd);
      }
    }
  }
  // Received descriptors are already open in this process, so a refusal has to close them.
  // `datagram` is left as it was.
  if (n <= 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 || fds->size() != descriptors) {
    for (const int fd : *fds) ::close(fd);
    fds->clear();
    return false;
  }
  datagram->assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

}  // namespace pkt2html::decoder
