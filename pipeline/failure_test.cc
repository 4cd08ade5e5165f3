#include "pipeline/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pkt2html {
namespace {

// Each step's line is its prefix and the cause's text; the cause itself stays
// bare, so its own text never carries a prefix twice.
TEST(FailureTest, EachStepPrintsItsOwnLine) {
  struct Case {
    Status status;
    std::string line;
  };
  const Status open_failed = ErrnoStatus("open", "/tmp/pf7.pcap", EISDIR);
  for (const Case& c : std::vector<Case>{
           {DissectionFailed(open_failed), "tshark failed with open /tmp/pf7.pcap: is a directory"},
           {DissectionFailed(Status::Error("exit status 2")), "tshark failed with exit status 2"},
           {RenderingFailed(Status::Error("exit status 4"), "xsltproc X /tmp/ng7.pcap.pdml > 'p.html'"),
            "Error: exit status 4 xsltproc X /tmp/ng7.pcap.pdml > 'p.html'"},
       }) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.status.code(), Status::Code::kError);
    EXPECT_EQ(c.status.message(), c.line);
  }
  EXPECT_EQ(open_failed.message(), "open /tmp/pf7.pcap: is a directory");
}

}  // namespace
}  // namespace pkt2html
