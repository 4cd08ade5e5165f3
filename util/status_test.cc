#include "util/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pkt2html {
namespace {

// Each kind's line is its prefix and the text; the text itself stays bare, so
// a wrapped error does not carry its first prefix into the second.
TEST(StatusTest, EachKindPrintsItsOwnLine) {
  struct Case {
    Status status;
    Status::Kind kind;
    std::string text;
    std::string line;
  };
  const Status open_failed = ErrnoStatus("open", "/tmp/pf7.pcap", EISDIR);
  for (const Case& c : std::vector<Case>{
           {Status::Ok(), Status::Kind::kOk, "", ""},
           {open_failed, Status::Kind::kError, "open /tmp/pf7.pcap: is a directory",
            "open /tmp/pf7.pcap: is a directory"},
           {Status::DissectionFailed(open_failed), Status::Kind::kDissection,
            "open /tmp/pf7.pcap: is a directory",
            "tshark failed with open /tmp/pf7.pcap: is a directory"},
           {Status::DissectionFailed(Status::Error("exit status 2")), Status::Kind::kDissection,
            "exit status 2", "tshark failed with exit status 2"},
           {Status::RenderingFailed("exit status 4 xsltproc X /tmp/ng7.pcap.pdml > 'p.html'"),
            Status::Kind::kRendering, "exit status 4 xsltproc X /tmp/ng7.pcap.pdml > 'p.html'",
            "Error: exit status 4 xsltproc X /tmp/ng7.pcap.pdml > 'p.html'"},
           {Status::Refused("invalid value \"65536\" for flag -p: not a TCP port (0 to 65535)"),
            Status::Kind::kRefused, "invalid value \"65536\" for flag -p: not a TCP port (0 to 65535)",
            "invalid value \"65536\" for flag -p: not a TCP port (0 to 65535)"},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.status.ok(), c.kind == Status::Kind::kOk);
    EXPECT_EQ(c.status.kind(), c.kind);
    EXPECT_EQ(c.status.message(), c.text);
    EXPECT_EQ(c.status.ToString(), c.line);
  }
}

TEST(StatusTest, ErrnoReasonsAreLowerCase) {
  EXPECT_EQ(ErrnoStatus("pipe", "", EMFILE).message(), "pipe: too many open files");
  EXPECT_EQ(ErrnoStatus("remove", "/tmp/x", EPERM).message(), "remove /tmp/x: operation not permitted");
}

}  // namespace
}  // namespace pkt2html
