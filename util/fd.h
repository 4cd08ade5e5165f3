// Fd: the owner of one open descriptor, which it closes when it goes.
#ifndef PKT2HTML_UTIL_FD_H_
#define PKT2HTML_UTIL_FD_H_

#include <unistd.h>

#include <utility>

namespace pkt2html {

// Holds -1 (nothing) or a descriptor it owns. Moving hands the descriptor
// over; the moved-from Fd holds nothing.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes the descriptor held, if any, and holds `fd` instead.
  void Reset(int fd = -1) {
    if (fd_ >= 0 && fd_ != fd) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_FD_H_
