#pragma once
// The file access the scanner needs, and nothing more: open an existing
// regular file for reading with a stated sharing, learn its size and identity,
// read at an offset, close; and list a folder, for the folders a user names.
// Each operating system has one implementation
// file (file_system_linux.cpp, file_system_win32.cpp), picked by the build;
// tests substitute their own FileSystem.
//
// On Windows every path that is opened or listed goes through one spelling
// first (FileSystem::Canonical): absolute and verbatim, so that a name found
// in a folder is opened exactly as it was listed (the rules of those forms
// are in path_forms.h). What people are shown is FamiliarPath.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scan/result.h"

namespace scan {

// Paths are the platform's own: UTF-16 on Windows, bytes (UTF-8) elsewhere,
// kept exactly as given.
using Path = std::filesystem::path;

// What other programs may do with a file while we hold it open. We only ever
// read, and a scan keeps no one from writing, deleting or renaming a file:
// neither a checked file nor the signature base, which an updater replaces
// by renaming a new base over it.
enum class Sharing {
  ReadWriteDelete,  // others may read, write, delete and rename it
};

// Enough to tell whether a file reopened later in the same scan is provably
// the same, unchanged file.
struct FileIdentity {
  // The volume, where the system tells it with the rest at no cost. Windows
  // leaves it 0: there it costs a volume query, more than the open itself,
  // and within one scan the base's path does not move to another volume.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  // In FileSystem::Now() units. An identity that could not be taken in full
  // has the latest time there is, so it never proves a file unchanged.
  std::int64_t modified = 0;

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified == o.modified;
  }
  bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// Which file a name leads to, as the system numbers files: the volume and
// the file's number on it (st_dev and st_ino; a volume's serial number and
// a file ID). Two names with equal numbers lead to one file: they are one
// entry of one folder, or two hard links of the file.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t high = 0;  // the upper half of a 128-bit file ID (ReFS); 0 elsewhere
  std::uint64_t low = 0;

  bool operator==(const FileId& o) const { return volume == o.volume && high == o.high && low == o.low; }
  bool operator!=(const FileId& o) const { return !(*this == o); }
};

struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    // The number alone tells files apart; volumes differ in a few bits.
    return std::hash<std::uint64_t>{}(id.low ^ (id.high * 0x9E3779B97F4A7C15u) ^ (id.volume << 17));
  }
};

// A path someone named, as the file system reads it (FileSystem::ReadNamed).
struct NamedReading {
  Path canonical;
  // No entry is spelt as the path was written, and the system's usual
  // reading of it dropped trailing dots or spaces of a name: what is opened
  // is not what was named, and the user is to be told.
  bool respelt = false;
  // A short (8.3) name in it was made long.
  bool lengthened = false;
};

// An open file; destroying it closes it.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;

  // The size in bytes, as taken when the file was opened.
  virtual std::uint64_t Size() const = 0;

  // Size and identity. Taken when first asked, where that costs more than
  // the size alone: a checked file needs only its size, the signature base
  // its identity too.
  virtual const FileIdentity& Identity() const = 0;

  // Reads up to `length` bytes starting at `offset` into `buffer`. Returns the
  // number of bytes read, which is less than `length` only when the file ends
  // first; an error of the device or system comes back as IoError.
  virtual Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t length) = 0;

  // Asks for the bytes from `offset` to `offset + length` to be brought into
  // the system's cache, so that a later read of them, through this handle or
  // another, need not wait for the device. Hands no bytes back and may
  // return before they have arrived; a failure is left for that later read
  // to meet. True if every byte was in the cache already, where the system
  // can tell that cheaply; false if they had to be asked for, or if it
  // cannot tell. The default reads them through ReadAt into a scratch
  // buffer, and cannot tell.
  virtual bool Prefetch(std::uint64_t offset, std::uint64_t length);
};

// How a scan reads ahead on a file system: while one entry has its turn, the
// next few entries are fetched. Either only the parts their turns will read
// are brought into the cache, and each turn still opens and reads its file
// (scan/read_ahead.h); or each entry's file is opened and its probes read
// on other threads, and handed to its turn, so that the scanning thread
// makes no call into the file system at all (scan/hand_over.h).
struct ReadAheadPlan {
  enum class Mode {
    Off,           // every read waits for the device at its own turn
    OnScanThread,  // each entry is fetched on the scanning thread, when it
                   // comes within reach: the same calls in a fixed order,
                   // for tests
    Threads,       // `threads` threads fetch while the scan goes on
    HandOver,      // files opened and read on up to `threads` threads, the
                   // base opened at each turn on a thread of its own; with
                   // no threads, for tests, each entry is fetched on the
                   // scanning thread when it comes within reach
  };
  Mode mode = Mode::Off;
  unsigned threads = 0;
  // How many entries past the one whose turn it is may have been handed over
  // for fetching.
  std::size_t filesAhead = 0;
  // A list with fewer entries is scanned without read-ahead: starting
  // threads would cost more than the few reads could save. (A hand-over
  // takes every list: it is there for the scanning thread's sake.)
  std::size_t minimumEntries = 0;
};

// What a name in a folder is. Links are never followed: a symbolic link or
// a junction is a Link, whatever it points to.
enum class EntryKind { File, Folder, Link, Other };

// A listing limit that takes every name a folder holds.
inline constexpr std::size_t kWholeFolder = static_cast<std::size_t>(-1);

struct FolderEntry {
  Path name;  // the name alone, without the folder's path
  EntryKind kind = EntryKind::Other;
  // Which file it is, where the listing tells it with the name: the number
  // IdOf would give for the entry, links not followed (Windows' file ID,
  // Linux's d_ino on the folder's st_dev). Nothing where the listing does
  // not tell.
  std::optional<FileId> id;
};

// What a path names, links followed, with which file it is where the
// system tells that with the same question.
struct LookedUp {
  EntryKind kind = EntryKind::File;
  std::optional<FileId> id;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading only. Never creates anything, never
  // blocks, and never makes the system fetch a file's data from elsewhere: a
  // file whose data is not on this computer (StoredElsewhere: a cloud file
  // not downloaded, an archived file) fails with kFileOffline before it is
  // opened for its data. A directory, device, pipe or FIFO fails with
  // kNotRegularFile without being opened: its kind is asked first, since
  // an open alone acts on some of them (a FIFO's waiting writer is let
  // through, a terminal or a tape is woken). A path that Canonical refuses
  // fails with its error, one too long to follow with kNameTooLong. Every
  // other failure carries the system's code (kFileNotFound, kAccessDenied,
  // kSharingViolation, ...).
  virtual Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path,
                                                                   Sharing sharing) = 0;

  // The one spelling in which a path someone named is opened and listed.
  // On Windows it is absolute and verbatim (\\?\C:\..., \\?\UNC\server\share\...):
  // a path whose exact spelling names an entry is that entry, trailing dots
  // and spaces included; any other is read as the system reads a plain path
  // (relative parts resolved, "/" read as a separator, trailing dots and
  // spaces dropped); a path already verbatim is kept exactly as it is, so
  // that a name joined to a verbatim folder is never read again; short
  // names are made long. A path that names a device (\\.\pipe\x, \\?\NUL,
  // NUL, COM1, ...) fails with kDevicePath, one that holds "*" or "?" (a
  // pattern to Windows, never a name) with kWildcardName, before anything
  // is looked up.
  // Elsewhere, and by default, the path is kept as it is.
  virtual Result<Path> Canonical(const Path& path) { return path; }

  // Canonical, with what the reading changed in the path as named. By
  // default nothing changes.
  virtual Result<NamedReading> ReadNamed(const Path& path) {
    Result<Path> canonical = Canonical(path);
    if (!canonical) return canonical.error();
    return NamedReading{std::move(*canonical)};
  }

  // The file a canonical path leads to, links followed (a folder too). Costs
  // a question of its own (on Windows an open). An error where the file
  // system cannot tell (the default: kNotSupported), and then no two paths
  // are proven one file.
  virtual Result<FileId> IdOf(const Path& /*canonical*/) { return IoError{kNotSupported}; }

  // Whether another program may hold the file at `path` open for writing in
  // a way whose writes its modification time need not show yet. On Windows
  // a writer that keeps its handle open, or writes through a mapped view,
  // moves the time only later; there the answer is true while anyone holds
  // the file with write access, or when that cannot be told. Where every
  // write moves the time as it is made, it is always false (the default).
  virtual bool HeldForWriting(const Path& /*path*/) { return false; }

  // What `path` names, links followed: someone who names a link to a folder
  // means the folder. A file system without folders has files only.
  virtual Result<EntryKind> KindOf(const Path& /*path*/) { return EntryKind::File; }

  // KindOf and IdOf of a canonical path together, with as few questions as
  // the system allows (on Linux one stat). The kind's error, if it cannot
  // be told; an id only where IdOf gives one.
  virtual Result<LookedUp> LookUp(const Path& canonical);

  // The names in the folder at `path`, without "." and "..", in no
  // particular order; no more than `limit` of them, the listing ending there
  // in a folder that holds more. Each with its id where the listing tells
  // it. `folder`: the folder's own id where the caller knows it (the id its
  // parent's listing gave, or IdOf's), for a layer whose listing numbers
  // the files without naming their volume (Windows): it takes the volume
  // from there if the folder it lists is still that one, and asks for it
  // otherwise. A file system without folders has none to list.
  virtual Result<std::vector<FolderEntry>> ListFolder(const Path& /*path*/, std::size_t /*limit*/,
                                                      const std::optional<FileId>& /*folder*/) {
    return IoError{kPathNotFound};
  }

  // The current time on the clock of FileIdentity::modified.
  virtual std::int64_t Now() = 0;

  // How far apart two modification times must be, in Now() units, to be told
  // apart on any file system the base may lie on.
  virtual std::int64_t TimestampResolution() = 0;

  // A base of at most this many bytes is read again at every entry of a
  // scan rather than proved unchanged since the scan last read it. Where a
  // proof costs calls of its own (the base's identity, an open that asks
  // for writers), a base of one page reads in less; where the open that
  // every entry makes anyway tells all a proof needs, no base does (0, the
  // default).
  virtual std::uint64_t BaseReadAgainUpTo() { return 0; }

  // How a scan is to read ahead here; by default it does not. A file system
  // whose plan runs threads must take OpenForReading, and the calls of the
  // files it returns, from several threads at once. One that plans a
  // hand-over is one whose calls may not return for a long time (a share
  // that stopped answering): its other calls too are then made on another
  // thread where a window waits for them (scan/aside.h).
  virtual ReadAheadPlan PlanReadAhead() { return {}; }
};

// A path as its user knows it, for showing to people: on Windows without the
// verbatim prefix (\\?\C:\x as C:\x, \\?\UNC\server\share as
// \\server\share); elsewhere, and for any other path, unchanged. Never to be
// opened again: a file named NUL.exe or "x." is another file in that form.
Path FamiliarPath(const Path& path);

// The operating system's file system.
FileSystem& OsFileSystem();

// The full path of the running executable, as the system reports it.
Path ExecutablePath();

}  // namespace scan
