/*
 * Checks the stall marker through real files in /tmp: how its path is built, how long a noted
 * stall counts, and what happens when something else holds its name. The marker lies outside the
 * test's temporary directory, so each test that makes one removes it before and after.
 */
#include "pipeline/stall_marker.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace pkt2html {
namespace {

// A socket path of this test's own, so that its marker is too.
std::string OwnSocket(const testing_support::TempDir& dir) { return dir.Join("decoder.sock"); }

TEST(StallMarkerTest, PathNamesTheUserAndTheSocket) {
  const std::string uid = std::to_string(::geteuid());
  EXPECT_EQ(StallMarkerPath("/run/pkt2html/decoder.sock").rfind("/tmp/pkt2html-decoder-stalled." + uid + ".", 0), 0u);
  EXPECT_NE(StallMarkerPath("/run/pkt2html/decoder.sock"), StallMarkerPath("/run/pkt2html/decoder.sock2"));
  // The hash is printed as 16 zero-padded hex digits, so the name's length does not depend on the
  // socket path.
  EXPECT_EQ(StallMarkerPath("/a").size(), StallMarkerPath("/b").size());
}

TEST(StallMarkerTest, NotedStallIsRememberedThenForgotten) {
  testing_support::TempDir dir;
  const std::string socket = OwnSocket(dir), marker = StallMarkerPath(socket);
  std::filesystem::remove(marker);
  EXPECT_FALSE(RecentlyStalled(socket));
  NoteStall(socket);
  EXPECT_TRUE(RecentlyStalled(socket));
  struct stat st;
  ASSERT_EQ(::lstat(marker.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A marker older than the memory counts for nothing.
  const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - kStallMemoryMs / 1000 - 1, 0}};
  // The time set is 10000 / 1000 + 1 = 11 seconds back, so the age is past the 10000 ms limit even
  // though time() drops the fraction.
  ASSERT_EQ(::utimensat(AT_FDCWD, marker.c_str(), old, 0), 0);
  EXPECT_FALSE(RecentlyStalled(socket));
  // The file exists now, so the exclusive open fails with EEXIST and the second open renews the
  // time.
  NoteStall(socket);  // renewed
  EXPECT_TRUE(RecentlyStalled(socket));
  std::filesystem::remove(marker);
}

TEST(StallMarkerTest, PlantedEntriesAreNeitherTrustedNorFollowed) {
  testing_support::TempDir dir;
  const std::string socket = OwnSocket(dir), marker = StallMarkerPath(socket);
  const std::string target = dir.Join("target");
  std::ofstream(target) << "kept";
  std::filesystem::remove(marker);
  ASSERT_EQ(::symlink(target.c_str(), marker.c_str()), 0);
  // The target is this user's own fresh regular file, so only lstat looking at the link itself
  // makes this false.
  EXPECT_FALSE(RecentlyStalled(socket));
  NoteStall(socket);
  EXPECT_FALSE(RecentlyStalled(socket));
  struct stat st;
  ASSERT_EQ(::lstat(marker.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::filesystem::remove(marker);
  if (::geteuid() == 0) {
    // Another user's file at the name.
    std::ofstream(marker) << "";
    // Giving a file away needs root, hence the check above.
    ASSERT_EQ(::chown(marker.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(RecentlyStalled(socket));
    NoteStall(socket);
    EXPECT_FALSE(RecentlyStalled(socket));
    std::filesystem::remove(marker);
  }
}

}  // namespace
}  // namespace pkt2html
