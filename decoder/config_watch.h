// A watch on Wireshark's global configuration: the files the zygote read at
// start-up (preferences, protocols enabled or disabled, decode-as rules,
// name files, Lua scripts, plugins) must be the ones a caller's tshark
// would read now, or the decoder no longer decodes as tshark does.
#ifndef PKT2HTML_DECODER_CONFIG_WATCH_H_
#define PKT2HTML_DECODER_CONFIG_WATCH_H_

#include <string>
#include <vector>

namespace pkt2html::decoder {

// An inotify descriptor (close-on-exec: the children inherit it through
// fork only) watching every directory under `roots`, and the directories
// that links there point into, for any change to an entry: written,
// created, removed, renamed, its mode or owner changed. -1 when it cannot
// be made, with `error` set.
int WatchDirectories(const std::vector<std::string>& roots, std::string* error);

// Whether anything changed since the watch was made: it stays readable
// once an event is queued, as nobody reads it.
bool Changed(int watch_fd);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_CONFIG_WATCH_H_
