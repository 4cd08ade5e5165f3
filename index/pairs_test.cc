// Requests paired with their responses, and what must not pair.
#include "index/pairs.h"

#include <gtest/gtest.h>

namespace pkt2html::index {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds pages by hand from metadata entries and checks the whole partner vector that PairPages
// returns, one test per protocol. The builders H2, Pfcp and Ngap produce entry lists, Meta wraps a
// list into a page, and Pairs hands the pages over by pointer. The number in the comment beside a
// page is its position, and the expected vector holds at that position its partner's number or -1.
// Moving or inserting a page therefore changes the expected numbers as well.
PageMeta Meta(Entries e) {
  PageMeta m;
  m.entries = std::move(e);
  return m;
}

// The pointers refer into `pages`, which outlives the call; the result holds positions, so nothing
// in it dangles afterwards.
std::vector<int> Pairs(const std::vector<PageMeta>& pages) {
  std::vector<const PageMeta*> ptrs;
  for (const auto& p : pages) ptrs.push_back(&p);
  return PairPages(ptrs);
}

// The address and port arguments are given as the sender sees them, so a response swaps both
// pairs.
Entries H2(const char* src, const char* sport, const char* dst, const char* dport, Entries more) {
  Entries e = {{"proto", "http2"}, {"transport", "tcp"}, {"src", src}, {"sport", sport}, {"dst", dst}, {"dport", dport}};
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

TEST(PairsTest, Http2ByConnectionAndStream) {
  std::vector<PageMeta> pages = {
      Meta(H2("10.0.0.1", "4000", "10.0.0.5", "80", {{"stream", "1"}, {"method", "1 POST"}})),   // 0
      Meta(H2("10.0.0.1", "4000", "10.0.0.5", "80", {{"stream", "3"}, {"method", "3 GET"}})),    // 1
      Meta(H2("10.0.0.1", "4001", "10.0.0.5", "80", {{"stream", "1"}, {"method", "1 PUT"}})),    // 2: other connection
      Meta(H2("10.0.0.5", "80", "10.0.0.1", "4000", {{"stream", "3"}, {"status", "3 200"}})),    // 3 -> 1
      Meta(H2("10.0.0.5", "80", "10.0.0.1", "4000", {{"stream", "1"}, {"status", "1 201"}})),    // 4 -> 0
      Meta(H2("10.0.0.5", "80", "10.0.0.1", "4000", {{"stream", "5"}, {"status", "5 404"}})),    // 5: no request
  };
  // Page 3 answers stream 3 before page 4 answers stream 1, so the partners cross: 0 with 4 and 1
  // with 3. Page 2 uses stream 1 too, but from port 4001, and stays at -1.
  EXPECT_EQ(Pairs(pages), (std::vector<int>{4, 3, -1, 1, 0, -1}));
  EXPECT_STREQ(RoleName(RoleOf(pages[0])), "request");
  EXPECT_STREQ(RoleName(RoleOf(pages[3])), "response");
}

Entries Pfcp(const char* src, const char* dst, const char* msg, const char* seq) {
  return {{"proto", "pfcp"}, {"transport", "udp"}, {"src", src}, {"dst", dst}, {"msg", msg}, {"pfcp_seq", seq}};
}

TEST(PairsTest, PfcpByDirectionTypeAndSequence) {
  std::vector<PageMeta> pages = {
      Meta(Pfcp("10.0.4.1", "10.0.4.2", "PFCP Session Establishment Request", "7")),   // 0
      Meta(Pfcp("10.0.4.1", "10.0.4.2", "PFCP Heartbeat Request", "8")),               // 1
      Meta(Pfcp("10.0.4.1", "10.0.4.2", "PFCP Session Establishment Response", "7")),  // 2: wrong way
      Meta(Pfcp("10.0.4.2", "10.0.4.1", "PFCP Heartbeat Response", "7")),              // 3: wrong type for 7
      Meta(Pfcp("10.0.4.2", "10.0.4.1", "PFCP Session Establishment Response", "7")),  // 4 -> 0
      Meta(Pfcp("10.0.4.2", "10.0.4.1", "PFCP Heartbeat Response", "8")),              // 5 -> 1
  };
  // Page 2 has the right type and number but travels in the request's own direction, so its
  // swapped key matches nothing. Page 3 has number 7, which was filed for Session Establishment
  // and not for Heartbeat. Neither uses up a request, which leaves 0 and 1 for pages 4 and 5.
  EXPECT_EQ(Pairs(pages), (std::vector<int>{4, 5, -1, -1, 0, 1}));
}

// The direction flag swaps both addresses and ports. An empty `ran` or `amf` leaves that entry out
// altogether; null is not allowed, as both are dereferenced.
Entries Ngap(bool from_gnb, const char* procedure, const char* ran, const char* amf) {
  Entries e = {{"proto", "ngap"}, {"transport", "sctp"},
               {"src", from_gnb ? "10.0.0.2" : "10.0.0.1"}, {"sport", from_gnb ? "9487" : "38412"},
               {"dst", from_gnb ? "10.0.0.1" : "10.0.0.2"}, {"dport", from_gnb ? "38412" : "9487"},
               {"procedure", procedure}};
  if (*ran) e.push_back({"ran_ue_ngap_id", ran});
  if (*amf) e.push_back({"amf_ue_ngap_id", amf});
  return e;
}

TEST(PairsTest, NgapByProcedureAssociationAndUeIds) {
  std::vector<PageMeta> pages = {
      Meta(Ngap(false, "14 InitialContextSetup initiatingMessage", "1", "10")),    // 0
      Meta(Ngap(false, "14 InitialContextSetup initiatingMessage", "2", "20")),    // 1
      Meta(Ngap(true, "15 InitialUEMessage initiatingMessage", "3", "")),          // 2: no response exists
      Meta(Ngap(true, "14 InitialContextSetup successfulOutcome", "1", "10")),     // 3 -> 0 (not the later 1)
      Meta(Ngap(true, "14 InitialContextSetup unsuccessfulOutcome", "2", "20")),   // 4 -> 1
      Meta(Ngap(true, "21 NGSetup initiatingMessage", "", "")),                    // 5
      Meta(Ngap(false, "21 NGSetup successfulOutcome", "", "")),                   // 6 -> 5
      Meta(Ngap(true, "14 InitialContextSetup successfulOutcome", "9", "90")),     // 7: no request for UE 9
      // 8: from the AMF's second address (SCTP multi-homing), 9: its answer
      Meta({{"proto", "ngap"}, {"transport", "sctp"}, {"src", "10.0.0.7"}, {"sport", "38412"}, {"dst", "10.0.0.2"},
            {"dport", "9487"}, {"procedure", "29 PDUSessionResourceSetup initiatingMessage"}, {"ran_ue_ngap_id", "1"}}),
      Meta(Ngap(true, "29 PDUSessionResourceSetup successfulOutcome", "1", "10")),
  };
  // Page 3 passes over the newer request 1, whose UE IDs differ, and takes 0. By page 7 both
  // requests of code 14 are used up. Pages 5 and 6 carry no IDs and still pair. Page 8 lacks the
  // AMF ID, so it is compared with page 9 by the RAN ID alone.
  EXPECT_EQ(Pairs(pages), (std::vector<int>{3, 4, -1, 0, 1, 6, 5, -1, 9, 8}));
  // The role comes from the message kind alone: page 2 is a request although it has no partner.
  EXPECT_STREQ(RoleName(RoleOf(pages[2])), "request");
  EXPECT_STREQ(RoleName(RoleOf(pages[4])), "response");
}

}  // namespace
}  // namespace pkt2html::index
