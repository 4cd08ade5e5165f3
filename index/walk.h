// Finding the candidate pages under DIR: regular *.html files, recursively,
// without following links or visiting dot entries; DIR's own index.html is
// the index and is left out.
#ifndef PKT2HTML_INDEX_WALK_H_
#define PKT2HTML_INDEX_WALK_H_

#include <sys/stat.h>

#include <functional>
#include <string>

#include "util/status.h"

namespace pkt2html::index {

// One *.html entry: its path relative to DIR, the directory it is in (an
// open descriptor, valid during the call), its name there, and lstat's view
// of it. Entries that are not regular files are reported too: the caller
// skips them.
struct FoundFile {
  const std::string& rel;
  int dir_fd;
  const char* name;
  const struct stat& st;
};

// A subdirectory that could not be read, with the system's reason.
struct UnreadableDir {
  const std::string& rel;
  std::string reason;
};

// Walks `dir_fd` (DIR, open). Fails only when DIR itself cannot be read
// ("read DIR: permission denied"); `label` is DIR as messages name it.
Status WalkPages(int dir_fd, const std::string& label, const std::function<void(const FoundFile&)>& on_file,
                 const std::function<void(const UnreadableDir&)>& on_unreadable);

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_WALK_H_
