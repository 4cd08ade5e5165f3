// Grouping on small spelled-out key sets: union, conflicts between
// exclusive values, and UE NGAP IDs scoped by their NG association.
#include "index/evidence.h"

#include <gtest/gtest.h>

#include "index/correlate.h"

namespace pkt2html::index {
namespace {

TEST(EvidenceTest, ItemsSharingAKeyJoinOneGroup) {
  Grouping g = GroupByEvidence({
      {{"a"}, {}},        // 0
      {{"b"}, {}},        // 1: alone until 2
      {{"a", "b"}, {}},   // 2: joins 0 and 1
      {{"c"}, {}},        // 3
      {{}, {}},           // 4: no keys, no group
      {{"c", "d"}, {}},   // 5
      {{"d"}, {}},        // 6
  });
  EXPECT_EQ(g.group_of, (std::vector<int>{0, 0, 0, 1, -1, 1, 1}));
  EXPECT_EQ(g.groups, 2);
  EXPECT_TRUE(g.conflicts.empty());
}

TEST(EvidenceTest, TwoExclusiveValuesNeverShareAGroup) {
  Grouping g = GroupByEvidence({
      {{"supi:X", "teid:1"}, {"X"}},  // 0
      {{"supi:Y", "teid:2"}, {"Y"}},  // 1
      {{"teid:1", "teid:2"}, {}},     // 2: would join X and Y: joins the first, X
      {{"teid:2"}, {}},               // 3: still Y's
      {{"teid:3", "teid:1"}, {}},     // 4: teid:3 is new: goes with X
      {{"teid:3"}, {}},               // 5
  });
  EXPECT_EQ(g.group_of, (std::vector<int>{0, 1, 0, 1, 0, 0}));
  ASSERT_EQ(g.conflicts.size(), 1u);
  EXPECT_EQ(g.conflicts[0].item, 2);
  EXPECT_EQ(g.conflicts[0].values, (std::vector<std::string>{"X", "Y"}));
}

TEST(EvidenceTest, AnItemNamingItsOwnValueGoesToThatGroup) {
  Grouping g = GroupByEvidence({
      {{"supi:X", "ip:1"}, {"X"}},    // 0
      {{"supi:Y", "ip:2"}, {"Y"}},    // 1
      {{"ip:1", "ip:2", "supi:Y"}, {"Y"}},  // 2: ip:1 comes first, but the item is Y's
  });
  EXPECT_EQ(g.group_of, (std::vector<int>{0, 1, 1}));
  ASSERT_EQ(g.conflicts.size(), 1u);
  EXPECT_EQ(g.conflicts[0].item, 2);
}

TEST(EvidenceTest, AValueLearntThroughAJoinStillBlocksTheNext) {
  Grouping g = GroupByEvidence({
      {{"ngap:1"}, {}},              // 0: no value yet
      {{"ngap:1", "supi:X"}, {"X"}}, // 1: the group becomes X's
      {{"ngap:1", "supi:Y"}, {"Y"}}, // 2: Y: a group of its own
      {{"supi:Y"}, {"Y"}},           // 3
  });
  EXPECT_EQ(g.group_of, (std::vector<int>{0, 0, 1, 1}));
  ASSERT_EQ(g.conflicts.size(), 1u);
  EXPECT_EQ(g.conflicts[0].values, (std::vector<std::string>{"X", "Y"}));
}

TEST(EvidenceTest, AnItemNamingTwoValuesKeepsTheFirst) {
  Grouping g = GroupByEvidence({
      {{"supi:X", "supi:Y"}, {"X", "Y"}},  // 0: X's; its supi:Y node goes with it
      {{"supi:Y"}, {"Y"}},                 // 1: Y's own group, not X's
  });
  EXPECT_EQ(g.group_of, (std::vector<int>{0, 1}));
  ASSERT_EQ(g.conflicts.size(), 2u);
  EXPECT_EQ(g.conflicts[0].item, 0);
  EXPECT_EQ(g.conflicts[0].values, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(g.conflicts[1].item, 1);
}

PageMeta NgapPage(const char* src, const char* sport, const char* dst, const char* dport, const char* ran,
                  const char* amf) {
  PageMeta m;
  m.entries = {{"proto", "ngap"}, {"transport", "sctp"}, {"src", src}, {"sport", sport},
               {"dst", dst},      {"dport", dport}};
  if (*ran) m.entries.push_back({"ran_ue_ngap_id", ran});
  if (*amf) m.entries.push_back({"amf_ue_ngap_id", amf});
  return m;
}

std::vector<int> UeGroups(const std::vector<PageMeta>& pages) {
  std::vector<Evidence> items;
  for (const PageMeta& m : pages) {
    bool significant = false;
    items.push_back(UeEvidence(m, KeysOf(m), &significant));
  }
  return GroupByEvidence(items).group_of;
}

TEST(EvidenceTest, UeNgapIdsAreScopedByTheirAssociation) {
  EXPECT_EQ(UeGroups({
                NgapPage("10.0.0.2", "9487", "10.0.0.1", "38412", "1", ""),   // gNB A: RAN 1
                NgapPage("10.0.0.3", "9487", "10.0.0.1", "38412", "1", ""),   // gNB B: RAN 1, another UE
                NgapPage("10.0.0.1", "38412", "10.0.0.2", "9487", "1", "7"),  // A's RAN 1 is AMF 7
                NgapPage("10.0.0.2", "9487", "10.0.0.1", "38412", "", "7"),   // AMF 7 on A: the first UE
                NgapPage("10.0.0.1", "38412", "10.0.0.3", "9487", "", "7"),   // AMF 7 on B: the second
                NgapPage("10.0.0.2", "9488", "10.0.0.1", "38412", "1", ""),   // another port: another association
                NgapPage("10.0.0.9", "38412", "10.0.0.2", "9487", "", "7"),   // the AMF's second address: still A
            }),
            (std::vector<int>{0, 1, 0, 0, 2, 3, 0}));
}

TEST(EvidenceTest, PfcpSessionsJoinThroughTheFseidAndTheHeaderSeid) {
  auto pfcp = [](const char* src, const char* dst, std::vector<std::pair<std::string, std::string>> keys) {
    PageMeta m;
    m.entries = {{"proto", "pfcp"}, {"transport", "udp"}, {"src", src}, {"dst", dst}};
    m.entries.insert(m.entries.end(), keys.begin(), keys.end());
    return m;
  };
  EXPECT_EQ(UeGroups({
                // Establishment request: the SMF's F-SEID; header SEID 0 names nothing.
                pfcp("10.0.4.1", "10.0.4.2", {{"seid", "0x0000000000000000"}, {"fseid", "0x0000000000000001@10.0.4.1"}}),
                // Its response is addressed with the SMF's SEID, and names the UPF's.
                pfcp("10.0.4.2", "10.0.4.1", {{"seid", "0x0000000000000001"}, {"fseid", "0x00000000000000aa@10.0.4.2"}}),
                // A modification addressed with the UPF's SEID.
                pfcp("10.0.4.1", "10.0.4.2", {{"seid", "0x00000000000000aa"}}),
                // Another establishment: SEID 0 joins it to nothing.
                pfcp("10.0.4.1", "10.0.4.2", {{"seid", "0x0000000000000000"}, {"fseid", "0x0000000000000002@10.0.4.1"}}),
                // The UPF's SEID value at another UPF is another session.
                pfcp("10.0.4.1", "10.0.4.3", {{"seid", "0x00000000000000aa"}}),
            }),
            (std::vector<int>{0, 0, 0, 1, 2}));
}

}  // namespace
}  // namespace pkt2html::index
