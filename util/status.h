// Status: the error value every fallible operation returns, a code and a
// message, and the funnel that turns a failed system call into one.
#ifndef PKT2HTML_UTIL_STATUS_H_
#define PKT2HTML_UTIL_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace pkt2html {

// Either success or an error: a code and a message. Callers test ok() at
// once; there are no exceptions. The message is the detail, and a caller that
// passes an error on adds its own context in front of it.
class [[nodiscard]] Status {
 public:
  enum class Code {
    kOk,
    kError,    // an operation failed; the message says which and why:
               // "open /tmp/ng7.pcap: is a directory", "exit status 2"
    kRefused,  // the call was refused before anything was written or run
  };

  Status() = default;  // success

  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(Code::kError, std::move(message)); }
  static Status Refused(std::string message) { return Status(Code::kRefused, std::move(message)); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  // Empty on success.
  const std::string& message() const { return message_; }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  Code code_ = Code::kOk;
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
