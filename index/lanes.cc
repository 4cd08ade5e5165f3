// Role evidence per address, collected in page order; the ladder puts the
// access side first and the core's functions in the order a registration
// meets them.
#include "index/lanes.h"

#include <arpa/inet.h>

#include <algorithm>
#include <numeric>

#include "index/ngap_side.h"

namespace pkt2html::index {
namespace {

// Turns the pages' metadata and an optional names file into the ladder's ordered, named lanes.
// ParseNamesFile stores its keys through NormaliseAddress because BuildLanes later looks them up
// by exact string match against the addresses in the metadata. BuildLanes first walks the pages,
// opening a lane per new address and adding the roles that NgapAmfSide, the PFCP message and
// ServiceRole give evidence for. It then sorts by Rank and names the lanes after that, since the
// numbers given to equal names follow the sorted order. No state outlives a call.
constexpr std::size_t kMaxNameLength = 64;

struct Service {
  std::string_view prefix, role;
};
// Service prefixes of SBI paths and the function they belong to.
constexpr Service kServices[] = {
    {"nausf-", "AUSF"}, {"nudm-", "UDM"},   {"nudr-", "UDR"},     {"nsmf-", "SMF"},
    {"npcf-", "PCF"},   {"namf-", "AMF"},   {"nnrf-", "NRF"},     {"nnssf-", "NSSF"},
    {"nsmsf-", "SMSF"}, {"nchf-", "CHF"},   {"nnef-", "NEF"},     {"nnwdaf-", "NWDAF"},
    {"nbsf-", "BSF"},   {"nudsf-", "UDSF"}, {"nlmf-", "LMF"},     {"ngmlc-", "GMLC"},
    {"n5g-eir-", "5G-EIR"}, {"nscp-", "SCP"}};
// The ladder's order of roles.
constexpr std::string_view kLadder[] = {"gNB", "AMF", "AUSF", "UDM", "UDR", "SMF", "PCF", "UPF",
                                        "NRF", "NSSF", "SMSF", "CHF", "NEF", "NWDAF", "SCP"};

// Text made up of blanks alone gives an empty string. Carriage returns count as blanks, so a names
// file with CRLF line ends parses like any other.
std::string Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The first role seen decides the place: a lane with SMF then AMF sorts as SMF, 5, not as AMF, 1.
int Rank(const Lane& lane) {
  if (lane.roles.empty()) return 1000;
  const std::string& r = lane.roles.front();
  for (std::size_t i = 0; i < std::size(kLadder); ++i) {
    if (kLadder[i] == r) return static_cast<int>(i);
  }
  // Roles that kServices gives but kLadder lacks, such as LMF, come after SCP and before lanes
  // without a role (1000). Both numbers must stay above the ladder's length.
  return 100;
}

}  // namespace

std::string RoleName(const Lane& lane) {
  std::string name;
  for (const auto& r : lane.roles) name += (name.empty() ? "" : "/") + r;
  return name;
}

// Parsing to bytes and printing again makes equal addresses equal strings: "2001:db8:0:0::1"
// becomes "2001:db8::1".
std::string NormaliseAddress(const std::string& text) {
  unsigned char buf[16];
  char out[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET, text.c_str(), buf) == 1) return inet_ntop(AF_INET, buf, out, sizeof out);
  if (inet_pton(AF_INET6, text.c_str(), buf) == 1) return inet_ntop(AF_INET6, buf, out, sizeof out);
  return {};
}

std::string ServiceRole(std::string_view path) {
  std::size_t scheme = path.find("://");
  if (scheme != std::string_view::npos) {
    std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  for (const Service& s : kServices) {
    if (path.substr(0, s.prefix.size()) == s.prefix) return std::string(s.role);
  }
  return {};
}

NamesFile ParseNamesFile(std::string_view text, const std::string& label) {
  NamesFile f;
  int line_no = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    std::string line = Trim(text.substr(i, j - i));
    // Counted before blank and comment lines are skipped, so the number in a warning is the line's
    // place in the file.
    ++line_no;
    i = j + 1;
    if (line.empty() || line[0] == '#') continue;
    std::size_t eq = line.find('=');
    std::string address = eq == std::string::npos ? std::string() : NormaliseAddress(Trim(line.substr(0, eq)));
    // The split is at the first '=', so a name may itself contain one.
    std::string name = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
    if (address.empty() || name.empty() || name.size() > kMaxNameLength) {
      f.warnings.push_back(label + ":" + std::to_string(line_no) +
                           ": not ADDRESS=NAME with an IP address and a name of 1 to 64 characters");
      continue;
    }
    // A later line for the same address replaces the earlier name.
    f.names[address] = name;
  }
  return f;
}

Lanes BuildLanes(const std::vector<const PageMeta*>& pages, const NamesFile& names) {
  std::vector<Lane> seen;
  std::map<std::string, int> index;
  // Lanes by position in `seen`, -1 for no address.
  auto lane = [&](const std::string& address) {
    if (address.empty()) return -1;
    // Lanes are handed around as positions, not pointers, because a later push_back may move the
    // elements of `seen`.
    auto [it, fresh] = index.emplace(address, static_cast<int>(seen.size()));
    if (fresh) seen.push_back(Lane{address, {}, {}, {}});
    return it->second;
  };
  auto give = [&](int l, std::string role) {
    if (l < 0 || role.empty()) return;
    std::vector<std::string>& roles = seen[l].roles;
    if (std::find(roles.begin(), roles.end(), role) == roles.end()) roles.push_back(std::move(role));
  };
  for (const PageMeta* m : pages) {
    int src = lane(m->First("src"));
    int dst = lane(m->First("dst"));
    std::string proto = m->First("proto");
    if (proto == "ngap") {
      int amf = NgapAmfSide(*m);
      if (amf != 0) {
        give(amf > 0 ? dst : src, "AMF");
        give(amf > 0 ? src : dst, "gNB");
      }
    } else if (proto == "pfcp") {
      if (m->First("msg") == "PFCP Session Establishment Request") { give(src, "SMF"); give(dst, "UPF"); }
    } else if (proto == "http2") {
      for (const auto& entry : m->All("path")) {
        std::size_t sp = entry.find(' ');
        if (sp != std::string::npos) give(dst, ServiceRole(std::string_view(entry).substr(sp + 1)));
      }
    }
  }
  std::vector<int> order(seen.size());
  std::iota(order.begin(), order.end(), 0);
  // Stability keeps lanes of equal rank in the order the pages first showed them, which also
  // settles which gNB becomes number 1.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Rank(seen[a]) < Rank(seen[b]); });
  // Several lanes the traffic gives one name (two gNBs) are numbered in
  // ladder order: "gNB 1", "gNB 2".
  std::map<std::string, int> role_count, numbered;
  for (const Lane& l : seen) {
    // Lanes the names file will rename are counted too: of two gNBs with one renamed, the other
    // still shows as "gNB 1".
    if (!l.roles.empty()) ++role_count[RoleName(l)];
  }
  Lanes out;
  for (int i : order) {
    Lane l = seen[i];
    auto named = names.names.find(l.address);
    if (named != names.names.end()) {
      l.name = named->second;
      l.from = "names";
    } else if (!l.roles.empty()) {
      l.name = RoleName(l);
      if (role_count[l.name] > 1) l.name += " " + std::to_string(++numbered[l.name]);
      l.from = "traffic";
    } else {
      l.name = l.address;
      l.from = "address";
    }
    // Taken before the push, the size is the index this lane is about to get.
    out.lane_of[l.address] = static_cast<int>(out.lanes.size());
    out.lanes.push_back(std::move(l));
  }
  return out;
}

}  // namespace pkt2html::index
