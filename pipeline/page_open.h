// Opening the page as the rendering shell's '>' would, for a run whose page
// the decoder writes: same user, working directory, umask and flags.
#ifndef PKT2HTML_PIPELINE_PAGE_OPEN_H_
#define PKT2HTML_PIPELINE_PAGE_OPEN_H_

#include <string>

namespace pkt2html {

// The page's descriptor, opened write-only, created 0666 less the umask,
// truncated, following links, close-on-exec: what the shell's '>' gives
// xsltproc. -1 when the run must leave the open to the rendering line,
// which then reports the shell's own error or does what only the shell
// does:
//   the open fails (no directory, no permission, a directory): the line
//     prints the shell's `Error:` line;
//   a FIFO with no reader (the shell's open would wait for one; a FIFO with
//     a reader is opened, as the shell would open it);
//   anything else that is not a regular file or FIFO when looked at first
//     (a device, a socket): opening a device can do more than the open;
//   a path into /proc other than standard output, and /dev/fd/N for N other
//     than 1: those name the shell there, not this process.
// Standard output (/dev/stdout, /dev/fd/1, /proc/self/fd/1, a link to one)
// gives a copy of this process's descriptor 1 when that is a pipe (the
// shell would open the same pipe), is opened as above when it is a regular
// file (the shell reopens and truncates it), and is left to the line
// otherwise (a terminal, a socket, a device).
int OpenPageAsShellWould(const std::string& html_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_PAGE_OPEN_H_
