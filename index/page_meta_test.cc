// The metadata reader on spelled-out heads: what it takes, what it refuses
// and why, and that it reads only as far as the block's end.
#include "index/page_meta.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace pkt2html::index {
namespace {

// Feeds the reader heads built from small string helpers, mostly straight through ParseHead and,
// for the growing reads, through ReadPageMeta on in-memory files. Entry writes one metadata line,
// Page wraps a body between the prelude and trailing markup, and Parse treats the result as a
// complete file. Neither helper escapes its values or works out the end count, so each test writes
// references and counts by hand and can get them wrong on purpose.
constexpr char kPrelude[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=US-ASCII\">\n";

std::string Entry(const std::string& key, const std::string& value) {
  return "<meta name=\"pkt2html." + key + "\" content=\"" + value + "\">\n";
}

// A page head: the first entry, `body`, then "<title>" and more.
std::string Page(const std::string& body, const std::string& version = "1") {
  return std::string(kPrelude) + "<meta name=\"pkt2html\" content=\"" + version + "\">\n" + body +
         "<title>t</title>\n<style>x</style>\n";
}

ReadResult Parse(const std::string& head) {
  bool more = false;
  ReadResult r = ParseHead(head, true, &more);
  // With the whole file given there is nothing left to ask for, so every case run through here
  // also checks that more stays false.
  EXPECT_FALSE(more);
  return r;
}

// The end entry says 4 because the repeated msg key counts twice and the end entry not at all.
const std::string kGoodBody = Entry("time", "1734250000") + Entry("iface", "N2") + Entry("msg", "NGAP A") +
                              Entry("msg", "NAS B") + Entry("end", "4");

TEST(PageMetaTest, ReadsTheEntriesInOrder) {
  ReadResult r = Parse(Page(kGoodBody));
  ASSERT_EQ(r.reason, SkipReason::kNone) << r.detail;
  std::vector<std::pair<std::string, std::string>> expected = {
      {"time", "1734250000"}, {"iface", "N2"}, {"msg", "NGAP A"}, {"msg", "NAS B"}};
  EXPECT_EQ(r.meta.entries, expected);
  // All keeps both values of the repeated key in file order, where First would give only "NGAP A".
  EXPECT_EQ(r.meta.All("msg"), (std::vector<std::string>{"NGAP A", "NAS B"}));
  EXPECT_EQ(r.meta.First("iface"), "N2");
  EXPECT_EQ(r.meta.First("absent"), "");
}

TEST(PageMetaTest, DecodesTheReferencesThePageWrites) {
  // The cases cover named, decimal and hexadecimal references, code points that turn into U+FFFD,
  // and malformed references that must come through unchanged.
  struct Case {
    const char* written;
    const char* decoded;
  } cases[] = {
      {"&lt;/head&gt;&lt;script&gt;", "</head><script>"},
      {"a&amp;b &quot;q&quot; &apos;", "a&b \"q\" '"},
      {"&#9;&#10;&#13;", "\t\n\r"},
      {"&#1488;&#x5D0;&#X5d0;", "\xD7\x90\xD7\x90\xD7\x90"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#0;&#xD800;&#x110000;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&nbsp; &#; &#x; &#12 &amp", "&nbsp; &#; &#x; &#12 &amp"},
      {"\xE2\x80\xAE" "rtl", "\xE2\x80\xAE" "rtl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeReferences(c.written), c.decoded) << c.written;
  }
  // The same decoding seen through the whole parser: the brackets written as references end up in
  // the value and do not disturb the scan.
  ReadResult r = Parse(Page(Entry("time", "1") + Entry("iface", "SBI") + Entry("title", "x &lt;b&gt; &#65;") +
                            Entry("end", "3")));
  ASSERT_EQ(r.reason, SkipReason::kNone) << r.detail;
  EXPECT_EQ(r.meta.First("title"), "x <b> A");
}

TEST(PageMetaTest, SkipsWhatIsNotAPageWithItsReason) {
  // A complete, valid block, so the cases that use it are refused for what comes before it and not
  // for the block.
  const std::string block = "<meta name=\"pkt2html\" content=\"1\">\n" + kGoodBody;
  // Cases that need a NUL pass an explicit length, because a string built from a bare literal
  // stops at the first one. The "not UTF-8" head is therefore three bytes long and is refused for
  // its 0xFF.
  struct Case {
    const char* name;
    std::string head;
    SkipReason reason;
  } cases[] = {
      {"empty", "", SkipReason::kEmpty},
      {"other html", "<!DOCTYPE html><html><head><title>notes</title></head><body>x</body></html>",
       SkipReason::kNotAPage},
      {"plain text", "hello\n", SkipReason::kNotAPage},
      {"metadata after the title", "<html><head><title>t</title>" + block, SkipReason::kNotAPage},
      {"binary", std::string("\x7F" "ELF\x02\x01\x01\x00\x00", 9), SkipReason::kBinary},
      {"NUL in the prelude", std::string("<html>\0<head>", 13) + block, SkipReason::kBinary},
      {"not UTF-8", "\xFF\xFE<\x00h\x00", SkipReason::kBinary},
      {"version 2", Page(kGoodBody, "2"), SkipReason::kUnknownVersion},
      {"version empty", Page(kGoodBody, ""), SkipReason::kUnknownVersion},
      {"ends inside the block", std::string(kPrelude) + "<meta name=\"pkt2html\" content=\"1\">\n" + Entry("time", "1"),
       SkipReason::kTruncated},
      {"ends inside an entry", std::string(kPrelude) + "<meta name=\"pkt2html\" content=\"1\">\n<meta name=\"pkt2html.time\" cont",
       SkipReason::kTruncated},
      {"count too small", Page(Entry("time", "1") + Entry("iface", "N2") + Entry("end", "1")), SkipReason::kTruncated},
      {"count too large", Page(Entry("time", "1") + Entry("iface", "N2") + Entry("end", "3")), SkipReason::kTruncated},
      {"count not a number", Page(Entry("time", "1") + Entry("iface", "N2") + Entry("end", "2x")), SkipReason::kTruncated},
      {"no end entry", Page(Entry("time", "1") + Entry("iface", "N2")), SkipReason::kTruncated},
      {"no time", Page(Entry("iface", "N2") + Entry("end", "1")), SkipReason::kBadMetadata},
      {"an entry without a key", Page(Entry("time", "1") + Entry("", "x") + Entry("end", "2")), SkipReason::kBadMetadata},
      {"time not decimal", Page(Entry("time", "12a") + Entry("iface", "N2") + Entry("end", "2")), SkipReason::kBadMetadata},
      {"no iface: a capture pkt2html did not name", Page(Entry("time", "-5") + Entry("end", "1")), SkipReason::kNone},
      {"single quotes", Page(Entry("time", "1") + "<meta name='pkt2html.title' content='a\"b'>\n" + Entry("end", "2")),
       SkipReason::kNone},
  };
  for (const Case& c : cases) {
    ReadResult r = Parse(c.head);
    // Comparing names instead of enumerators makes a failure print the reason as a word.
    EXPECT_EQ(SkipReasonName(r.reason), std::string(SkipReasonName(c.reason))) << c.name << ": " << r.detail;
  }
}

TEST(PageMetaTest, AsksForMoreWhileTheBlockIsOpenAndTheFileGoesOn) {
  std::string page = Page(kGoodBody);
  // The cut falls inside the quoted name of the first msg entry, so the scanner finds no closing
  // quote and reports an incomplete tag.
  std::size_t cut = page.find("pkt2html.msg");
  bool more = false;
  ParseHead(std::string_view(page).substr(0, cut), false, &more);
  EXPECT_TRUE(more);
  // at_end is still false, but the end entry is now in the head, so the answer is final. more was
  // true from the first call, so this also checks that ParseHead resets it.
  ReadResult r = ParseHead(page, false, &more);
  EXPECT_FALSE(more);
  EXPECT_EQ(r.reason, SkipReason::kNone) << r.detail;
}

// A file holding `content`, as a descriptor.
int FileWith(const std::string& content) {
  // The write leaves the descriptor's offset at the end of the content. No rewind is needed
  // because ReadPageMeta reads with pread. The caller closes the descriptor.
  int fd = ::memfd_create("page", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  return fd;
}

TEST(PageMetaTest, ReadsFromAFileUpToTheBlockOnly) {
  // A long block, past the first read, then bytes a reader of the whole file
  // would call binary.
  std::string body = Entry("time", "7") + Entry("iface", "N4");
  // Each entry is 58 bytes, so 600 of them take 34800 bytes. That is more than 32 KiB, and the
  // reader has to grow to its last step of 64 KiB.
  for (int i = 0; i < 600; ++i) body += Entry("teid", "0x" + std::to_string(10000000 + i) + "@10.0.0.1");
  // 602 is the 600 teid entries plus time and iface.
  body += Entry("end", "602");
  // The last read takes in some of these NUL bytes along with the block, so the test fails if the
  // check for binary content looks past the end entry.
  std::string page = Page(body) + std::string(200000, '\0');
  int fd = FileWith(page);
  ReadResult r = ReadPageMeta(fd);
  ::close(fd);
  ASSERT_EQ(r.reason, SkipReason::kNone) << r.detail;
  EXPECT_EQ(r.meta.All("teid").size(), 600u);
  EXPECT_EQ(r.meta.All("teid").back(), "0x10000599@10.0.0.1");
}

TEST(PageMetaTest, ABlockReachingPast64KiBIsTooLarge) {
  std::string body = Entry("time", "7") + Entry("iface", "N4");
  while (body.size() < kMetaLimit) body += Entry("msg", std::string(100, 'm'));
  std::string page = Page(body + Entry("end", "1"));  // the count does not matter: never reached
  int fd = FileWith(page);
  ReadResult r = ReadPageMeta(fd);
  ::close(fd);
  EXPECT_EQ(SkipReasonName(r.reason), std::string("too-large")) << r.detail;

  // The same block cut short of 64 KiB by the file's end is truncated.
  fd = FileWith(Page(body).substr(0, 30000));
  r = ReadPageMeta(fd);
  ::close(fd);
  EXPECT_EQ(SkipReasonName(r.reason), std::string("truncated")) << r.detail;
}

TEST(PageMetaTest, ReasonNamesRoundTrip) {
  // The names are spelled out instead of taken from SkipReasonName, so a changed string fails
  // here.
  for (const char* name : {"unreadable", "not-regular", "empty", "binary", "not-a-page", "unknown-version",
                           "truncated", "too-large", "bad-metadata"}) {
    EXPECT_EQ(SkipReasonName(SkipReasonFromName(name)), std::string(name));
  }
  // An unknown name maps to kNone, the same value that stands for a page read without trouble, so
  // callers cannot tell the two apart by the result alone.
  EXPECT_EQ(SkipReasonFromName("later-reason"), SkipReason::kNone);
}

}  // namespace
}  // namespace pkt2html::index
