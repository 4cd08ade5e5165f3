// What of the caller's own surroundings binds the tshark and xsltproc lines
// but not a decoder serving the run: the caller's resource limits and the
// programs its shell would find. The decoder client takes the line whenever
// these say the decoder could give something else.
#ifndef PKT2HTML_PIPELINE_CALLER_ENV_H_
#define PKT2HTML_PIPELINE_CALLER_ENV_H_

#include <string>
#include <string_view>

namespace pkt2html {

// Which of this process's resource limits could make the lines end
// otherwise than a decoder would (the children inherit them: a cut PDML or
// page under a file-size limit, tshark killed under an address-space, data
// or CPU limit, or out of descriptors or stack), or "" when none could: a
// finite file size, address space, data or CPU limit, fewer than 1024 open
// files, or less than 8 MiB of stack (the usual defaults), soft limits all.
std::string LimitsThatCouldBind();

// What the shell that runs this process's lines would run for `name`
// (tshark, xsltproc) when our PATH is `path_variable` (nullptr: unset): the
// shell is looked up as RunShell looks it up and gets the PATH RunShell
// hands it (process/subprocess.h: its absolute entries). Returns the
// program's path, or "" when there is none, or when no sh would start at
// all (the line then fails before any program runs).
std::string ProgramOfTheLines(std::string_view name, const char* path_variable);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_CALLER_ENV_H_
