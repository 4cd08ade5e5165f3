/*
 * Checks the repair in memory, at the edges of each UTF-8 sequence length, and then on files,
 * where a repair must leave its mark and a valid file or a link must stay as it was.
 */
#include "pipeline/utf8_repair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(Utf8RepairTest, WellFormedTextIsCopiedAsItIs) {
  for (const std::string& text : std::vector<std::string>{
           "",
           "plain <pdml> text\n",
           std::string("nul \0 inside", 12),
           "\x7F",                      // U+007F, the last one-byte form
           "\xC2\x80",                  // U+0080
           "\xDF\xBF",                  // U+07FF
           "\xE0\xA0\x80",              // U+0800
           "\xE2\x80\xAE",              // U+202E
           "\xED\x9F\xBF",              // U+D7FF, just below the surrogates
           "\xEE\x80\x80",              // U+E000, just above them
           "\xEF\xBF\xBD",              // U+FFFD itself
           "\xEF\xBF\xBF",              // U+FFFF
           "\xF0\x90\x80\x80",          // U+10000
           "\xF4\x8F\xBF\xBF",          // U+10FFFF
           "gNB-\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xA1",
       }) {
    // Text already in the output shows that RepairUtf8 appends rather than overwrites.
    std::string out = "kept:";
    EXPECT_EQ(RepairUtf8(text, &out), 0u) << text;
    EXPECT_EQ(out, "kept:" + text);
  }
}

// After a bad byte the scan resumes at the very next byte, not after the length its lead
// announced. In E2 80 'a' the third byte is no continuation, so E2 is replaced, then 80, which
// starts nothing, and 'a' is kept: two replacements. In E2 E2 80 AE only the first E2 is replaced,
// as the second starts a whole sequence.
TEST(Utf8RepairTest, EachBadByteBecomesOneReplacementCharacter) {
  const std::string r = kFffd;
  struct Case {
    std::string text, repaired;
    std::size_t replaced;
  };
  for (const Case& c : std::vector<Case>{
           {"gNB\xFFpkt2html", "gNB" + r + "pkt2html", 1},
           {"\xFE", r, 1},
           {"\x80", r, 1},                              // a continuation alone
           {"\xC0\x80", r + r, 2},                      // overlong NUL
           {"\xC1\xBF", r + r, 2},                      // overlong U+007F
           {"\xE0\x80\x80", r + r + r, 3},              // overlong three-byte form
           {"\xED\xA0\x80", r + r + r, 3},              // a surrogate, U+D800
           {"\xF0\x80\x80\x80", r + r + r + r, 4},      // overlong four-byte form
           {"\xF4\x90\x80\x80", r + r + r + r, 4},      // U+110000
           {"\xF5\x80\x80\x80", r + r + r + r, 4},
           {"\xE2\x80", r + r, 2},                      // cut at the end
           {"\xE2\x80" "a", r + r + "a", 2},            // cut before ASCII
           {"\xE2\xE2\x80\xAE", r + "\xE2\x80\xAE", 1},  // a lead, then a whole sequence
           {"\xC3" "\xC3\xA9", r + "\xC3\xA9", 1},
           {"a\xFF" "b\xFF" "c", "a" + r + "b" + r + "c", 2},
       }) {
    std::string out;
    // The input is not valid UTF-8, so a failure message prints it with its odd bytes escaped.
    EXPECT_EQ(RepairUtf8(c.text, &out), c.replaced) << testing::PrintToString(c.text);
    EXPECT_EQ(out, c.repaired) << testing::PrintToString(c.text);
  }
}

// Binary mode here and in Put keeps the bytes exactly as given, which the comparisons rely on.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

TEST(Utf8RepairTest, FileWithABadByteIsRewrittenAndMarked) {
  testing_support::TempDir dir;
  const std::string path = dir.Join("cap.pdml");
  Put(path, "<pdml>\n<field show=\"gNB\xFFx\"/>\n</pdml>\n");
  ASSERT_TRUE(RepairPdmlFile(path).ok());
  // The instruction gets a line of its own because the input ends in a newline; the repair puts
  // none before it.
  EXPECT_EQ(Contents(path),
            "<pdml>\n<field show=\"gNB\xEF\xBF\xBDx\"/>\n</pdml>\n"
            "<?pkt2html-utf8-repair replaced=\"1\"?>\n");
}

TEST(Utf8RepairTest, ValidFileIsNotWritten) {
  testing_support::TempDir dir;
  const std::string path = dir.Join("cap.pdml");
  Put(path, "<pdml>\xE2\x80\xAE</pdml>\n");
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ::usleep(20000);
  // The pause above lets the clock move on, so a write here would show as a later modification
  // time. Opening the file for reading and writing does not change that time by itself.
  ASSERT_TRUE(RepairPdmlFile(path).ok());
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(Contents(path), "<pdml>\xE2\x80\xAE</pdml>\n");
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST(Utf8RepairTest, LinkIsNotFollowed) {
  testing_support::TempDir dir;
  const std::string target = dir.Join("target"), link = dir.Join("cap.pdml");
  // The target holds a bad byte on purpose: had the link been followed, the file would have been
  // rewritten with U+FFFD and the instruction.
  Put(target, "\xFF");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const Status s = RepairPdmlFile(link);
  // O_NOFOLLOW makes the open itself fail with ELOOP, so nothing is read or written.
  EXPECT_EQ(s.message(), "open " + link + ": too many levels of symbolic links");
  EXPECT_EQ(Contents(target), "\xFF");
}

}  // namespace
}  // namespace pkt2html
