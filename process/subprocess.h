// Running one child program to its end.
#ifndef PKT2HTML_PROCESS_SUBPROCESS_H_
#define PKT2HTML_PROCESS_SUBPROCESS_H_

#include <string>
#include <string_view>
#include <vector>

#include "util/status.h"

namespace pkt2html {

// Finds `name` (which holds no '/') in the directories of `path_list` (the
// PATH value) as Go's and POSIX shells' lookup does, except that a match in a
// relative directory (an empty entry means ".") is refused rather than run,
// so the working directory cannot supply the program.
// On success *found is the absolute path. Errors read
// `exec: "sh": executable file not found in $PATH` or
// `exec: "sh": cannot run executable found relative to current directory`.
Status LookPath(const std::string& name, const char* path_list, std::string* found);

// The PATH a child gets: `path_list` with its relative and empty entries
// left out, so that the shell, too, finds programs in absolute directories
// only. "relt::/usr/bin:.:/bin" -> "/usr/bin:/bin".
std::string AbsolutePathEntries(std::string_view path_list);

// Where the child's standard output goes.
enum class ChildStdout {
  kDropped,  // a pipe that is read and dropped, like standard error
  kOurs      // this process's own standard output
};

// Starts `program` (looked up on $PATH) with `args` (args[0] is the child's
// argv[0]) in a process group of its own, standard input from /dev/null, no
// signal blocked, the signals this process changed (ChangedSignals()) at
// their default action and every other disposition inherited, the working
// directory and the environment inherited except PATH (AbsolutePathEntries
// of ours), and no descriptor of ours but its standard streams. Reads its
// standard error (and standard output when kDropped) until both are closed,
// dropping what arrives, so a child filling one cannot block on the other;
// then waits for it. Retries every call interrupted by a signal.
// Returns Ok after exit status 0; otherwise "exit status N", "signal:
// killed" (wait_status.h), or why it could not start ("exec: ...",
// "fork/exec PATH: ...", "pipe: ...").
// Once a stop signal has arrived (stop_signals.h), starts nothing; when one
// arrives while the child runs, kills the child's process group and reaps
// the child. Either way returns "stopped by signal: NAME".
Status RunProcess(const std::string& program, const std::vector<std::string>& args,
                  ChildStdout child_stdout);

// RunProcess("sh", {"sh", "-c", command_line}, child_stdout).
Status RunShell(const std::string& command_line, ChildStdout child_stdout);

}  // namespace pkt2html

#endif  // PKT2HTML_PROCESS_SUBPROCESS_H_
