// Which end of an NGAP page is the AMF: from the procedure where only one
// side starts it, else from the one end on port 38412.
#ifndef PKT2HTML_INDEX_NGAP_SIDE_H_
#define PKT2HTML_INDEX_NGAP_SIDE_H_

#include "index/page_meta.h"

namespace pkt2html::index {

// +1 when the destination is the AMF, -1 when the source is, 0 unknown.
int NgapAmfSide(const PageMeta& meta);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_NGAP_SIDE_H_
