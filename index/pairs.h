// Requests and their responses: HTTP/2 by connection and stream, PFCP by
// direction, message type and sequence number, NGAP by procedure, NG
// association and UE NGAP IDs.
#ifndef PKT2HTML_INDEX_PAIRS_H_
#define PKT2HTML_INDEX_PAIRS_H_

#include <string>
#include <vector>

#include "index/page_meta.h"

namespace pkt2html::index {

enum class Role { kNone, kRequest, kResponse };
const char* RoleName(Role role);  // "request", "response", or null's ""

Role RoleOf(const PageMeta& meta);

// For pages given in the index's order: per page, the position of its
// partner, or -1.
std::vector<int> PairPages(const std::vector<const PageMeta*>& pages);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_PAIRS_H_
