#include "pipeline/route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(RouteTest, InterfaceTypePicksProtocolAndCapturePath) {
  struct Case {
    std::string interface_type;
    std::int64_t timestamp;
    std::string protocol;
    std::string capture_path;
  };
  for (const Case& c : std::vector<Case>{
           {"N1", 1, "ngap", "/tmp/ng1.pcap"},
           {"N2", -7, "ngap", "/tmp/ng-7.pcap"},
           {"N4", 42, "pfcp", "/tmp/pf42.pcap"},
           {"", 0, "http2", "/tmp/hp0.pcap"},
           {"SBI", 1700000000123, "http2", "/tmp/hp1700000000123.pcap"},
           // Only the whole, exact value matches a row.
           {"n1", 5, "http2", "/tmp/hp5.pcap"},
           {"n2", 5, "http2", "/tmp/hp5.pcap"},
           {"N3", 5, "http2", "/tmp/hp5.pcap"},
           {"N2 ", 5, "http2", "/tmp/hp5.pcap"},
           {"N44", 5, "http2", "/tmp/hp5.pcap"},
           {"N", 5, "http2", "/tmp/hp5.pcap"},
           {"N4", INT64_MIN, "pfcp", "/tmp/pf-9223372036854775808.pcap"},
           {"N4", INT64_MAX, "pfcp", "/tmp/pf9223372036854775807.pcap"},
       }) {
    Route r = RouteFor(c.interface_type);
    EXPECT_EQ(r.protocol, c.protocol) << '"' << c.interface_type << '"';
    EXPECT_EQ(CapturePath(r, c.timestamp), c.capture_path);
  }
}

TEST(RouteTest, FilesBesideTheCapture) {
  EXPECT_EQ(FramePath("/tmp/pf42.pcap"), "/tmp/pf42.pcap.frame.xml");
  EXPECT_EQ(PdmlPath("/tmp/pf42.pcap"), "/tmp/pf42.pcap.pdml");
}

}  // namespace
}  // namespace pkt2html
