// The request pkt2html sends the decoder and the decoder's answers, one
// datagram each on a SOCK_SEQPACKET Unix socket. The request carries the
// capture and the PDML file as descriptors (SCM_RIGHTS); its text is
// NUL-terminated "key=value" entries after a version line, so no value needs
// quoting. After "done", the same connection may ask for the page (below).
// Shared by the decoder and its client; no libwireshark here.
#ifndef PKT2HTML_DECODER_WIRE_FORMAT_H_
#define PKT2HTML_DECODER_WIRE_FORMAT_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pkt2html::decoder {

// The first entry of every request; a decoder refuses any other.
inline constexpr std::string_view kProtocolVersion = "pkt2html-decoder/5";
// The largest request datagram either side sends or accepts.
inline constexpr std::size_t kMaxRequestBytes = 8192;
// The answers. Anything else, or none, means: fall back to tshark.
inline constexpr std::string_view kReplyDone = "done";
// Sent as soon as a child has the request, before it decodes: the caller
// can tell a stalled decoder from a slow decode.
inline constexpr std::string_view kReplyAccepted = "accepted";
inline constexpr std::string_view kReplyRefused = "refused";

// The page, asked for after "done": a datagram "render" carrying four
// descriptors: the page as the rendering shell would have opened it, the
// frame file, the stylesheet the caller opened at its fixed path, and the
// PDML file opened for reading (as it is after the caller's repair). The
// decoder answers kReplyRenderByLine (nothing written: the caller runs the
// rendering line), or "page N" just before the first byte of the page, N
// being xsltproc's exit status, and "written N" once it is all written, N
// being the status after the writes (141 when the page's reader went away
// and the caller's SIGPIPE is not ignored, as the shell reports xsltproc
// killed by it). "render\0sigpipe=ignored" says the caller ignores SIGPIPE.
inline constexpr std::string_view kRenderRequest = "render";
inline constexpr std::string_view kRenderRequestSigpipeIgnored = std::string_view("render\0sigpipe=ignored", 22);
inline constexpr std::string_view kReplyRenderByLine = "line";
inline constexpr std::size_t kRenderDescriptors = 4;

// "page N" and "written N", and the N of either; -1 when `reply` is not
// `word` followed by a space and a status from 0 to 255.
std::string EncodeStatusReply(std::string_view word, int status);
int DecodeStatusReply(std::string_view word, std::string_view reply);
inline constexpr std::string_view kReplyPage = "page";
inline constexpr std::string_view kReplyWritten = "written";

struct Request {
  std::string protocol;      // "ngap", "pfcp" or "http2"
  int port = -1;             // 0-65535 for "http2", -1 otherwise
  std::string capture_name;  // the capture's path, shown in <pdml capture_file=...>
  // The caller's time-zone and locale variables (TZ, LANG, LANGUAGE, LC_*),
  // name and value, in the caller's order. A child takes these, so that
  // local times read as the caller's tshark would write them.
  std::vector<std::pair<std::string, std::string>> environment;
  // What the child compares with its own (caller_checks.h): the identity of
  // the tshark the caller's shell would run, and the digest of the zone
  // file the caller's C library would load; and, for the page, the identity
  // of the xsltproc the caller's shell would run, or kNoProgram.
  std::string tshark;
  std::string zone;
  std::string xsltproc;
};

// The xsltproc entry of a caller whose shell would find none: never a
// program's identity, so such a caller's page is always left to the line.
inline constexpr std::string_view kNoProgram = "none";

// Whether `name` is an environment variable a request carries.
bool IsCarriedVariable(std::string_view name);

// The request's datagram.
std::string EncodeRequest(const Request& request);

// The request in `datagram`, or nothing when it is not one this decoder serves:
// another version, an unknown or repeated key, a protocol other than the three,
// a port that does not go with the protocol, an empty or over-long capture
// name, a missing or over-long tshark, zone or xsltproc, a variable that is not carried,
// a TZ that names a file outside the system's zone directory (absolute or with
// ".."), a locale name with a '/' (both would have the decoder open a caller's
// path).
std::optional<Request> DecodeRequest(std::string_view datagram);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_WIRE_FORMAT_H_
