// The run's steps in order; only the directory and the index's own files
// can fail it, everything about a single file is recorded as a skip.
#include "index/run_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "index/atomic_files.h"
#include "index/build_index.h"
#include "index/cache.h"
#include "index/json_writer.h"
#include "index/page/index_shell.h"
#include "index/threads.h"
#include "index/walk.h"

namespace pkt2html::index {
namespace {

// Names files are a few lines; a larger one is not a names file.
constexpr off_t kMaxNamesFile = 1 << 20;
// A temporary file this old is a killed run's: a live run renames its own
// within seconds.
constexpr long kStaleTemporarySeconds = 600;

bool ReadSmallFile(const std::string& path, std::string* out, int* err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  struct stat st;
  *err = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : st.st_size > kMaxNamesFile ? EFBIG : 0;
  if (*err != 0) {
    ::close(fd);
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// The file's metadata, read through a descriptor opened without following
// links or blocking on a FIFO put there since the walk saw a regular file.
ReadResult ReadFile(int dir_fd, const char* name, FileIdentity* identity) {
  ReadResult r;
  int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    r.reason = errno == ELOOP ? SkipReason::kNotRegular : SkipReason::kUnreadable;
    r.detail = errno == ELOOP ? "a symbolic link" : "open: " + ErrnoReason(errno);
    return r;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.reason = SkipReason::kNotRegular;
    r.detail = "not a regular file";
    return r;
  }
  *identity = FileIdentity::Of(st);
  r = ReadPageMeta(fd);
  ::close(fd);
  return r;
}

std::string KindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  return "not a regular file";
}

}  // namespace

std::string IndexPage(const std::string& json) {
  std::string page(kIndexShellHead);
  AppendEscapedHtmlText(json, kIndexShellTail.size(), &page);
  page.append(kIndexShellTail);
  return page;
}

Status RunIndex(const Options& options, RunReport* report) {
  const std::string& dir = options.dir;
  std::int64_t started = static_cast<std::int64_t>(std::time(nullptr));
  int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return ErrnoStatus("open", dir, errno);

  RemoveStaleTemporaries(dir, {"index.json", "index.html", kCacheName + 1}, kStaleTemporarySeconds);
  std::string cache_path = dir + "/" + kCacheName;
  // The cache is loaded while the directory is read: the walk waits for it
  // only at its first file, and touches `cache` only after that.
  Cache cache;
  Background loading([&] { cache = Cache::Load(cache_path, &report->cache_note); });
  bool loaded = false;
  IndexInput input;
  // A page's metadata is held once, by its page; its cache entry refers to
  // it. Pairs (cache slot, page).
  std::vector<std::pair<std::size_t, std::size_t>> lent;
  auto on_file = [&](const FoundFile& f) {
    if (!S_ISREG(f.st.st_mode)) {
      input.skipped.push_back({f.rel, SkipReason::kNotRegular, KindOf(f.st)});
      return;
    }
    if (!loaded) {
      loading.Join();
      loaded = true;
    }
    FileIdentity identity = FileIdentity::Of(f.st);
    CacheEntry entry;
    if (cache.Take(f.rel, identity, &entry)) {
      ++report->from_cache;
    } else {
      entry.result = ReadFile(f.dir_fd, f.name, &identity);
      entry.identity = identity;
      entry.read_at_sec = started;
      ++report->read;
    }
    if (entry.result.reason == SkipReason::kNone) {
      IndexedPage page;
      page.file = f.rel;
      std::string time = entry.result.meta.First("time");
      std::from_chars(time.data(), time.data() + time.size(), page.time);
      page.mtime_sec = entry.identity.mtime_sec;
      page.mtime_nsec = entry.identity.mtime_nsec;
      page.meta = std::move(entry.result.meta);
      lent.push_back({cache.Keep(f.rel, std::move(entry)), input.pages.size()});
      input.pages.push_back(std::move(page));
      return;
    }
    input.skipped.push_back({f.rel, entry.result.reason, entry.result.detail});
    // A file that could not be read may be readable next time.
    if (entry.result.reason != SkipReason::kUnreadable && entry.result.reason != SkipReason::kNotRegular) {
      cache.Keep(f.rel, std::move(entry));
    }
  };
  auto on_unreadable = [&](const UnreadableDir& d) {
    input.skipped.push_back({d.rel + "/", SkipReason::kUnreadable, "directory: " + d.reason});
  };
  Status walked = WalkPages(dir_fd, dir, on_file, on_unreadable);
  ::close(dir_fd);
  loading.Join();
  if (!walked.ok()) return walked;

  std::string names_path = options.names.empty() ? dir + "/names.txt" : options.names;
  std::string names_text;
  int err = 0;
  if (ReadSmallFile(names_path, &names_text, &err)) {
    input.names = ParseNamesFile(names_text, names_path);
    report->warnings = input.names.warnings;
  } else if (err != ENOENT || !options.names.empty()) {
    report->warnings.push_back("names file " + names_path + ": " + ErrnoReason(err));
  }

  report->pages = static_cast<int>(input.pages.size());
  report->skipped = static_cast<int>(input.skipped.size());
  for (const auto& [slot, i] : lent) cache.KeepMetaAt(slot, &input.pages[i].meta);
  // From here a stop waits until the files are in place or removed. The
  // cache is written while the index is built and written, and put in
  // place after it.
  DeferStopSignals defer;
  std::string cache_temp;
  Status cache_written;
  Background cache_writer([&] { cache_written = cache.WriteTemporary(cache_path, &cache_temp); });
  std::string json = BuildIndexJson(input);
  std::string page = IndexPage(json);
  json += '\n';
  std::vector<NamedContent> outputs(2);
  outputs[0] = {"index.json", std::move(json)};
  outputs[1] = {"index.html", std::move(page)};
  Status written = ReplaceFiles(dir, outputs);
  cache_writer.Join();
  if (!written.ok()) {
    if (cache_written.ok()) ::unlink(cache_temp.c_str());
    return written;
  }
  if (cache_written.ok()) cache_written = Cache::Publish(cache_temp, cache_path);
  if (!cache_written.ok()) report->warnings.push_back("cache not saved: " + cache_written.message());
  return Status::Ok();
}

}  // namespace pkt2html::index
