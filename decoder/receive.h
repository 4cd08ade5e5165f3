// Receiving one request datagram with the descriptors passed beside it
// (SCM_RIGHTS), for the children and for a decoder that refuses everything.
#ifndef PKT2HTML_DECODER_RECEIVE_H_
#define PKT2HTML_DECODER_RECEIVE_H_

#include <string>
#include <vector>

namespace pkt2html::decoder {

struct Received {
  bool ok = false;         // a datagram arrived, neither it nor its control data cut
  std::string datagram;    // at most kMaxRequestBytes + 1 bytes
  std::vector<int> fds;    // every descriptor passed, close-on-exec; the caller closes them
};

// Waits for one datagram on `conn` (retrying on EINTR; a receive time-out
// set on the socket ends the wait). The descriptors that came with it are
// in `fds` whether or not `ok`.
Received ReceiveRequestDatagram(int conn);

// Closes every descriptor in `fds`.
void CloseAll(const std::vector<int>& fds);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_RECEIVE_H_
