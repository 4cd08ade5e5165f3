// Creating files at fixed names in a shared directory such as /tmp.
#ifndef PKT2HTML_UTIL_FILE_IO_H_
#define PKT2HTML_UTIL_FILE_IO_H_

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

#include "util/status.h"

namespace pkt2html {

// Makes `path` a fresh regular file of this run holding `data`. Whatever is
// at `path` first (an earlier run's file, a symbolic link, a FIFO, a device)
// is removed, never opened or followed; a directory is left alone. The new
// file is created exclusively, without following a link, with permission
// bits `mode` less the umask, and closed again.
// On failure returns "<op> <path>: <reason>" with op one of
//   remove  the entry could not be removed ("remove /tmp/x: operation not
//           permitted" for another user's entry in a sticky directory);
//   open    a directory is in the way ("is a directory"), another entry
//           reappeared at once each time it was removed ("file exists"), or
//           the directory does not let us create;
//   write, close  the data could not be stored (the file may hold part of it).
// Nothing is written anywhere but a file this call created.
Status CreateFreshFile(const std::string& path, std::span<const std::uint8_t> data, mode_t mode);

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_FILE_IO_H_
