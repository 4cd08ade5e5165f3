// Each response takes the latest earlier request still unpaired under its
// key, so that a reused stream, sequence number or procedure pairs with the
// nearest request rather than the first.
#include "index/pairs.h"

#include <map>

#include "index/correlate.h"

namespace pkt2html::index {
namespace {

// Matches response pages to request pages in one forward pass. PairPages builds a text key from
// the protocol and the fields that a request shares with its answer; a request is filed under its
// key, and a response looks the key up and removes the request it takes. Small parsers cut the
// metadata entries into key parts, and RoleOf uses some of them to classify a single page without
// looking for a partner. Pages must come oldest first, since a response sees just the requests
// already filed.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string StreamOf(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

// NGAP: "CODE NAME KIND" of the first PDU.
struct Procedure {
  std::string code, kind;
};
// Cuts at the first and the last space: "14 InitialContextSetup initiatingMessage" gives code "14"
// and kind "initiatingMessage". Without a space both fields stay empty, and PairPages skips the
// page.
Procedure ProcedureOf(const PageMeta& meta) {
  std::string p = meta.First("procedure");
  std::size_t a = p.find(' '), b = p.rfind(' ');
  if (a == std::string::npos) return {};
  return {p.substr(0, a), p.substr(b + 1)};
}

// PFCP: the message type without its Request/Response word.
std::string PfcpType(const PageMeta& meta, bool* request) {
  std::string msg = meta.First("msg");
  if (msg.compare(0, 5, "PFCP ") == 0) msg = msg.substr(5);
  if (EndsWith(msg, " Request")) {
    *request = true;
    // The 8 characters of " Request" go, so "Heartbeat Request" leaves "Heartbeat", the same text
    // its response yields; both sides then build one key.
    return msg.substr(0, msg.size() - 8);
  }
  if (EndsWith(msg, " Response")) {
    *request = false;
    return msg.substr(0, msg.size() - 9);
  }
  // *request is not written on this path, so callers must test for an empty type before they use
  // the flag.
  return {};
}

// UE NGAP IDs present on both pages must be equal.
bool SameUe(const PageMeta& a, const PageMeta& b) {
  for (const char* k : {"ran_ue_ngap_id", "amf_ue_ngap_id"}) {
    std::string x = a.First(k), y = b.First(k);
    // An ID missing from either page cannot reject the pair, so procedures that carry no UE IDs
    // still match.
    if (!x.empty() && !y.empty() && x != y) return false;
  }
  return true;
}

}  // namespace

const char* RoleName(Role role) {
  switch (role) {
    case Role::kRequest: return "request";
    case Role::kResponse: return "response";
    case Role::kNone: break;
  }
  return "";
}

Role RoleOf(const PageMeta& meta) {
  std::string proto = meta.First("proto");
  if (proto == "ngap") {
    std::string kind = ProcedureOf(meta).kind;
    if (kind == "initiatingMessage") return Role::kRequest;
    if (kind == "successfulOutcome" || kind == "unsuccessfulOutcome") return Role::kResponse;
  } else if (proto == "pfcp") {
    bool request = false;
    if (!PfcpType(meta, &request).empty()) return request ? Role::kRequest : Role::kResponse;
  } else if (proto == "http2") {
    // Method is tested first, so a page with both entries is a request here and in PairPages
    // alike.
    if (meta.Has("method")) return Role::kRequest;
    if (meta.Has("status")) return Role::kResponse;
  }
  return Role::kNone;
}

std::vector<int> PairPages(const std::vector<const PageMeta*>& pages) {
  std::vector<int> pair(pages.size(), -1);
  std::map<std::string, std::vector<int>> open;  // key -> unpaired requests, oldest first
  auto take = [&](const std::string& key, int response, auto&& fits) {
    auto it = open.find(key);
    if (it == open.end()) return false;
    for (auto r = it->second.rbegin(); r != it->second.rend(); ++r) {
      if (!fits(*r)) continue;
      pair[*r] = response;
      pair[response] = *r;
      // base() points one element past the one r refers to, so r is advanced first to erase
      // exactly *r. The erase invalidates r, hence the return straight after.
      it->second.erase(std::next(r).base());
      return true;
    }
    return false;
  };
  auto any = [](int) { return true; };
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const PageMeta& m = *pages[i];
    std::string proto = m.First("proto"), src = m.First("src"), dst = m.First("dst");
    if (proto == "http2") {
      std::string conn = ConnectionOf(m);
      if (conn.empty()) continue;
      if (m.Has("method")) {
        // A page that opens several streams is filed once under each, so a response on any of them
        // can find it.
        for (const auto& e : m.All("method")) open["h2 " + conn + " " + StreamOf(e)].push_back(i);
      } else {
        for (const auto& e : m.All("status")) {
          if (take("h2 " + conn + " " + StreamOf(e), i, any)) break;
        }
      }
    } else if (proto == "pfcp") {
      bool request = false;
      std::string type = PfcpType(m, &request);
      std::string seq = m.First("pfcp_seq");
      if (type.empty() || seq.empty()) continue;
      if (request) {
        open["pfcp " + src + " " + dst + " " + seq + " " + type].push_back(i);
      } else {
        // Source and destination are swapped to rebuild the key the request was filed under.
        take("pfcp " + dst + " " + src + " " + seq + " " + type, i, any);
      }
    } else if (proto == "ngap") {
      Procedure p = ProcedureOf(m);
      std::string assoc = AssociationOf(m);
      if (p.code.empty() || assoc.empty()) continue;
      if (p.kind == "initiatingMessage") {
        open["ngap " + assoc + " " + p.code].push_back(i);
      } else {
        // Sent the other way: from the other end of the association, which
        // may answer from another of its addresses.
        take("ngap " + assoc + " " + p.code, i, [&](int r) {
          const PageMeta& q = *pages[r];
          return (q.First("src") != src || q.First("sport") != m.First("sport")) && SameUe(q, m);
        });
      }
    }
  }
  return pair;
}

}  // namespace pkt2html::index
