// Single-quoting for sh, and bash's ANSI-C quoting for what cannot be shown.
#include "util/shell_quote.h"

#include "util/escape.h"
#include "util/quote.h"

namespace pkt2html {

std::string ShellQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  for (char c : text) {
    if (c == '\'') {
      out.append("'\\''");
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

std::string VisibleShellQuote(std::string_view text) {
  if (text.empty()) return "''";
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    // A run of printable characters, single-quoted as ShellQuote does.
    std::size_t plain = 0;
    while (plain < rest.size()) {
      const TextChar c = ScanChar(rest.substr(plain));
      if (!c.printable) break;
      plain += c.length;
    }
    if (plain > 0) out.append(ShellQuote(rest.substr(0, plain)));
    rest.remove_prefix(plain);
    if (rest.empty()) break;

    // Then a run of the others, byte by byte inside $'...'.
    out.append("$'");
    while (!rest.empty()) {
      const TextChar c = ScanChar(rest);
      if (c.printable) break;
      for (std::size_t i = 0; i < c.length; ++i) {
        const auto b = static_cast<unsigned char>(rest[i]);
        if (const std::string_view escape = ControlEscape(b); !escape.empty()) {
          out.append(escape);
        } else {
          AppendHexEscape(&out, b);
        }
      }
      rest.remove_prefix(c.length);
    }
    out.push_back('\'');
  }
  return out;
}

}  // namespace pkt2html
