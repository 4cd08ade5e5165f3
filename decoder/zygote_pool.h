// Several zygotes on one socket: copies of the initialised decoder, forked
// once at start, each forking its own children, so that the forks of a
// large process run in parallel rather than one after another.
#ifndef PKT2HTML_DECODER_ZYGOTE_POOL_H_
#define PKT2HTML_DECODER_ZYGOTE_POOL_H_

#include "decoder/listen_socket.h"
#include "decoder/zygote.h"

namespace pkt2html::decoder {

// How many zygotes serve `children` children at once: one per
// kChildrenPerZygote, at least one.
inline constexpr int kChildrenPerZygote = 4;
int ZygotesFor(int children);

// Runs `zygotes` zygotes (RunZygote), sharing options.children among them,
// and returns as RunZygote does: 0 after SIGTERM or SIGINT, which it passes
// on to them; kExitLibraryReplaced when one stops for that; 1 when one stops
// on a failure. Any zygote's end stops the others: the service manager
// restarts the decoder whole. With one zygote, runs it in this process.
int RunZygotes(const ListenSocket& socket, const ZygoteOptions& options, int zygotes);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_ZYGOTE_POOL_H_
