// The file layer on Windows, over the wide API only: paths are never squeezed
// through an 8-bit code page.

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scan/file_system_win32.h"
#include "scan/path_forms.h"
#include "scan/stored_elsewhere.h"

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

struct CloseFile {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};
using Handle = Owned<CloseFile>;

// Symbolic links and junctions are the reparse points that stand for
// another name; the others (deduplicated or cloud files, say) are the files
// and folders they seem to be. A reparse point whose tag the listing does
// not give (Wine gives none for a link to a folder) is taken for a link, so
// that a loop is never followed.
EntryKind KindOfListed(DWORD attributes, DWORD reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag))) {
    return EntryKind::Link;
  }
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
}

// In 100 ns units since 1601, the clock of the files' modification times.
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}

static_assert(kAttributeOffline == FILE_ATTRIBUTE_OFFLINE);

// The verbatim form in which every path is opened and listed
// (path_forms.h): a path found in a folder, joined to the folder's verbatim
// path, is kept as it is, and reaches the file system as it was listed,
// whatever its length and whatever its names (a file named nul.exe or
// "x.exe."); a plain path is read as someone's named path is. A device is
// refused here, before anything is opened.
Result<Path> VerbatimOf(const Path& path) {
  Result<winpath::NamedPath> read =
      winpath::ReadNamed(path.native(), winpath::SystemPathQueries(), /*makeLong=*/false);
  if (!read) return read.error();
  return Path(std::move(read->verbatim));
}

// GetFileAttributesW: it reads the file's entry in its folder, never its
// data, so it fetches nothing from elsewhere.
Result<std::uint32_t> SystemAttributes(const Path& canonical) {
  const DWORD attributes = ::GetFileAttributesW(canonical.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return static_cast<std::uint32_t>(attributes);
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

// Which file an open handle is: the volume's serial number and the file's
// ID, with one query where the system offers it (FileIdInfo, with ReFS's
// 128-bit IDs), else with the older one. Under Wine either asks for the
// volume, which costs more than the open.
Result<FileId> IdOfHandle(HANDLE h) {
  FileId id;
  FILE_ID_INFO info{};
  if (::GetFileInformationByHandleEx(h, FileIdInfo, &info, sizeof info)) {
    static_assert(sizeof info.FileId.Identifier == 2 * sizeof id.low);
    id.volume = info.VolumeSerialNumber;
    std::memcpy(&id.low, info.FileId.Identifier, sizeof id.low);
    std::memcpy(&id.high, info.FileId.Identifier + sizeof id.low, sizeof id.high);
    return id;
  }
  BY_HANDLE_FILE_INFORMATION older{};
  if (!::GetFileInformationByHandle(h, &older)) return LastError();
  id.volume = older.dwVolumeSerialNumber;
  id.low = (static_cast<std::uint64_t>(older.nFileIndexHigh) << 32) | older.nFileIndexLow;
  return id;
}

// The volume whose files a folder's listing numbers. The caller's id of
// the folder tells it, if the folder open now is that one (its number,
// asked of the handle alone, is the id's); otherwise it is asked for.
std::optional<std::uint64_t> VolumeOf(HANDLE folder, const std::optional<FileId>& known) {
  if (known && known->high == 0) {
    const std::optional<std::uint64_t> number = FileIndexOf(folder);
    if (number && *number == known->low) return known->volume;
  }
  const Result<FileId> id = IdOfHandle(folder);
  if (!id) return std::nullopt;
  return id->volume;
}

// Whether listings give each entry's 128-bit ID (FileIdExtdDirectoryInfo,
// Windows 8 and later), until a system says it cannot; then, for the rest
// of the run, the 64-bit one (FileIdBothDirectoryInfo), which is the whole
// ID everywhere but on ReFS. Wine has only the older: asked once, not at
// every folder.
std::atomic<bool> extendedListings{true};

// One entry of either listing: where each field lies differs.
FolderEntry EntryOf(const FILE_ID_EXTD_DIR_INFO& info, std::optional<std::uint64_t> volume) {
  FolderEntry entry{Path(std::wstring(info.FileName, info.FileNameLength / sizeof(WCHAR))),
                    KindOfListed(info.FileAttributes, info.ReparsePointTag), std::nullopt};
  FileId id{volume.value_or(0), 0, 0};
  std::memcpy(&id.low, info.FileId.Identifier, sizeof id.low);
  std::memcpy(&id.high, info.FileId.Identifier + sizeof id.low, sizeof id.high);
  if (volume && (id.low != 0 || id.high != 0)) entry.id = id;
  return entry;
}

// Here the reparse tag of a reparse point lies where the size of its
// extended attributes would.
FolderEntry EntryOf(const FILE_ID_BOTH_DIR_INFO& info, std::optional<std::uint64_t> volume) {
  FolderEntry entry{Path(std::wstring(info.FileName, info.FileNameLength / sizeof(WCHAR))),
                    KindOfListed(info.FileAttributes, info.EaSize), std::nullopt};
  const auto number = static_cast<std::uint64_t>(info.FileId.QuadPart);
  if (volume && number != 0) entry.id = FileId{*volume, 0, number};
  return entry;
}

// Takes the entries of one buffer the listing filled into `entries`, "."
// and ".." apart; false once `limit` of them are taken.
template <typename Info>
bool TakeEntries(const std::uint8_t* buffer, std::optional<std::uint64_t> volume, std::size_t limit,
                 std::vector<FolderEntry>& entries) {
  for (const std::uint8_t* at = buffer;;) {
    const auto& info = *reinterpret_cast<const Info*>(at);
    const std::wstring_view name(info.FileName, info.FileNameLength / sizeof(WCHAR));
    if (name != L"." && name != L"..") {
      if (entries.size() == limit) return false;
      entries.push_back(EntryOf(info, volume));
    }
    if (info.NextEntryOffset == 0) return true;
    at += info.NextEntryOffset;
  }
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
  explicit Win32FileSystem(AttributeSource attributes) : attributes_(std::move(attributes)) {}

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing) override {
    const Result<Path> where = VerbatimOf(path);
    if (!where) return where.error();
    // Asked before the file is opened: opening some files stored elsewhere,
    // and reading any, would fetch their data.
    const Result<std::uint32_t> attributes = attributes_(*where);
    if (!attributes) return attributes.error();
    if (StoredElsewhere(*attributes)) return IoError{kFileOffline};
    // A directory does not open without backup semantics and would report
    // "access denied"; say what it really is.
    if (*attributes & FILE_ATTRIBUTE_DIRECTORY) return IoError{kNotRegularFile};
    // Every sharing granted: a scan keeps no one from writing, deleting or
    // renaming the file. No recall either, should the file have gone
    // elsewhere since its attributes were read.
    Handle h(::CreateFileW(where->c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_NO_RECALL, nullptr));
    if (!h.valid()) return LastError();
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

  Result<Path> Canonical(const Path& path) override {
    Result<NamedReading> read = ReadNamed(path);
    if (!read) return read.error();
    return std::move(read->canonical);
  }

  Result<NamedReading> ReadNamed(const Path& path) override {
    Result<winpath::NamedPath> read = winpath::ReadNamed(path.native(), winpath::SystemPathQueries());
    if (!read) return read.error();
    return NamedReading{Path(std::move(read->verbatim)), read->respelt, read->lengthened};
  }

  // An open for no more than the file's attributes: it shares everything
  // and waits for no one, a file that another program holds without
  // sharing included, and fetches nothing from elsewhere.
  Result<FileId> IdOf(const Path& path) override {
    const Result<Path> where = VerbatimOf(path);
    if (!where) return where.error();
    Handle h(::CreateFileW(where->c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_NO_RECALL, nullptr));
    if (!h.valid()) return LastError();
    return IdOfHandle(h.get());
  }

  Result<EntryKind> KindOf(const Path& path) override {
    const Result<Path> where = VerbatimOf(path);
    if (!where) return where.error();
    // A link to a folder carries the folder flag too.
    const Result<std::uint32_t> attributes = attributes_(*where);
    if (!attributes) return attributes.error();
    return (*attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  }

  // Through the folder's own handle, which numbers every entry as it names
  // it: telling one file from another costs no question per file.
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>& known) override {
    const Result<Path> where = VerbatimOf(path);
    if (!where) return where.error();
    Handle folder(::CreateFileW(where->c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_NO_RECALL, nullptr));
    if (!folder.valid()) return LastError();
    const std::optional<std::uint64_t> volume = VolumeOf(folder.get(), known);
    std::vector<FolderEntry> entries;
    // Large pieces: each is a request to the file system (to Wine's server).
    std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
    const auto bytes = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
    const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
    bool extended = extendedListings.load(std::memory_order_relaxed);
    for (bool first = true;;) {
      const FILE_INFO_BY_HANDLE_CLASS kind = extended ? FileIdExtdDirectoryInfo : FileIdBothDirectoryInfo;
      if (!::GetFileInformationByHandleEx(folder.get(), kind, buffer.data(), bytes)) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_NO_MORE_FILES) break;
        if (extended && first && (err == ERROR_INVALID_PARAMETER || err == ERROR_NOT_SUPPORTED ||
                                  err == ERROR_INVALID_FUNCTION)) {
          extended = false;
          extendedListings.store(false, std::memory_order_relaxed);
          continue;
        }
        // Only a drive's root can be without "." and "..", and then be empty.
        if (first && err == ERROR_FILE_NOT_FOUND) break;
        return IoError{static_cast<int>(err)};
      }
      first = false;
      const bool more = extended ? TakeEntries<FILE_ID_EXTD_DIR_INFO>(data, volume, limit, entries)
                                 : TakeEntries<FILE_ID_BOTH_DIR_INFO>(data, volume, limit, entries);
      if (!more) break;
    }
    return entries;
  }

  bool HeldForWriting(const Path& path) override {
    // An open that does not let others write fails while anyone holds the
    // file with write access. It lets them delete and rename it, so that an
    // updater renaming a new base in, or deleting the old one, is never
    // refused for it; and it is closed at once, so a writer that comes just
    // then is held up for no longer than a reopen of the base.
    const Result<Path> where = VerbatimOf(path);
    if (!where) return true;
    Handle probe(::CreateFileW(where->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_NO_RECALL,
                               nullptr));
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

  // Proving a base unchanged takes its identity (two queries) and an open
  // that asks for writers: a base of one page is read again for less.
  std::uint64_t BaseReadAgainUpTo() override { return 4096; }

  // A hand-over (scan/hand_over.h): on Windows any open or read may wait
  // for a share that stopped answering, a disk spinning up, a file whose
  // storage is slow, for tens of seconds, and the thread that scans may be
  // a window's. So every entry's file is opened and its probes read on
  // threads of their own, and the scanning thread waits for none of it.
  // On a warm cache two threads keep ahead of the scan, and each file is
  // opened once, as before (a read-ahead that only fetched the pages, and
  // let the scan open each file again, cost a warm scan under Wine 1.22 to
  // 1.35 times its time: docs/benchmarks.md); on a cold one the threads
  // double while the scan waits for files, up to 32 requests at once.
  ReadAheadPlan PlanReadAhead() override {
    return {ReadAheadPlan::Mode::HandOver, /*threads=*/32, /*filesAhead=*/64, /*minimumEntries=*/0};
  }

 private:
  const AttributeSource attributes_;
};

}  // namespace

Path FamiliarPath(const Path& path) {
  std::wstring familiar = winpath::Familiar(path.native());
  return familiar.size() == path.native().size() ? path : Path(std::move(familiar));
}

FileSystem& OsFileSystem() {
  static Win32FileSystem fs(SystemAttributes);
  return fs;
}

std::unique_ptr<FileSystem> Win32FileSystemWith(AttributeSource attributes) {
  return std::make_unique<Win32FileSystem>(std::move(attributes));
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
