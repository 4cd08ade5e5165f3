// One page as the index files it: where it is, when it was written, and
// its metadata.
#ifndef PKT2HTML_INDEX_INDEXED_PAGE_H_
#define PKT2HTML_INDEX_INDEXED_PAGE_H_

#include <cstdint>
#include <string>

#include "index/page_meta.h"

namespace pkt2html::index {

struct IndexedPage {
  std::string file;            // relative to DIR, '/' separators
  std::int64_t time = 0;       // the metadata's time
  std::int64_t mtime_sec = 0;  // the file's modification time
  std::int64_t mtime_nsec = 0;
  PageMeta meta;
};

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_INDEXED_PAGE_H_
