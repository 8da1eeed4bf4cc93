/*
 * Checks who owns a descriptor by asking the kernel rather than the wrapper: each test keeps the
 * raw number aside, ends or moves its owner, and then looks whether that number is still open.
 */
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

#include "base/files.h"

namespace tarvex::base {
namespace {

// F_GETFD only reads flags, so the query leaves the descriptor as it was; a closed number gives
// -1.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, ClosesAtTheEndOfItsScopeUnlessReleased) {
  int fd = -1;
  {
    const FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file);
    fd = file.get();
    EXPECT_TRUE(is_open(fd));
  }
  EXPECT_FALSE(is_open(fd));

  int kept = -1;
  {
    FileDescriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    kept = file.release();
    EXPECT_FALSE(file);
  }
  EXPECT_TRUE(is_open(kept));
  ::close(kept);
}

TEST(FileDescriptor, AMoveHandsTheDescriptorOnAndAnAssignmentClosesTheOldOne) {
  FileDescriptor first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int fd = first.get();
  FileDescriptor second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), fd);
  FileDescriptor third(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int replaced = third.get();
  // third owns a descriptor of its own here, and taking over fd must close it.
  third = std::move(second);
  EXPECT_FALSE(is_open(replaced));
  EXPECT_EQ(third.get(), fd);
  third.reset();
  EXPECT_FALSE(is_open(fd));
  EXPECT_FALSE(FileDescriptor());  // no descriptor: nothing to close
}

}  // namespace
}  // namespace tarvex::base
