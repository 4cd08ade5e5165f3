// Read once per run, before the decoder is asked.
#include "pipeline/caller_env.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "process/subprocess.h"

namespace pkt2html {
namespace {

constexpr rlim_t kUsualOpenFiles = 1024;
constexpr rlim_t kUsualStackBytes = rlim_t{8} << 20;

rlim_t SoftLimit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0) return 0;
  return limit.rlim_cur;
}

// The program `name` that `sh -c "NAME ..."` would run given PATH
// `path_variable`, searched as dash searches: each entry in turn, an empty
// one meaning the working directory, the first regular file named `name`
// that we may execute. Returns its path as found, or "" when there is none.
std::string ProgramOnPath(std::string_view name, std::string_view path_variable) {
  std::string_view entries = path_variable;
  for (;;) {
    const std::size_t colon = entries.find(':');
    const std::string_view dir = entries.substr(0, colon);
    const std::string candidate = dir.empty() ? std::string(name) : std::string(dir) + "/" + std::string(name);
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return "";
    entries.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string LimitsThatCouldBind() {
  struct Unlimited {
    int resource;
    const char* name;
  };
  for (const Unlimited& u : {Unlimited{RLIMIT_FSIZE, "file size"}, Unlimited{RLIMIT_AS, "address space"},
                             Unlimited{RLIMIT_DATA, "data size"}, Unlimited{RLIMIT_CPU, "CPU time"}}) {
    if (SoftLimit(u.resource) != RLIM_INFINITY) return std::string(u.name) + " is limited";
  }
  if (SoftLimit(RLIMIT_NOFILE) < kUsualOpenFiles) return "open files are limited";
  if (SoftLimit(RLIMIT_STACK) < kUsualStackBytes) return "stack size is limited";
  return "";
}

std::string ProgramOfTheLines(std::string_view name, const char* path_variable) {
  std::string shell;
  if (!LookPath("sh", path_variable, &shell).ok()) return "";
  // LookPath found sh in an absolute entry, so PATH is set and the shell's
  // PATH keeps at least that entry.
  const std::string shell_path = AbsolutePathEntries(path_variable);
  return ProgramOnPath(name, shell_path);
}

}  // namespace pkt2html
