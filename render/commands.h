// The two shell command lines: dissection by tshark and rendering by xsltproc.
#ifndef PKT2HTML_RENDER_COMMANDS_H_
#define PKT2HTML_RENDER_COMMANDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace pkt2html {

// Where the install step puts the stylesheet; the rendering line names it.
inline constexpr std::string_view kStylesheetPath = "/usr/local/vux/etc/schema/pdml2html.xsl";

// `text` as one shell word that the shell takes literally: enclosed in single
// quotes, each single quote inside written as '\''. "it's" -> 'it'\''s'.
std::string ShellQuote(std::string_view text);

// ShellQuote's word with every character that is not printable (cli/quote.h:
// control characters, invalid UTF-8, invisible and bidi controls) written as
// bash's ANSI-C quoting does, one $'...' part per run of them between the
// single-quoted parts: \a \b \f \n \r \t \v, any other byte as \xNN.
// "a\nb" -> 'a'$'\n''b'; "\x1b[1m" -> $'\x1b''[1m'. One line whatever `text`
// holds, and in bash the same word as ShellQuote(text).
std::string VisibleShellQuote(std::string_view text);

// For "http2":
//   tshark -r CAP -T pdml -d tcp.port==PORT,http2  -Y "http2" > CAP.pdml
// for any other protocol name:
//   tshark -r CAP -T pdml -Y "NAME" > CAP.pdml
// The capture path and protocol name come from the program, not the caller.
std::string DissectionCommand(std::string_view capture_path, std::string_view protocol,
                              std::int64_t port);

// CAP.pdml
std::string PdmlPath(std::string_view capture_path);

// xsltproc STYLESHEET PDML > 'HTML', with the HTML path shell-quoted.
std::string RenderingCommand(std::string_view pdml_path, std::string_view html_path);

// RenderingCommand as a failure line shows it: the HTML path in its
// VisibleShellQuote form.
std::string VisibleRenderingCommand(std::string_view pdml_path, std::string_view html_path);

}  // namespace pkt2html

#endif  // PKT2HTML_RENDER_COMMANDS_H_
