// posix_spawn-based child runner. Every descriptor is created close-on-exec;
// the child gets its pipes through dup2 file actions, which clear that flag on
// the copies only. The parent closes its write ends right after spawning, so
// end-of-file arrives when the child (and anything it started) is done. The
// child leads a process group of its own, so that everything it starts can be
// killed with it.
#include "process/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "process/stop_signals.h"
#include "process/wait_status.h"
#include "util/fd.h"

extern char** environ;

namespace pkt2html {
namespace {

// Owns a started child. One that was not waited for (an early return) is
// killed with its process group and reaped, so it never outlives the run.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      KillGroup();
      int ignored;
      [[maybe_unused]] Status s = Wait(&ignored);
    }
  }

  // posix_spawn's result: 0 or an errno value.
  int Spawn(const char* path, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
    pid_t pid;
    const int error = ::posix_spawn(&pid, path, actions, attr, argv, envp);
    if (error == 0) pid_ = pid;
    return error;
  }

  // The child is the leader of its group, so the group's id is its pid.
  void KillGroup() { ::kill(-pid_, SIGKILL); }

  // Waits for the child; *wait_status receives waitpid's status word.
  Status Wait(int* wait_status) {
    pid_t r;
    do {
      r = ::waitpid(pid_, wait_status, 0);
    } while (r < 0 && errno == EINTR);
    const int err = errno;
    pid_ = -1;
    if (r < 0) return ErrnoStatus("wait", "", err);
    return Status::Ok();
  }

 private:
  pid_t pid_ = -1;
};

Status MakePipe(Fd* read_end, Fd* write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return ErrnoStatus("pipe", "", errno);
  read_end->Reset(fds[0]);
  write_end->Reset(fds[1]);
  return Status::Ok();
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// Reads once from `fd` and drops what came. Returns false at end-of-file or on
// a read error, after which the descriptor is of no more use.
bool DrainSome(int fd) {
  char buf[65536];
  ssize_t n;
  do {
    n = ::read(fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

// Our environment with PATH cut down to its absolute entries. The strings
// live in the returned vector; ChildEnvp points into it.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "PATH=", 5) != 0) env.emplace_back(*e);
  }
  if (const char* path = std::getenv("PATH")) env.push_back("PATH=" + AbsolutePathEntries(path));
  return env;
}

std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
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

Status Stopped() { return Status::Error("stopped by signal: " + SignalDescription(StopSignal())); }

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

std::string AbsolutePathEntries(std::string_view path_list) {
  std::string kept;
  while (true) {
    const std::size_t colon = path_list.find(':');
    const std::string_view dir = path_list.substr(0, colon);
    if (!dir.empty() && dir[0] == '/') {
      if (!kept.empty()) kept.push_back(':');
      kept.append(dir);
    }
    if (colon == std::string_view::npos) break;
    path_list.remove_prefix(colon + 1);
  }
  return kept;
}

namespace {

// One child run in three steps, as ninja's Subprocess has them: Start spawns
// it with its pipes, ReadUntilClosed drains them until the child (and all it
// started) has closed them, Finish reaps it and says how it ended. On an
// early return the members clean up: the read ends close first (they are
// declared after the child), so a child blocked on a full pipe ends with
// SIGPIPE, and then ~Child kills the group and reaps it.
class Subprocess {
 public:
  // Looks `program` up on PATH and starts it as RunProcess describes.
  // Returns why it could not start ("exec: ...", "pipe: ...",
  // "fork/exec PATH: ..."), having started nothing.
  Status Start(const std::string& program, const std::vector<std::string>& args,
               ChildStdout child_stdout);
  // Reads and drops the child's output until every pipe of its is at
  // end-of-file. Returns "stopped by signal: NAME" as soon as a stop signal
  // arrives, or "poll: REASON".
  Status ReadUntilClosed();
  // Waits for the child: Ok after exit status 0, else how it ended.
  Status Finish();

 private:
  Child child_;
  Fd out_read_, err_read_;
};

Status Subprocess::Start(const std::string& program, const std::vector<std::string>& args,
                         ChildStdout child_stdout) {
  std::string path;
  if (Status s = LookPath(program, ::getenv("PATH"), &path); !s.ok()) return s;

  // The write ends live only until the child has its copies.
  Fd out_write, err_write;
  if (Status s = MakePipe(&err_read_, &err_write); !s.ok()) return s;
  const bool drop_stdout = child_stdout == ChildStdout::kDropped;
  if (drop_stdout) {
    if (Status s = MakePipe(&out_read_, &out_write); !s.ok()) return s;
  }

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (drop_stdout) posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err_write.get(), STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Descriptors our own caller leaked to us without close-on-exec stop here.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif

  // Only what this process changed goes back to the default: a signal our
  // caller ignored (nohup's SIGHUP) stays ignored in the child, as exec keeps it.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  const sigset_t defaults = ChangedSignals();
  posix_spawnattr_setsigmask(&setup.attr, &no_signals);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  const std::vector<char*> argv = PointersTo(args);
  const std::vector<std::string> env = ChildEnvironment();
  const std::vector<char*> envp = PointersTo(env);
  if (int error = child_.Spawn(path.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
      error != 0) {
    return ErrnoStatus("fork/exec", path, error);
  }
  // out_write and err_write close as this returns, so that end-of-file
  // arrives once the child and all it started are done with them.
  return Status::Ok();
}

Status Subprocess::ReadUntilClosed() {
  Fd* pipes[2] = {&err_read_, &out_read_};
  while (err_read_.get() >= 0 || out_read_.get() >= 0) {
    struct pollfd fds[3];
    Fd* polled[2];
    nfds_t n = 0;
    for (Fd* p : pipes) {
      if (p->get() < 0) continue;
      polled[n] = p;
      fds[n++] = {p->get(), POLLIN, 0};
    }
    const nfds_t pipe_count = n;
    if (StopSignalFd() >= 0) fds[n++] = {StopSignalFd(), POLLIN, 0};
    const int ready = ::poll(fds, n, -1);
    if (StopSignal() != 0) return Stopped();
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ErrnoStatus("poll", "", errno);
    }
    for (nfds_t k = 0; k < pipe_count; ++k) {
      if (fds[k].revents != 0 && !DrainSome(polled[k]->get())) polled[k]->Reset();
    }
  }
  return Status::Ok();
}

Status Subprocess::Finish() {
  int wait_status = 0;
  if (Status s = child_.Wait(&wait_status); !s.ok()) return s;
  return StatusFromWait(wait_status);
}

}  // namespace

Status RunProcess(const std::string& program, const std::vector<std::string>& args,
                  ChildStdout child_stdout) {
  if (StopSignal() != 0) return Stopped();
  Subprocess child;
  if (Status s = child.Start(program, args, child_stdout); !s.ok()) return s;
  if (Status s = child.ReadUntilClosed(); !s.ok()) return s;
  return child.Finish();
}

Status RunShell(const std::string& command_line, ChildStdout child_stdout) {
  return RunProcess("sh", {"sh", "-c", command_line}, child_stdout);
}

}  // namespace pkt2html
