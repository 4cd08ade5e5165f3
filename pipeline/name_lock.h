// The lock that keeps two runs off the same /tmp names at the same time.
#ifndef PKT2HTML_PIPELINE_NAME_LOCK_H_
#define PKT2HTML_PIPELINE_NAME_LOCK_H_

#include <chrono>
#include <string>
#include <string_view>

#include "util/fd.h"
#include "util/status.h"

namespace pkt2html {

// How long a run waits for the names.
struct NameLockWait {
  // The longest one holder may keep them while we wait: a holder that never
  // lets go (a stuck run, another user's process) ends the wait after this.
  std::chrono::seconds per_holder;
  // The longest the wait may last in all, while one holder follows another.
  std::chrono::seconds overall;
};

// A conversion takes about a second alone and up to half a minute on a
// loaded two-core machine; runs of the same names that follow one another
// keep a waiting run going for up to five minutes.
inline constexpr NameLockWait kNameLockWait{std::chrono::seconds(60), std::chrono::seconds(300)};

// The abstract Unix socket name (without its leading NUL byte) that stands
// for the names of `capture_path`, a path in /tmp: "pkt2html/DEV/INO" and the
// path, DEV and INO being /tmp's device and inode numbers, so that runs with
// /tmp directories of their own (a private /tmp, another mount namespace)
// do not wait for each other. "pkt2html/2049/131073/tmp/hp42.pcap".
std::string NameLockAddress(std::string_view capture_path);

// Holds the names of one capture path (CAP, CAP.frame.xml, CAP.pdml) for as
// long as it lives. The lock is a Unix stream socket bound to
// NameLockAddress() in the abstract namespace and listening there: no file
// anywhere, so nothing another user plants can redirect or forge it, and the
// kernel frees it when the holder's descriptor closes, however the holder
// ends (SIGKILL included). Anyone may bind the name first; a run then waits
// no longer than its NameLockWait. Runs in different network namespaces do
// not see each other's locks.
class NameLock {
 public:
  NameLock() = default;

  // Takes the names of `capture_path`, waiting while other processes hold
  // them. A waiter stays connected to the holder's socket, so that the
  // holder's end wakes it at once, and tells holders apart by their process
  // ids (SO_PEERCRED); a holder it cannot connect to (one that does not
  // listen) tells it nothing, and the names count as not changing hands.
  // The descriptor is close-on-exec: children do not hold the lock.
  // On failure *lock is left empty and the error reads
  //   "lock CAP: still held by another process after 60 s" when the names did
  //     not change hands for wait.per_holder;
  //   "lock CAP: still in use after 300 s" when holders kept following one
  //     another for wait.overall;
  //   "lock CAP: REASON" when no socket can be had (e.g. "too many open files");
  //   "stopped by signal: NAME" when a stop signal (process/stop_signals.h)
  //     arrives while it waits.
  static Status Acquire(std::string_view capture_path, NameLockWait wait, NameLock* lock);

 private:
  explicit NameLock(int fd) : fd_(fd) {}
  Fd fd_;
};

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_NAME_LOCK_H_
