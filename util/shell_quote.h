// Quoting a path as one shell word: the form a command line runs, and the
// form a failure line shows, which stays on one line whatever the path holds.
#ifndef PKT2HTML_UTIL_SHELL_QUOTE_H_
#define PKT2HTML_UTIL_SHELL_QUOTE_H_

#include <string>
#include <string_view>

namespace pkt2html {

// `text` as one shell word that the shell takes literally: enclosed in single
// quotes, each single quote inside written as '\''. "it's" -> 'it'\''s'.
std::string ShellQuote(std::string_view text);

// ShellQuote's word with every character that is not printable (util/quote.h:
// control characters, invalid UTF-8, invisible and bidi controls) written as
// bash's ANSI-C quoting does, one $'...' part per run of them between the
// single-quoted parts: \a \b \f \n \r \t \v, any other byte as \xNN.
// "a\nb" -> 'a'$'\n''b'; "\x1b[1m" -> $'\x1b''[1m'. One line whatever `text`
// holds, and in bash the same word as ShellQuote(text).
std::string VisibleShellQuote(std::string_view text);

}  // namespace pkt2html

#endif  // PKT2HTML_UTIL_SHELL_QUOTE_H_
