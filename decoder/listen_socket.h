// The decoder's listening socket: the one systemd passes (socket activation),
// or one it makes itself at a path, readable and writable by its owner and
// one group (0660), never by others.
#ifndef PKT2HTML_DECODER_LISTEN_SOCKET_H_
#define PKT2HTML_DECODER_LISTEN_SOCKET_H_

#include <sys/types.h>

#include <optional>
#include <string>

namespace pkt2html::decoder {

struct ListenSocket {
  int fd = -1;
  bool activated = false;  // passed by systemd; the decoder does not remove it
  std::string path;        // the path it is bound to
  gid_t group = 0;         // the group the socket file belongs to
  dev_t device = 0;        // the socket file, to remove only our own
  ino_t inode = 0;
  std::string made_directory;  // the directory MakeListenSocket made, if it did
};

// The socket systemd passed in descriptor 3 (LISTEN_PID is this process and
// LISTEN_FDS is 1), if it is a listening SOCK_SEQPACKET Unix socket; nothing
// when none was passed. On a passed descriptor of another kind returns
// nothing and sets `error`.
std::optional<ListenSocket> TakeActivatedSocket(std::string* error);

// Makes the socket's directory (0755, when missing; an existing one must be a
// real directory, not a link, owned by root, us or `serving_user` (the user a
// decoder started as root becomes, to whom it gives a directory it made), and
// writable by no one else unless sticky), removes a stale socket at `path`
// (only a socket: any other kind of entry is an error), binds a SOCK_SEQPACKET
// socket there that is 0660 from birth, gives it group `group` (without
// following a link), and listens. On failure returns nothing and sets `error`.
// A socket at `path` that a live decoder answers on is an error too.
std::optional<ListenSocket> MakeListenSocket(const std::string& path, std::optional<gid_t> group,
                                             std::optional<uid_t> serving_user, std::string* error);

// Removes the socket file MakeListenSocket made, unless another decoder has
// since put its own at the path.
void RemoveListenSocket(const ListenSocket& socket);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_LISTEN_SOCKET_H_
