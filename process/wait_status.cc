// Linux signal descriptions, written out rather than taken from strsignal(),
// whose capitalised and locale-dependent texts differ from the ones callers
// match on.
#include "process/wait_status.h"

#include <sys/wait.h>

#include <array>
#include <string_view>

namespace pkt2html {
namespace {

constexpr std::array<std::string_view, 32> kSignalDescriptions = {
    "",                          // 0
    "hangup",                    // SIGHUP
    "interrupt",                 // SIGINT
    "quit",                      // SIGQUIT
    "illegal instruction",       // SIGILL
    "trace/breakpoint trap",     // SIGTRAP
    "aborted",                   // SIGABRT
    "bus error",                 // SIGBUS
    "floating point exception",  // SIGFPE
    "killed",                    // SIGKILL
    "user defined signal 1",     // SIGUSR1
    "segmentation fault",        // SIGSEGV
    "user defined signal 2",     // SIGUSR2
    "broken pipe",               // SIGPIPE
    "alarm clock",               // SIGALRM
    "terminated",                // SIGTERM
    "stack fault",               // SIGSTKFLT
    "child exited",              // SIGCHLD
    "continued",                 // SIGCONT
    "stopped (signal)",          // SIGSTOP
    "stopped",                   // SIGTSTP
    "stopped (tty input)",       // SIGTTIN
    "stopped (tty output)",      // SIGTTOU
    "urgent I/O condition",      // SIGURG
    "CPU time limit exceeded",   // SIGXCPU
    "file size limit exceeded",  // SIGXFSZ
    "virtual timer expired",     // SIGVTALRM
    "profiling timer expired",   // SIGPROF
    "window changed",            // SIGWINCH
    "I/O possible",              // SIGIO
    "power failure",             // SIGPWR
    "bad system call",           // SIGSYS
};

}  // namespace

std::string SignalDescription(int signal_number) {
  if (signal_number > 0 && static_cast<std::size_t>(signal_number) < kSignalDescriptions.size()) {
    return std::string(kSignalDescriptions[static_cast<std::size_t>(signal_number)]);
  }
  return "signal " + std::to_string(signal_number);
}

Status StatusFromWait(int wait_status) {
  std::string text;
  if (WIFEXITED(wait_status)) {
    if (WEXITSTATUS(wait_status) == 0) return Status::Ok();
    text = "exit status " + std::to_string(WEXITSTATUS(wait_status));
  } else if (WIFSIGNALED(wait_status)) {
    text = "signal: " + SignalDescription(WTERMSIG(wait_status));
    if (WCOREDUMP(wait_status)) text += " (core dumped)";
  } else {
    text = "unexpected wait status " + std::to_string(wait_status);
  }
  return Status::Error(std::move(text));
}

}  // namespace pkt2html
