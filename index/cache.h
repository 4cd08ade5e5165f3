// The index's cache beside it, DIR/.pkt2html-index.sqlite: what each file
// gave when it was read, keyed by its path and its identity (size, times,
// inode), so that a second run reads only new or changed files.
#ifndef PKT2HTML_INDEX_CACHE_H_
#define PKT2HTML_INDEX_CACHE_H_

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "index/page_meta.h"
#include "util/status.h"

namespace pkt2html::index {

inline constexpr char kCacheName[] = ".pkt2html-index.sqlite";
// The cache schema's version, PRAGMA user_version.
inline constexpr int kCacheVersion = 1;

// What identifies one state of a file: a change to it changes one of these.
struct FileIdentity {
  std::int64_t size = 0, mtime_sec = 0, mtime_nsec = 0, ctime_sec = 0, ctime_nsec = 0;
  std::uint64_t inode = 0, device = 0;
  static FileIdentity Of(const struct stat& st);
  bool operator==(const FileIdentity&) const = default;
};

struct CacheEntry {
  FileIdentity identity;
  std::int64_t read_at_sec = 0;  // when the run that read it started
  ReadResult result;
};

class Cache {
 public:
  // Loads `path`. A missing, foreign, corrupt or other-version file, or one
  // that is not a regular file of ours, gives an empty cache (`note` says
  // why, for --verbose); it is never an error.
  static Cache Load(const std::string& path, std::string* note);

  // The entry for `rel` if the file is still in the state it was read in.
  // A file whose modification time was within a second of the reading run's
  // start may have changed since without its time showing it: its entry is
  // not used.
  const CacheEntry* Find(const std::string& rel, const FileIdentity& identity) const;
  // As Find, moving the entry out of the cache: each file is looked up once.
  bool Take(const std::string& rel, const FileIdentity& identity, CacheEntry* entry);

  // Records what `rel` gave in this run, read or found; returns the entry's
  // slot for KeepMetaAt.
  std::size_t Keep(const std::string& rel, CacheEntry entry);
  // The kept entry in `slot` has its metadata in `*meta` instead (moved out
  // for the index), which the caller keeps alive and unchanged until the
  // cache is written.
  void KeepMetaAt(std::size_t slot, const PageMeta* meta);

  // Writes the kept entries as the new cache: a fresh file beside `path`,
  // filled in one transaction and synced, its name put in `temp`. Entries
  // of the last load not kept again (files gone) are dropped.
  Status WriteTemporary(const std::string& path, std::string* temp) const;
  // Renames the written cache `temp` over `path`; removes `temp` if it
  // cannot.
  static Status Publish(const std::string& temp, const std::string& path);

 private:
  std::unordered_map<std::string, CacheEntry> loaded_;
  std::vector<std::pair<std::string, CacheEntry>> kept_;
  std::vector<const PageMeta*> kept_meta_;  // per kept entry: where its metadata is, or null: in the entry
};

}  // namespace pkt2html::index

#endif  // PKT2HTML_INDEX_CACHE_H_
