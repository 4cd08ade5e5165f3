// Repair of invalid UTF-8 in the PDML before it is rendered: tshark copies
// some string fields' bytes into the PDML as they are, and one byte that is
// not UTF-8 makes the whole document unreadable to xsltproc.
#ifndef PKT2HTML_PIPELINE_UTF8_REPAIR_H_
#define PKT2HTML_PIPELINE_UTF8_REPAIR_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "util/status.h"

namespace pkt2html {

// The processing instruction appended to a repaired PDML file, after its
// root element: <?pkt2html-utf8-repair replaced="N"?> and a newline, N being
// the number of bytes replaced. The stylesheet looks for it by this name.
inline constexpr std::string_view kUtf8RepairTarget = "pkt2html-utf8-repair";

// Appends `text` to `out` with every byte that does not belong to a
// well-formed UTF-8 sequence (Unicode's table 3-7: no overlong forms, no
// surrogates, nothing past U+10FFFF, no cut sequence) replaced by U+FFFD
// (EF BF BD), one for each such byte. Well-formed sequences are copied as
// they are. Returns the number of bytes replaced.
std::size_t RepairUtf8(std::string_view text, std::string* out);

// Rewrites the PDML file at `path` (a regular file of this run: never
// followed if a link) when it holds invalid UTF-8: each bad byte becomes
// U+FFFD and the processing instruction above is appended. A file that is
// valid is not written. On failure (the file cannot be opened, read or
// written) returns "<op> <path>: <reason>"; a failed write may leave the
// file cut short.
Status RepairPdmlFile(const std::string& path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_UTF8_REPAIR_H_
