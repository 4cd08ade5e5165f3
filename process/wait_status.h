// Texts for how a child ended, as they appear in failure lines.
#ifndef PKT2HTML_PROCESS_WAIT_STATUS_H_
#define PKT2HTML_PROCESS_WAIT_STATUS_H_

#include <string>

#include "util/status.h"

namespace pkt2html {

// Lower-case description of a signal: "killed", "terminated",
// "segmentation fault"; "signal 40" for one without a name.
std::string SignalDescription(int signal_number);

// Ok for a normal exit with status 0; otherwise "exit status N" or
// "signal: DESCRIPTION", followed by " (core dumped)" when a core was written.
// `wait_status` is the value waitpid() stored.
Status StatusFromWait(int wait_status);

}  // namespace pkt2html

#endif  // PKT2HTML_PROCESS_WAIT_STATUS_H_
