// Windows only: the read-ahead holds a file no longer than its fetch, so a
// program that wants a file to itself gets it as soon as the fetch is over;
// and it asks for no more than read access, so a reader that keeps writers
// out does not keep it out.

#include <windows.h>

#include <gtest/gtest.h>

#include "scan/read_ahead.h"
#include "scratch.h"

namespace scan::reliability {
namespace {

// Opens `path` the way another program might: with `access`, granting others
// `share`. The handle is closed when the returned owner goes.
std::shared_ptr<void> OpenAsAnother(const Path& path, DWORD access, DWORD share) {
  HANDLE h = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::shared_ptr<void>(h, [](HANDLE handle) { ::CloseHandle(handle); });
}

TEST(ReadAheadSharingTest, HoldsAFileOnlyForItsFetchAndOnlyToRead) {
  ScratchDir dir("read-ahead-sharing");
  const Path file = dir.WriteInfected("a.exe");

  // Once the fetch is over, another program may take the file for itself.
  EXPECT_NE(FetchProbeSpan(OsFileSystem(), file), Fetched::NothingAsked);
  EXPECT_NE(OpenAsAnother(file, GENERIC_READ | GENERIC_WRITE | DELETE, 0), nullptr);

  {
    // A reader that lets others only read: a fetch that asked to write
    // would be refused.
    const auto reader = OpenAsAnother(file, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, nullptr);
    EXPECT_NE(FetchProbeSpan(OsFileSystem(), file), Fetched::NothingAsked);
  }
  {
    // A writer that lets others read, write and delete: a fetch that granted
    // less would be refused.
    const auto writer = OpenAsAnother(file, GENERIC_READ | GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(writer, nullptr);
    EXPECT_NE(FetchProbeSpan(OsFileSystem(), file), Fetched::NothingAsked);
  }
  {
    // A program that keeps the file to itself keeps the read-ahead out too.
    const auto owner = OpenAsAnother(file, GENERIC_READ, 0);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(FetchProbeSpan(OsFileSystem(), file), Fetched::NothingAsked);
  }
}

}  // namespace
}  // namespace scan::reliability
