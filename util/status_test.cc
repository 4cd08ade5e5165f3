/*
 * Checks that a status keeps the code and message it was built with, and that errno values become
 * messages with a lower-case reason.
 */
#include "util/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(StatusTest, CodeAndMessage) {
  struct Case {
    Status status;
    Status::Code code;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {Status::Ok(), Status::Code::kOk, ""},
           {Status(), Status::Code::kOk, ""},
           {Status::Error("exit status 2"), Status::Code::kError, "exit status 2"},
           {Status::Refused("invalid value \"65536\" for flag -p: not a TCP port (0 to 65535)"),
            Status::Code::kRefused, "invalid value \"65536\" for flag -p: not a TCP port (0 to 65535)"},
       }) {
    SCOPED_TRACE(c.message);
    // ok() holds for kOk alone, so a refusal counts as a failure just as an error does.
    EXPECT_EQ(c.status.ok(), c.code == Status::Code::kOk);
    EXPECT_EQ(c.status.code(), c.code);
    EXPECT_EQ(c.status.message(), c.message);
  }
}

TEST(StatusTest, ErrnoReasonsAreLowerCase) {
  // The reason is the C library's wording with its first letter lowered, so these strings depend
  // on that library.
  EXPECT_EQ(ErrnoStatus("open", "/tmp/pf7.pcap", EISDIR).message(), "open /tmp/pf7.pcap: is a directory");
  // An empty path drops its leading space too.
  EXPECT_EQ(ErrnoStatus("pipe", "", EMFILE).message(), "pipe: too many open files");
  EXPECT_EQ(ErrnoStatus("remove", "/tmp/x", EPERM).message(), "remove /tmp/x: operation not permitted");
}

}  // namespace
}  // namespace pkt2html
