// NowMs: the monotonic clock in milliseconds, for deadlines and poll timeouts.
#ifndef PKT2HTML_UTIL_CLOCK_H_
#define PKT2HTML_UTIL_CLOCK_H_

#include <time.h>

namespace pkt2html {

// Milliseconds on CLOCK_MONOTONIC: only differences mean anything, and they
// do not jump when the wall clock is set.
inline long NowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_CLOCK_H_
