/*
 * Checks the route lookups by interface type and by protocol name, and the file names built from a
 * route and a timestamp. The names are compared as strings, so no file under /tmp is made.
 */
#include "pipeline/route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pkt2html {
namespace {

TEST(RouteTest, InterfaceTypePicksProtocolPortAndCapturePath) {
  struct Case {
    std::string interface_type;
    std::int64_t timestamp;
    std::string protocol;
    bool takes_port;
    std::string capture_path;
  };
  // The timestamp goes in as plain signed decimal, so -7 after the prefix "ng" gives "ng-7", and
  // both ends of the 64-bit range fit.
  for (const Case& c : std::vector<Case>{
           {"N1", 1, "ngap", false, "/tmp/ng1.pcap"},
           {"N2", -7, "ngap", false, "/tmp/ng-7.pcap"},
           {"N4", 42, "pfcp", false, "/tmp/pf42.pcap"},
           {"", 0, "http2", true, "/tmp/hp0.pcap"},
           {"SBI", 1700000000123, "http2", true, "/tmp/hp1700000000123.pcap"},
           // Only the whole, exact value matches a row.
           {"n1", 5, "http2", true, "/tmp/hp5.pcap"},
           {"n2", 5, "http2", true, "/tmp/hp5.pcap"},
           {"N3", 5, "http2", true, "/tmp/hp5.pcap"},
           {"N2 ", 5, "http2", true, "/tmp/hp5.pcap"},
           {"N44", 5, "http2", true, "/tmp/hp5.pcap"},
           {"N", 5, "http2", true, "/tmp/hp5.pcap"},
           {"*", 5, "http2", true, "/tmp/hp5.pcap"},
           {"N4", INT64_MIN, "pfcp", false, "/tmp/pf-9223372036854775808.pcap"},
           {"N4", INT64_MAX, "pfcp", false, "/tmp/pf9223372036854775807.pcap"},
       }) {
    // RouteFor has no failure result: "N44" equals no row, so it gets the fallback route, the
    // http2 one here.
    const Route r = RouteFor(c.interface_type);
    EXPECT_EQ(r.protocol, c.protocol) << "-i \"" << c.interface_type << '"';
    EXPECT_EQ(r.takes_port, c.takes_port) << "-i \"" << c.interface_type << '"';
    EXPECT_EQ(CapturePath(r, c.timestamp), c.capture_path) << "-i \"" << c.interface_type << '"';
  }
}

TEST(RouteTest, ProtocolNamesItsRoute) {
  struct Case {
    std::string protocol;
    std::string prefix;  // empty: no route has that protocol
    bool takes_port;
  };
  for (const Case& c : std::vector<Case>{
           {"ngap", "ng", false},
           {"pfcp", "pf", false},
           {"http2", "hp", true},
           {"HTTP2", "", false},
           {"ngap ", "", false},
           {"", "", false},
           {"tcp", "", false},
       }) {
    // Unlike RouteFor, this lookup has no fallback: an unknown protocol gives a null pointer, and
    // case and trailing spaces count.
    const Route* r = RouteOfProtocol(c.protocol);
    if (c.prefix.empty()) {
      EXPECT_EQ(r, nullptr) << '"' << c.protocol << '"';
      continue;
    }
    // Ends the test on null, because the next lines read through the pointer.
    ASSERT_NE(r, nullptr) << '"' << c.protocol << '"';
    EXPECT_EQ(r->prefix, c.prefix) << '"' << c.protocol << '"';
    EXPECT_EQ(r->takes_port, c.takes_port) << '"' << c.protocol << '"';
  }
}

// Both suffixes go after the whole capture name, ".pcap" included, so a run's three names differ
// only in their endings.
TEST(RouteTest, FilesBesideTheCapture) {
  EXPECT_EQ(FramePath("/tmp/pf42.pcap"), "/tmp/pf42.pcap.frame.xml");
  EXPECT_EQ(PdmlPath("/tmp/pf42.pcap"), "/tmp/pf42.pcap.pdml");
}

}  // namespace
}  // namespace pkt2html
