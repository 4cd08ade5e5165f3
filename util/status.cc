// The lower-case errno reasons used in every error line.
#include "util/status.h"

#include <cctype>
#include <cstring>

namespace pkt2html {

std::string ErrnoReason(int err) {
  // strerror_r (GNU form) may return a static string instead of filling buf.
  char buf[256];
  std::string reason = strerror_r(err, buf, sizeof buf);
  if (!reason.empty()) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

Status ErrnoStatus(std::string_view op, std::string_view path, int err) {
  std::string text;
  text.reserve(op.size() + path.size() + 64);
  text.append(op);
  if (!path.empty()) text.append(" ").append(path);
  text.append(": ").append(ErrnoReason(err));
  return Status::Error(std::move(text));
}

}  // namespace pkt2html
