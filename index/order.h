// The index's time order: capture time, then the order pages were written,
// then each flow's own transport sequence (docs/index-format.md, Order).
#ifndef PKT2HTML_INDEX_ORDER_H_
#define PKT2HTML_INDEX_ORDER_H_

#include <string>
#include <string_view>
#include <vector>

#include "index/indexed_page.h"

namespace pkt2html::index {

// Whether a sorts before b with digit runs compared as numbers
// ("p9.html" before "p10.html"); equal runs fall back to bytes.
bool NaturalLess(std::string_view a, std::string_view b);

// The sequence number the order uses for a page and its kind ("tcp",
// "sctp", "pfcp"), or an empty kind when it has none.
struct Sequence {
  std::string kind;
  std::string flow;  // the direction of the connection it counts in
  std::uint32_t value = 0;
};
Sequence SequenceOf(const PageMeta& meta);

// The pages' indices in the index's order.
std::vector<int> TimeOrder(const std::vector<IndexedPage>& pages);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_ORDER_H_
