// NGAP elementary procedures by the side that starts them (TS 38.413
// procedure codes); their outcomes go the other way.
#include "index/ngap_side.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>

namespace pkt2html::index {
namespace {

// Initiating messages only the NG-RAN node sends, and only the AMF sends.
constexpr int kRanInitiated[] = {12, 15, 21, 25, 35, 42, 46};
constexpr int kAmfInitiated[] = {0, 4, 13, 14, 24, 26, 28, 29, 40, 41};

bool Contains(std::span<const int> codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

int NgapAmfSide(const PageMeta& m) {
  std::string procedure = m.First("procedure");
  int code = -1;
  std::from_chars(procedure.data(), procedure.data() + procedure.size(), code);
  constexpr std::string_view kInitiating = "initiatingMessage";
  bool initiating = procedure.size() > kInitiating.size() &&
                    procedure.compare(procedure.size() - kInitiating.size(), kInitiating.size(), kInitiating) == 0;
  int towards_amf = Contains(kRanInitiated, code) ? 1 : Contains(kAmfInitiated, code) ? -1 : 0;
  if (towards_amf != 0) return initiating ? towards_amf : -towards_amf;
  bool src = m.First("sport") == "38412", dst = m.First("dport") == "38412";
  return src == dst ? 0 : dst ? 1 : -1;
}

}  // namespace pkt2html::index
