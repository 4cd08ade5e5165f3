/*
 * Checks when an Fd closes its descriptor by keeping the raw number aside and asking the kernel
 * about it after each step.
 */
#include "util/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace pkt2html {
namespace {

// Fails with EBADF on a closed number; the answer holds only until another open() reuses that
// number.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenDevNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FdTest, ClosesWhatItHoldsWhenItGoes) {
  const int raw = OpenDevNull();
  ASSERT_GE(raw, 0);
  {
    const Fd fd(raw);
    EXPECT_TRUE(fd.valid());
    EXPECT_EQ(fd.get(), raw);
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(FdTest, MoveHandsTheDescriptorOver) {
  const int raw = OpenDevNull();
  Fd from(raw);
  Fd to(std::move(from));
  EXPECT_FALSE(from.valid());
  EXPECT_EQ(to.get(), raw);
  EXPECT_TRUE(IsOpen(raw));

  // `raw` is still open here, so `other` gets a different number and the checks can tell them
  // apart.
  const int other = OpenDevNull();
  Fd assigned(other);
  assigned = std::move(to);  // closes `other`, takes `raw`
  EXPECT_FALSE(IsOpen(other));
  EXPECT_EQ(assigned.get(), raw);
  EXPECT_TRUE(IsOpen(raw));
}

TEST(FdTest, ResetClosesTheOldDescriptorOnly) {
  const int first = OpenDevNull(), second = OpenDevNull();
  Fd fd(first);
  fd.Reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  fd.Reset(second);  // the same descriptor again stays open
  EXPECT_TRUE(IsOpen(second));
  // Leaves -1 behind, so the destructor closes nothing a second time.
  fd.Reset();
  EXPECT_FALSE(IsOpen(second));
  EXPECT_EQ(fd.get(), -1);
}

}  // namespace
}  // namespace pkt2html
