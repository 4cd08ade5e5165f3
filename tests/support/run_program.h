// Starting a program from a test the way a caller would, and watching it end:
// its own standard output and error gathered apart, its signal dispositions
// chosen by the test, a deadline after which it is killed, and its process
// id known while it runs, so that a test can signal it.
#ifndef PKT2HTML_TESTS_SUPPORT_RUN_PROGRAM_H_
#define PKT2HTML_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "process/wait_status.h"

extern char** environ;

namespace pkt2html::testing_support {

struct RunOptions {
  std::vector<std::string> env;       // NAME=VALUE, replacing or adding to ours
  std::string cwd;                    // empty: ours
  std::vector<int> ignored_signals;   // ignored in the program, as nohup does for SIGHUP
  bool endless_stdin = false;         // standard input that never reaches end-of-file
  int timeout_seconds = 100;          // then the program is killed
};

// How a run ended and what it printed.
struct RunOutcome {
  std::string exit;  // "exit status N", "signal: NAME", or why it could not start
  std::string out;
  std::string err;
  int wait_status = -1;
};

// The argument words that make `argv` run as the user nobody, without our
// groups: prepend them.
inline std::vector<std::string> AsNobody() {
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
}

class Program {
 public:
  // Starts argv[0] (looked up on PATH) at once.
  Program(const std::vector<std::string>& argv, const RunOptions& options = {})
      : timeout_seconds_(options.timeout_seconds) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& set : options.env) {
        replaced = replaced || entry.substr(0, entry.find('=') + 1) == set.substr(0, set.find('=') + 1);
      }
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp, args;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy = argv;
    for (std::string& a : argv_copy) args.push_back(a.data());
    args.push_back(nullptr);
    int out[2], err[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
      start_error_ = std::string("pipe: ") + std::strerror(errno);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here on.
      if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
      struct sigaction dfl = {};
      dfl.sa_handler = SIG_DFL;
      for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
      struct sigaction ign = {};
      ign.sa_handler = SIG_IGN;
      for (int sig : options.ignored_signals) ::sigaction(sig, &ign, nullptr);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (options.endless_stdin) {
        ::dup2(in[0], STDIN_FILENO);
      } else {
        const int null_fd = ::open("/dev/null", O_RDONLY);
        ::dup2(null_fd, STDIN_FILENO);
      }
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::execvpe(args[0], args.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    stdin_write_ = in[1];
    if (pid_ < 0) start_error_ = std::string("fork: ") + std::strerror(errno);
  }
  ~Program() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    for (int fd : {out_fd_, err_fd_, stdin_write_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }

  // Reads the program's output until it has ended and its pipes are closed,
  // or, once it has ended, for at most a little while longer (what it left
  // running may hold them open). Kills it at the deadline.
  RunOutcome Wait() {
    RunOutcome outcome;
    if (!start_error_.empty()) {
      outcome.exit = start_error_;
      return outcome;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds_);
    Clock::time_point ended_at{};
    int status = 0;
    bool ended = false;
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int* fds[2] = {&out_fd_, &err_fd_};
    while (true) {
      if (!ended && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended = true;
        ended_at = Clock::now();
      }
      const bool pipes_open = out_fd_ >= 0 || err_fd_ >= 0;
      if (ended && (!pipes_open || Clock::now() - ended_at > std::chrono::milliseconds(500))) break;
      if (!ended && Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        continue;
      }
      struct pollfd p[2];
      int* polled[2];
      std::string* polled_sinks[2];
      nfds_t n = 0;
      for (int i = 0; i < 2; ++i) {
        if (*fds[i] < 0) continue;
        polled[n] = fds[i];
        polled_sinks[n] = sinks[i];
        p[n++] = {*fds[i], POLLIN, 0};
      }
      if (::poll(p, n, 50) <= 0) continue;
      for (nfds_t k = 0; k < n; ++k) {
        if (p[k].revents == 0) continue;
        char buf[65536];
        const ssize_t got = ::read(*polled[k], buf, sizeof buf);
        if (got > 0) {
          polled_sinks[k]->append(buf, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          ::close(*polled[k]);
          *polled[k] = -1;
        }
      }
    }
    waited_ = true;
    outcome.wait_status = status;
    const Status s = StatusFromWait(status);
    outcome.exit = s.ok() ? "exit status 0" : s.message();
    return outcome;
  }

 private:
  int timeout_seconds_;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string start_error_;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int stdin_write_ = -1;
};

// Runs `argv` to its end.
inline RunOutcome RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  return Program(argv, options).Wait();
}

}  // namespace pkt2html::testing_support

#endif  // PKT2HTML_TESTS_SUPPORT_RUN_PROGRAM_H_
