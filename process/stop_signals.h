// The signals that stop a run (SIGTERM, SIGINT, SIGHUP, SIGPIPE) and what the
// process changes about signals before it starts children.
#ifndef PKT2HTML_PROCESS_STOP_SIGNALS_H_
#define PKT2HTML_PROCESS_STOP_SIGNALS_H_

#include <signal.h>

#include "util/status.h"

namespace pkt2html {

// Sets SIGCHLD back to its default action (a caller that ignores it would
// make every wait for a child fail), and gives each stop signal that the
// caller did not ignore a handler that records it; a stop signal the caller
// ignored (nohup, a shell's background job) stays ignored. Requires
// descriptors 0 to 2 to be open: it makes a pipe. On failure returns
// "pipe: <reason>" and changes nothing.
Status InstallStopSignals();

// The first stop signal received since InstallStopSignals(), or 0.
int StopSignal();

// A descriptor that becomes readable once a stop signal has arrived, for
// poll(); -1 before InstallStopSignals().
int StopSignalFd();

// The signals whose disposition InstallStopSignals() changed: the ones a
// child must get back at their default action.
sigset_t ChangedSignals();

// Ends the process as `signal_number` ends a process that has no handler
// for it, so that the caller sees death by that signal.
[[noreturn]] void DieOfSignal(int signal_number);

}  // namespace pkt2html

#endif  // PKT2HTML_PROCESS_STOP_SIGNALS_H_
