// Grouping by evidence: items that share a key join one group, unless the
// join would give a group two different exclusive values (two SUPIs, two
// PDU session IDs), in which case those groups stay apart.
#ifndef PKT2HTML_INDEX_EVIDENCE_H_
#define PKT2HTML_INDEX_EVIDENCE_H_

#include <string>
#include <vector>

namespace pkt2html::index {

// One item's evidence: the keys it joins, strongest first, and the
// exclusive values it names itself (a group holds at most one).
struct Evidence {
  std::vector<std::string> keys;
  std::vector<std::string> exclusive;
};

// An item whose keys lay in groups holding different exclusive values.
struct Conflict {
  int item;
  std::vector<std::string> values;  // the values that disagreed, sorted
};

struct Grouping {
  // Per item, its group (0, 1, ... in order of each group's first item), or
  // -1 for an item with no keys.
  std::vector<int> group_of;
  int groups = 0;
  std::vector<Conflict> conflicts;
};

// Groups `items`, taken in order. An item joins every group one of its keys
// is in whose exclusive value agrees with the item's own (or, for an item
// naming none, with the first group's); its own new keys join it there.
// Groups that would disagree are left apart and the item is listed as a
// conflict. An item naming two exclusive values keeps the first.
Grouping GroupByEvidence(const std::vector<Evidence>& items);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_EVIDENCE_H_
