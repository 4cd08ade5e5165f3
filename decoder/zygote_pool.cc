// The pool's process only watches: it never forks a child for a request,
// so it needs nothing of the zygotes' state beyond their process ids.
#include "decoder/zygote_pool.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "decoder/log.h"

namespace pkt2html::decoder {
namespace {

// What ps shows for each zygote of a pool (at most 15 characters).
constexpr char kZygoteName[] = "pkt2html-zygote";

}  // namespace

int ZygotesFor(int children) { return std::max(1, (children + kChildrenPerZygote - 1) / kChildrenPerZygote); }

int RunZygotes(const ListenSocket& socket, const ZygoteOptions& options, int zygotes) {
  if (zygotes <= 1) return RunZygote(socket, options);
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signo : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&handled, signo);
  ::sigprocmask(SIG_BLOCK, &handled, nullptr);
  const int signal_fd = ::signalfd(-1, &handled, SFD_CLOEXEC);
  if (signal_fd < 0) {
    Say(std::string("signalfd: ") + std::strerror(errno));
    return 1;
  }
  const pid_t pool = ::getpid();
  // One table for the pool, so that a caller's share of the children is
  // reckoned over all of them, whichever zygote forked them.
  CallerShare* callers = CallerShare::Create(options.children);
  std::set<pid_t> running;
  int result = -1;
  int first_slot = 0;
  for (int i = 0; i < zygotes && result < 0; ++i) {
    ZygoteOptions share = options;
    // The first zygotes take one child more when the count does not divide.
    share.children = options.children / zygotes + (i < options.children % zygotes ? 1 : 0);
    if (share.children == 0) break;
    share.pool_share = callers;
    share.first_slot = first_slot;
    share.pool_children = options.children;
    first_slot += share.children;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != pool) _exit(1);
      ::prctl(PR_SET_NAME, kZygoteName);
      ::close(signal_fd);
      _exit(RunZygote(socket, share));
    }
    if (pid < 0) {
      Say(std::string("fork: ") + std::strerror(errno));
      result = 1;
    } else {
      running.insert(pid);
    }
  }
  while (result < 0) {
    signalfd_siginfo info;
    const ssize_t n = ::read(signal_fd, &info, sizeof info);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof info)) {
      result = 1;
      break;
    }
    if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) result = 0;
    int status;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      running.erase(pid);
      if (result >= 0) continue;
      result = WIFEXITED(status) && WEXITSTATUS(status) == kExitLibraryReplaced ? kExitLibraryReplaced : 1;
      if (result == 1) Say("a zygote stopped; stopping");
    }
  }
  // A zygote asked to stop kills and reaps its children before it exits.
  for (const pid_t pid : running) ::kill(pid, SIGTERM);
  for (const pid_t pid : running) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(signal_fd);
  return result;
}

}  // namespace pkt2html::decoder
