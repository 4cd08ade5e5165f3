// Replacing files in a directory so that a reader sees each whole, old or
// new: a temporary file in the same directory, synced, then renamed.
#ifndef PKT2HTML_INDEX_ATOMIC_FILES_H_
#define PKT2HTML_INDEX_ATOMIC_FILES_H_

#include <signal.h>

#include <string>
#include <vector>

#include "util/status.h"

namespace pkt2html::index {

struct NamedContent {
  std::string name;  // in the directory
  std::string content;
};

// Writes every file to a fresh temporary ".NAME.XXXXXX" in `dir`
// (permissions 0666 less the umask), syncs each, and only when all are
// written renames them over their names in order, then syncs `dir`. On
// failure the temporary files are removed and the earlier files stay as
// they were, unless a rename failed after an earlier one succeeded. Returns
// "<op> <path>: <reason>" (op: create, write, sync, rename).
Status ReplaceFiles(const std::string& dir, const std::vector<NamedContent>& files);

// Removes temporary files ".NAME.XXXXXX" of `names` in `dir` that a run
// killed outright left behind: regular files of this user's, last modified
// more than `min_age_sec` ago (a live run's are seconds old). Failures are
// ignored: a leftover is hidden and harmless.
void RemoveStaleTemporaries(const std::string& dir, const std::vector<std::string>& names, long min_age_sec);

// While alive, SIGINT, SIGTERM and SIGHUP wait: one arriving while files
// are being replaced is delivered once they are in place or removed.
class DeferStopSignals {
 public:
  DeferStopSignals();
  ~DeferStopSignals();
  DeferStopSignals(const DeferStopSignals&) = delete;
  DeferStopSignals& operator=(const DeferStopSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_ATOMIC_FILES_H_
