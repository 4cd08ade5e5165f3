// Forking model: the zygote never dissects and never reads a request. It
// keeps `children` processes forked ahead, each blocked in accept(); a child
// takes one connection, checks the peer, decodes, answers and exits, and the
// zygote forks its replacement. Copy-on-write gives each child the zygote's
// freshly initialised state, so nothing of one packet reaches the next.
#include "decoder/zygote.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "decoder/dissect.h"
#include "decoder/messages.h"
#include "decoder/render.h"
#include "decoder/serve_page.h"
#include "decoder/wire_format.h"

extern char** environ;

namespace pkt2html::decoder {
namespace {

// Per request: wall clock from accept to answer, CPU time, and the most a
// child may write. The client waits a little longer than the wall clock, so
// that a child stopped by these is seen as failed, not as slow.
constexpr unsigned kChildWallSeconds = 4;
constexpr rlim_t kChildCpuSeconds = 2;
constexpr rlim_t kMaxPdmlBytes = rlim_t{1} << 30;
// Address space a child may add to the zygote's.
constexpr rlim_t kChildExtraAddressSpace = rlim_t{1} << 30;
constexpr off_t kMaxCaptureBytes = off_t{64} << 20;
constexpr int kReceiveTimeoutSeconds = 2;
// A child that fails before serving is replaced no sooner than this.
constexpr long kRespawnDelayMs = 200;

void Say(const std::string& text) { std::fprintf(stderr, "pkt2html-decoder: %s\n", text.c_str()); }

long NowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int ThreadCount() {
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count;
}

// The zygote's address-space size in bytes, from /proc/self/status.
rlim_t AddressSpaceBytes() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1) break;
  }
  std::fclose(status);
  return static_cast<rlim_t>(kib) * 1024;
}

bool SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  return ::setrlimit(resource, &limit) == 0;
}

// Root, the decoder's own user, and members of the admitted group (as
// primary or supplementary group when they connected) may ask.
bool PeerAdmitted(int conn, gid_t admitted_group) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  if (cred.uid == 0 || cred.uid == ::geteuid() || cred.gid == admitted_group) return true;
  std::vector<gid_t> groups(NGROUPS_MAX);
  length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
  if (::getsockopt(conn, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) != 0) return false;
  groups.resize(length / sizeof(gid_t));
  for (const gid_t group : groups) {
    if (group == admitted_group) return true;
  }
  return false;
}

void Reply(int conn, std::string_view text) {
  (void)::send(conn, text.data(), text.size(), MSG_NOSIGNAL);
}

// One request datagram and exactly two descriptors (capture, PDML). Extra or
// missing descriptors, a cut datagram or cut control data refuse it.
bool ReceiveRequest(int conn, std::string* datagram, int* capture_fd, int* pdml_fd) {
  std::vector<int> fds;
  if (!ReceiveWithDescriptors(conn, 2, kReceiveTimeoutSeconds, datagram, &fds)) return false;
  *capture_fd = fds[0];
  *pdml_fd = fds[1];
  return true;
}

// A private copy of the capture, so that the child opens nothing of the
// caller's by name, whatever the file's permissions.
int CopyCapture(int capture_fd) {
  struct stat st;
  if (::fstat(capture_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCaptureBytes) {
    return -1;
  }
  const int copy = ::memfd_create("capture", MFD_CLOEXEC);
  if (copy < 0) return -1;
  char chunk[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(capture_fd, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || offset + n > kMaxCaptureBytes) {
      ::close(copy);
      return -1;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(copy, chunk + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ::close(copy);
        return -1;
      }
      done += w;
    }
    offset += n;
  }
  return copy;
}

// The PDML file as the shell's '>' leaves it: an empty regular file opened
// for writing, written from its start.
bool PreparePdml(int pdml_fd) {
  struct stat st;
  const int flags = ::fcntl(pdml_fd, F_GETFL);
  return ::fstat(pdml_fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
         (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(pdml_fd, 0) == 0 &&
         ::lseek(pdml_fd, 0, SEEK_SET) == 0;
}

bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The caller's time zone and locale replace the zygote's.
void TakeCallerEnvironment(const Request& request) {
  std::vector<std::string> ours;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (IsCarriedVariable(name)) ours.emplace_back(name);
  }
  for (const std::string& name : ours) ::unsetenv(name.c_str());
  for (const auto& [name, value] : request.environment) ::setenv(name.c_str(), value.c_str(), 1);
  ::tzset();
  std::setlocale(LC_ALL, "");
}

[[noreturn]] void ServeOne(int listen_fd, const ZygoteOptions& options, rlim_t address_space) {
  if (address_space != 0) SetLimit(RLIMIT_AS, address_space + kChildExtraAddressSpace);
  int conn;
  do {
    conn = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  } while (conn < 0 && errno == EINTR);
  if (conn < 0) _exit(1);
  ::close(listen_fd);

  ::alarm(kChildWallSeconds);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           kChildCpuSeconds);
  SetLimit(RLIMIT_FSIZE, kMaxPdmlBytes);

  // A caller who may not ask gets no answer at all, and falls back.
  if (!PeerAdmitted(conn, options.admitted_group)) _exit(0);
  if (LibraryReplaced()) {
    Reply(conn, kReplyRefused);
    _exit(kExitLibraryReplaced);
  }

  std::string datagram;
  int capture_fd = -1, pdml_fd = -1;
  if (!ReceiveRequest(conn, &datagram, &capture_fd, &pdml_fd)) _exit(0);
  const std::optional<Request> request = DecodeRequest(datagram);
  const int capture_copy = request ? CopyCapture(capture_fd) : -1;
  ::close(capture_fd);
  if (capture_copy < 0 || !PreparePdml(pdml_fd)) {
    Reply(conn, kReplyRefused);
    _exit(0);
  }
  TakeCallerEnvironment(*request);

  Dissection dissection;
  dissection.capture_path = "/proc/self/fd/" + std::to_string(capture_copy);
  dissection.display_name = request->capture_name;
  dissection.protocol = request->protocol;
  dissection.http2_port = request->port;
  // The PDML is kept in memory as well: the page is rendered from it.
  std::string error;
  char* pdml = nullptr;
  std::size_t pdml_size = 0;
  FILE* out = ::open_memstream(&pdml, &pdml_size);
  const bool written = out != nullptr && WritePdml(dissection, out, &error);
  if (out == nullptr || std::fclose(out) != 0 || !written || !WriteWhole(pdml_fd, {pdml, pdml_size})) {
    Say("request failed: " + (error.empty() ? std::string("cannot write the PDML") : error));
    Reply(conn, kReplyRefused);
    _exit(0);
  }
  ::close(pdml_fd);
  Reply(conn, kReplyDone);
  ServePage(conn, *request, {pdml, pdml_size});
  _exit(0);
}

[[noreturn]] void ChildMain(int listen_fd, int signal_fd, pid_t zygote,
                            const ZygoteOptions& options, rlim_t address_space) {
  // The child dies with the zygote, even if the zygote is killed outright.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != zygote) _exit(0);
  ::close(signal_fd);
  for (const int signo : {SIGCHLD, SIGTERM, SIGINT, SIGPIPE}) ::signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ServeOne(listen_fd, options, address_space);
}

void DescribeExit(pid_t pid, int status) {
  if (WIFSIGNALED(status)) {
    Say("child " + std::to_string(pid) + " killed by signal " + std::to_string(WTERMSIG(status)));
  }
}

}  // namespace

int RunZygote(const ListenSocket& socket, const ZygoteOptions& options) {
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signo : {SIGCHLD, SIGTERM, SIGINT}) sigaddset(&handled, signo);
  ::sigprocmask(SIG_BLOCK, &handled, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  const int signal_fd = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signal_fd < 0) {
    Say(std::string("signalfd: ") + std::strerror(errno));
    return 1;
  }
  const pid_t zygote = ::getpid();
  const rlim_t address_space = AddressSpaceBytes();

  std::set<pid_t> children;
  long next_fork_ms = 0;
  int result = -1;
  while (result < 0) {
    while (static_cast<int>(children.size()) < options.children && NowMs() >= next_fork_ms) {
      // fork() copies only the calling thread; a helper thread of the
      // library would leave its locks held in the child.
      if (ThreadCount() != 1) {
        Say("the zygote is no longer single-threaded; stopping");
        result = 1;
        break;
      }
      RefreshStylesheet();
      const pid_t pid = ::fork();
      if (pid == 0) ChildMain(socket.fd, signal_fd, zygote, options, address_space);
      if (pid < 0) {
        Say(std::string("fork: ") + std::strerror(errno));
        next_fork_ms = NowMs() + kRespawnDelayMs;
        break;
      }
      children.insert(pid);
    }
    if (result >= 0) break;

    pollfd pfd{signal_fd, POLLIN, 0};
    const bool waiting_to_fork = static_cast<int>(children.size()) < options.children;
    const int timeout = waiting_to_fork ? static_cast<int>(std::max(0L, next_fork_ms - NowMs())) : -1;
    if (::poll(&pfd, 1, timeout) < 0 && errno != EINTR) {
      Say(std::string("poll: ") + std::strerror(errno));
      result = 1;
      break;
    }
    signalfd_siginfo info;
    while (::read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) result = 0;
    }
    int status;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      children.erase(pid);
      DescribeExit(pid, status);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kExitLibraryReplaced) {
        Say("libwireshark was replaced on disk; stopping so that the new version is started");
        result = kExitLibraryReplaced;
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        next_fork_ms = NowMs() + kRespawnDelayMs;
      }
    }
  }

  for (const pid_t pid : children) ::kill(pid, SIGKILL);
  for (const pid_t pid : children) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(signal_fd);
  return result;
}

}  // namespace pkt2html::decoder
