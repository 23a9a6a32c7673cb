// The count every leak check rests on: it sees a file and a folder listing
// while they are held open, and neither once they are closed. A count that
// saw nothing would let every leak check pass.

#include <gtest/gtest.h>

#include "open_handles.h"
#include "scratch.h"

namespace scan::reliability {
namespace {

TEST(OpenHandleCountTest, SeesAFileAndAFolderListingWhileTheyAreOpen) {
  ScratchDir dir("open-handles");
  const Path file = dir.WriteInfected("a.exe");
  const long before = OpenHandleCount();
  ASSERT_GT(before, 0);
  {
    const auto opened = OsFileSystem().OpenForReading(file, Sharing::ReadWriteDelete);
    ASSERT_TRUE(opened);
    EXPECT_EQ(OpenHandleCount(), before + 1);
    const fs::directory_iterator listing(dir.path());  // a search handle on Windows, a DIR on POSIX
    EXPECT_EQ(OpenHandleCount(), before + 2);
  }
  EXPECT_EQ(OpenHandleCount(), before);
}

}  // namespace
}  // namespace scan::reliability
