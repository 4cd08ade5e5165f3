// A page's correlation keys, as its metadata names them, and the evidence
// they give for UE and PDU-session groups (docs/index-format.md, Grouping).
#ifndef PKT2HTML_INDEX_CORRELATE_H_
#define PKT2HTML_INDEX_CORRELATE_H_

#include <map>
#include <string>
#include <vector>

#include "index/evidence.h"
#include "index/page_meta.h"

namespace pkt2html::index {

// The page's keys under the metadata's names (values sorted, unique), with
// `assoc` for NGAP IDs.
using KeySet = std::map<std::string, std::vector<std::string>>;
KeySet KeysOf(const PageMeta& meta);

// The NG association of an NGAP page: the NG-RAN node's SCTP endpoint and
// the AMF's port ("10.0.0.2:9487-AMF:38412"), the AMF's address left out
// since a multi-homed AMF sends from more than one; where the page does not
// say which end is the AMF, both endpoints, lower first
// ("10.0.0.1:38412-10.0.0.2:9487"); empty without addresses.
std::string AssociationOf(const PageMeta& meta);
// An HTTP/2 connection the same way, for TCP.
std::string ConnectionOf(const PageMeta& meta);

// Evidence for the UE layer: nodes and the SUPI as exclusive value.
// *significant is set when a node other than an HTTP/2 stream is present.
Evidence UeEvidence(const PageMeta& meta, const KeySet& keys, bool* significant);
// Evidence for the session layer inside UE group `ue`: nodes scoped by it,
// the PDU session ID as exclusive value.
Evidence SessionEvidence(const PageMeta& meta, const KeySet& keys, const std::string& ue, bool* significant);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_CORRELATE_H_
