// The operating system's file layer, held to the contract the scanner relies
// on. The same tests run natively on Linux and under Wine against Win32.

#include "scan/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scan/folder_walk.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"
#include "scan/stored_elsewhere.h"
#include "scan_fixtures.h"
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "scan/file_system_win32.h"
#else
#include <fcntl.h>
#include <sys/mman.h>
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
  auto f = os_.OpenForReading(p, Sharing::ReadWriteDelete);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ((*f)->Identity().size, 16u);
  EXPECT_EQ(Read(**f, 3, 4), "3456");
  EXPECT_EQ(Read(**f, 12, 20), "cdef");
  EXPECT_EQ(Read(**f, 16, 20), "");
  EXPECT_EQ(Read(**f, 1ull << 40, 20), "");
}

#ifdef __linux__
// A file just written and read whole has every page in the cache, and the
// read-ahead is told so: it rests on a warm cache rather than start its
// threads. Up to its last byte, and over a range that ends inside a page.
TEST_F(FileSystemContractTest, PagesInTheCacheAreToldCached) {
  const Path p = Make("cached.bin", std::string(12000, 'x'));
  auto f = os_.OpenForReading(p, Sharing::ReadWriteDelete);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(Read(**f, 0, 12000).size(), 12000u);
  EXPECT_TRUE((*f)->Prefetch(0, 12000));
  EXPECT_TRUE((*f)->Prefetch(135, 9885));
}

// Pages that are not in the cache are told so, and asked for: the answer
// is taken before the reads are queued, whose pages enter the cache at once,
// long before their bytes arrive, and would otherwise count as cached.
TEST_F(FileSystemContractTest, PagesNotInTheCacheAreToldNotCachedAndAskedFor) {
  const Path p = Make("cold.bin", std::string(12000, 'x'));
  {
    const int fd = ::open(p.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // Asked through a mapping, which reads nothing (a read that may not
    // wait would start the kernel's read-ahead of the very pages).
    void* mapped = ::mmap(nullptr, 12000, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    unsigned char resident[3] = {};
    const bool dropped = ::mincore(mapped, 12000, resident) == 0 && !(resident[0] & 1);
    ::munmap(mapped, 12000);
    if (!dropped) GTEST_SKIP() << "this file system keeps the file's pages (tmpfs?)";
  }
  auto f = os_.OpenForReading(p, Sharing::ReadWriteDelete);
  ASSERT_TRUE(f.ok());
  EXPECT_FALSE((*f)->Prefetch(135, 9885));
  EXPECT_EQ(Read(**f, 135, 20), std::string(20, 'x'));
}
#endif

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
  // A device named as Windows names devices is refused before anything is
  // opened (Canonical's cases below).
  auto device = os_.OpenForReading(L"NUL", Sharing::ReadWriteDelete);
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(device.error().code, kDevicePath);
#else
  // A FIFO without a writer would block a plain open for ever.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.exe").c_str(), 0600), 0);
  auto fifo = os_.OpenForReading(dir_ / "fifo.exe", Sharing::ReadWriteDelete);
  ASSERT_FALSE(fifo.ok());
  EXPECT_EQ(fifo.error().code, kNotRegularFile);
  auto device = os_.OpenForReading("/dev/zero", Sharing::ReadWriteDelete);
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(device.error().code, kNotRegularFile);
#endif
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

// A listing numbers each entry as IdOf numbers it, two names of one file
// alike, on the folder's volume. A caller's id of the folder gives that
// volume only while it is this folder's: one that is not is never taken.
TEST_F(FileSystemContractTest, AListingNumbersEachEntryAsIdOfDoes) {
  Make("ids/a.exe", "x");
  Make("ids/sub/c.exe", "y");
  std::error_code error;
  fs::create_hard_link(dir_ / "ids" / "a.exe", dir_ / "ids" / "b.exe", error);
  ASSERT_FALSE(error) << error.message();
  const Result<FileId> folder = os_.IdOf(dir_ / "ids");
  ASSERT_TRUE(folder.ok());
  const FileId other{folder->volume + 1, folder->high, folder->low + 1};

  for (const std::optional<FileId>& known : {std::optional<FileId>(), std::optional<FileId>(*folder),
                                             std::optional<FileId>(other)}) {
    SCOPED_TRACE(known ? (*known == *folder ? "the folder's id" : "another's id") : "no id");
    const auto listed = os_.ListFolder(dir_ / "ids", kWholeFolder, known);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 3u);
    std::map<Path::string_type, FileId> ids;
    for (const FolderEntry& entry : *listed) {
      ASSERT_TRUE(entry.id.has_value()) << entry.name.u8string();
      const Result<FileId> own = os_.IdOf(dir_ / "ids" / entry.name);
      ASSERT_TRUE(own.ok());
      EXPECT_EQ(*entry.id, *own) << entry.name.u8string();
      ids[entry.name.native()] = *entry.id;
    }
    EXPECT_EQ(ids[Path("a.exe").native()], ids[Path("b.exe").native()]);
    EXPECT_NE(ids[Path("a.exe").native()], ids[Path("sub").native()]);
  }
}

TEST_F(FileSystemContractTest, IdentityTellsChangesApart) {
  const Path a = Make("a", "same");
  const Path b = Make("b", "same");
  auto identityOf = [&](const Path& p) { return (*os_.OpenForReading(p, Sharing::ReadWriteDelete))->Identity(); };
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

// What people are shown: Windows' verbatim prefix dropped, nothing else
// changed; elsewhere every path as it is.
TEST(FamiliarPathTest, DropsOnlyTheVerbatimPrefix) {
  struct Case {
    const char* path;
    const char* familiar;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"\\\\?\\C:\\x\\nul.exe", "C:\\x\\nul.exe"},
      {"\\\\?\\d:\\dir.\\x.exe", "d:\\dir.\\x.exe"},
      {"\\\\?\\C:", "C:"},
      {"\\\\?\\UNC\\server\\share\\a.exe", "\\\\server\\share\\a.exe"},
      {"\\\\?\\unc\\server\\share", "\\\\server\\share"},
      // No familiar form: a volume by its name, a device.
      {"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\a.exe",
       "\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\a.exe"},
      {"\\\\.\\COM1", "\\\\.\\COM1"},
      {"C:\\x\\a.exe", "C:\\x\\a.exe"},
      {"a.exe", "a.exe"},
  };
#else
  const Case cases[] = {
      {"/tmp/a.exe", "/tmp/a.exe"},
      {"\\\\?\\C:\\x", "\\\\?\\C:\\x"},  // a Linux name, backslashes and all
      {"a.exe", "a.exe"},
  };
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(FamiliarPath(fs::u8path(c.path)).u8string(), c.familiar) << c.path;
  }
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
  OwnedHandle(HANDLE handle) : h(handle) {}  // NOLINT: implicit on purpose
  OwnedHandle(OwnedHandle&& other) noexcept : h(std::exchange(other.h, INVALID_HANDLE_VALUE)) {}
  ~OwnedHandle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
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

// Every path is opened and listed in one form: absolute and verbatim, made
// from a plain path as the system reads it, and kept as it is when it is
// verbatim already; a path the system reads as a device is refused.
TEST_F(FileSystemContractTest, TheCanonicalFormIsAbsoluteAndVerbatim) {
  const Path before = fs::current_path();
  fs::current_path(dir_);
  const std::wstring here = L"\\\\?\\" + dir_.wstring();
  struct Case {
    std::wstring given;
    std::wstring canonical;  // empty: refused with `code`
    int code;
  };
  const Case cases[] = {
      {L"a.exe", here + L"\\a.exe", 0},
      {L"sub/../b.exe", here + L"\\b.exe", 0},
      {L"C:/x/y.exe", L"\\\\?\\C:\\x\\y.exe", 0},
      // Trailing dots and spaces go, as the system reads the plain path,
      // where no entry is spelt with them.
      {L"C:\\x\\a.exe.", L"\\\\?\\C:\\x\\a.exe", 0},
      {L"C:\\x\\a.exe . ", L"\\\\?\\C:\\x\\a.exe", 0},
      {L"\\\\server\\share\\a.exe", L"\\\\?\\UNC\\server\\share\\a.exe", 0},
      // Verbatim already: never read again.
      {L"\\\\?\\C:\\x\\nul.exe", L"\\\\?\\C:\\x\\nul.exe", 0},
      {L"\\\\?\\C:\\x\\dir.\\a.exe ", L"\\\\?\\C:\\x\\dir.\\a.exe ", 0},
      {L"\\\\?\\UNC\\server\\share\\a.exe", L"\\\\?\\UNC\\server\\share\\a.exe", 0},
      // A drive path after \\.\ names that file; nothing else there does.
      {L"\\\\.\\C:\\x\\a.exe", L"\\\\?\\C:\\x\\a.exe", 0},
      {L"\\\\.\\PhysicalDrive0", L"", kDevicePath},
      {L"\\\\.\\pipe\\scan", L"", kDevicePath},
      {L"NUL", L"", kDevicePath},
      {L"COM1", L"", kDevicePath},
      // A pattern is no name, and nothing is looked up in its place.
      {L"x~*.exe", L"", kWildcardName},
      {L"C:\\x\\x~?.exe", L"", kWildcardName},
      {L"\\\\?\\C:\\x\\*", L"", kWildcardName},
      {L"", L"", kPathNotFound},
  };
  for (const Case& c : cases) {
    const Result<Path> canonical = os_.Canonical(c.given);
    EXPECT_EQ(canonical.ok() ? canonical->wstring() : L"", c.canonical) << Path(c.given).u8string();
    EXPECT_EQ(canonical.ok() ? 0 : canonical.error().code, c.code) << Path(c.given).u8string();
  }
  fs::current_path(before);
}

// The folder one is in may be long too: a relative path whose absolute form
// is longer than MAX_PATH opens, and the folder it names is listed.
TEST_F(FileSystemContractTest, RelativePathsWhoseAbsoluteFormIsLongWork) {
  const std::wstring current = dir_.wstring() + L"\\" + std::wstring(100, L'c');
  const std::wstring relative = std::wstring(80, L'e') + L"\\" + std::wstring(80, L'f');
  const std::wstring deep = L"\\\\?\\" + current + L"\\" + relative;
  for (std::size_t at = current.size() + 4; at != std::wstring::npos; at = deep.find(L'\\', at + 1)) {
    ::CreateDirectoryW(deep.substr(0, at).c_str(), nullptr);
  }
  ::CreateDirectoryW(deep.c_str(), nullptr);
  std::ofstream(Path(deep + L"\\a.exe"), std::ios::binary) << std::string(100, 'x');
  ASSERT_GT(deep.size() - 4 + 6, 260u);
  const Path before = fs::current_path();
  ASSERT_TRUE(::SetCurrentDirectoryW(current.c_str()));
  WalkObserver quiet;

  auto file = os_.OpenForReading(relative + L"\\a.exe", Sharing::ReadWriteDelete);
  const WalkResult listed = ExpandNamedPaths(os_, {Path(relative)}, Depth::OwnFiles, quiet);
  const std::uint64_t size = file.ok() ? (*file)->Size() : 0;
  file = IoError{};  // closed, so that the folder can be removed
  fs::current_path(before);

  EXPECT_EQ(size, 100u);
  EXPECT_EQ(listed.files, std::vector<Path::string_type>{deep + L"\\a.exe"});
}

// Files stored elsewhere are told by their attributes, read before
// anything is opened, and none of them is opened for its data, named or
// found in a folder. Wine keeps no such attributes, so the layer is handed
// them; and every file is held open without sharing, so that an open for
// its data would fail with a sharing violation instead.
TEST_F(FileSystemContractTest, FilesStoredElsewhereAreNeverOpened) {
  struct Case {
    const wchar_t* name;
    std::uint32_t attributes;  // besides its own
    int code;
  };
  const Case cases[] = {
      {L"archived.sys", kAttributeOffline, kFileOffline},
      {L"online-only.exe", kAttributeRecallOnDataAccess, kFileOffline},
      {L"pinned.com", 0x00080000, kSharingViolation},  // FILE_ATTRIBUTE_PINNED: its data is here
      {L"plain.exe", 0, kSharingViolation},
      {L"recalled-on-open.dll", kAttributeRecallOnOpen, kFileOffline},
  };
  Make("base.vidb", std::string(20, 'r'));
  std::vector<OwnedHandle> held;
  for (const Case& c : cases) {
    held.push_back(HoldOpen(Make(c.name, std::string(200, 'x')), GENERIC_READ, 0));
    ASSERT_NE(held.back().h, INVALID_HANDLE_VALUE);
  }
  const auto layer = Win32FileSystemWith([&](const Path& canonical) -> Result<std::uint32_t> {
    const DWORD own = ::GetFileAttributesW(canonical.c_str());
    if (own == INVALID_FILE_ATTRIBUTES) return IoError{static_cast<int>(::GetLastError())};
    for (const Case& c : cases) {
      if (canonical.filename() == c.name) return own | c.attributes;
    }
    return own;
  });
  WalkObserver quiet;

  const WalkResult walked = ExpandNamedPaths(*layer, {dir_}, Depth::OwnFiles, quiet);
  testing::Recorder found;
  ScanFiles(FixedFileList(std::vector<Path>(walked.files.begin(), walked.files.end())),
            BaseMeasure::OfRecords(1),
            dir_ / "base.vidb", found, *layer);

  std::vector<std::string> expected;
  for (const Case& c : cases) {
    auto named = layer->OpenForReading(dir_ / c.name, Sharing::ReadWriteDelete);
    EXPECT_EQ(named.ok() ? 0 : named.error().code, c.code) << Path(c.name).u8string();
    expected.push_back("skip " + Path(L"\\\\?\\" + dir_.wstring() + L"\\" + c.name).u8string() + " " +
                       std::to_string(c.code));
  }
  EXPECT_EQ(found.events, expected);
}
#endif

}  // namespace
}  // namespace scan
