// Reading one datagram with its descriptors off a connection: what a child
// receives from its caller, the request and then the page's request.
#ifndef PKT2HTML_DECODER_MESSAGES_H_
#define PKT2HTML_DECODER_MESSAGES_H_

#include <cstddef>
#include <string>
#include <vector>

namespace pkt2html::decoder {

// Waits up to `timeout_seconds` for one datagram of at most
// kMaxRequestBytes carrying exactly `descriptors` descriptors (SCM_RIGHTS,
// received close-on-exec). Extra or missing descriptors, a cut datagram,
// cut control data, the caller hanging up or no datagram in time: returns
// false, with every descriptor that came closed.
bool ReceiveWithDescriptors(int conn, std::size_t descriptors, int timeout_seconds,
                            std::string* datagram, std::vector<int>* fds);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_MESSAGES_H_
