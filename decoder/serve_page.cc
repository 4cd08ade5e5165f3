// The page is rendered whole before its first byte, so that the caller can
// still take the rendering line when the child cannot serve it, and never
// after part of a page went to a pipe or a terminal.
#include "decoder/serve_page.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <string>

#include "decoder/receive.h"
#include "decoder/render.h"

namespace pkt2html::decoder {
namespace {

constexpr int kRenderRequestTimeoutSeconds = 2;
// What a pipe takes in one write without blocking once poll() says it has room.
constexpr std::size_t kPipeChunk = PIPE_BUF;
// The shell's status for xsltproc killed by SIGPIPE.
constexpr int kStatusKilledBySigpipe = 128 + SIGPIPE;

void Reply(int conn, std::string_view text) {
  (void)::send(conn, text.data(), text.size(), MSG_NOSIGNAL);
}

// Writes `bytes` to the page. A file takes it in big writes; a pipe,
// terminal or socket in chunks it has room for, while the caller is still
// there. Returns false when the reader went away (EPIPE). Other write
// errors end the writing and pass, as xsltproc does not check its writes.
bool WriteAll(int page_fd, int conn, std::string_view bytes) {
  struct stat st;
  const bool file = ::fstat(page_fd, &st) == 0 && S_ISREG(st.st_mode);
  while (!bytes.empty()) {
    if (!file) {
      pollfd fds[2] = {{page_fd, POLLOUT, 0}, {conn, POLLRDHUP, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return true;
      }
      if ((fds[1].revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) _exit(0);
      if ((fds[0].revents & POLLOUT) == 0 && (fds[0].revents & (POLLERR | POLLHUP)) == 0) continue;
    }
    const std::size_t size = file ? bytes.size() : std::min(bytes.size(), kPipeChunk);
    const ssize_t n = ::write(page_fd, bytes.data(), size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 && errno == EPIPE) return false;
    if (n <= 0) return true;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void ServePage(int conn, const Request& request, bool same_xsltproc) {
  const timeval timeout{kRenderRequestTimeoutSeconds, 0};
  ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const Received received = ReceiveRequestDatagram(conn);
  if (!received.ok || received.fds.size() != kRenderDescriptors) {
    CloseAll(received.fds);
    return;
  }
  const bool sigpipe_ignored = received.datagram == kRenderRequestSigpipeIgnored;
  // Another xsltproc may write other bytes, or fail as this one would not.
  if ((!sigpipe_ignored && received.datagram != kRenderRequest) || !same_xsltproc) {
    CloseAll(received.fds);
    Reply(conn, kReplyRenderByLine);
    return;
  }
  const int page_fd = received.fds[0];
  PageRequest page_request;
  page_request.frame_fd = received.fds[1];
  page_request.stylesheet_fd = received.fds[2];
  page_request.pdml_fd = received.fds[3];
  page_request.pdml_path = request.capture_name + ".pdml";
  page_request.frame_path = request.capture_name + ".frame.xml";
  const Page page = RenderPage(page_request);
  rlimit file_size{};
  ::getrlimit(RLIMIT_FSIZE, &file_size);
  if (!page.served || (file_size.rlim_cur != RLIM_INFINITY && page.bytes.size() > file_size.rlim_cur)) {
    Reply(conn, kReplyRenderByLine);
    return;
  }
  ::alarm(0);
  ::signal(SIGPIPE, SIG_IGN);
  Reply(conn, EncodeStatusReply(kReplyPage, page.status));
  int status = page.status;
  if (!WriteAll(page_fd, conn, page.bytes) && !sigpipe_ignored) status = kStatusKilledBySigpipe;
  Reply(conn, EncodeStatusReply(kReplyWritten, status));
}

}  // namespace pkt2html::decoder
