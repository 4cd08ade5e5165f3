// The index's order: time, then when the page was written, then the file
// name in natural order; within a second, each flow's own sequence.
#include "index/order.h"

#include <gtest/gtest.h>

namespace pkt2html::index {
namespace {

IndexedPage At(const char* file, std::int64_t time, std::int64_t mtime_nsec,
               std::vector<std::pair<std::string, std::string>> meta = {}) {
  IndexedPage p;
  p.file = file;
  p.time = time;
  p.mtime_sec = 1000;
  p.mtime_nsec = mtime_nsec;
  p.meta.entries = std::move(meta);
  return p;
}

std::vector<std::string> Files(const std::vector<IndexedPage>& pages) {
  std::vector<std::string> files;
  for (int i : TimeOrder(pages)) files.push_back(pages[i].file);
  return files;
}

TEST(OrderTest, NaturalOrderComparesDigitRunsAsNumbers) {
  EXPECT_TRUE(NaturalLess("p9.html", "p10.html"));
  EXPECT_FALSE(NaturalLess("p10.html", "p9.html"));
  EXPECT_TRUE(NaturalLess("a/p2.html", "b/p1.html"));
  EXPECT_TRUE(NaturalLess("p007.html", "p8.html"));
  EXPECT_TRUE(NaturalLess("p7.html", "p07.html") != NaturalLess("p07.html", "p7.html"));  // total
  EXPECT_FALSE(NaturalLess("x.html", "x.html"));
}

TEST(OrderTest, TimeThenWrittenThenName) {
  EXPECT_EQ(Files({At("c.html", 5, 0), At("b.html", 4, 900), At("a.html", 4, 100), At("p10.html", 6, 7),
                   At("p9.html", 6, 7)}),
            (std::vector<std::string>{"a.html", "b.html", "c.html", "p9.html", "p10.html"}));
}

std::vector<std::pair<std::string, std::string>> Tcp(const char* src, const char* seq) {
  return {{"transport", "tcp"}, {"src", src}, {"sport", "5000"}, {"dst", "10.0.0.9"}, {"dport", "80"},
          {"tcp_seq", seq}};
}

TEST(OrderTest, OneFlowsPagesTakeTheirPlacesInSequenceOrder) {
  // Written out of order within one second: s3 first. The other flow's page
  // keeps its place between them.
  EXPECT_EQ(Files({At("s3.html", 10, 1, Tcp("10.0.0.1", "3000")), At("x.html", 10, 2, Tcp("10.0.0.2", "1")),
                   At("s1.html", 10, 3, Tcp("10.0.0.1", "1000")), At("s2.html", 10, 4, Tcp("10.0.0.1", "2000")),
                   At("later.html", 11, 0, Tcp("10.0.0.1", "500"))}),
            (std::vector<std::string>{"s1.html", "x.html", "s2.html", "s3.html", "later.html"}));
}

TEST(OrderTest, SequenceNumbersWrap) {
  EXPECT_EQ(Files({At("after.html", 10, 1, Tcp("10.0.0.1", "16")), At("before.html", 10, 2, Tcp("10.0.0.1", "4294967280"))}),
            (std::vector<std::string>{"before.html", "after.html"}));
}

TEST(OrderTest, PfcpRequestsAndResponsesCountApart) {
  auto pfcp = [](const char* msg, const char* seq) {
    return std::vector<std::pair<std::string, std::string>>{
        {"proto", "pfcp"}, {"transport", "udp"}, {"src", "10.0.4.1"}, {"sport", "8805"},
        {"dst", "10.0.4.2"}, {"dport", "8805"}, {"msg", msg}, {"pfcp_seq", seq}};
  };
  // 24-bit numbers wrap at 16777216; a response from this side (to the
  // peer's request 5) does not move among this side's requests.
  EXPECT_EQ(Files({At("r2.html", 1, 1, pfcp("PFCP Session Modification Request", "1")),
                   At("resp.html", 1, 2, pfcp("PFCP Session Report Response", "5")),
                   At("r1.html", 1, 3, pfcp("PFCP Session Establishment Request", "16777215"))}),
            (std::vector<std::string>{"r1.html", "resp.html", "r2.html"}));
}

}  // namespace
}  // namespace pkt2html::index
