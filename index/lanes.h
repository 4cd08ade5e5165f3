// The ladder's lanes: one per address, named from the traffic (NGAP port
// 38412 is the AMF, the sender of a PFCP Session Establishment Request the
// SMF, an SBI server by its path's service prefix), or by a names file.
#ifndef PKT2HTML_INDEX_LANES_H_
#define PKT2HTML_INDEX_LANES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "index/page_meta.h"

namespace pkt2html::index {

struct Lane {
  std::string address;
  std::vector<std::string> roles;  // in order first seen
  std::string name;                // what the ladder shows
  std::string from;                // "names", "traffic" or "address"
};

// The lane's roles joined by "/" ("AMF/SMF"), or empty.
std::string RoleName(const Lane& lane);

// The names file's entries, address (normalised) -> name, and the lines it
// could not take, as warnings ("names.txt:3: not ADDRESS=NAME").
struct NamesFile {
  std::map<std::string, std::string> names;
  std::vector<std::string> warnings;
};
NamesFile ParseNamesFile(std::string_view text, const std::string& label);

// The address in the metadata's form (dotted IPv4, RFC 5952 IPv6), or empty.
std::string NormaliseAddress(const std::string& text);

// The role an SBI path's service prefix names ("/nausf-auth/v1/..." ->
// "AUSF"), or empty.
std::string ServiceRole(std::string_view path);

struct Lanes {
  std::vector<Lane> lanes;                // in ladder order
  std::map<std::string, int> lane_of;     // address -> index
};
// The lanes of the pages, given in the index's order.
Lanes BuildLanes(const std::vector<const PageMeta*>& pages, const NamesFile& names);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_LANES_H_
