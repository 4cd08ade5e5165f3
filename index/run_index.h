// One run of pkt2html-index: read DIR's pages (through the cache), build
// the index, write index.json and index.html, save the cache.
#ifndef PKT2HTML_INDEX_RUN_INDEX_H_
#define PKT2HTML_INDEX_RUN_INDEX_H_

#include <string>
#include <vector>

#include "index/options.h"
#include "util/status.h"

namespace pkt2html::index {

struct RunReport {
  int pages = 0;       // indexed
  int from_cache = 0;  // of the files looked at, how many the cache gave
  int read = 0;        // how many were read
  int skipped = 0;
  std::string cache_note;
  std::vector<std::string> warnings;  // lines for standard error; the run still succeeds
};

// The index page: the shell's halves around the HTML-escaped JSON.
std::string IndexPage(const std::string& json);

// Fails with "open DIR: ..." / "read DIR: ..." when DIR cannot be read, and
// with "create|write|sync|rename DIR/index.json: ..." when the index cannot
// be written; an earlier index is then left as it was.
Status RunIndex(const Options& options, RunReport* report);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_RUN_INDEX_H_
