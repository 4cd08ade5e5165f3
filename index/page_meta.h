// Reading a page's metadata block (docs/page-metadata.md) from the head of
// its file: the entries, or the reason the file is not a page we can file.
#ifndef PKT2HTML_INDEX_PAGE_META_H_
#define PKT2HTML_INDEX_PAGE_META_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pkt2html::index {

// The block's entries, in file order, keys without the "pkt2html." prefix
// and values with their character references decoded (UTF-8).
struct PageMeta {
  std::vector<std::pair<std::string, std::string>> entries;

  // The first value of `key`, or an empty string; valid while the entries
  // are unchanged.
  const std::string& First(std::string_view key) const;
  bool Has(std::string_view key) const;
  std::vector<std::string> All(std::string_view key) const;
};

// Why a file is not filed; the names are index.json's "reason" strings.
enum class SkipReason {
  kNone,
  kUnreadable,
  kNotRegular,
  kEmpty,
  kBinary,
  kNotAPage,
  kUnknownVersion,
  kTruncated,
  kTooLarge,
  kBadMetadata,
};
const char* SkipReasonName(SkipReason reason);
// The reason a name stands for, kNone for an unknown name.
SkipReason SkipReasonFromName(std::string_view name);

// What reading one file gave: the metadata (reason kNone) or why not, with a
// sentence for index.json's "detail".
struct ReadResult {
  SkipReason reason = SkipReason::kNone;
  std::string detail;
  PageMeta meta;
};

// How far into a file the block may reach.
inline constexpr std::size_t kMetaLimit = 64 * 1024;

// Parses the start of a file, `head` (its first bytes, at most kMetaLimit of
// them), `at_end` telling whether head is the whole file. Returns kNone
// with the entries; kTruncated when the file ends inside the block or the
// count differs; kTooLarge when the head is kMetaLimit bytes without the
// end entry; the other reasons as docs/index-format.md lists them.
// `more` is set when head ends inside the block before the limit and the
// file goes on: the caller reads more and asks again.
ReadResult ParseHead(std::string_view head, bool at_end, bool* more);

// Decodes the character references the page writes: the five named ones,
// decimal and hexadecimal numeric ones (an invalid code point gives U+FFFD);
// anything else after '&' is literal.
std::string DecodeReferences(std::string_view text);

// Reads `path`'s head (through the open descriptor `fd`, positioned at 0)
// in growing steps, never past the block's end or kMetaLimit, and parses it.
ReadResult ReadPageMeta(int fd);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_PAGE_META_H_
