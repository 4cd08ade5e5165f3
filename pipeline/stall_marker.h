// A note that the decoder at a socket was found stalled (no child took a
// request in time), so that the runs soon after go to the tshark line at
// once rather than each wait for it: a file of the user's own in /tmp,
// /tmp/pkt2html-decoder-stalled.UID.HASH (HASH: of the socket's path).
#ifndef PKT2HTML_PIPELINE_STALL_MARKER_H_
#define PKT2HTML_PIPELINE_STALL_MARKER_H_

#include <string>

namespace pkt2html {

// How long a stall is remembered: a run after that asks the decoder again.
inline constexpr long kStallMemoryMs = 10000;

// The marker's path for `socket_path` and this process's effective user.
std::string StallMarkerPath(const std::string& socket_path);

// Whether this user found the decoder at `socket_path` stalled within
// kStallMemoryMs: the marker is a regular file of this user's (anything
// else at its name, another user's file or a link, counts for nothing)
// changed that recently.
bool RecentlyStalled(const std::string& socket_path);

// Notes a stall now: makes the marker (0600, exclusively, never through a
// link) or, when this user's marker is there, renews its time. Anything
// else at the name is left alone, and nothing is noted.
void NoteStall(const std::string& socket_path);

}  // namespace pkt2html

#endif  // PKT2HTML_PIPELINE_STALL_MARKER_H_
