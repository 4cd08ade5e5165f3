// Binding an abstract socket is atomic and the kernel unbinds it with the
// last descriptor, so it is a lock that cannot go stale and needs no file in
// /tmp, where another user could plant one. The holder listens without ever
// accepting: a waiter's connection then sits in its queue and is reset the
// moment the holder's socket closes, which wakes the waiter without polling.
#include "pipeline/name_lock.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "process/stop_signals.h"
#include "process/wait_status.h"

namespace pkt2html {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a holder we cannot connect to is looked at again, and the least
// time between two looks, so that a holder that resets our connections
// cannot make us spin.
constexpr milliseconds kLookInterval{10};

struct Address {
  struct sockaddr_un sun = {};
  socklen_t length = 0;
  const struct sockaddr* get() const { return reinterpret_cast<const struct sockaddr*>(&sun); }
};

// A connection to the holder of `address`, and the holder's process id:
// {-1, 0} when it cannot be had (the holder does not listen, its queue is
// full, or it has just gone).
struct Look {
  int fd;
  pid_t holder;
};

Look LookAtHolder(const Address& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return {-1, 0};
  struct ucred cred = {};
  socklen_t cred_length = sizeof cred;
  if (::connect(fd, address.get(), address.length) != 0 ||
      ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cred_length) != 0) {
    ::close(fd);
    return {-1, 0};
  }
  return {fd, cred.pid};
}

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

// Sleeps until `until` or until `fd` (if any) is readable or hung up, waking
// early for a stop signal.
void WaitFor(int fd, Clock::time_point until) {
  struct pollfd fds[2];
  nfds_t n = 0;
  if (StopSignalFd() >= 0) fds[n++] = {StopSignalFd(), POLLIN, 0};
  if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
  ::poll(fds, n, MillisecondsUntil(until));
}

}  // namespace

std::string NameLockAddress(std::string_view capture_path) {
  // Without /tmp the files cannot be made either, and that failure says so.
  struct stat tmp = {};
  ::stat("/tmp", &tmp);
  std::string name = "pkt2html/";
  name.append(std::to_string(tmp.st_dev)).append("/").append(std::to_string(tmp.st_ino));
  name.append(capture_path);
  return name;
}

Status NameLock::Acquire(std::string_view capture_path, NameLockWait wait, NameLock* lock) {
  *lock = NameLock();
  const std::string name = NameLockAddress(capture_path);
  Address address;
  address.sun.sun_family = AF_UNIX;
  if (name.size() + 1 > sizeof address.sun.sun_path) {
    return ErrnoStatus("lock", capture_path, ENAMETOOLONG);
  }
  // sun_path[0] stays NUL: the abstract namespace. The name is not
  // NUL-terminated; its length is in the address length.
  std::memcpy(address.sun.sun_path + 1, name.data(), name.size());
  address.length = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 + name.size());

  NameLock held(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!held.fd_.valid()) return ErrnoStatus("lock", capture_path, errno);

  const Clock::time_point start = Clock::now();
  const Clock::time_point give_up = start + wait.overall;
  // The last holder we could tell apart, and since when it has held the
  // names. A holder we cannot connect to (it does not listen, or it is
  // between its bind and its listen) tells us nothing, so it changes neither.
  pid_t holder = 0;
  Clock::time_point holder_since = start;
  Clock::time_point last_look = start - kLookInterval;
  while (::bind(held.fd_.get(), address.get(), address.length) != 0) {
    if (errno != EADDRINUSE) return ErrnoStatus("lock", capture_path, errno);
    WaitFor(-1, last_look + kLookInterval);
    if (StopSignal() != 0) break;
    last_look = Clock::now();
    const Look look = LookAtHolder(address);
    const Fd connection(look.fd);
    if (look.holder != 0 && look.holder != holder) {
      holder = look.holder;
      holder_since = last_look;
    }
    if (last_look - holder_since >= wait.per_holder) {
      return Status::Error("lock " + std::string(capture_path) +
                           ": still held by another process after " +
                           std::to_string(wait.per_holder.count()) + " s");
    }
    if (last_look >= give_up) {
      return Status::Error("lock " + std::string(capture_path) + ": still in use after " +
                           std::to_string(wait.overall.count()) + " s");
    }
    // Connected, the holder's end resets the connection and wakes us;
    // otherwise look again shortly.
    const Clock::time_point until = std::min(holder_since + wait.per_holder, give_up);
    WaitFor(look.fd, look.fd >= 0 ? until : std::min(until, last_look + kLookInterval));
    if (StopSignal() != 0) break;
  }
  if (StopSignal() != 0) return Status::Error("stopped by signal: " + SignalDescription(StopSignal()));
  // Waiters connect to this socket to learn who holds the names and when
  // they are let go. If it cannot listen, waiters look again every interval.
  ::listen(held.fd_.get(), SOMAXCONN);
  *lock = std::move(held);
  return Status::Ok();
}

}  // namespace pkt2html
