// Writing a whole file in one operation.
#ifndef PKT2HTML_UTIL_FILE_IO_H_
#define PKT2HTML_UTIL_FILE_IO_H_

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "util/status.h"

namespace pkt2html {

// Creates `path` if absent or truncates it if present (permission bits `mode`
// less the umask for a new file), writes all of `data`, and closes it.
// On failure returns "<op> <path>: <reason>" with op one of open, write, close;
// the file may then hold part of the data.
Status WriteWholeFile(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_FILE_IO_H_
