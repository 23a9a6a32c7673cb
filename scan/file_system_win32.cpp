// The file layer on Windows, over the wide API only: paths are never squeezed
// through an 8-bit code page.

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "scan/file_system.h"
#include "scan/folder_searches_win32.h"

namespace scan {
namespace {

// The program's error codes are Windows' own system codes.
IoError LastError() {
  const DWORD err = ::GetLastError();
  return {err == 0 ? kIoDeviceError : static_cast<int>(err)};
}

// Owns a handle that `Close` gives back to the system; move-only.
template <typename Close>
class Owned {
 public:
  explicit Owned(HANDLE h) : h_(h) {}
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned& operator=(Owned&&) = delete;
  ~Owned() {
    if (valid()) Close{}(h_);
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// Searches started and not yet closed (scan/folder_searches_win32.h).
std::atomic<long> searchesOpen{0};

struct CloseFile {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct CloseSearch {
  void operator()(HANDLE h) const {
    if (::FindClose(h)) searchesOpen.fetch_sub(1, std::memory_order_relaxed);
  }
};
// A file's handle, and a search handle of FindFirstFileExW.
using Handle = Owned<CloseFile>;
using FindHandle = Owned<CloseSearch>;

// Symbolic links and junctions are the reparse points that stand for
// another name; the others (deduplicated or cloud files, say) are the files
// and folders they seem to be. A reparse point whose tag the listing does
// not give (Wine gives none for a link to a folder) is taken for a link, so
// that a loop is never followed.
EntryKind KindOfFound(const WIN32_FIND_DATAW& found) {
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (found.dwReserved0 == 0 || IsReparseTagNameSurrogate(found.dwReserved0))) {
    return EntryKind::Link;
  }
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder
                                                              : EntryKind::File;
}

// In 100 ns units since 1601, the clock of the files' modification times.
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}

// Paths past MAX_PATH open only in the \\?\ form, which takes full, normalised
// paths: normalise first, then mark it.
std::wstring Openable(const std::wstring& path) {
  if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n + 1);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The file's number on its volume. The documented calls that tell it
// (GetFileInformationByHandle, FileIdInfo) also query the volume, which costs
// more than opening the file; the native call asks for the number alone.
std::optional<std::uint64_t> FileIndexOf(HANDLE h) {
  IO_STATUS_BLOCK status{};
  FILE_INTERNAL_INFORMATION internal{};
  if (!NT_SUCCESS(::NtQueryInformationFile(h, &status, &internal, sizeof internal,
                                           FileInternalInformation))) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
}

class Win32File final : public RandomAccessFile {
 public:
  Win32File(Handle h, std::uint64_t size) : h_(std::move(h)), size_(size) {}

  std::uint64_t Size() const override { return size_; }

  const FileIdentity& Identity() const override {
    if (!identity_) identity_ = TakeIdentity();
    return *identity_;
  }

  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                             std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      // Positioned reads through OVERLAPPED leave no shared file pointer behind.
      OVERLAPPED at{};
      const std::uint64_t where = offset + done;
      at.Offset = static_cast<DWORD>(where);
      at.OffsetHigh = static_cast<DWORD>(where >> 32);
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(h_.get(), buffer + done, ask, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        return LastError();
      }
      if (got == 0) break;  // end of file
      done += got;
    }
    return done;
  }

 private:
  FileIdentity TakeIdentity() const {
    FileIdentity identity;
    identity.size = size_;
    identity.modified = std::numeric_limits<std::int64_t>::max();
    FILE_BASIC_INFO basic{};
    const std::optional<std::uint64_t> index = FileIndexOf(h_.get());
    if (index && ::GetFileInformationByHandleEx(h_.get(), FileBasicInfo, &basic, sizeof basic)) {
      identity.inode = *index;
      identity.modified = basic.LastWriteTime.QuadPart;
    }
    return identity;
  }

  Handle h_;
  std::uint64_t size_;
  mutable std::optional<FileIdentity> identity_;
};

class Win32FileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path,
                                                           Sharing sharing) override {
    const DWORD share = sharing == Sharing::ReadWriteDelete
                            ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const std::wstring openable = Openable(path.native());
    Handle h(::CreateFileW(openable.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
      const IoError error = LastError();
      // A directory does not open without backup semantics and reports
      // "access denied"; say what it really is.
      const DWORD attributes = ::GetFileAttributesW(openable.c_str());
      if (error.code == kAccessDenied && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return IoError{kNotRegularFile};
      }
      return error;
    }
    // Devices, pipes and consoles do open, and are refused here.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return IoError{kNotRegularFile};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(h.get(), FileStandardInfo, &standard, sizeof standard)) {
      return LastError();
    }
    if (standard.Directory) return IoError{kNotRegularFile};
    const auto size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    return std::unique_ptr<RandomAccessFile>(std::make_unique<Win32File>(std::move(h), size));
  }

  Result<EntryKind> KindOf(const Path& path) override {
    // A link to a folder carries the folder flag too.
    const DWORD attributes = ::GetFileAttributesW(Openable(path.native()).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  }

  Result<std::vector<FolderEntry>> ListFolder(const Path& path) override {
    std::wstring pattern = path.native();
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
        pattern.back() != L':') {
      pattern += L'\\';
    }
    pattern += L'*';
    // The basic information leaves out the short 8.3 names, and the large
    // fetch asks the file system for the listing in fewer, bigger pieces.
    WIN32_FIND_DATAW found;
    const FindHandle find(::FindFirstFileExW(Openable(pattern).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH));
    std::vector<FolderEntry> entries;
    if (!find.valid()) {
      // Only a drive's root can be without "." and "..", and then be empty.
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
      return LastError();
    }
    searchesOpen.fetch_add(1, std::memory_order_relaxed);
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      entries.push_back({Path(std::wstring(name)), KindOfFound(found)});
    } while (::FindNextFileW(find.get(), &found));
    if (::GetLastError() != ERROR_NO_MORE_FILES) return LastError();
    return entries;
  }

  bool HeldForWriting(const Path& path) override {
    // An open that lets others only read fails while anyone holds the file
    // with write access. It is closed at once, so a writer that comes just
    // then is held up for no longer than a reopen of the base.
    Handle probe(::CreateFileW(Openable(path.native()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe.valid();
  }

  std::int64_t Now() override {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return Ticks(now);
  }

  // Two seconds (in 100 ns ticks) covers FAT, the coarsest file system a base
  // may lie on.
  std::int64_t TimestampResolution() override { return 20'000'000; }

  // No read-ahead here, for now. Windows has no cheap way to tell whether a
  // file's bytes are cached, so a read-ahead could not rest on a warm scan;
  // and plain reads, which is what Windows offers to bring bytes in (a
  // buffered read with OVERLAPPED may still complete on the calling
  // thread), cost an open, a read and a close per file in the read-ahead's
  // threads. Under Wine, on the benchmark machine, that made scancli.exe
  // 1.22 to 1.35 times slower on a warm cache and 1.26 times slower on a
  // cold one, the window 1.11 to 1.29 and 1.02 (docs/benchmarks.md, "Cold
  // cache"): every open and close is a request to Wine's server, and those
  // cost more than the disk's wait. The plan with threads and plain reads
  // (RandomAccessFile::Prefetch's default) works here, and the tests run it;
  // what is missing is the tell: on Windows an overlapped read of a handle
  // opened for it completes at once only from the cache (Wine completes
  // every one at once).
  ReadAheadPlan PlanReadAhead() override { return {}; }
};

}  // namespace

long OpenFolderSearches() { return searchesOpen.load(std::memory_order_relaxed); }

FileSystem& OsFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

Path ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return Path();
    if (n < buffer.size()) return Path(buffer.substr(0, n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace scan
