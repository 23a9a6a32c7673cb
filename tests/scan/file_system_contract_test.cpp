// The operating system's file layer, held to the contract the scanner relies
// on. The same tests run natively on Linux and under Wine against Win32.

#include "scan/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "scan/signature_base.h"
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scan {
namespace {

namespace fs = std::filesystem;

class FileSystemContractTest : public ::testing::Test {
 protected:
  Path Make(const Path& name, const std::string& bytes) {
    return folder_.Write(name, testing::Bytes(bytes.begin(), bytes.end()));
  }

  static std::string Read(RandomAccessFile& f, std::uint64_t offset, std::size_t length) {
    std::string out(length, '\0');
    auto got = f.ReadAt(offset, reinterpret_cast<std::uint8_t*>(out.data()), length);
    EXPECT_TRUE(got.ok());
    out.resize(got.ok() ? *got : 0);
    return out;
  }

  FileSystem& os_ = OsFileSystem();
  const testing::TempFolder folder_{"scan-contract"};
  const Path& dir_ = folder_.path();
};

TEST_F(FileSystemContractTest, ReadsAtOffsetsAndShortAtTheEnd) {
  const Path p = Make("f.bin", "0123456789abcdef");
  for (Sharing sharing : {Sharing::ReadWrite, Sharing::ReadWriteDelete}) {
    auto f = os_.OpenForReading(p, sharing);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ((*f)->Identity().size, 16u);
    EXPECT_EQ(Read(**f, 3, 4), "3456");
    EXPECT_EQ(Read(**f, 12, 20), "cdef");
    EXPECT_EQ(Read(**f, 16, 20), "");
    EXPECT_EQ(Read(**f, 1ull << 40, 20), "");
  }
}

TEST_F(FileSystemContractTest, NeverCreatesAFile) {
  auto f = os_.OpenForReading(dir_ / "missing.exe", Sharing::ReadWriteDelete);
  ASSERT_FALSE(f.ok());
  EXPECT_EQ(f.error().code, kFileNotFound);
  EXPECT_FALSE(fs::exists(dir_ / "missing.exe"));
}

TEST_F(FileSystemContractTest, RefusesWhatIsNotARegularFile) {
  fs::create_directory(dir_ / "folder.exe");
  auto folder = os_.OpenForReading(dir_ / "folder.exe", Sharing::ReadWriteDelete);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().code, kNotRegularFile);
#ifdef _WIN32
  auto device = os_.OpenForReading(L"NUL", Sharing::ReadWriteDelete);
#else
  // A FIFO without a writer would block a plain open for ever.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.exe").c_str(), 0600), 0);
  auto fifo = os_.OpenForReading(dir_ / "fifo.exe", Sharing::ReadWriteDelete);
  ASSERT_FALSE(fifo.ok());
  EXPECT_EQ(fifo.error().code, kNotRegularFile);
  auto device = os_.OpenForReading("/dev/zero", Sharing::ReadWriteDelete);
#endif
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(device.error().code, kNotRegularFile);
}

TEST_F(FileSystemContractTest, OpensAReadOnlyFile) {
  fs::create_directory(dir_ / "ro");
  const Path p = Make("ro/base.vidb", std::string(40, 'x'));
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  auto f = OpenBase(os_, p);
  ASSERT_TRUE(f.ok()) << f.error().code;
  EXPECT_EQ(RecordCountOf(**f), 2u);
}

TEST_F(FileSystemContractTest, OpensNamesOutsideAnyCodePage) {
  for (const char* name : {u8"вирус.exe", u8"病毒.dll", u8"a&b 😀.sys"}) {
    const Path p = Make(fs::u8path(name), "payload");
    auto f = os_.OpenForReading(p, Sharing::ReadWriteDelete);
    ASSERT_TRUE(f.ok()) << name;
    EXPECT_EQ(Read(**f, 0, 7), "payload");
  }
}

TEST_F(FileSystemContractTest, IdentityTellsChangesApart) {
  const Path a = Make("a", "same");
  const Path b = Make("b", "same");
  auto identityOf = [&](const Path& p) { return (*os_.OpenForReading(p, Sharing::ReadWrite))->Identity(); };
  const FileIdentity first = identityOf(a);

  EXPECT_EQ(identityOf(a), first);
  EXPECT_NE(identityOf(b), first);
  // A modification time close to Now(): both are on the same clock.
  EXPECT_LT(std::abs(os_.Now() - first.modified), 60 * os_.TimestampResolution());

  fs::last_write_time(a, fs::last_write_time(a) - std::chrono::hours(1));
  EXPECT_NE(identityOf(a), first);
  Make("a", "longer");
  EXPECT_NE(identityOf(a).size, first.size);
}

TEST_F(FileSystemContractTest, ExecutablePathNamesThisProgram) {
  const Path exe = ExecutablePath();
  EXPECT_TRUE(exe.is_absolute()) << exe;
  EXPECT_EQ(exe.stem(), "scan_tests");
  EXPECT_EQ(AppDirOf(exe).native() + exe.filename().native(), exe.native());
}

#ifdef _WIN32
struct OwnedHandle {
  HANDLE h;
  ~OwnedHandle() { ::CloseHandle(h); }
};

OwnedHandle HoldOpen(const Path& p, DWORD access, DWORD share) {
  return {::CreateFileW(p.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)};
}

TEST_F(FileSystemContractTest, SharingWithOtherPrograms) {
  const Path p = Make("held.exe", std::string(200, 'x'));
  struct Case {
    const char* what;
    DWORD access, share;
    bool opens;
  };
  const Case cases[] = {
      {"held without sharing", GENERIC_READ, 0, false},
      {"held for reading, read sharing", GENERIC_READ, FILE_SHARE_READ, true},
      {"held for writing, read-write sharing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"held like a running program", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, true},
  };
  for (const Case& c : cases) {
    OwnedHandle other = HoldOpen(p, c.access, c.share);
    ASSERT_NE(other.h, INVALID_HANDLE_VALUE) << c.what;
    auto f = os_.OpenForReading(p, Sharing::ReadWriteDelete);
    EXPECT_EQ(f.ok(), c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(f.error().code, kSharingViolation) << c.what;
    }
  }
}

TEST_F(FileSystemContractTest, TellsABaseHeldOpenForWriting) {
  const Path p = Make("base.vidb", std::string(40, 'r'));
  EXPECT_FALSE(os_.HeldForWriting(p)) << "held by no one";
  {
    auto ours = OpenBase(os_, p);  // our own handle, as during a scan
    ASSERT_TRUE(ours.ok());
    EXPECT_FALSE(os_.HeldForWriting(p)) << "held by ourselves for reading";
  }
  struct Case {
    const char* what;
    DWORD access, share;
    bool held;
  };
  const Case cases[] = {
      {"held for reading, read-write sharing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"held for writing, read-write sharing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"held for reading and writing", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
  };
  for (const Case& c : cases) {
    OwnedHandle other = HoldOpen(p, c.access, c.share);
    ASSERT_NE(other.h, INVALID_HANDLE_VALUE) << c.what;
    EXPECT_EQ(os_.HeldForWriting(p), c.held) << c.what;
  }
}

TEST_F(FileSystemContractTest, OpensPathsLongerThanMaxPath) {
  const std::wstring top = L"\\\\?\\" + dir_.wstring();
  std::wstring deep = top;
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
  const std::wstring file = deep + L"\\base.vidb";
  std::ofstream(Path(file), std::ios::binary) << std::string(100, 'r');
  const std::wstring plain = file.substr(4);
  ASSERT_GT(plain.size(), 259u);
  {
    auto f = OpenBase(os_, plain);
    ASSERT_TRUE(f.ok()) << f.error().code;
    EXPECT_EQ(RecordCountOf(**f), 5u);
  }
  // Too deep for the ordinary removal of the fixture.
  ::DeleteFileW(file.c_str());
  for (; deep.size() > top.size(); deep.erase(deep.rfind(L'\\'))) ::RemoveDirectoryW(deep.c_str());
}
#endif

}  // namespace
}  // namespace scan
