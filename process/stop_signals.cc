// A self-pipe carries the news of a stop signal into the runner's poll loop,
// so a signal that lands just before poll() blocks is not lost.
#include "process/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pkt2html {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};

volatile sig_atomic_t g_stop_signal = 0;
int g_pipe_read = -1;
int g_pipe_write = -1;
sigset_t g_changed;

void OnStopSignal(int signal_number) {
  const int saved_errno = errno;
  if (g_stop_signal == 0) g_stop_signal = signal_number;
  // Non-blocking: once the pipe holds a byte, further ones may be dropped.
  [[maybe_unused]] ssize_t ignored = ::write(g_pipe_write, "s", 1);
  errno = saved_errno;
}

}  // namespace

Status InstallStopSignals() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return ErrnoStatus("pipe", "", errno);
  g_pipe_read = fds[0];
  g_pipe_write = fds[1];
  sigemptyset(&g_changed);

  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGCHLD, &dfl, nullptr);
  sigaddset(&g_changed, SIGCHLD);

  struct sigaction record = {};
  record.sa_handler = OnStopSignal;
  sigemptyset(&record.sa_mask);
  for (int sig : kStopSignals) sigaddset(&record.sa_mask, sig);
  for (int sig : kStopSignals) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &record, nullptr);
    sigaddset(&g_changed, sig);
  }
  return Status::Ok();
}

int StopSignal() { return g_stop_signal; }

int StopSignalFd() { return g_pipe_read; }

sigset_t ChangedSignals() { return g_changed; }

void DieOfSignal(int signal_number) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(signal_number, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  // Reached only for a signal whose default action is not to end the process.
  ::_exit(128 + signal_number);
}

}  // namespace pkt2html
