// Running one child program to its end with its output gathered.
#ifndef PKT2HTML_RENDER_SUBPROCESS_H_
#define PKT2HTML_RENDER_SUBPROCESS_H_

#include <sys/types.h>

#include <string>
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

// How the child's standard error is gathered.
enum class StderrMode {
  kWithStdout,  // into the same buffer as standard output, in arrival order
  kSeparate     // into its own buffer
};

struct ProcessResult {
  // Ok after exit status 0; otherwise "exit status N", "signal: killed", or
  // the text of the failure to start.
  Status status;
  std::string output;  // standard output (and standard error if combined)
  std::string error;   // standard error when kSeparate
};

// Starts `program` (looked up on $PATH) with `args` (args[0] is the child's
// argv[0]), standard input from /dev/null, the environment and working
// directory inherited, signal dispositions default and no signal blocked, and
// no descriptor of ours other than the two output pipes. Reads both streams
// until both are closed (so a child filling one cannot block on the other),
// then waits for it. Each buffer keeps at most `capture_limit` bytes; the rest
// is read and dropped. Retries every call interrupted by a signal.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         StderrMode stderr_mode, std::size_t capture_limit = 1 << 20);

// RunProcess("sh", {"sh", "-c", command_line}, ...).
ProcessResult RunShell(const std::string& command_line, StderrMode stderr_mode);

}  // namespace pkt2html

#endif  // PKT2HTML_RENDER_SUBPROCESS_H_
