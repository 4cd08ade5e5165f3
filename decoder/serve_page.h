// A child's second half: once the PDML is written and "done" sent, the page
// on the same connection, when the caller asks for it.
#ifndef PKT2HTML_DECODER_SERVE_PAGE_H_
#define PKT2HTML_DECODER_SERVE_PAGE_H_

#include "decoder/wire_format.h"

namespace pkt2html::decoder {

// Waits for the caller's render request (wire_format.h); a caller that hangs
// up instead renders by the line or not at all. Unless `same_xsltproc` (the
// caller's shell would run the decoder's own xsltproc), answers
// kReplyRenderByLine at once. Renders the PDML file as the
// caller passed it (as it is now, after anything the caller did to it) in
// memory, then either answers kReplyRenderByLine having written nothing, or writes
// the whole page between "page N" and "written N". From "page N" on, the
// wall-clock alarm is off: the page is written however long its reader
// takes, as xsltproc would write it; a caller that hangs up meanwhile ends
// the child. Returns once the answers are sent.
void ServePage(int conn, const Request& request, bool same_xsltproc);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_SERVE_PAGE_H_
