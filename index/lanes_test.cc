// Lane names: from the traffic's roles, from the names file, and the
// names file's own syntax.
#include "index/lanes.h"

#include <gtest/gtest.h>

namespace pkt2html::index {
namespace {

// Exercises the naming of lanes from its smallest parts up to the whole ladder. The tables for
// ServiceRole and ParseNamesFile come first, then BuildLanes runs on hand-made metadata that Meta
// builds from key and value pairs. The addresses are reused across pages on purpose, so that
// evidence for one lane arrives from several pages and in an order unlike the ladder's. Expected
// results therefore depend on page order as well as page content, and moving or adding a page can
// change them.
TEST(LanesTest, ServicePrefixesNameTheServer) {
  struct Case {
    const char* path;
    const char* role;
  } cases[] = {
      {"/nausf-auth/v1/ue-authentications", "AUSF"},
      {"/nudm-sdm/v2/imsi-001010000000001/am-data", "UDM"},
      {"/nsmf-pdusession/v1/sm-contexts", "SMF"},
      {"/npcf-am-policy-control/v1/policies", "PCF"},
      {"/namf-comm/v1/ue-contexts/x/n1-n2-messages", "AMF"},
      {"/nnrf-nfm/v1/nf-instances/abc", "NRF"},
      {"/nudr-dr/v1/subscription-data", "UDR"},
      {"/nnssf-nsselection/v2/network-slice-information", "NSSF"},
      {"http://10.0.0.7:8000/nchf-convergedcharging/v3/chargingdata", "CHF"},
      {"/unknown/v1", ""},
      {"nausf", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServiceRole(c.path), c.role) << c.path;
}

// Ten lines, of which four are taken, four warn, and the comment and the blank line pass silently.
// They also cover blanks around both parts, a CRLF ending, an IPv6 address stored in its short
// form, a name one character over the limit of 64, and a last line without a newline.
TEST(LanesTest, NamesFileLines) {
  NamesFile f = ParseNamesFile(
      "# lab core\n"
      "10.0.0.1=amf-1\n"
      "  10.0.0.5 =  ausf (lab) \n"
      "\n"
      "2001:db8:0:0::1=upf-v6\r\n"
      "10.0.0.300=bad address\n"
      "10.0.0.6=\n"
      "no equals sign\n"
      "10.0.0.7=" + std::string(65, 'n') + "\n"
      "10.0.0.8=last line without newline",
      "names.txt");
  std::map<std::string, std::string> expected = {{"10.0.0.1", "amf-1"},
                                                 {"10.0.0.5", "ausf (lab)"},
                                                 {"2001:db8::1", "upf-v6"},
                                                 {"10.0.0.8", "last line without newline"}};
  EXPECT_EQ(f.names, expected);
  // An ASSERT, because the checks below index the vector and must not run on a shorter one.
  ASSERT_EQ(f.warnings.size(), 4u);
  EXPECT_EQ(f.warnings[0], "names.txt:6: not ADDRESS=NAME with an IP address and a name of 1 to 64 characters");
  EXPECT_EQ(f.warnings[3].substr(0, 12), "names.txt:9:");
}

PageMeta Meta(std::vector<std::pair<std::string, std::string>> e) {
  PageMeta m;
  m.entries = std::move(e);
  return m;
}

// Lanes open in the order .1, .9, .4, .3, .2, .8, and the roles then give them ranks 1, 8, 5, 7, 0
// and 1000, so the ladder starts with .2. The fourth and fifth pages repeat roles already held,
// which must not turn "SMF" into "SMF/SMF".
TEST(LanesTest, RolesFromTheTrafficInLadderOrderAndNamesOverride) {
  std::vector<PageMeta> pages = {
      Meta({{"proto", "http2"}, {"src", "10.0.0.1"}, {"dst", "10.0.0.9"}, {"path", "1 /nnrf-nfm/v1/nf-instances/x"}}),
      Meta({{"proto", "pfcp"}, {"src", "10.0.0.4"}, {"dst", "10.0.0.3"}, {"msg", "PFCP Session Establishment Request"}}),
      Meta({{"proto", "ngap"}, {"src", "10.0.0.2"}, {"sport", "9487"}, {"dst", "10.0.0.1"}, {"dport", "38412"}}),
      Meta({{"proto", "http2"}, {"src", "10.0.0.1"}, {"dst", "10.0.0.4"}, {"path", "3 /nsmf-pdusession/v1/sm-contexts"}}),
      Meta({{"proto", "http2"}, {"src", "10.0.0.4"}, {"dst", "10.0.0.1"}, {"path", "1 /namf-comm/v1/ue-contexts/y"}}),
      Meta({{"proto", "http2"}, {"src", "10.0.0.4"}, {"dst", "10.0.0.8"}}),
  };
  std::vector<const PageMeta*> ptrs;
  // The pointers are taken once `pages` is complete; growing it afterwards would leave them
  // dangling.
  for (const auto& p : pages) ptrs.push_back(&p);
  NamesFile names;
  names.names["10.0.0.3"] = "upf-edge";
  Lanes lanes = BuildLanes(ptrs, names);
  std::vector<std::string> shown, addresses, from;
  for (const Lane& l : lanes.lanes) {
    shown.push_back(l.name);
    addresses.push_back(l.address);
    from.push_back(l.from);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"gNB", "AMF", "SMF", "upf-edge", "NRF", "10.0.0.8"}));
  EXPECT_EQ(addresses, (std::vector<std::string>{"10.0.0.2", "10.0.0.1", "10.0.0.4", "10.0.0.3", "10.0.0.9", "10.0.0.8"}));
  EXPECT_EQ(from, (std::vector<std::string>{"traffic", "traffic", "traffic", "names", "traffic", "address"}));
  // The name "upf-edge" replaces the shown text but not the place: the lane still sorts by its UPF
  // role, after the SMF.
  EXPECT_EQ(lanes.lane_of.at("10.0.0.3"), 3);

  // Both ends on port 38412: the procedure says which is the AMF, both ways.
  std::vector<PageMeta> both_ports = {
      Meta({{"proto", "ngap"}, {"src", "10.0.0.2"}, {"sport", "38412"}, {"dst", "10.0.0.1"}, {"dport", "38412"},
            {"procedure", "21 NGSetup initiatingMessage"}}),
      Meta({{"proto", "ngap"}, {"src", "10.0.0.1"}, {"sport", "38412"}, {"dst", "10.0.0.3"}, {"dport", "38412"},
            {"procedure", "4 DownlinkNASTransport initiatingMessage"}}),
      Meta({{"proto", "ngap"}, {"src", "10.0.0.3"}, {"sport", "38412"}, {"dst", "10.0.0.1"}, {"dport", "38412"},
            {"procedure", "14 InitialContextSetup successfulOutcome"}}),
      Meta({{"proto", "ngap"}, {"src", "10.0.0.4"}, {"sport", "38412"}, {"dst", "10.0.0.1"}, {"dport", "38412"},
            {"procedure", "9 ErrorIndication initiatingMessage"}}),  // either side sends it: no role
  };
  Lanes ran = BuildLanes({&both_ports[0], &both_ports[1], &both_ports[2], &both_ports[3]}, {});
  std::vector<std::string> ran_names;
  for (const Lane& l : ran.lanes) ran_names.push_back(l.address + "=" + l.name);
  EXPECT_EQ(ran_names, (std::vector<std::string>{"10.0.0.2=gNB 1", "10.0.0.3=gNB 2", "10.0.0.1=AMF", "10.0.0.4=10.0.0.4"}));

  // One address with two roles shows both, in the order seen.
  std::vector<PageMeta> shared = {
      Meta({{"proto", "pfcp"}, {"src", "10.0.0.1"}, {"dst", "10.0.0.3"}, {"msg", "PFCP Session Establishment Request"}}),
      Meta({{"proto", "ngap"}, {"src", "10.0.0.2"}, {"sport", "1"}, {"dst", "10.0.0.1"}, {"dport", "38412"}}),
  };
  Lanes both = BuildLanes({&shared[0], &shared[1]}, {});
  EXPECT_EQ(both.lanes[both.lane_of.at("10.0.0.1")].name, "SMF/AMF");
}

}  // namespace
}  // namespace pkt2html::index
