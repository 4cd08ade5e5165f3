// Normalising the metadata's keys into graph nodes: IDs scoped by their
// association or connection, SEIDs by the address that owns them, TEIDs by
// their tunnel end's address.
#include "index/correlate.h"

#include <algorithm>

#include "index/ngap_side.h"

namespace pkt2html::index {
namespace {

std::string Endpoint(const std::string& addr, const std::string& port) {
  if (addr.find(':') != std::string::npos) return "[" + addr + "]:" + port;
  return addr + ":" + port;
}

std::string EndpointPair(const PageMeta& meta) {
  std::string src = meta.First("src"), dst = meta.First("dst");
  if (src.empty() || dst.empty()) return {};
  std::string a = Endpoint(src, meta.First("sport")), b = Endpoint(dst, meta.First("dport"));
  return a < b ? a + "-" + b : b + "-" + a;
}

// A tunnel or SEID value that names nothing: zero, or chosen by the UPF.
bool IsNullEnd(const std::string& v) {
  std::size_t at = v.find('@');
  std::string id = v.substr(0, at);
  if (at != std::string::npos && v.substr(at + 1) == "choose") return true;
  return id.empty() || id.find_first_not_of("0x") == std::string::npos;
}

void Add(std::vector<std::string>& nodes, std::string node) {
  if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(std::move(node));
}

const std::vector<std::string>& Get(const KeySet& keys, const std::string& name) {
  static const std::vector<std::string> kNone;
  auto it = keys.find(name);
  return it == keys.end() ? kNone : it->second;
}

// Nodes both layers use, prefixed with `scope`: the SM context, PFCP
// sessions, tunnels, the UE address.
void AddSharedNodes(const PageMeta& meta, const KeySet& keys, const std::string& scope,
                    std::vector<std::string>* nodes) {
  for (const auto& v : Get(keys, "sm_context_ref")) Add(*nodes, scope + "smref:" + v);
  for (const auto& v : Get(keys, "fseid")) {
    if (!IsNullEnd(v)) Add(*nodes, scope + "seid:" + v);
  }
  // The header SEID is the receiver's: it names the session at dst.
  std::string dst = meta.First("dst");
  for (const auto& v : Get(keys, "seid")) {
    if (!IsNullEnd(v) && !dst.empty()) Add(*nodes, scope + "seid:" + v + "@" + dst);
  }
  for (const char* k : {"ul_teid", "dl_teid", "f_teid", "ohc_teid"}) {
    for (const auto& v : Get(keys, k)) {
      if (!IsNullEnd(v)) Add(*nodes, scope + "teid:" + v);
    }
  }
  for (const auto& v : Get(keys, "ue_ip")) Add(*nodes, scope + "ueip:" + v);
}

// The HTTP/2 stream node, for a page that carries exactly one stream
// besides stream 0, the connection's own (SETTINGS, WINDOW_UPDATE).
std::string StreamNode(const PageMeta& meta) {
  std::vector<std::string> streams = meta.All("stream");
  std::erase(streams, "0");
  std::sort(streams.begin(), streams.end());
  streams.erase(std::unique(streams.begin(), streams.end()), streams.end());
  std::string conn = ConnectionOf(meta);
  if (streams.size() != 1 || conn.empty()) return {};
  return "h2:" + conn + "#" + streams.front();
}

}  // namespace

std::string AssociationOf(const PageMeta& meta) {
  if (meta.First("transport") != "sctp") return {};
  // The NG-RAN node's endpoint and the AMF's port: an AMF may answer from
  // another of its addresses (SCTP multi-homing), its port stays.
  int amf = NgapAmfSide(meta);
  if (amf == 0) return EndpointPair(meta);
  bool dst_is_amf = amf > 0;
  std::string ran = Endpoint(meta.First(dst_is_amf ? "src" : "dst"), meta.First(dst_is_amf ? "sport" : "dport"));
  if (ran.empty() || ran[0] == ':') return {};
  return ran + "-AMF:" + meta.First(dst_is_amf ? "dport" : "sport");
}

std::string ConnectionOf(const PageMeta& meta) {
  return meta.First("transport") == "tcp" ? EndpointPair(meta) : std::string();
}

KeySet KeysOf(const PageMeta& meta) {
  // Sorted, for the binary search below.
  static constexpr std::string_view kNames[] = {
      "amf_ue_ngap_id", "auth_ctx_id", "dl_teid", "dnn", "f_teid", "fseid", "guti", "nf_instance_id",
      "ohc_teid", "pdu_session_id", "ran_ue_ngap_id", "s_tmsi", "seid", "sm_context_ref", "snssai", "suci",
      "supi", "ue_ip", "ul_teid"};
  KeySet keys;
  bool ngap_ids = false;
  for (const auto& [key, value] : meta.entries) {
    if (value.empty()) continue;
    if (!std::binary_search(std::begin(kNames), std::end(kNames), std::string_view(key))) continue;
    keys[key].push_back(value);
    ngap_ids = ngap_ids || key == "ran_ue_ngap_id" || key == "amf_ue_ngap_id";
  }
  if (ngap_ids) {
    std::string assoc = AssociationOf(meta);
    if (!assoc.empty()) keys["assoc"].push_back(assoc);
  }
  for (auto& [name, values] : keys) {
    if (values.size() < 2) continue;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
  }
  return keys;
}

Evidence UeEvidence(const PageMeta& meta, const KeySet& keys, bool* significant) {
  Evidence e;
  for (const auto& v : Get(keys, "supi")) {
    Add(e.keys, "supi:" + v);
    e.exclusive.push_back(v);
  }
  for (const auto& v : Get(keys, "suci")) Add(e.keys, "suci:" + v);
  for (const auto& v : Get(keys, "guti")) Add(e.keys, "guti:" + v);
  for (const auto& v : Get(keys, "s_tmsi")) Add(e.keys, "stmsi:" + v);
  // UE NGAP IDs name one UE only where the page names one pair; a list of
  // them (an NG Reset) joins nothing.
  const auto& ran = Get(keys, "ran_ue_ngap_id");
  const auto& amf = Get(keys, "amf_ue_ngap_id");
  const auto& assocs = Get(keys, "assoc");
  const std::string assoc = assocs.empty() ? std::string() : assocs.front();
  if (!assoc.empty() && ran.size() <= 1 && amf.size() <= 1) {
    for (const auto& v : amf) Add(e.keys, "ngap-amf:" + assoc + ":" + v);
    for (const auto& v : ran) Add(e.keys, "ngap-ran:" + assoc + ":" + v);
  }
  // An authentication context is the UE's, not a session's.
  for (const auto& v : Get(keys, "auth_ctx_id")) Add(e.keys, "authctx:" + v);
  AddSharedNodes(meta, keys, "", &e.keys);
  *significant = !e.keys.empty();
  if (std::string s = StreamNode(meta); !s.empty()) Add(e.keys, s);
  return e;
}

Evidence SessionEvidence(const PageMeta& meta, const KeySet& keys, const std::string& ue, bool* significant) {
  Evidence e;
  std::string scope = ue + "|";
  for (const auto& v : Get(keys, "pdu_session_id")) {
    Add(e.keys, scope + "psi:" + v);
    e.exclusive.push_back(v);
  }
  AddSharedNodes(meta, keys, scope, &e.keys);
  *significant = !e.keys.empty();
  if (std::string s = StreamNode(meta); !s.empty()) Add(e.keys, scope + s);
  return e;
}

}  // namespace pkt2html::index
