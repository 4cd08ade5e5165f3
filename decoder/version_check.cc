// tshark is run once, at start, before libwireshark is initialised.
#include "decoder/version_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pkt2html::decoder {

// substr stops at the end of a short banner, so one shorter than the prefix simply compares
// unequal. "TShark (Wireshark) 4.6.0rc1" gives "4.6.0", as the first letter ends the run; a prefix
// with no digit after it gives an empty string, which CheckTsharkVersion takes as no version.
std::string TsharkVersionFromBanner(std::string_view banner) {
  constexpr std::string_view kPrefix = "TShark (Wireshark) ";
  if (banner.substr(0, kPrefix.size()) != kPrefix) return "";
  banner.remove_prefix(kPrefix.size());
  // "4.0.17 (Git ...)." or "4.4.9.": digits and dots, less a closing dot.
  std::string_view version = banner.substr(0, banner.find_first_not_of("0123456789."));
  while (!version.empty() && version.back() == '.') version.remove_suffix(1);
  return std::string(version);
}

bool CheckTsharkVersion(const std::string& tshark_path, const std::string& library_version,
                        std::string* error) {
  int pipe_fds[2];
  // Both ends close on exec. The dup2 onto descriptor 1 makes a copy without that flag, so the
  // child holds the pipe only as its standard output.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // tshark -v reads no configuration; this keeps the decoder's own user's
  // out of it all the same.
  char env_path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char env_config[] = "WIRESHARK_CONFIG_DIR=/dev/null";
  char env_home[] = "HOME=/dev/null";
  char* envp[] = {env_path, env_config, env_home, nullptr};
  char arg_v[] = "-v";
  char* argv[] = {const_cast<char*>(tshark_path.c_str()), arg_v, nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, hence strerror(spawn_error)
  // below.
  const int spawn_error = posix_spawn(&pid, tshark_path.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    *error = "run " + tshark_path + ": " + std::strerror(spawn_error);
    return false;
  }
  std::string banner;
  char chunk[4096];
  // End of file arrives only because the parent has closed its own write end above. Past 65536
  // bytes the output is still read but dropped, so that the child does not block on a full pipe;
  // the banner holds at most 65535 + 4096 bytes.
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], chunk, sizeof chunk);
    if (n > 0 && banner.size() < 65536) banner.append(chunk, static_cast<std::size_t>(n));
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::close(pipe_fds[0]);
  // The wait reaps the child; the verdict rests on the banner alone, not on the exit status.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string tshark_version = TsharkVersionFromBanner(banner);
  if (tshark_version.empty()) {
    *error = tshark_path + " -v did not report a version";
    return false;
  }
  if (tshark_version != library_version) {
    *error = "libwireshark is " + library_version + " but " + tshark_path + " is " +
             tshark_version + "; restart the decoder after the upgrade";
    return false;
  }
  return true;
}

}  // namespace pkt2html::decoder
