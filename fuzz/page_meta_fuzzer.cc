// Feeds arbitrary bytes to the page metadata reader, as the head of a file,
// and checks its contract: it always ends, with the entries or one of the
// documented reasons; with the whole file it never asks for more; a page's
// entries have keys and UTF-8 values without NUL; and the head cut anywhere
// before its end either asks for more or gives a reason of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "index/page_meta.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
    if (n == 9 || i + n >= s.size() + (n == 0)) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pkt2html::index::ParseHead;
  using pkt2html::index::SkipReason;
  std::string_view head(reinterpret_cast<const char*>(data), size);
  if (head.size() > pkt2html::index::kMetaLimit) head = head.substr(0, pkt2html::index::kMetaLimit);
  bool more = true;
  pkt2html::index::ReadResult whole = ParseHead(head, true, &more);
  Check(!more, "the whole file never asks for more");
  Check(whole.reason == SkipReason::kNone || !whole.detail.empty(), "a skip says why");
  if (whole.reason == SkipReason::kNone) {
    for (const auto& [key, value] : whole.meta.entries) {
      Check(!key.empty() && key != "end", "an entry has a key of its own");
      Check(value.find('\0') == std::string::npos, "no NUL in a value");
      if (IsUtf8(head)) Check(IsUtf8(value), "a value of a UTF-8 head is UTF-8");
    }
  }
  // The same bytes as the start of a longer file: a cut head is never taken
  // for a page it is not.
  pkt2html::index::ReadResult part = ParseHead(head.substr(0, head.size() / 2), false, &more);
  Check(more || part.reason != SkipReason::kNone || whole.reason == SkipReason::kNone,
        "half a non-page is no page");
  return 0;
}
