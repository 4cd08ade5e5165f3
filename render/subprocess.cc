// posix_spawn-based child runner. Every descriptor is created close-on-exec;
// the child gets its pipes through dup2 file actions, which clear that flag on
// the copies only. The parent closes its write ends right after spawning, so
// end-of-file arrives when the child (and anything it started) is done.
#include "render/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/wait_status.h"

extern char** environ;

namespace pkt2html {
namespace {

// Owns one descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Owns a started child and reaps it if the normal path did not.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      int status;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  pid_t* pid_slot() { return &pid_; }
  // Waits for the child; *wait_status receives waitpid's status word.
  Status Wait(int* wait_status) {
    pid_t r;
    do {
      r = ::waitpid(pid_, wait_status, 0);
    } while (r < 0 && errno == EINTR);
    int err = errno;
    pid_ = -1;
    if (r < 0) return Status::Error(std::string("wait: ") + ErrnoReason(err));
    return Status::Ok();
  }

 private:
  pid_t pid_ = -1;
};

Status MakePipe(Fd* read_end, Fd* write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Status::Error("pipe: " + ErrnoReason(errno));
  read_end->Reset(fds[0]);
  write_end->Reset(fds[1]);
  return Status::Ok();
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// Drains `fd` into *sink, keeping at most `limit` bytes. Returns false at
// end-of-file or on a read error, after which the descriptor is of no more use.
bool ReadSome(int fd, std::string* sink, std::size_t limit) {
  char buf[65536];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (n <= 0) return false;
  if (sink->size() < limit) {
    sink->append(buf, std::min(static_cast<std::size_t>(n), limit - sink->size()));
  }
  return true;
}

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Status LookPath(const std::string& name, const char* path_list, std::string* found) {
  // An unset or empty PATH names no directory at all; otherwise every entry
  // between colons counts, an empty one meaning the working directory.
  if (path_list != nullptr && *path_list != '\0') {
    std::string_view rest = path_list;
    while (true) {
      const std::size_t colon = rest.find(':');
      std::string dir(rest.substr(0, colon));
      if (dir.empty()) dir = ".";
      std::string candidate = dir + "/" + name;
      if (IsExecutableFile(candidate)) {
        if (candidate[0] != '/') {
          return Status::Error("exec: \"" + name +
                               "\": cannot run executable found relative to current directory");
        }
        *found = std::move(candidate);
        return Status::Ok();
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return Status::Error("exec: \"" + name + "\": executable file not found in $PATH");
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         StderrMode stderr_mode, std::size_t capture_limit) {
  ProcessResult result;
  std::string path;
  if (Status s = LookPath(program, ::getenv("PATH"), &path); !s.ok()) {
    result.status = s;
    return result;
  }

  // Declared before the pipes so that on every return the read ends close
  // first: a child blocked on a full pipe then ends (with SIGPIPE) before
  // Child's destructor waits for it.
  Child child;
  Fd out_read, out_write, err_read, err_write;
  if (Status s = MakePipe(&out_read, &out_write); !s.ok()) {
    result.status = s;
    return result;
  }
  const bool separate = stderr_mode == StderrMode::kSeparate;
  if (separate) {
    if (Status s = MakePipe(&err_read, &err_write); !s.ok()) {
      result.status = s;
      return result;
    }
  }

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, separate ? err_write.get() : out_write.get(),
                                   STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Descriptors our own caller leaked to us without close-on-exec stop here.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif

  sigset_t no_signals, defaults;
  sigemptyset(&no_signals);
  sigemptyset(&defaults);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaddset(&defaults, sig);
  }
  posix_spawnattr_setsigmask(&setup.attr, &no_signals);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int spawn_error =
      ::posix_spawn(child.pid_slot(), path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  if (spawn_error != 0) {
    *child.pid_slot() = -1;
    result.status = Status::Error("fork/exec " + path + ": " + ErrnoReason(spawn_error));
    return result;
  }
  out_write.Reset();
  err_write.Reset();

  struct pollfd fds[2];
  std::string* sinks[2] = {&result.output, &result.error};
  Fd* owners[2] = {&out_read, &err_read};
  int open_count = separate ? 2 : 1;
  while (open_count > 0) {
    nfds_t n = 0;
    std::size_t index[2];
    for (std::size_t i = 0; i < 2; ++i) {
      if (owners[i]->get() < 0) continue;
      fds[n] = {owners[i]->get(), POLLIN, 0};
      index[n++] = i;
    }
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      result.status = Status::Error("poll: " + ErrnoReason(errno));
      return result;
    }
    for (nfds_t k = 0; k < n; ++k) {
      if (fds[k].revents == 0) continue;
      std::size_t i = index[k];
      if (!ReadSome(owners[i]->get(), sinks[i], capture_limit)) {
        owners[i]->Reset();
        --open_count;
      }
    }
  }

  int wait_status = 0;
  if (Status s = child.Wait(&wait_status); !s.ok()) {
    result.status = s;
    return result;
  }
  result.status = StatusFromWait(wait_status);
  return result;
}

ProcessResult RunShell(const std::string& command_line, StderrMode stderr_mode) {
  return RunProcess("sh", {"sh", "-c", command_line}, stderr_mode);
}

}  // namespace pkt2html
