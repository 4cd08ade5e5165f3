#include "pipeline/name_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace pkt2html {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Short waits: one second for a holder, ten in all.
constexpr NameLockWait kShort{seconds(1), seconds(10)};

// A capture path no other test process uses.
std::string CapturePathOfThisTest(const std::string& tag) {
  return "/tmp/hp-" + std::to_string(static_cast<long long>(::getpid())) + tag + ".pcap";
}

// A child process that takes the names of `path` and keeps them until it is
// killed (a holder that never lets go of its own accord).
class HolderProcess {
 public:
  explicit HolderProcess(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      NameLock lock;
      const bool held = NameLock::Acquire(path, kShort, &lock).ok();
      [[maybe_unused]] ssize_t n = ::write(ready[1], held ? "y" : "n", 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~HolderProcess() { Kill(); }
  bool held() const { return held_; }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(NameLockTest, AddressNamesTmpAndTheCapturePath) {
  struct stat tmp;
  ASSERT_EQ(::stat("/tmp", &tmp), 0);
  EXPECT_EQ(NameLockAddress("/tmp/hp42.pcap"),
            "pkt2html/" + std::to_string(tmp.st_dev) + "/" + std::to_string(tmp.st_ino) +
                "/tmp/hp42.pcap");
}

TEST(NameLockTest, SecondHolderWaitsThenGivesUpWithOneLine) {
  const std::string path = CapturePathOfThisTest("a");
  NameLock first;
  ASSERT_TRUE(NameLock::Acquire(path, kShort, &first).ok());

  const auto start = Clock::now();
  NameLock second;
  const Status s = NameLock::Acquire(path, kShort, &second);
  EXPECT_EQ(s.message(), "lock " + path + ": still held by another process after 1 s");
  EXPECT_GE(Clock::now() - start, seconds(1)) << "gave up before its time";

  // Other names are free meanwhile: another timestamp, another prefix.
  NameLock other_time, other_prefix;
  EXPECT_TRUE(NameLock::Acquire(CapturePathOfThisTest("b"), kShort, &other_time).ok());
  EXPECT_TRUE(
      NameLock::Acquire("/tmp/ng-" + std::to_string(::getpid()) + "a.pcap", kShort, &other_prefix).ok());
}

TEST(NameLockTest, NamesAreFreeOnceTheHolderIsGone) {
  const std::string path = CapturePathOfThisTest("c");
  {
    NameLock first;
    ASSERT_TRUE(NameLock::Acquire(path, kShort, &first).ok());
    NameLock moved = std::move(first);  // still held by the moved-to lock
    NameLock second;
    EXPECT_FALSE(NameLock::Acquire(path, kShort, &second).ok());
  }
  NameLock again;
  EXPECT_TRUE(NameLock::Acquire(path, kShort, &again).ok());
}

// The holder is killed with SIGKILL while a waiter waits: it lets go of
// nothing itself; the kernel frees the name with its descriptors, and the
// waiter, connected to it, takes the names at once.
TEST(NameLockTest, HolderKilledWithSigkillFreesTheNamesAtOnce) {
  const std::string path = CapturePathOfThisTest("d");
  HolderProcess holder(path);
  ASSERT_TRUE(holder.held());
  std::thread killer([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.Kill();
  });
  NameLock after;
  const auto start = Clock::now();
  const Status s = NameLock::Acquire(path, {seconds(20), seconds(20)}, &after);
  killer.join();
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_LT(Clock::now() - start, seconds(10)) << "freed only by a timeout";
}

// Whoever binds a stream socket to the documented address first holds the
// names, whether or not it listens; the lock is nothing else.
TEST(NameLockTest, ASocketBoundAtTheAddressHoldsTheNames) {
  const std::string path = CapturePathOfThisTest("e");
  const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(squatter, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string name = NameLockAddress(path);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  ASSERT_EQ(::bind(squatter, reinterpret_cast<struct sockaddr*>(&address),
                   static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 + name.size())),
            0);
  NameLock lock;
  EXPECT_EQ(NameLock::Acquire(path, kShort, &lock).message(),
            "lock " + path + ": still held by another process after 1 s");
  ::close(squatter);
  EXPECT_TRUE(NameLock::Acquire(path, kShort, &lock).ok());
}

// Holders that follow one another, each for less than the per-holder time,
// keep a waiter waiting, but only up to the overall time. The waiter runs in
// a child; it is stopped while one holder hands over to the next, so that
// the next always wins.
TEST(NameLockTest, HoldersThatFollowOneAnotherEndTheWaitAfterTheOverallTime) {
  const std::string path = CapturePathOfThisTest("f");
  std::vector<std::unique_ptr<HolderProcess>> holders;
  holders.push_back(std::make_unique<HolderProcess>(path));
  ASSERT_TRUE(holders.back()->held());

  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t waiter = ::fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    NameLock lock;
    const std::string message = NameLock::Acquire(path, {seconds(1), seconds(3)}, &lock).message();
    [[maybe_unused]] ssize_t n = ::write(result[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(result[1]);
  const auto start = Clock::now();
  int status = 0;
  // Twenty hand-overs are eight seconds: a waiter still waiting then would
  // wait for ever.
  for (int i = 0; i < 20 && ::waitpid(waiter, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (::kill(waiter, SIGSTOP) != 0 || ::waitpid(waiter, &status, WUNTRACED) != waiter) break;
    if (!WIFSTOPPED(status)) break;  // it ended meanwhile
    holders.back()->Kill();
    holders.push_back(std::make_unique<HolderProcess>(path));
    ASSERT_TRUE(holders.back()->held());
    ::kill(waiter, SIGCONT);
  }
  const auto waited = Clock::now() - start;
  if (::waitpid(waiter, &status, WNOHANG) == 0) {
    ::kill(waiter, SIGKILL);
    ::waitpid(waiter, &status, 0);
  }
  char text[200];
  const ssize_t n = ::read(result[0], text, sizeof text);
  ::close(result[0]);
  EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0),
            "lock " + path + ": still in use after 3 s");
  EXPECT_GE(waited, seconds(3));
  EXPECT_GE(holders.size(), 5u) << "the holders did not change hands often enough";
}

}  // namespace
}  // namespace pkt2html
