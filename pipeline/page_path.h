// Page paths refused before a run: those whose page would be lost, and those
// that would overwrite a file the run needs.
#ifndef PKT2HTML_PIPELINE_PAGE_PATH_H_
#define PKT2HTML_PIPELINE_PAGE_PATH_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/status.h"

namespace pkt2html {

// What a page path names for the rendering shell, which opens it with this
// process's working directory and root, but in which /proc/self and
// /proc/thread-self are the shell itself, with standard input from /dev/null
// and standard error in a pipe this process drops.
struct PageTarget {
  // N when the path names the opener's own descriptor N: 2 for /dev/stderr,
  // /dev/fd/2, /proc/self/fd/2 and links to them; -1 otherwise.
  int own_descriptor = -1;
  // Each entry the path's last component stands for on the way to the file,
  // as (directory, name): the path's own last entry, then each symbolic
  // link's target in turn. Directories are absolute, with links, "." and
  // ".." resolved.
  std::vector<std::pair<std::string, std::string>> entries;
};

// Follows `html_path` as the kernel would (up to 40 links), without opening
// anything. The walk stops where an entry does not exist yet (the page's own
// name, usually), where a link cannot be read, and inside /proc/self past
// the descriptors, root and working directory.
PageTarget FindPageTarget(const std::string& html_path);

// Refuses a page path whose page would be lost or would overwrite a file the
// run needs, with a kRefused error reading
//   invalid value "PATH" for flag -f: that is the stylesheet
//     the installed stylesheet, the same file however spelled (while none is
//     installed, its name in its directory);
//   invalid value "PATH" for flag -f: that is standard input
//   invalid value "PATH" for flag -f: that is standard error
//     the rendering shell's own descriptor 0 or 2 (/dev/stdin, /dev/stderr):
//     the page would go to /dev/null or to the output this process drops;
//   invalid value "PATH" for flag -f: that is this run's capture
//   invalid value "PATH" for flag -f: that is this run's frame file
//   invalid value "PATH" for flag -f: that is this run's PDML
//     `capture_path`, or the frame file or PDML beside it, under whatever
//     name in /tmp (a link, another path to /tmp) or through a link that is
//     at that name now and that the run replaces.
// PATH is quoted as util/quote.h's QuoteString writes it.
Status CheckPagePath(const std::string& html_path, std::string_view capture_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_PAGE_PATH_H_
