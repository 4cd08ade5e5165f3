// Sorting by (time, mtime, natural path), then putting each flow's pages of
// one second into the places they hold in the order of their sequence
// numbers, counted modulo the number's width from the flow's first page.
#include "index/order.h"

#include <algorithm>
#include <numeric>
#include <charconv>
#include <map>

#include "index/threads.h"

namespace pkt2html::index {
namespace {

// Builds one permutation of page indices in two passes over the same array. TimeOrder first sorts
// all indices, with NaturalLess as the last tie-break, and keeps one SequenceOf result per page.
// It then walks the runs of equal time and permutes, inside each run, only the slots that one flow
// occupies. The first pass must be finished before the second, which finds its runs by adjacency
// and takes a flow's base number from the flow's first slot.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ParseU32(const std::string& s, std::uint32_t* v) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && end == s.data() + s.size();
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// How far `value` lies after `base` in serial-number arithmetic: the
// shorter way round a 32-bit (PFCP: 24-bit) circle, negative when before.
std::int64_t SerialDistance(std::uint32_t base, std::uint32_t value, bool narrow) {
  std::int64_t modulus = std::int64_t{1} << (narrow ? 24 : 32);
  // The subtraction is done in 64 bits, so it can go below zero instead of wrapping. With base 16,
  // value 4294967280 and the 32-bit modulus, d is 4294967264, past the half circle, and the result
  // is -32.
  std::int64_t d = (static_cast<std::int64_t>(value) - base) % modulus;
  if (d < 0) d += modulus;
  return d >= modulus / 2 ? d - modulus : d;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      std::string_view da = a.substr(i, ie - i), db = b.substr(j, je - j);
      // One digit is kept even when all are zeros, so "000" compares as "0".
      std::size_t za = 0, zb = 0;
      while (za + 1 < da.size() && da[za] == '0') ++za;
      while (zb + 1 < db.size() && db[zb] == '0') ++zb;
      std::string_view na = da.substr(za), nb = db.substr(zb);
      // Without leading zeros the longer run is the larger number, so runs of any length compare
      // without being converted and cannot overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // A name that is a prefix of the other sorts first. When both are used up, as with "p7.html" and
  // "p07.html", byte order decides, so different names never tie.
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;
}

Sequence SequenceOf(const PageMeta& meta) {
  Sequence s;
  std::string transport = meta.First("transport");
  std::string flow = transport + " " + meta.First("src") + " " + meta.First("sport") + " " +
                     meta.First("dst") + " " + meta.First("dport");
  std::uint32_t v = 0;
  // A missing or malformed number falls through to the next branch. If none matches, kind stays
  // empty and TimeOrder leaves the page in its place.
  if (meta.First("proto") == "pfcp" && ParseU32(meta.First("pfcp_seq"), &v)) {
    // A response carries its request's number: requests and responses of one
    // direction count apart.
    std::string msg = meta.First("msg");
    s.kind = "pfcp";
    s.flow = flow + (EndsWith(msg, "Response") ? " response" : " request");
    // Keeps the value inside the 24-bit circle that SerialDistance uses for this kind.
    s.value = v & 0xFFFFFF;
  } else if (transport == "tcp" && ParseU32(meta.First("tcp_seq"), &v)) {
    s.kind = "tcp";
    s.flow = flow;
    s.value = v;
  } else if (transport == "sctp" && ParseU32(meta.First("sctp_tsn"), &v)) {
    s.kind = "sctp";
    s.flow = flow;
    s.value = v;
  }
  return s;
}

std::vector<int> TimeOrder(const std::vector<IndexedPage>& pages) {
  std::vector<int> order(pages.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    const IndexedPage& a = pages[x];
    const IndexedPage& b = pages[y];
    if (a.time != b.time) return a.time < b.time;
    if (a.mtime_sec != b.mtime_sec) return a.mtime_sec < b.mtime_sec;
    if (a.mtime_nsec != b.mtime_nsec) return a.mtime_nsec < b.mtime_nsec;
    return NaturalLess(a.file, b.file);
  });

  std::vector<Sequence> seq(pages.size());
  ForSlices(static_cast<int>(pages.size()), [&](int, int begin, int end) {
    // Each index writes only its own element of the presized vector.
    for (int i = begin; i < end; ++i) seq[i] = SequenceOf(pages[i].meta);
  });
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start;
    while (end < order.size() && pages[order[end]].time == pages[order[start]].time) ++end;
    std::map<std::string, std::vector<std::size_t>> places;  // flow -> positions in order
    for (std::size_t k = start; k < end; ++k) {
      const Sequence& s = seq[order[k]];
      if (!s.kind.empty()) places[s.kind + " " + s.flow].push_back(k);
    }
    for (const auto& [flow, at] : places) {
      if (at.size() < 2) continue;
      std::vector<int> members;
      for (std::size_t k : at) members.push_back(order[k]);
      std::uint32_t base = seq[members.front()].value;
      bool narrow = seq[members.front()].kind == "pfcp";
      // Measuring from one fixed base keeps the comparison consistent across the wrap. Stability
      // leaves pages with equal numbers in their written order.
      std::stable_sort(members.begin(), members.end(), [&](int x, int y) {
        return SerialDistance(base, seq[x].value, narrow) < SerialDistance(base, seq[y].value, narrow);
      });
      // Slots 0, 2 and 3 holding 3000, 1000 and 2000 end up with 1000, 2000 and 3000, while slot 1
      // of another flow is untouched.
      for (std::size_t m = 0; m < at.size(); ++m) order[at[m]] = members[m];
    }
    start = end;
  }
  return order;
}

}  // namespace pkt2html::index
