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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "decoder/caller_checks.h"
#include "decoder/caller_share.h"
#include "decoder/config_watch.h"
#include "decoder/dissect.h"
#include "decoder/log.h"
#include "decoder/receive.h"
#include "decoder/render.h"
#include "decoder/seccomp.h"
#include "decoder/serve_page.h"
#include "decoder/wire_format.h"
#include "pcapfile/pcap_file.h"
#include "util/clock.h"

extern char** environ;

namespace pkt2html::decoder {
namespace {

// Per request: wall clock from accept to answer, CPU time, and the most a
// child may write. The client waits a little longer than the wall clock, so
// that a child stopped by these is seen as failed, not as slow.
constexpr unsigned kChildWallSeconds = 4;
constexpr rlim_t kChildCpuSeconds = 2;
constexpr rlim_t kMaxCopyBytes = rlim_t{1} << 30;
// What one capture byte may become in PDML: a field of a few hundred bytes
// for each byte, at the deepest indentation the library's tree allows, is
// far beyond any real packet; a decode that would write more is cut off
// (SIGXFSZ) and the caller runs the line.
constexpr rlim_t kPdmlBytesPerCaptureByte = 1024;
constexpr rlim_t kMinPdmlBytes = rlim_t{1} << 20;
// Address space a child may add to the zygote's.
constexpr rlim_t kChildExtraAddressSpace = rlim_t{1} << 30;
constexpr off_t kMaxCaptureBytes = off_t{64} << 20;
// pkt2html sends its request as soon as it has connected: a connection
// whose request is not there at once is given this long, and counts
// against its caller's share of the children meanwhile: at most one such
// connection a process, and a quarter of the children (one at least) a
// user.
constexpr int kRequestWaitMs = 250;
constexpr int kWaitingPerProcess = 1;
constexpr int kReceiveTimeoutSeconds = 1;
// Exit status of a child that could not install its system-call filter:
// the zygote then stops, rather than serve unfiltered.
constexpr int kExitNoFilter = 76;
// A child that fails before serving is replaced no sooner than this.
constexpr long kRespawnDelayMs = 200;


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

// Root, the user who started the decoder, and members of the admitted group
// (as primary or supplementary group when they connected) may ask.
bool PeerAdmitted(int conn, const ucred& cred, uid_t own_user, gid_t admitted_group) {
  if (cred.uid == 0 || cred.uid == own_user || cred.gid == admitted_group) return true;
  std::vector<gid_t> groups(NGROUPS_MAX);
  socklen_t length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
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

// Whether a datagram (or the caller's hang-up) is there within `ms`.
bool ReadableWithin(int conn, int ms) {
  const long deadline = NowMs() + ms;
  for (;;) {
    pollfd pfd{conn, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(std::max(0L, deadline - NowMs())));
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

// One request datagram and exactly two descriptors (capture, PDML). Extra or
// missing descriptors, a cut datagram or cut control data refuse it, and so
// does a request that does not come in time: at once, when the caller
// already holds its share of the children waiting, else within
// kRequestWaitMs.
bool ReceiveRequest(int conn, const ucred& peer, CallerShare* share, int slot, int per_user,
                    std::string* datagram, int* capture_fd, int* pdml_fd) {
  if (!ReadableWithin(conn, 0)) {
    if (share != nullptr &&
        !share->StartWaiting(slot, peer.uid, peer.pid, per_user, kWaitingPerProcess)) {
      return false;
    }
    const bool came = ReadableWithin(conn, kRequestWaitMs);
    if (share != nullptr) share->Clear(slot);
    if (!came) return false;
  }
  const timeval timeout{kReceiveTimeoutSeconds, 0};
  ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  Received received = ReceiveRequestDatagram(conn);
  if (!received.ok || received.fds.size() != 2) {
    CloseAll(received.fds);
    return false;
  }
  *datagram = std::move(received.datagram);
  *capture_fd = received.fds[0];
  *pdml_fd = received.fds[1];
  return true;
}

// A private copy of the capture, so that the child opens nothing of the
// caller's by name, whatever the file's permissions; -1 when it is not the
// one-record pcap file pkt2html writes.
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
  // libwireshark reads any capture format it knows (pcapng, compressed
  // files...): a child reads only what pkt2html writes.
  std::uint8_t head[40];
  const ssize_t got = ::pread(copy, head, sizeof head, 0);
  if (got < 0 || !IsOneRecordPcap(std::span<const std::uint8_t>(head, static_cast<std::size_t>(got)),
                                  static_cast<std::uint64_t>(offset))) {
    ::close(copy);
    return -1;
  }
  return copy;
}

// The PDML file as the shell's '>' leaves it: an empty regular file opened
// for writing, written from its start.
FILE* OpenPdml(int pdml_fd) {
  struct stat st;
  const int flags = ::fcntl(pdml_fd, F_GETFL);
  if (::fstat(pdml_fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      (flags & O_ACCMODE) == O_RDONLY || ::ftruncate(pdml_fd, 0) != 0 ||
      ::lseek(pdml_fd, 0, SEEK_SET) != 0) {
    return nullptr;
  }
  return ::fdopen(pdml_fd, "w");
}

// The caller's time zone and locale replace the zygote's. The C library
// keeps a zone it has loaded while TZ reads the same, so a zone of another
// value comes first: the caller's zone file is read now, as the caller's
// tshark would read it. Returns false when that file is not the caller's.
bool TakeCallerEnvironment(const Request& request) {
  std::vector<std::string> ours;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (IsCarriedVariable(name)) ours.emplace_back(name);
  }
  for (const std::string& name : ours) ::unsetenv(name.c_str());
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  ::unsetenv("TZ");
  for (const auto& [name, value] : request.environment) ::setenv(name.c_str(), value.c_str(), 1);
  ::tzset();
  std::setlocale(LC_ALL, "");
  return ZoneDigest(std::getenv("TZ")) == request.zone;
}

// Wireshark's global configuration, watched since the zygote started.
int g_configuration_watch = -1;

// The connection a child serves, for its SIGIO handler.
int g_connection = -1;

void ExitIfHungUp(int) {
  pollfd pfd{g_connection, POLLRDHUP, 0};
  if (::poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) _exit(0);
}

// A caller that has hung up waits for no answer: the child stops at once
// rather than decode for nobody. The socket signals each change (SIGIO);
// only a hang-up ends the child. One that came before the signal was set
// up is seen by the first check.
void StopOnHangUp(int conn) {
  g_connection = conn;
  struct sigaction action {};
  action.sa_handler = ExitIfHungUp;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGIO, &action, nullptr);
  ::fcntl(conn, F_SETOWN, ::getpid());
  ::fcntl(conn, F_SETFL, ::fcntl(conn, F_GETFL) | O_ASYNC);
  ExitIfHungUp(0);
}

[[noreturn]] void ServeOne(int listen_fd, const ZygoteOptions& options, rlim_t address_space,
                           CallerShare* share, int slot) {
  if (address_space != 0) SetLimit(RLIMIT_AS, address_space + kChildExtraAddressSpace);
  SetLimit(RLIMIT_FSIZE, kMaxCopyBytes);
  // A connection this child will not serve (a caller who may not ask, one
  // whose request does not come, one over its share) is closed without an
  // answer, and the child takes the next: nothing of it has touched the
  // child, and refusing costs no fork.
  int conn;
  ucred peer{};
  std::string datagram;
  int capture_fd = -1, pdml_fd = -1;
  for (;;) {
    do {
      conn = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (conn < 0 && (errno == EINTR || errno == ECONNABORTED));
    if (conn < 0) _exit(1);
    socklen_t peer_length = sizeof peer;
    if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &peer_length) == 0 &&
        PeerAdmitted(conn, peer, options.own_user, options.admitted_group)) {
      if (LibraryReplaced()) {
        Reply(conn, kReplyRefused);
        _exit(kExitLibraryReplaced);
      }
      const int pool_children = options.pool_children > 0 ? options.pool_children : options.children;
      if (ReceiveRequest(conn, peer, share, slot, std::max(1, pool_children / 4), &datagram,
                         &capture_fd, &pdml_fd)) {
        break;
      }
    }
    ::close(conn);
  }
  ::close(listen_fd);
  StopOnHangUp(conn);
  // The caller now knows the decoder is alive, and waits for the decode.
  Reply(conn, kReplyAccepted);

  ::alarm(kChildWallSeconds);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           kChildCpuSeconds);

  std::optional<Request> request = DecodeRequest(datagram);
  // tshark would read configuration this child's state does not hold.
  if (Changed(g_configuration_watch)) request.reset();
  // The caller's shell would run another tshark than this library's.
  if (request && request->tshark != FileIdentity(options.tshark_path)) request.reset();
  const int capture_copy = request ? CopyCapture(capture_fd) : -1;
  ::close(capture_fd);
  struct stat copied;
  if (capture_copy >= 0 && ::fstat(capture_copy, &copied) == 0) {
    // The soft limit only: the page, written after the PDML, may be larger.
    const rlim_t budget = kPdmlBytesPerCaptureByte * static_cast<rlim_t>(copied.st_size);
    const rlimit pdml_limit{std::max(kMinPdmlBytes, budget), kMaxCopyBytes};
    ::setrlimit(RLIMIT_FSIZE, &pdml_limit);
  }
  FILE* out = capture_copy >= 0 ? OpenPdml(pdml_fd) : nullptr;
  if (out == nullptr) {
    Reply(conn, kReplyRefused);
    _exit(0);
  }
  if (!TakeCallerEnvironment(*request)) {
    Reply(conn, kReplyRefused);
    _exit(0);
  }

  Dissection dissection;
  dissection.capture_path = "/proc/self/fd/" + std::to_string(capture_copy);
  dissection.display_name = request->capture_name;
  dissection.protocol = request->protocol;
  dissection.http2_port = request->port;
  std::string error;
  if (!WritePdml(dissection, out, &error)) {
    Say("request failed: " + error);
    Reply(conn, kReplyRefused);
    _exit(0);
  }
  Reply(conn, kReplyDone);
  SetLimit(RLIMIT_FSIZE, kMaxCopyBytes);
  ServePage(conn, *request, request->xsltproc == FileIdentity(options.xsltproc_path));
  _exit(0);
}

[[noreturn]] void ChildMain(int listen_fd, int signal_fd, pid_t zygote,
                            const ZygoteOptions& options, rlim_t address_space, CallerShare* share,
                            int slot) {
  // The child dies with the zygote, even if the zygote is killed outright.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != zygote) _exit(0);
  ::close(signal_fd);
  for (const int signo : {SIGCHLD, SIGTERM, SIGINT, SIGPIPE}) ::signal(signo, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  std::string error;
  if (!InstallChildFilter(&error)) {
    Say(error);
    _exit(kExitNoFilter);
  }
  ServeOne(listen_fd, options, address_space, share, slot);
}

void DescribeExit(pid_t pid, int status) {
  if (WIFSIGNALED(status)) {
    Say("child " + std::to_string(pid) + " killed by signal " + std::to_string(WTERMSIG(status)));
  }
}

}  // namespace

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
  std::string watch_error;
  g_configuration_watch = WatchDirectories(GlobalConfigurationDirectories(), &watch_error);
  if (g_configuration_watch < 0) {
    Say(watch_error);
    return 1;
  }

  // Each child has a slot in the share, from its fork until it is reaped.
  CallerShare* share = options.pool_share != nullptr ? options.pool_share : CallerShare::Create(options.children);
  std::map<pid_t, int> children;
  const auto free_slot = [&children, &options] {
    for (int slot = options.first_slot;; ++slot) {
      bool taken = false;
      for (const auto& entry : children) taken |= entry.second == slot;
      if (!taken || slot >= options.first_slot + options.children) return slot;
    }
  };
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
      const int slot = free_slot();
      RefreshStylesheet();
      const pid_t pid = ::fork();
      if (pid == 0) ChildMain(socket.fd, signal_fd, zygote, options, address_space, share, slot);
      if (pid < 0) {
        Say(std::string("fork: ") + std::strerror(errno));
        next_fork_ms = NowMs() + kRespawnDelayMs;
        break;
      }
      children.emplace(pid, slot);
    }
    if (result >= 0) break;

    pollfd pfds[2] = {{signal_fd, POLLIN, 0}, {g_configuration_watch, POLLIN, 0}};
    const bool waiting_to_fork = static_cast<int>(children.size()) < options.children;
    const int timeout = waiting_to_fork ? static_cast<int>(std::max(0L, next_fork_ms - NowMs())) : -1;
    if (::poll(pfds, 2, timeout) < 0 && errno != EINTR) {
      Say(std::string("poll: ") + std::strerror(errno));
      result = 1;
      break;
    }
    if (Changed(g_configuration_watch)) {
      Say("Wireshark's global configuration changed; stopping so that a decoder that reads it is started");
      result = kExitLibraryReplaced;
    }
    signalfd_siginfo info;
    while (::read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) result = 0;
    }
    int status;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      if (const auto found = children.find(pid); found != children.end()) {
        if (share != nullptr) share->Clear(found->second);
        children.erase(found);
      }
      DescribeExit(pid, status);
      if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoFilter) {
        Say("the children cannot filter their system calls; stopping");
        result = 1;
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitLibraryReplaced) {
        Say("libwireshark was replaced on disk; stopping so that the new version is started");
        result = kExitLibraryReplaced;
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        next_fork_ms = NowMs() + kRespawnDelayMs;
      }
    }
  }

  for (const auto& [pid, slot] : children) ::kill(pid, SIGKILL);
  for (const auto& [pid, slot] : children) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(signal_fd);
  ::close(g_configuration_watch);
  return result;
}

}  // namespace pkt2html::decoder
