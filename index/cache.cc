// The cache is read with SQLite's immutable open (no journal, no lock file
// in DIR) and written as a new database renamed into place, so that no file
// another user planted in DIR is ever opened for writing or followed.
#include "index/cache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "index/threads.h"

namespace pkt2html::index {
namespace {

// "pkti": marks the file as this program's cache, PRAGMA application_id.
constexpr int kApplicationId = 0x706b7469;
// A file modified this close to the reading run's start is read again.
constexpr std::int64_t kRacySeconds = 1;

// The INSERT in WriteTemporary names no columns, so its twelve values must follow this order. Load
// tells layouts apart only by kCacheVersion, so a change here needs a new version. The primary key
// lets a later row for a path replace an earlier one.
constexpr char kSchema[] =
    "CREATE TABLE page("
    "  path TEXT PRIMARY KEY, size INTEGER, mtime_sec INTEGER, mtime_nsec INTEGER,"
    "  ctime_sec INTEGER, ctime_nsec INTEGER, inode INTEGER, device INTEGER,"
    "  read_at INTEGER, reason TEXT, detail TEXT, entries BLOB) WITHOUT ROWID";

// A URI for sqlite3_open_v2 naming `path`, with every byte outside the
// unreserved set and '/' percent-encoded.
std::string FileUri(const std::string& path, const char* query) {
  // Left as they are, '?', '#' and '%' in a path would be read as the start of the query, the
  // fragment or an escape. "a b?" becomes "a%20b%3F". The unsigned char keeps the table index in
  // range for bytes from 0x80 up: 0xC3 gives "%C3".
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  // Added unencoded, since its '?' has to work as the separator.
  return uri + query;
}

// Entries as "key\0value\0" pairs.
std::string Pack(const PageMeta& meta) {
  // Order and repeated keys are kept. Keys and values must hold no NUL, or Unpack would split them
  // in other places. The pair "proto", "ngap" takes 11 bytes.
  std::string out;
  for (const auto& [k, v] : meta.entries) {
    out.append(k).push_back('\0');
    out.append(v).push_back('\0');
  }
  return out;
}

// Reverses Pack. Empty input is a valid list without entries; bytes left over after the last whole
// pair give false. The pairs read before that stay in `meta`, so the caller has to drop it on
// false, as Load does.
bool Unpack(const char* data, std::size_t size, PageMeta* meta) {
  std::string_view rest(data, size);
  // Two NULs to an entry, so for well-formed data this is the exact number: 4 NULs reserve 2.
  meta->entries.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\0')) / 2);
  while (!rest.empty()) {
    std::size_t a = rest.find('\0');
    if (a == std::string_view::npos) return false;
    std::size_t b = rest.find('\0', a + 1);
    if (b == std::string_view::npos) return false;
    meta->entries.emplace_back(std::string(rest.substr(0, a)), std::string(rest.substr(a + 1, b - a - 1)));
    rest.remove_prefix(b + 1);
  }
  return true;
}

// Clears `*ok` on failure but never sets it, so one flag can gather the results of several calls.
// A failed call returns 0.
std::int64_t PragmaInt(sqlite3* db, const char* sql, bool* ok) {
  sqlite3_stmt* st = nullptr;
  std::int64_t v = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
    *ok = false;
  } else {
    v = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  return v;
}

// Must run before the connection is closed, because the message belongs to it; the Status takes
// the text with it. WriteTemporary keeps this order by building the Status as the argument to
// `fail`.
Status SqliteError(sqlite3* db, const std::string& what) {
  return Status::Error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// Find compares this as a whole with the stored one. The ctime shows a change even where the mtime
// was set back afterwards, and inode and device show a file replaced by another.
FileIdentity FileIdentity::Of(const struct stat& st) {
  FileIdentity id;
  id.size = st.st_size;
  id.mtime_sec = st.st_mtim.tv_sec;
  id.mtime_nsec = st.st_mtim.tv_nsec;
  id.ctime_sec = st.st_ctim.tv_sec;
  id.ctime_nsec = st.st_ctim.tv_nsec;
  id.inode = st.st_ino;
  id.device = st.st_dev;
  return id;
}

// Has no error result: whatever goes wrong, the caller gets an empty cache and a note, and the
// files are simply read again.
Cache Cache::Load(const std::string& path, std::string* note) {
  Cache cache;
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link fails the regular-file test below instead
  // of being followed.
  if (::lstat(path.c_str(), &st) != 0) {
    *note = "no cache yet";
    return cache;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    *note = "the cache is not a regular file of this user's: not used";
    return cache;
  }
  sqlite3* db = nullptr;
  std::string uri = FileUri(path, "?immutable=1");
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
  bool ok = rc == SQLITE_OK;
  // Checked before the SELECT, so that a database of another kind or version is given up before
  // its tables are touched.
  if (ok && (PragmaInt(db, "PRAGMA application_id", &ok) != kApplicationId ||
             PragmaInt(db, "PRAGMA user_version", &ok) != kCacheVersion)) {
    ok = false;
  }
  sqlite3_stmt* q = nullptr;
  if (ok && sqlite3_prepare_v2(db,
                               "SELECT path, size, mtime_sec, mtime_nsec, ctime_sec, ctime_nsec, inode, device,"
                               " read_at, reason, detail, entries FROM page",
                               -1, &q, nullptr) != SQLITE_OK) {
    ok = false;
  }
  std::vector<std::pair<std::string, CacheEntry>> rows;
  // blobs[i] belongs to rows[i]. Both are appended together at the end of the loop, after the
  // `continue`, so a row passed over leaves no gap in either.
  std::vector<std::string> blobs;  // each row's packed entries
  while (ok) {
    rc = sqlite3_step(q);
    if (rc == SQLITE_DONE) break;
    // An error partway drops the rows already read too, since they enter `loaded_` only if `ok`
    // still holds after the loop.
    if (rc != SQLITE_ROW) {
      ok = false;
      break;
    }
    CacheEntry e;
    // SQLite returns null for a NULL column, and its pointers last only until the next step, hence
    // the copies into strings.
    const unsigned char* p = sqlite3_column_text(q, 0);
    std::string rel = p ? reinterpret_cast<const char*>(p) : "";
    e.identity.size = sqlite3_column_int64(q, 1);
    e.identity.mtime_sec = sqlite3_column_int64(q, 2);
    e.identity.mtime_nsec = sqlite3_column_int64(q, 3);
    e.identity.ctime_sec = sqlite3_column_int64(q, 4);
    e.identity.ctime_nsec = sqlite3_column_int64(q, 5);
    // SQLite integers are signed, so WriteTemporary stores the same 64 bits as a signed value and
    // this cast restores them: 2^64 - 1 is stored as -1.
    e.identity.inode = static_cast<std::uint64_t>(sqlite3_column_int64(q, 6));
    e.identity.device = static_cast<std::uint64_t>(sqlite3_column_int64(q, 7));
    e.read_at_sec = sqlite3_column_int64(q, 8);
    const unsigned char* reason = sqlite3_column_text(q, 9);
    const unsigned char* detail = sqlite3_column_text(q, 10);
    std::string reason_name = reason ? reinterpret_cast<const char*>(reason) : "";
    e.result.reason = SkipReasonFromName(reason_name);
    if (!reason_name.empty() && e.result.reason == SkipReason::kNone) continue;  // a reason we do not know
    e.result.detail = detail ? reinterpret_cast<const char*>(detail) : "";
    // A zero-length blob also comes back as a null pointer, which means an entry list that is
    // empty, not an error.
    const void* blob = sqlite3_column_blob(q, 11);
    int blob_size = sqlite3_column_bytes(q, 11);
    blobs.emplace_back(static_cast<const char*>(blob), blob ? static_cast<std::size_t>(blob_size) : 0);
    rows.emplace_back(std::move(rel), std::move(e));
  }
  // The statement goes first: sqlite3_close refuses while one is open. Finalizing null does
  // nothing, and a handle whose open failed still has to be closed.
  sqlite3_finalize(q);
  sqlite3_close(db);
  if (ok) {
    // The entries are unpacked on a few threads: they are most of the work.
    std::vector<char> unpacked(rows.size());  // not vector<bool>: written from several threads
    ForSlices(static_cast<int>(rows.size()), [&](int, int begin, int end) {
      for (int i = begin; i < end; ++i) {
        unpacked[i] = Unpack(blobs[i].data(), blobs[i].size(), &rows[i].second.result.meta);
      }
    });
    cache.loaded_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Entries that do not unpack cost only their own row; that file is then not found and is
      // read again.
      if (unpacked[i]) cache.loaded_.emplace(std::move(rows[i].first), std::move(rows[i].second));
    }
  }
  if (!ok) {
    cache.loaded_.clear();
    *note = "the cache is not a readable cache of version " + std::to_string(kCacheVersion) + ": rebuilt";
  } else {
    *note = "cache of " + std::to_string(cache.loaded_.size()) + " files";
  }
  return cache;
}

const CacheEntry* Cache::Find(const std::string& rel, const FileIdentity& identity) const {
  auto it = loaded_.find(rel);
  if (it == loaded_.end() || !(it->second.identity == identity)) return nullptr;
  // A file changed again just after it was read could still show the same times, so a recent one
  // does not count as known. With read_at_sec 1000, an mtime of 998 is accepted and one of 999 is
  // not.
  if (identity.mtime_sec + kRacySeconds >= it->second.read_at_sec) return nullptr;
  return &it->second;
}

// Moves the entry out, so a second Take for the same name returns false, and a pointer from Find
// to it is no longer valid. `*entry` is left alone when the result is false.
bool Cache::Take(const std::string& rel, const FileIdentity& identity, CacheEntry* entry) {
  if (!Find(rel, identity)) return false;
  auto node = loaded_.extract(rel);
  *entry = std::move(node.mapped());
  return true;
}

// The returned slot is for KeepMetaAt. Both vectors grow together, and a null in `kept_meta_`
// means that the entry's own meta is written.
std::size_t Cache::Keep(const std::string& rel, CacheEntry entry) {
  kept_.emplace_back(rel, std::move(entry));
  kept_meta_.push_back(nullptr);
  return kept_.size() - 1;
}

// Borrows `meta` instead of copying it: the page must stay alive and in place until WriteTemporary
// has run. `slot` has to come from Keep.
void Cache::KeepMetaAt(std::size_t slot, const PageMeta* meta) { kept_meta_[slot] = meta; }

// Only prepares the new cache; the old one stays in use until Publish renames this file over it.
// The temporary lies beside `path`, so that rename stays within one file system. On failure the
// temporary is removed and `*written` is not set.
Status Cache::WriteTemporary(const std::string& path, std::string* written) const {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoStatus("create", path, errno);
  ::close(fd);
  sqlite3* db = nullptr;
  std::string uri = FileUri(temp, "");
  Status status;
  // Closes the connection before removing the file. Any open statement must be finalized before
  // this is called, or the close would be refused.
  auto fail = [&](Status s) {
    if (db) sqlite3_close(db);
    db = nullptr;
    ::unlink(temp.c_str());
    return s;
  };
  // Without SQLITE_OPEN_CREATE the file has to exist already: it is the empty one mkostemp made,
  // which SQLite takes as a new database.
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    return fail(SqliteError(db, "open " + temp));
  }
  // A fresh file of this run only: no journal needed, the rename publishes it.
  std::string setup = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=" +
                      std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kCacheVersion) +
                      "; " + kSchema + "; BEGIN";
  // The BEGIN at the end of `setup` stays open over all the inserts, until the COMMIT below, so
  // that the rows are not each a transaction of their own.
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(SqliteError(db, "write " + temp));
  }
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO page VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr) !=
      SQLITE_OK) {
    return fail(SqliteError(db, "write " + temp));
  }
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    const auto& [rel, e] = kept_[i];
    // A page lent through KeepMetaAt takes precedence over the entry's own meta.
    std::string packed = Pack(kept_meta_[i] ? *kept_meta_[i] : e.result.meta);
    // Parameters count from 1, while the columns in Load count from 0: path is 1 here and 0 there.
    sqlite3_bind_text(ins, 1, rel.data(), static_cast<int>(rel.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins, 2, e.identity.size);
    sqlite3_bind_int64(ins, 3, e.identity.mtime_sec);
    sqlite3_bind_int64(ins, 4, e.identity.mtime_nsec);
    sqlite3_bind_int64(ins, 5, e.identity.ctime_sec);
    sqlite3_bind_int64(ins, 6, e.identity.ctime_nsec);
    sqlite3_bind_int64(ins, 7, static_cast<sqlite3_int64>(e.identity.inode));
    sqlite3_bind_int64(ins, 8, static_cast<sqlite3_int64>(e.identity.device));
    sqlite3_bind_int64(ins, 9, e.read_at_sec);
    sqlite3_bind_text(ins, 10, SkipReasonName(e.result.reason), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 11, e.result.detail.data(), static_cast<int>(e.result.detail.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins, 12, packed.data(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(ins) != SQLITE_DONE) {
      sqlite3_finalize(ins);
      return fail(SqliteError(db, "write " + temp));
    }
    // A statement that has been stepped must be reset before it accepts new values for the next
    // row.
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(SqliteError(db, "write " + temp));
  }
  if (sqlite3_close(db) != SQLITE_OK) return fail(SqliteError(db, "close " + temp));
  // Keeps `fail` from closing the connection a second time if the sync below goes wrong.
  db = nullptr;
  // SQLite ran with synchronous=OFF and synced nothing itself. Without this fsync, a crash after
  // the rename could leave the cache's name on a file whose contents never reached the disk.
  fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 || ::fsync(fd) != 0) {
    // Saved first, because close may change errno.
    int err = errno;
    if (fd >= 0) ::close(fd);
    return fail(ErrnoStatus("sync", temp, err));
  }
  ::close(fd);
  *written = temp;
  return Status::Ok();
}

// `temp` is the name WriteTemporary returned. Readers find either the old cache or the new one,
// and a failed rename leaves the old one in place.
Status Cache::Publish(const std::string& temp, const std::string& path) {
  if (::rename(temp.c_str(), path.c_str()) == 0) return Status::Ok();
  // Made before the unlink, which could overwrite errno.
  Status s = ErrnoStatus("rename", temp, errno);
  ::unlink(temp.c_str());
  return s;
}

}  // namespace pkt2html::index
