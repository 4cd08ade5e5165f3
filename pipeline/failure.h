// The lines a failed run prints: the dissection's and the rendering's.
#ifndef PKT2HTML_PIPELINE_FAILURE_H_
#define PKT2HTML_PIPELINE_FAILURE_H_

#include <string_view>

#include "util/status.h"

namespace pkt2html {

// `cause` as the failure of the dissection step: an error whose message is
// "tshark failed with " followed by cause's message. The step covers every
// failure up to and including the dissection: the lock, the signal set-up and
// the files under /tmp too, although tshark has not run then.
Status DissectionFailed(const Status& cause);

// The rendering step's failure: an error whose message is "Error: ", how the
// rendering shell ended (`ended`'s message, "exit status 2"), a space and the
// rendering line as the failure shows it.
Status RenderingFailed(const Status& ended, std::string_view shown_command);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_FAILURE_H_
