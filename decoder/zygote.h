// The zygote: a single-threaded process that has initialised libwireshark
// and made its session, and forks one child per request. Children are forked
// ahead and wait in accept(); each serves one connection and exits, so every
// packet is dissected in the state of a freshly started tshark.
#ifndef PKT2HTML_DECODER_ZYGOTE_H_
#define PKT2HTML_DECODER_ZYGOTE_H_

#include <sys/types.h>

#include <string>

#include "decoder/caller_share.h"
#include "decoder/listen_socket.h"

namespace pkt2html::decoder {

// Exit status of a child that found libwireshark replaced on disk since the
// zygote started; the zygote then stops serving and exits with it, so that
// the service manager starts a decoder of the new version. The zygote also
// exits with it when Wireshark's global configuration changed.
inline constexpr int kExitLibraryReplaced = 75;

struct ZygoteOptions {
  int children = 1;  // forked ahead, and the most that serve at once
  gid_t admitted_group = 0;  // besides root and the decoder's own user
  // The user who started the decoder: a decoder started as root that
  // serves as another user does not admit that user's callers.
  uid_t own_user = 0;
  // The tshark whose version the library matches: a caller whose PATH
  // finds another is refused, so that it runs its own line.
  std::string tshark_path = "/usr/bin/tshark";
  // The xsltproc whose page the children write: a caller whose PATH finds
  // another (or none) gets "line", so that it runs its own rendering line.
  std::string xsltproc_path = "/usr/bin/xsltproc";
  // In a pool of zygotes (zygote_pool.h): the callers' share table of the
  // whole pool, this zygote's first slot in it, and the pool's children,
  // from which each caller's share is reckoned. Unset, the zygote makes a
  // table of its own.
  CallerShare* pool_share = nullptr;
  int first_slot = 0;
  int pool_children = 0;
};

// The threads of this process, from /proc/self/task; -1 when unknown.
// fork() copies only the calling thread, so the zygote forks at 1 only.
int ThreadCount();

// Serves on `socket` until SIGTERM or SIGINT (returns 0), or until a child
// reports libwireshark replaced or anything changes in Wireshark's global
// configuration directories (returns kExitLibraryReplaced; a child refuses
// a request that comes after such a change), or on a
// failure the zygote cannot serve through (returns 1, having said why on
// standard error). Kills and reaps its children before returning.
int RunZygote(const ListenSocket& socket, const ZygoteOptions& options);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_ZYGOTE_H_
