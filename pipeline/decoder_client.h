// pkt2html's side of pkt2html-decoder: when a decoder answers on its socket,
// it writes the PDML instead of the tshark line, in a few milliseconds
// rather than tshark's start-up. Whenever it cannot give exactly what the
// tshark line would, the caller runs the tshark line; the two paths differ
// only in speed.
#ifndef PKT2HTML_PIPELINE_DECODER_CLIENT_H_
#define PKT2HTML_PIPELINE_DECODER_CLIENT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decoder/wire_format.h"
#include "util/fd.h"

namespace pkt2html {

// How long pkt2html waits for a decoder child to take its request, and then
// for its answer; the second is longer than a decoder child may take
// (decoder/zygote.cc), so a stopped child reads as failed.
inline constexpr int kDecoderAcceptTimeoutMs = 500;
inline constexpr int kDecoderReplyTimeoutMs = 5000;

// The decoder's socket: PKT2HTML_DECODER_SOCKET when set (empty: use no
// decoder; tests and benchmarks point it at a decoder of their own), else
// decoder::kDefaultSocketPath (/run/pkt2html/decoder.sock).
// `env` is an environment as `environ` holds it.
std::string DecoderSocketPath(char** env);

// Why the caller's own tshark could decode differently from the decoder, or
// "" when it could not. The decoder knows Wireshark's global configuration
// only, so a caller gets the tshark line when tshark would find, as it finds
// them (WIRESHARK_CONFIG_DIR; else XDG_CONFIG_HOME/wireshark or
// ~/.config/wireshark, and ~/.wireshark; ~ being HOME, or the password
// entry's directory when HOME is unset):
//   a personal configuration directory holding anything but the recent-files
//   lists (preferences, decode-as rules, disabled protocols, name files,
//   tables, Lua scripts, profiles), or one it cannot list;
//   personal plugins (~/.local/lib/wireshark);
// and when a variable changes what tshark loads or how it reads its files:
// any other WIRESHARK_* variable, TZDIR, LOCPATH, LD_PRELOAD, LD_LIBRARY_PATH;
// and when WIRESHARK_CONFIG_DIR, HOME or a non-empty XDG_CONFIG_HOME is not
// an absolute path (tshark would read it from its working directory).
std::string PersonalDissectionSettings(char** env);

// The request for one capture, carrying the caller's time-zone and locale
// variables from `env`, the identities of the tshark ("" for none) and the
// xsltproc (decoder::kNoProgram for none) that the shell of its lines would
// run (caller_env.h; neither when its PATH finds no sh) and the digest of
// the zone file its TZ loads (caller_checks.h).
decoder::Request MakeDecoderRequest(const std::string& capture_path, const std::string& protocol,
                                    std::int64_t port, char** env);

enum class DecoderOutcome {
  kDecoded,       // the PDML file holds the decoder's PDML
  kNotAsked,      // nothing was sent: no decoder, or the caller's own settings
  kFailed,        // the decoder had the files and did not finish: the PDML
                  // file may hold part of a decode, or be written later
};

// A connection on which the decoder wrote the PDML and waits to be asked
// for the page, and the page's descriptor once opened. Both are closed when
// it goes: the decoder's child then ends, and the page stays open until the
// run is over, so that a FIFO's reader does not see an end of file between
// this open and the rendering line's.
struct DecoderSession {
  Fd socket;
  Fd page;
};

// Asks the decoder to write the PDML of `capture_path` (whose descriptor it
// passes, opened read-only) into `pdml_path` (an empty regular file this run
// made, passed opened for writing; neither is followed if a link). Waits at
// most kDecoderAcceptTimeoutMs for a child to take the request and then
// kDecoderReplyTimeoutMs for the answer, and returns early when a stop
// signal arrives. Asks nothing when the caller has personal settings, limits
// that could bind the lines (caller_env.h), or no sh or tshark on its PATH, or
// when this user found the decoder stalled moments ago (stall_marker.h);
// notes a stall when no child takes the request in time. On kDecoded,
// `session` (when given) takes the connection.
DecoderOutcome DecodeWithResidentDecoder(const std::string& capture_path,
                                         const std::string& pdml_path,
                                         const std::string& protocol, std::int64_t port,
                                         DecoderSession* session = nullptr);

// Has the decoder that wrote the PDML on `session` write the page too: opens
// the page as the shell would (page_open.h) and passes it with the frame
// file, the stylesheet at its fixed path and `pdml_path` read-only. Returns xsltproc's exit status
// as the decoder reports it once the whole page is written; nothing when
// the rendering line must run instead (the page cannot be opened as the
// shell would, the stylesheet is not a regular file or not the one the
// decoder compiled, the decoder declines, fails or does not answer within
// kDecoderReplyTimeoutMs). Once the decoder said it writes the page, it
// waits for the end of the writing however long that takes; a decoder that
// dies meanwhile leaves a page that is a regular file to the line (which
// truncates it), and reads as xsltproc killed (status 137) for a pipe or
// terminal, which had part of the page. A stop signal ends the wait.
std::optional<int> RenderWithResidentDecoder(DecoderSession* session, const std::string& html_path,
                                             const std::string& frame_path, const std::string& pdml_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_DECODER_CLIENT_H_
