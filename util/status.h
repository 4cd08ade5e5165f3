// Status: the error value every fallible operation returns, with the kind of
// failure it is, and the funnel that turns a failed system call into one.
#ifndef PKT2HTML_UTIL_STATUS_H_
#define PKT2HTML_UTIL_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace pkt2html {

// Either success or an error: a kind and a text. Callers test ok() at once;
// there are no exceptions. The kind says which line the failure prints and
// which exit status main gives it; the text is the detail, without the
// line's prefix, so that each prefix is written in one place (ToString).
class [[nodiscard]] Status {
 public:
  enum class Kind {
    kOk,
    kError,       // a step failed; the text says which and why:
                  // "open /tmp/ng7.pcap: is a directory", "exit status 2"
    kRefused,     // the call was refused before anything was written or run
    kDissection,  // making the files under /tmp, or running tshark, failed
    kRendering,   // running xsltproc failed; the text ends with its command line
  };

  Status() = default;  // success

  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(Kind::kError, std::move(message)); }
  static Status Refused(std::string message) { return Status(Kind::kRefused, std::move(message)); }
  // `cause`'s text, as the failure of the dissection step.
  static Status DissectionFailed(const Status& cause) {
    return Status(Kind::kDissection, cause.message());
  }
  static Status RenderingFailed(std::string message) {
    return Status(Kind::kRendering, std::move(message));
  }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  // The text without the kind's prefix; empty on success.
  const std::string& message() const { return message_; }

  // The line a failure prints, without its newline: the text behind its
  // kind's prefix.
  //   kDissection  "tshark failed with " TEXT
  //   kRendering   "Error: " TEXT
  //   otherwise    TEXT
  // Empty on success.
  std::string ToString() const;

 private:
  Status(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind_ = Kind::kOk;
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
