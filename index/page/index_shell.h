// The index page's shell, assembled from index/page/ at build time
// (shell.cmake): the page up to where its data goes, and from there on.
#ifndef PKT2HTML_INDEX_PAGE_INDEX_SHELL_H_
#define PKT2HTML_INDEX_PAGE_INDEX_SHELL_H_

#include <string_view>

namespace pkt2html {

// An index page is kIndexShellHead, then the index's JSON with every '&',
// '<' and '>' written as "&amp;", "&lt;" and "&gt;" (nothing else changed),
// then kIndexShellTail. The JSON becomes the text of the page's
// <template id="index-data">, which the page's script parses; no packet
// text is ever inside a <script>. Both halves are ASCII.
extern const std::string_view kIndexShellHead;
extern const std::string_view kIndexShellTail;

}  // namespace pkt2html

#endif  // PKT2HTML_INDEX_PAGE_INDEX_SHELL_H_
