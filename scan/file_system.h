#pragma once
// The file access the scanner needs, and nothing more: open an existing
// regular file for reading with a stated sharing, learn its size and identity,
// read at an offset, close. Each operating system has one implementation
// file (file_system_linux.cpp, file_system_win32.cpp), picked by the build;
// tests substitute their own FileSystem.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "scan/result.h"

namespace scan {

// Paths are the platform's own: UTF-16 on Windows, bytes (UTF-8) elsewhere,
// kept exactly as given.
using Path = std::filesystem::path;

// What other programs may do with a file while we hold it open. We only ever
// read; neither mode lets us write.
enum class Sharing {
  ReadWrite,        // others may read and write it (the signature base)
  ReadWriteDelete,  // others may also delete or rename it (checked files)
};

// Enough to tell whether a file reopened later is provably the same,
// unchanged file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in FileSystem::Now() units

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified == o.modified;
  }
  bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// An open file; destroying it closes it.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;

  // Size and identity, as taken when the file was opened.
  virtual const FileIdentity& Identity() const = 0;

  // Reads up to `length` bytes starting at `offset` into `buffer`. Returns the
  // number of bytes read, which is less than `length` only when the file ends
  // first; an error of the device or system comes back as IoError.
  virtual Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                     std::size_t length) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading only. Never creates anything and never
  // blocks: a directory, device, pipe or FIFO fails with kNotRegularFile. Every
  // other failure carries the system's code (kFileNotFound, kAccessDenied,
  // kSharingViolation, ...).
  virtual Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path,
                                                                   Sharing sharing) = 0;

  // The current time on the clock of FileIdentity::modified.
  virtual std::int64_t Now() = 0;

  // How far apart two modification times must be, in Now() units, to be told
  // apart on any file system the base may lie on.
  virtual std::int64_t TimestampResolution() = 0;
};

// The operating system's file system.
FileSystem& OsFileSystem();

// The full path of the running executable, as the system reports it.
Path ExecutablePath();

}  // namespace scan
