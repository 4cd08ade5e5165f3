// Turning the pages read from a directory into index.json's text: order,
// groups, pairs, lanes and failures (docs/index-format.md).
#ifndef PKT2HTML_INDEX_BUILD_INDEX_H_
#define PKT2HTML_INDEX_BUILD_INDEX_H_

#include <string>
#include <vector>

#include "index/indexed_page.h"
#include "index/lanes.h"
#include "index/page_meta.h"

namespace pkt2html::index {

struct SkippedFile {
  std::string file;
  SkipReason reason = SkipReason::kNone;
  std::string detail;
};

struct IndexInput {
  std::vector<IndexedPage> pages;   // any order
  std::vector<SkippedFile> skipped; // any order; written sorted by file
  NamesFile names;
};

// index.json's text, ASCII, without a trailing newline.
std::string BuildIndexJson(const IndexInput& input);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_BUILD_INDEX_H_
