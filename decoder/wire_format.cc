// Requests are checked whole before a child acts on any part of them.
#include "decoder/wire_format.h"

#include <charconv>
#include <set>

#include "routes/route_table.h"

namespace pkt2html::decoder {
namespace {

// DecodeRequest applies these limits to single values; kMaxRequestBytes bounds the datagram as a
// whole. EncodeRequest applies none of them.
constexpr std::size_t kMaxCaptureName = 4096;
constexpr std::size_t kMaxVariableValue = 256;
constexpr std::size_t kMaxCheckValue = 64;

// Compares whole components, so "a..b" passes and "Europe/.." does not: the first turn looks at
// "Europe", the second starts at 7 and finds "..". Without a further slash the end is clamped to
// the size, which puts start past it and ends the loop after the last component.
bool HasDotDotComponent(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return true;
    start = slash + 1;
  }
  return false;
}

// A TZ value the child may hand to the C library: a POSIX rule such as
// "CET-1CEST" or a zone name under the system's zone directory such as
// "Europe/Paris" (optionally after ':'), never a file path of the caller's.
bool SafeTimeZone(std::string_view value) {
  if (!value.empty() && value.front() == ':') value.remove_prefix(1);
  return value.empty() || (value.front() != '/' && !HasDotDotComponent(value));
}

// Five characters at most keep the number far inside an int. from_chars takes no '+' but does take
// '-', so "-1" is parsed and falls to the range check; "080x" fails because parsing stops before
// its end. *port may be overwritten even when this returns false.
bool ParsePort(std::string_view text, int* port) {
  if (text.empty() || text.size() > 5) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *port);
  return ec == std::errc() && end == text.data() + text.size() && *port >= 0 && *port <= 65535;
}

}  // namespace

std::string EncodeStatusReply(std::string_view word, int status) {
  return std::string(word) + " " + std::to_string(status);
}

int DecodeStatusReply(std::string_view word, std::string_view reply) {
  // The size test comes first, so that reply[word.size()] exists and at least one character
  // follows the space: "page " has 5 characters, not more than 4 + 1, and gives -1.
  if (reply.size() <= word.size() + 1 || reply.substr(0, word.size()) != word || reply[word.size()] != ' ') {
    return -1;
  }
  const std::string_view digits = reply.substr(word.size() + 1);
  int status = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  // The length limit refuses "0006", although it would parse as 6.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 3 || status < 0 ||
      status > 255) {
    return -1;
  }
  return status;
}

// DecodeRequest uses this to refuse variables, and the child uses it to choose which of its own to
// unset before taking the caller's. A name added here changes both.
bool IsCarriedVariable(std::string_view name) {
  return name == "TZ" || name == "LANG" || name == "LANGUAGE" ||
         (name.size() > 3 && name.substr(0, 3) == "LC_");
}

// Nothing is checked here: a value with a NUL in it would split into two entries, and a request
// over the limits is refused only by DecodeRequest. A negative port is left out, as DecodeRequest
// wants for a protocol without one.
std::string EncodeRequest(const Request& request) {
  std::string out(kProtocolVersion);
  out.push_back('\0');
  auto add = [&out](std::string_view key, std::string_view value) {
    out.append(key).push_back('=');
    out.append(value).push_back('\0');
  };
  add("protocol", request.protocol);
  if (request.port >= 0) add("port", std::to_string(request.port));
  add("capture", request.capture_name);
  add("tshark", request.tshark);
  add("zone", request.zone);
  add("xsltproc", request.xsltproc);
  for (const auto& [name, value] : request.environment) add("env." + name, value);
  return out;
}

std::optional<Request> DecodeRequest(std::string_view datagram) {
  // The closing NUL guarantees that each find in the loop below succeeds, so end + 1 never passes
  // the end of the datagram.
  if (datagram.size() > kMaxRequestBytes || datagram.empty() || datagram.back() != '\0') {
    return std::nullopt;
  }
  Request request;
  std::set<std::string, std::less<>> seen;
  bool first = true;
  bool has_protocol = false, has_capture = false, has_tshark = false, has_zone = false, has_xsltproc = false;
  while (!datagram.empty()) {
    const std::size_t end = datagram.find('\0');
    const std::string_view entry = datagram.substr(0, end);
    datagram.remove_prefix(end + 1);
    if (first) {
      if (entry != kProtocolVersion) return std::nullopt;
      first = false;
      continue;
    }
    // Only the first '=' separates, so a value may contain more of them.
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = entry.substr(0, eq), value = entry.substr(eq + 1);
    // The whole key counts, so env.TZ and env.LANG go together but a second env.TZ refuses the
    // request.
    if (!seen.emplace(key).second) return std::nullopt;
    if (key == "protocol") {
      if (RouteOfProtocol(value) == nullptr) return std::nullopt;
      request.protocol = value;
      has_protocol = true;
    } else if (key == "port") {
      if (!ParsePort(value, &request.port)) return std::nullopt;
    } else if (key == "capture") {
      if (value.empty() || value.size() > kMaxCaptureName) return std::nullopt;
      request.capture_name = value;
      has_capture = true;
    } else if (key == "tshark" || key == "zone" || key == "xsltproc") {
      if (value.empty() || value.size() > kMaxCheckValue) return std::nullopt;
      (key == "tshark" ? request.tshark : key == "zone" ? request.zone : request.xsltproc) = value;
      (key == "tshark" ? has_tshark : key == "zone" ? has_zone : has_xsltproc) = true;
    } else if (key.substr(0, 4) == "env.") {
      const std::string_view name = key.substr(4);
      if (!IsCarriedVariable(name) || value.size() > kMaxVariableValue) return std::nullopt;
      // Zone names such as "Europe/Paris" need their slash, so TZ has a check of its own.
      if (name == "TZ" ? !SafeTimeZone(value) : value.find('/') != std::string_view::npos) {
        return std::nullopt;
      }
      request.environment.emplace_back(name, value);
    } else {
      return std::nullopt;
    }
  }
  if (first || !has_protocol || !has_capture || !has_tshark || !has_zone || !has_xsltproc) return std::nullopt;
  // This waits until after the loop because the port may come before the protocol. The route is
  // not null here, as an unknown protocol has already returned. Port 0 counts as given.
  if (RouteOfProtocol(request.protocol)->takes_port != (request.port >= 0)) return std::nullopt;
  return request;
}

}  // namespace pkt2html::decoder
