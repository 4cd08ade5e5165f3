// A path walk of our own rather than realpath(): realpath() would resolve
// /proc/self to this process, not to the shell that opens the page, and it
// needs every component to exist.
#include "pipeline/page_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

#include "pipeline/route.h"
#include "pipeline/stylesheet_path.h"
#include "util/quote.h"

namespace pkt2html {
namespace {

// Linux's limit on links followed in one lookup (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// Stands for /proc/self in a walked path: "/" cannot be a component.
constexpr char kSelf[] = "/self";

using Components = std::vector<std::string>;

Components Split(std::string_view path) {
  Components parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

std::string Join(const Components& parts) {
  if (parts.empty()) return "/";
  std::string path;
  for (const std::string& part : parts) path.append("/").append(part);
  return path;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directory part of `path` ("." when it has none) and its last part.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  return {std::string(path.substr(0, slash == 0 ? 1 : slash)), std::string(path.substr(slash + 1))};
}

// Whether writing `html_path` would write the stylesheet. Compared as files
// (device and inode), so links, "..", bind mounts and /proc/self/root are
// seen through; with no stylesheet installed, the page would become one, so
// its directory is compared with the stylesheet's, and its name with the
// stylesheet's name.
bool IsTheStylesheet(const std::string& html_path) {
  const std::string stylesheet(kStylesheetPath);
  struct stat page, xsl;
  if (::stat(stylesheet.c_str(), &xsl) == 0) {
    return ::stat(html_path.c_str(), &page) == 0 && SameFile(page, xsl);
  }
  const auto [page_dir, page_name] = SplitPath(html_path);
  const auto [xsl_dir, xsl_name] = SplitPath(stylesheet);
  return page_name == xsl_name && ::stat(page_dir.c_str(), &page) == 0 &&
         ::stat(xsl_dir.c_str(), &xsl) == 0 && SameFile(page, xsl);
}

// Which of the run's own files (directory and name) an entry is, if any.
std::string RunFileAt(const std::pair<std::string, std::string>& entry,
                      std::string_view capture_path) {
  const auto [capture_dir, capture_name] = SplitPath(capture_path);
  const std::string& name = entry.second;
  const char* what = name == capture_name                         ? "this run's capture"
                     : name == SplitPath(FramePath(capture_path)).second ? "this run's frame file"
                     : name == SplitPath(PdmlPath(capture_path)).second  ? "this run's PDML"
                                                                         : nullptr;
  if (what == nullptr) return {};
  struct stat dir, run_dir;
  if (::stat(entry.first.c_str(), &dir) != 0 || ::stat(capture_dir.c_str(), &run_dir) != 0 ||
      !SameFile(dir, run_dir)) {
    return {};
  }
  return what;
}

Status Refuse(const std::string& html_path, const std::string& why) {
  return Status::Refused("invalid value " + QuoteString(html_path) + " for flag -f: " + why);
}

}  // namespace

PageTarget FindPageTarget(const std::string& html_path) {
  PageTarget target;
  // The shell's working directory is ours. Without it a relative path, or
  // one through /proc/self/cwd, is not followed.
  char cwd_text[PATH_MAX];
  const bool have_cwd = ::getcwd(cwd_text, sizeof cwd_text) != nullptr;
  const Components cwd = have_cwd ? Split(cwd_text) : Components{};
  if (!html_path.empty() && html_path[0] != '/' && !have_cwd) return target;
  Components dir = html_path.empty() || html_path[0] != '/' ? cwd : Components{};  // absolute
  std::deque<std::string> todo;
  for (std::string& part : Split(html_path)) todo.push_back(std::move(part));
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.front();
    todo.pop_front();
    const bool last = todo.empty();
    if (part == ".") continue;
    if (part == "..") {
      if (!dir.empty()) dir.pop_back();
      continue;
    }
    // Inside /proc/self the shell's own descriptors, root and working
    // directory matter; the rest is not followed.
    if (dir == Components{"proc"} && (part == "self" || part == "thread-self")) {
      dir.push_back(kSelf);
      continue;
    }
    if (dir.size() >= 2 && dir[0] == "proc" && dir[1] == kSelf) {
      const Components below(dir.begin() + 2, dir.end());
      const bool in_fd = below == Components{"fd"} ||
                         (below.size() == 3 && below[0] == "task" && below[2] == "fd");
      if (in_fd && last && IsNumber(part)) {
        target.own_descriptor = part.size() < 9 ? std::stoi(part) : INT_MAX;
        return target;
      }
      if (below.empty() && part == "root") {
        dir.clear();
      } else if (below.empty() && part == "cwd" && have_cwd) {
        dir = cwd;
      } else if ((below.empty() && (part == "fd" || part == "task")) ||
                 (below == Components{"task"}) ||
                 (below.size() == 2 && below[0] == "task" && part == "fd")) {
        dir.push_back(part);
      } else {
        return target;
      }
      continue;
    }

    if (last) target.entries.emplace_back(Join(dir), part);
    Components here = dir;
    here.push_back(part);
    const std::string path = Join(here);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return target;  // the rest does not exist yet
    if (!S_ISLNK(st.st_mode)) {
      dir = std::move(here);
      continue;
    }
    if (++links > kMaxLinks) return target;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return target;
    link.resize(static_cast<std::size_t>(n));
    if (link[0] == '/') dir.clear();
    Components parts = Split(link);
    todo.insert(todo.begin(), parts.begin(), parts.end());
  }
  return target;
}

Status CheckPagePath(const std::string& html_path, std::string_view capture_path) {
  if (IsTheStylesheet(html_path)) return Refuse(html_path, "that is the stylesheet");
  const PageTarget target = FindPageTarget(html_path);
  if (target.own_descriptor == STDIN_FILENO) return Refuse(html_path, "that is standard input");
  if (target.own_descriptor == STDERR_FILENO) return Refuse(html_path, "that is standard error");
  for (const auto& entry : target.entries) {
    if (std::string what = RunFileAt(entry, capture_path); !what.empty()) {
      return Refuse(html_path, "that is " + what);
    }
  }
  return Status::Ok();
}

}  // namespace pkt2html
