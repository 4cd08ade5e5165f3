// The index is computed in the index's order throughout: grouping and
// pairing take pages one by one in that order, so that the same directory
// always gives the same index.
#include "index/build_index.h"

#include <algorithm>
#include <numeric>
#include <charconv>
#include <map>
#include <set>

#include "index/correlate.h"
#include "index/evidence.h"
#include "index/json_writer.h"
#include "index/order.h"
#include "index/pairs.h"
#include "index/threads.h"

namespace pkt2html::index {
namespace {

// False when `s` is shorter than `head`: compare takes what there is of `s`, which then differs
// from `head`.
bool StartsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

// Page entries of HTTP/2 fields start with their stream number: "3 GET" gives "GET". Only the
// first space splits, so a value with spaces stays whole. Without a space the result is empty,
// which callers treat as no value.
std::string AfterStream(const std::string& entry) {
  std::size_t sp = entry.find(' ');
  return sp == std::string::npos ? std::string() : entry.substr(sp + 1);
}

// The message without its protocol word: "NGAP InitialUEMessage" ->
// "InitialUEMessage".
std::string WithoutProtocol(const std::string& msg) {
  // Each word ends in its space, so a bare "NAS" stays as it is, and only one word is removed.
  for (std::string_view p : {"NGAP ", "NAS ", "PFCP ", "HTTP/2 "}) {
    if (StartsWith(msg, p)) return msg.substr(p.size());
  }
  return msg;
}

// The one test of failure for the counts, the groups' lists and the pages' "failure" field. An
// empty or unlisted outcome is not a failure.
bool IsFailure(const std::string& outcome) {
  return outcome == "fail" || outcome == "c4xx" || outcome == "c5xx";
}

// The whole text must be the number: "80" passes, while "80x", " 80", "+80" and values beyond long
// long fail. After a failure `*v` may still have been written ("80x" leaves 80), so use it only
// when the result is true.
bool ParseInt(const std::string& s, long long* v) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

// A group of pages, UE or session, as the lists show it.
struct Group {
  std::string id;
  int ue = -1;  // sessions: the UE group's position in `ues`
  // Positions in time order, appended in ascending order, so front() is the earliest page and
  // back() the latest. FailuresFirst and write_groups call them unchecked and rely on the list not
  // being empty.
  std::vector<int> pages;
  std::vector<int> failures;
  KeySet keys;
};

// A missing key and a key without values both give an empty string, so callers need one test for
// either.
std::string First(const KeySet& keys, const std::string& name) {
  auto it = keys.find(name);
  return it == keys.end() || it->second.empty() ? std::string() : it->second.front();
}

// Tries the keys from a subscriber's identity down to addresses and references, and takes the
// first that has a value. With ran_ue_ngap_id 5 and amf_ue_ngap_id 9 and no identity above them,
// the label is "RAN UE NGAP ID 5 / AMF UE NGAP ID 9"; with only one of the two, the label has just
// that half.
std::string UeLabel(const KeySet& keys) {
  for (const char* k : {"supi", "suci", "guti", "s_tmsi"}) {
    if (std::string v = First(keys, k); !v.empty()) return v;
  }
  std::string ran = First(keys, "ran_ue_ngap_id"), amf = First(keys, "amf_ue_ngap_id");
  if (!ran.empty() || !amf.empty()) {
    std::string label;
    if (!ran.empty()) label = "RAN UE NGAP ID " + ran;
    if (!amf.empty()) label += (label.empty() ? "" : " / ") + std::string("AMF UE NGAP ID ") + amf;
    return label;
  }
  for (const char* k : {"fseid", "seid", "ul_teid", "dl_teid", "f_teid", "ohc_teid", "ue_ip", "sm_context_ref"}) {
    if (std::string v = First(keys, k); !v.empty()) return v;
  }
  return "UE";
}

// A group's keys: the union of its pages' keys, each value once, sorted.
KeySet UnionOfKeys(const std::vector<int>& members, const std::vector<KeySet>& keys) {
  // The views point into the strings of `keys`, which must not change until the result is copied
  // out below. Values sort as text, so "10" comes before "9".
  std::map<std::string_view, std::set<std::string_view>> seen;
  for (int i : members) {
    for (const auto& [name, values] : keys[i]) seen[name].insert(values.begin(), values.end());
  }
  KeySet out;
  for (const auto& [name, values] : seen) out.emplace(std::string(name), std::vector<std::string>(values.begin(), values.end()));
  return out;
}

void WriteKeys(JsonWriter& w, const KeySet& keys) {
  w.BeginObject();
  for (const auto& [name, values] : keys) {
    w.Key(name);
    w.StringArray(values);
  }
  w.EndObject();
}

void WriteIntArray(JsonWriter& w, const std::vector<int>& values) {
  w.BeginArray();
  for (int v : values) w.Int(v);
  w.EndArray();
}

// The order the lists show groups in: those with a failure first, by their
// first failure, then the rest by their first page.
std::vector<int> FailuresFirst(const std::vector<Group>& groups) {
  // Returns positions in `groups`, not a reordered list, so ids and `Group::ue` stay valid. With
  // pages {0,3}, {1,2} and {4,5} and failures {}, {2} and {5}, the order is 1, 2, 0.
  std::vector<int> order(groups.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const Group& x = groups[a];
    const Group& y = groups[b];
    if (x.failures.empty() != y.failures.empty()) return !x.failures.empty();
    if (!x.failures.empty()) return x.failures.front() < y.failures.front();
    return x.pages.front() < y.pages.front();
  });
  return order;
}

// Ids "<prefix>1", "<prefix>2", ... for the significant groups of `g`, in
// order of their first item; -1 stays -1, insignificant groups become -1.
std::vector<int> SignificantGroups(const Grouping& g, const std::vector<bool>& significant, int* count) {
  // One significant item keeps its whole group, including items that come before it, so this pass
  // has to finish before any number is given out.
  std::vector<bool> keep(g.groups, false);
  for (std::size_t i = 0; i < g.group_of.size(); ++i) {
    if (g.group_of[i] >= 0 && significant[i]) keep[g.group_of[i]] = true;
  }
  // Numbers are given when a kept group's first item is met, so they follow the items' order and
  // have no gaps. With group_of {0,1,0,1} and only item 3 significant, `out` is {-1,0,-1,0} and
  // the count is 1.
  std::vector<int> renumber(g.groups, -1);
  *count = 0;
  std::vector<int> out(g.group_of.size(), -1);
  for (std::size_t i = 0; i < g.group_of.size(); ++i) {
    int grp = g.group_of[i];
    if (grp < 0 || !keep[grp]) continue;
    if (renumber[grp] < 0) renumber[grp] = (*count)++;
    out[i] = renumber[grp];
  }
  return out;
}

// A page whose evidence gave several values for a key that should have one. `kept` is the id of
// the group the page ended up in, empty when it is in none that is shown.
struct ConflictOut {
  int page;
  std::string key;
  std::vector<std::string> values;
  std::string kept;
};

}  // namespace

// Everything after the sort speaks of a page by its position in `order`, and the same number
// appears in the JSON as a page reference. The steps build on each other: pairs feed the UE
// groups, UE groups feed the session groups, and both must be final before the pages are written.
std::string BuildIndexJson(const IndexInput& input) {
  std::vector<int> order = TimeOrder(input.pages);
  const int n = static_cast<int>(order.size());
  // These pointers borrow from `input`, which stays unchanged for the whole call, so no page is
  // copied.
  std::vector<const IndexedPage*> pages;
  std::vector<const PageMeta*> metas;
  for (int i : order) {
    pages.push_back(&input.pages[i]);
    metas.push_back(&input.pages[i].meta);
  }
  // Sized before the threads start, so that each slice writes only its own elements and the vector
  // never moves.
  std::vector<KeySet> keys(n);
  ForSlices(n, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) keys[i] = KeysOf(*metas[i]);
  });

  // A response belongs where its request does: a PFCP response carries the
  // requester's SEID, not the one its request was sent with.
  std::vector<int> pair = PairPages(metas);
  // The lower position names the pair, so two pages that point at each other get the same node:
  // for 4 and 7 both give "pair:4". An unpaired page gives an empty string.
  auto pair_node = [&](int i) {
    return pair[i] < 0 ? std::string() : "pair:" + std::to_string(std::min(i, pair[i]));
  };

  // UE groups.
  std::vector<Evidence> ue_evidence(n);
  std::vector<char> ue_significant(n);  // not vector<bool>: written from several threads
  ForSlices(n, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) {
      bool significant = false;
      ue_evidence[i] = UeEvidence(*metas[i], keys[i], &significant);
      ue_significant[i] = significant;
      // The node joins the two pages' groups but leaves `significant` alone, so being paired is
      // not by itself enough for a group to be shown.
      if (std::string node = pair_node(i); !node.empty()) ue_evidence[i].keys.push_back(node);
    }
  });
  Grouping ue_grouping = GroupByEvidence(ue_evidence);
  int ue_count = 0;
  std::vector<int> ue_of =
      SignificantGroups(ue_grouping, std::vector<bool>(ue_significant.begin(), ue_significant.end()), &ue_count);
  // Groups count from 0 inside and from 1 in the output: group 0 is "ue1".
  auto ue_id = [](int g) { return "ue" + std::to_string(g + 1); };

  // PDU-session groups, inside each UE group.
  std::vector<Evidence> session_evidence(n);
  std::vector<char> session_significant(n, false);  // as ue_significant
  ForSlices(n, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) {
      // A page outside any UE group keeps empty evidence and is not significant.
      if (ue_of[i] < 0) continue;
      bool significant = false;
      session_evidence[i] = SessionEvidence(*metas[i], keys[i], ue_id(ue_of[i]), &significant);
      session_significant[i] = significant;
      if (std::string node = pair_node(i); !node.empty()) {
        // The UE's id in front keeps the pair from joining sessions across UEs. Pages 4 and 7 in
        // ue2 both carry "ue2|pair:4"; were 7 in ue3, it would carry "ue3|pair:4" and stay apart.
        session_evidence[i].keys.push_back(ue_id(ue_of[i]) + "|" + node);
      }
    }
  });
  Grouping session_grouping = GroupByEvidence(session_evidence);
  int session_count = 0;
  std::vector<int> session_of = SignificantGroups(
      session_grouping, std::vector<bool>(session_significant.begin(), session_significant.end()), &session_count);
  auto session_id = [](int g) { return "s" + std::to_string(g + 1); };

  Lanes lanes = BuildLanes(metas, input.names);

  std::vector<Group> ues(ue_count), sessions(session_count);
  for (int g = 0; g < ue_count; ++g) ues[g].id = ue_id(g);
  for (int g = 0; g < session_count; ++g) sessions[g].id = session_id(g);
  int failures = 0;
  // Runs in position order, which is what keeps each group's `pages` and `failures` ascending.
  for (int i = 0; i < n; ++i) {
    bool failed = IsFailure(metas[i]->First("outcome"));
    failures += failed;
    if (ue_of[i] >= 0) {
      Group& u = ues[ue_of[i]];
      u.pages.push_back(i);
      if (failed) u.failures.push_back(i);
    }
    if (session_of[i] >= 0) {
      Group& s = sessions[session_of[i]];
      s.ue = ue_of[i];
      s.pages.push_back(i);
      if (failed) s.failures.push_back(i);
    }
  }
  const int ue_groups = static_cast<int>(ues.size());
  // One range covers both vectors, UE groups first: with 3 UEs and 2 sessions, g = 3 is
  // sessions[0]. Each step writes only its own group's keys, and `pages` must be complete by now.
  ForSlices(ue_groups + static_cast<int>(sessions.size()), [&](int, int begin, int end) {
    for (int g = begin; g < end; ++g) {
      Group& grp = g < ue_groups ? ues[g] : sessions[g - ue_groups];
      grp.keys = UnionOfKeys(grp.pages, keys);
    }
  }, kMinSlice / 10);  // a group holds several pages

  std::vector<ConflictOut> conflicts;
  for (const Conflict& c : ue_grouping.conflicts) {
    conflicts.push_back({c.item, "supi", c.values, ue_of[c.item] >= 0 ? ue_id(ue_of[c.item]) : ""});
  }
  for (const Conflict& c : session_grouping.conflicts) {
    conflicts.push_back({c.item, "pdu_session_id", c.values,
                         session_of[c.item] >= 0 ? session_id(session_of[c.item]) : ""});
  }
  // Stable, so a page with both kinds of conflict lists its supi before its pdu_session_id.
  std::stable_sort(conflicts.begin(), conflicts.end(),
                   [](const ConflictOut& a, const ConflictOut& b) { return a.page < b.page; });

  // A ladder row's message name.
  auto row_name = [&](int i) {
    // HTTP/2 pages are named by method and path, or by status and the request's path; others by
    // their first message. An NGAP page with "NGAP InitialUEMessage" and "NAS RegistrationRequest"
    // becomes "InitialUEMessage (RegistrationRequest)".
    const PageMeta& m = *metas[i];
    std::vector<std::string> msgs = m.All("msg");
    std::string proto = m.First("proto");
    if (proto == "http2") {
      std::vector<std::string> methods = m.All("method"), paths = m.All("path"), statuses = m.All("status");
      if (!methods.empty()) {
        // A page may hold several streams, so the path must come from the stream of the method
        // shown: methods "1 POST" and "3 GET" with path "3 /b" give just "POST".
        std::string stream = methods.front().substr(0, methods.front().find(' '));
        std::string path;
        for (const auto& p : paths) {
          if (p.substr(0, p.find(' ')) == stream) { path = AfterStream(p); break; }
        }
        return AfterStream(methods.front()) + (path.empty() ? "" : " " + path);
      }
      if (!statuses.empty()) {
        std::string name = AfterStream(statuses.front());
        // The path is taken from the paired request: status "1 201" with the request's path "1 /a"
        // gives "201 /a". Unpaired, the row shows the status alone.
        if (pair[i] >= 0) {
          const PageMeta& req = *metas[pair[i]];
          std::string path = req.All("path").empty() ? std::string() : AfterStream(req.All("path").front());
          if (!path.empty()) name += " " + path;
        }
        return name;
      }
    }
    // Also reached by an HTTP/2 page that has neither a method nor a status.
    if (msgs.empty()) return m.First("title");
    std::string name = WithoutProtocol(msgs.front());
    if (proto == "ngap") {
      for (const auto& msg : msgs) {
        if (StartsWith(msg, "NAS ")) return name + " (" + WithoutProtocol(msg) + ")";
      }
    }
    return name;
  };

  std::vector<SkippedFile> skipped = input.skipped;
  std::sort(skipped.begin(), skipped.end(),
            [](const SkippedFile& a, const SkippedFile& b) { return NaturalLess(a.file, b.file); });

  JsonWriter w;
  // Cast before multiplying: as an int, the product would overflow from about 1.4 million pages
  // on.
  w.Reserve(static_cast<std::size_t>(n) * 1536 + 4096);
  w.BeginObject();
  w.Key("format");
  w.String("pkt2html-index/1");
  w.Key("counts");
  w.BeginObject();
  w.Key("pages"); w.Int(n);
  w.Key("skipped"); w.Int(static_cast<std::int64_t>(skipped.size()));
  w.Key("ues"); w.Int(ue_count);
  w.Key("sessions"); w.Int(session_count);
  w.Key("failures"); w.Int(failures);
  w.Key("lanes"); w.Int(static_cast<std::int64_t>(lanes.lanes.size()));
  w.Key("conflicts"); w.Int(static_cast<std::int64_t>(conflicts.size()));
  w.EndObject();

  w.Key("lanes");
  w.BeginArray();
  for (std::size_t l = 0; l < lanes.lanes.size(); ++l) {
    const Lane& lane = lanes.lanes[l];
    w.BeginObject();
    w.Key("id"); w.Int(static_cast<std::int64_t>(l));
    w.Key("name"); w.String(lane.name);
    w.Key("role"); w.StringOrNull(RoleName(lane));
    w.Key("addresses"); w.StringArray({lane.address});
    w.Key("from"); w.String(lane.from);
    w.EndObject();
  }
  w.EndArray();

  // This helper and the next take the writer as a parameter that hides the outer `w`, since
  // write_page writes to its slice's writer and not to the shared one.
  auto lane_or_null = [&](JsonWriter& w, const std::string& address) {
    auto it = lanes.lane_of.find(address);
    if (it == lanes.lane_of.end()) w.Null(); else w.Int(it->second);
  };
  auto int_or_null = [](JsonWriter& w, const std::string& text) {
    long long v = 0;
    if (ParseInt(text, &v)) w.Int(v); else w.Null();
  };

  // Each page's object depends only on what is computed above: slices of
  // them are written on threads of their own and joined in order.
  auto write_page = [&](JsonWriter& w, int i) {
    const IndexedPage& p = *pages[i];
    const PageMeta& m = p.meta;
    w.BeginObject();
    w.Key("file"); w.String(p.file);
    w.Key("time"); w.Int(p.time);
    std::string nsec = std::to_string(p.mtime_nsec);
    // Pads the nanoseconds to nine digits: 12 s and 5000 ns give "12.000005000". The min keeps the
    // unsigned subtraction from wrapping. It is a string because a reader that holds numbers as
    // doubles would lose the last digits of a present-day time.
    w.Key("written"); w.String(std::to_string(p.mtime_sec) + "." + std::string(9 - std::min<std::size_t>(9, nsec.size()), '0') + nsec);
    Sequence seq = SequenceOf(m);
    w.Key("seq"); w.StringOrNull(seq.kind.empty() ? std::string() : seq.kind + " " + std::to_string(seq.value));
    w.Key("iface"); w.StringOrNull(m.First("iface"));
    w.Key("proto"); w.StringOrNull(m.First("proto"));
    w.Key("title"); w.String(m.First("title"));
    w.Key("msg"); w.StringArray(m.All("msg"));
    w.Key("procedure"); w.StringArray(m.All("procedure"));
    w.Key("name"); w.String(row_name(i));
    w.Key("src"); w.StringOrNull(m.First("src"));
    w.Key("dst"); w.StringOrNull(m.First("dst"));
    w.Key("transport"); w.StringOrNull(m.First("transport"));
    w.Key("sport"); int_or_null(w, m.First("sport"));
    w.Key("dport"); int_or_null(w, m.First("dport"));
    w.Key("from"); lane_or_null(w, m.First("src"));
    w.Key("to"); lane_or_null(w, m.First("dst"));
    std::string outcome = m.First("outcome");
    w.Key("outcome"); w.StringOrNull(outcome);
    w.Key("cause"); w.StringOrNull(m.First("cause"));
    w.Key("failure"); w.Bool(IsFailure(outcome));
    w.Key("role"); w.StringOrNull(RoleName(RoleOf(m)));
    w.Key("pair");
    // A position in this same "pages" array, or null.
    if (pair[i] >= 0) w.Int(pair[i]); else w.Null();
    w.Key("anchor"); w.StringOrNull(m.First("anchor"));
    w.Key("ue");
    if (ue_of[i] >= 0) w.String(ue_id(ue_of[i])); else w.Null();
    w.Key("session");
    if (session_of[i] >= 0) w.String(session_id(session_of[i])); else w.Null();
    w.Key("keys"); WriteKeys(w, keys[i]);
    w.Key("http");
    w.BeginArray();
    std::vector<std::string> streams = m.All("stream");
    // Sorted first because unique drops only equal neighbours: "3", "1", "3" must become "1", "3"
    // to give each stream one object.
    std::sort(streams.begin(), streams.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    streams.erase(std::unique(streams.begin(), streams.end()), streams.end());
    for (const std::string& stream : streams) {
      long long id = 0;
      if (!ParseInt(stream, &id)) continue;
      w.BeginObject();
      w.Key("stream"); w.Int(id);
      for (const char* header : {"method", "path", "authority", "status", "location", "content_type"}) {
        std::string value;
        for (const auto& e : m.All(header)) {
          // Compares the whole number before the space, so stream "1" does not match "11 GET". The
          // first match wins, and a header the stream lacks keeps an empty value.
          if (e.substr(0, e.find(' ')) == stream) { value = AfterStream(e); break; }
        }
        w.Key(header); w.StringOrNull(value);
      }
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  };
  // One slot for each possible slice, made before the threads start, so that each thread assigns
  // only its own string.
  std::vector<std::string> page_slices(kMaxThreads);
  int slices = ForSlices(n, [&](int t, int begin, int end) {
    JsonWriter slice;
    slice.Reserve(static_cast<std::size_t>(end - begin) * 1024 + 16);
    slice.BeginArray();
    for (int i = begin; i < end; ++i) write_page(slice, i);
    slice.EndArray();
    page_slices[static_cast<std::size_t>(t)] = slice.Take();
  });
  w.Key("pages");
  w.BeginArray();
  // Joined by slice number, not by which thread ended first, so the output does not depend on
  // timing.
  for (int t = 0; t < slices; ++t) {
    std::string_view text = page_slices[static_cast<std::size_t>(t)];
    // A slice is an array such as "[{...},{...}]", and only the part between its brackets goes
    // into the outer array. A text of two characters is "[]" and adds nothing.
    if (text.size() > 2) w.Values(text.substr(1, text.size() - 2));  // without the slice's brackets
  }
  w.EndArray();

  auto write_groups = [&](const char* name, const std::vector<Group>& groups, bool session) {
    w.Key(name);
    w.BeginArray();
    // `g` stays the group's position in `groups`, whatever place it is shown in; the lookup of a
    // UE's sessions below depends on that.
    for (int g : FailuresFirst(groups)) {
      const Group& grp = groups[g];
      w.BeginObject();
      w.Key("id"); w.String(grp.id);
      std::string psi = First(grp.keys, "pdu_session_id");
      if (session) {
        w.Key("ue"); w.String(ues[grp.ue].id);
        std::string ue_label = UeLabel(ues[grp.ue].keys);
        // A session is named after its UE: label "UE" with pdu_session_id 5 gives "UE PDU session
        // 5", and without an id "UE session".
        w.Key("label"); w.String(ue_label + (psi.empty() ? " session" : " PDU session " + psi));
        w.Key("pdu_session_id"); w.StringOrNull(psi);
      } else {
        w.Key("label"); w.String(UeLabel(grp.keys));
      }
      w.Key("keys"); WriteKeys(w, grp.keys);
      w.Key("pages"); WriteIntArray(w, grp.pages);
      if (!session) {
        std::vector<std::string> own;
        for (const Group& s : sessions) {
          // `s.ue` is a position in `ues`, comparable with `g` only because this branch runs for
          // the UE list. The ids come in session number order, not failures first.
          if (s.ue == g) own.push_back(s.id);
        }
        w.Key("sessions"); w.StringArray(own);
      }
      // "first" is the earliest page's time, while "last" is an object about the latest page, so
      // that a list can show how the group ended without looking the page up.
      w.Key("first"); w.Int(pages[grp.pages.front()]->time);
      int last = grp.pages.back();
      w.Key("last");
      w.BeginObject();
      w.Key("page"); w.Int(last);
      w.Key("name"); w.String(row_name(last));
      w.Key("outcome"); w.StringOrNull(metas[last]->First("outcome"));
      w.Key("cause"); w.StringOrNull(metas[last]->First("cause"));
      w.EndObject();
      w.Key("failures"); WriteIntArray(w, grp.failures);
      w.EndObject();
    }
    w.EndArray();
  };
  write_groups("ues", ues, false);
  write_groups("sessions", sessions, true);

  w.Key("conflicts");
  w.BeginArray();
  for (const ConflictOut& c : conflicts) {
    w.BeginObject();
    w.Key("page"); w.Int(c.page);
    w.Key("key"); w.String(c.key);
    w.Key("values"); w.StringArray(c.values);
    w.Key("kept"); w.StringOrNull(c.kept);
    w.EndObject();
  }
  w.EndArray();

  w.Key("skipped");
  w.BeginArray();
  for (const SkippedFile& s : skipped) {
    w.BeginObject();
    w.Key("file"); w.String(s.file);
    w.Key("reason"); w.String(SkipReasonName(s.reason));
    w.Key("detail"); w.String(s.detail);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return w.Take();
}

}  // namespace pkt2html::index
