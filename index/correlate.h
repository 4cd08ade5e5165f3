// A page's correlation keys: those its metadata names, those read from its
// HTTP/2 paths, and the evidence they give for UE and PDU-session groups
// (docs/index-format.md, Grouping).
#ifndef PKT2HTML_INDEX_CORRELATE_H_
#define PKT2HTML_INDEX_CORRELATE_H_

#include <map>
#include <string>
#include <vector>

#include "index/evidence.h"
#include "index/page_meta.h"

namespace pkt2html::index {

// The page's keys under the metadata's names (values sorted, unique), with
// `assoc` for NGAP IDs and identifiers read from `path` and `location`.
using KeySet = std::map<std::string, std::vector<std::string>>;
KeySet KeysOf(const PageMeta& meta);

// The NG association of an NGAP page: its SCTP endpoints, lower first
// ("10.0.0.1:38412-10.0.0.2:9487"); empty without addresses.
std::string AssociationOf(const PageMeta& meta);
// An HTTP/2 connection the same way, for TCP.
std::string ConnectionOf(const PageMeta& meta);

// The identifiers a `:path` or `location` value names: SUPI or SUCI
// segments, sm-contexts/REF, ue-authentications/ID. Adds them to `keys`.
void AddPathIdentifiers(const std::string& path, KeySet* keys);

// Evidence for the UE layer: nodes and the SUPI as exclusive value.
// *significant is set when a node other than an HTTP/2 stream is present.
Evidence UeEvidence(const PageMeta& meta, const KeySet& keys, bool* significant);
// Evidence for the session layer inside UE group `ue`: nodes scoped by it,
// the PDU session ID as exclusive value.
Evidence SessionEvidence(const PageMeta& meta, const KeySet& keys, const std::string& ue, bool* significant);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_CORRELATE_H_
