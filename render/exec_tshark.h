// Dissection and rendering of a capture file through the shell.
#ifndef PKT2HTML_RENDER_EXEC_TSHARK_H_
#define PKT2HTML_RENDER_EXEC_TSHARK_H_

#include <cstdint>
#include <string>

#include "util/status.h"

namespace pkt2html {

// Runs the dissection line through `sh -c`, then, if it succeeded, the
// rendering line. The children's output is gathered and dropped. On failure
// prints exactly one line on standard output, "tshark failed with TEXT" or
// "Error: TEXT RENDERING-LINE", and returns that TEXT as the error.
// The capture and PDML files are left in place either way.
Status execTshark(const std::string& html_path, const std::string& capture_path,
                  const std::string& protocol, std::int64_t port);

}  // namespace pkt2html

#endif  // PKT2HTML_RENDER_EXEC_TSHARK_H_
