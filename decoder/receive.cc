// Room for more descriptors than a request carries, so that extra ones are
// seen (and closed) rather than cut, and for one byte more than a request
// may hold, so that an over-long one is seen as such.
#include "decoder/receive.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "decoder/wire_format.h"

namespace pkt2html::decoder {

Received ReceiveRequestDatagram(int conn) {
  Received out;
  std::vector<char> buffer(kMaxRequestBytes + 1);
  iovec iov{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(conn, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return out;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      out.fds.push_back(fd);
    }
  }
  out.ok = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
  out.datagram.assign(buffer.data(), static_cast<std::size_t>(n));
  return out;
}

void CloseAll(const std::vector<int>& fds) {
  for (const int fd : fds) ::close(fd);
}

}  // namespace pkt2html::decoder
