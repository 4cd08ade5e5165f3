// Status: the error value every fallible operation returns, and the funnel
// that turns a failed system call into one.
#ifndef PKT2HTML_UTIL_STATUS_H_
#define PKT2HTML_UTIL_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace pkt2html {

// Either success or an error carrying the text that failure lines print.
// Callers test ok() at once; there are no exceptions.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success

  static Status Ok() { return Status(); }
  static Status Error(std::string message) {
    Status s;
    s.failed_ = true;
    s.message_ = std::move(message);
    return s;
  }

  bool ok() const { return !failed_; }
  // Empty on success.
  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

// The system's reason for `err`, in lower case as users of our messages expect
// ("no such file or directory", not glibc's "No such file or directory").
std::string ErrnoReason(int err);

// An error reading "<op> <path>: <reason>", e.g. "open /tmp/x.pcap: is a directory",
// or "<op>: <reason>" when there is no path, e.g. "pipe: too many open files".
Status ErrnoStatus(std::string_view op, std::string_view path, int err);

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_STATUS_H_
