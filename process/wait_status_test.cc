/*
 * Feeds hand-built wait words to StatusFromWait and compares the resulting text, so no child is
 * started and a core dump or an unnamed signal is as easy to cover as a plain exit.
 */
#include "process/wait_status.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(StatusFromWaitTest, DescribesHowTheChildEnded) {
  struct Case {
    int wait_status;
    std::string text;  // empty for success
  };
  // W_EXITCODE puts the exit code in the second byte and the signal in the low bits: (3, 0) gives
  // 0x300. Signal 40 lies past the 32-entry description table, so its fallback text "signal 40"
  // follows the usual "signal: " prefix.
  for (const Case& c : std::vector<Case>{
           {W_EXITCODE(0, 0), ""},
           {W_EXITCODE(1, 0), "exit status 1"},
           {W_EXITCODE(3, 0), "exit status 3"},
           {W_EXITCODE(255, 0), "exit status 255"},
           {W_EXITCODE(0, SIGKILL), "signal: killed"},
           {W_EXITCODE(0, SIGTERM), "signal: terminated"},
           {W_EXITCODE(0, SIGSEGV), "signal: segmentation fault"},
           {W_EXITCODE(0, SIGSEGV) | WCOREFLAG, "signal: segmentation fault (core dumped)"},
           {W_EXITCODE(0, SIGABRT), "signal: aborted"},
           {W_EXITCODE(0, SIGINT), "signal: interrupt"},
           {W_EXITCODE(0, SIGHUP), "signal: hangup"},
           {W_EXITCODE(0, SIGPIPE), "signal: broken pipe"},
           {W_EXITCODE(0, SIGXCPU), "signal: CPU time limit exceeded"},
           {W_EXITCODE(0, 40), "signal: signal 40"},
       }) {
    Status s = StatusFromWait(c.wait_status);
    EXPECT_EQ(s.ok(), c.text.empty()) << c.text;
    EXPECT_EQ(s.message(), c.text);
  }
}

}  // namespace
}  // namespace pkt2html
