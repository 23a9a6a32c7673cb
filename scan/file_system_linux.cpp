// The file layer on Linux. Mostly POSIX calls, but the modification time comes
// from st_mtim and the program's own path from /proc/self/exe, which are
// Linux's. Linux has no share modes: other programs may always read, write
// and delete, which is what the sharing mode asks. Nor does it mark files
// whose data lies elsewhere, read a name as a device or drop its trailing
// dots: a path means what it says, and is kept as it is given.
//
// A path is followed relative to a folder wherever the system would refuse
// it whole: a tree may be deeper than the PATH_MAX bytes a path given to
// the system can hold, and its files are still reached, as Windows reaches
// long paths through \\?\.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "scan/errno_error.h"
#include "scan/file_system.h"

namespace scan {

IoError ErrnoError(int err) {
  switch (err) {
    case ENOENT: return {kFileNotFound};
    case ENOTDIR:
    case ELOOP: return {kPathNotFound};
    case ENAMETOOLONG: return {kNameTooLong};
    case EMFILE:
    case ENFILE: return {kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EROFS: return {kAccessDenied};
    case EISDIR:
    case ENXIO:
    case ENODEV: return {kNotRegularFile};
    case EBUSY:
    case ETXTBSY: return {kSharingViolation};
    case ENOSPC: return {kDiskFull};
    default: return {kIoDeviceError};
  }
}

namespace {

// The kernel's count of a file's cached pages (cachestat, Linux 6.5), which
// the C library of older systems does not declare.
constexpr long kCachestat = 451;
struct PageRange {
  std::uint64_t offset;
  std::uint64_t length;
};
struct PageCounts {
  std::uint64_t cached, dirty, writeback, evicted, recentlyEvicted;
};
std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Owns a file descriptor; move-only.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class LinuxFile final : public RandomAccessFile {
 public:
  LinuxFile(Descriptor fd, const FileIdentity& identity) : fd_(std::move(fd)), identity_(identity) {}

  std::uint64_t Size() const override { return identity_.size; }
  const FileIdentity& Identity() const override { return identity_; }

  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                             std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::pread(fd_.get(), buffer + done, length - done,
                                static_cast<off_t>(offset + done));
      if (n == 0) break;  // end of file
      if (n < 0) {
        if (errno == EINTR) continue;
        return ErrnoError(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  bool Prefetch(std::uint64_t offset, std::uint64_t length) override {
    // The kernel counts the cached pages without reading them (cachestat,
    // Linux 6.5). Counted before the reads are asked for: the pages those
    // put in the cache would count at once, long before their bytes arrive.
    if (const std::optional<bool> cached = PagesCounted(offset, length)) {
      if (!*cached) AskForPages(offset, length);
      return *cached;
    }
    // A kernel that cannot count is asked with a read that may not wait for
    // the device (RWF_NOWAIT), which comes back whole only from the cache.
    // Asked only after the reads: a read that finds no page at all starts
    // the kernel's own read-ahead, several times the span, while pages that
    // are on their way make it give up at once. It also gives up at a page
    // marked for the kernel's read-ahead, cached or not, which on a warm
    // cache would start the read-ahead for nothing; hence the count.
    AskForPages(offset, length);
    std::array<std::uint8_t, 16 * 1024> scratch;
    if (length > scratch.size()) return false;
    iovec into{scratch.data(), static_cast<std::size_t>(length)};
    const ssize_t n = ::preadv2(fd_.get(), &into, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    return n == static_cast<ssize_t>(length);
  }

 private:
  // Queues the reads of the missing pages and returns without waiting for
  // them, so that one thread keeps the device busy with many files at once.
  void AskForPages(std::uint64_t offset, std::uint64_t length) const {
    ::posix_fadvise(fd_.get(), static_cast<off_t>(offset), static_cast<off_t>(length),
                    POSIX_FADV_WILLNEED);
  }

  // Whether the kernel counts every page of the range as cached; nothing
  // when it cannot count them.
  std::optional<bool> PagesCounted(std::uint64_t offset, std::uint64_t length) const {
    static std::atomic<bool> counts{true};
    if (!counts.load(std::memory_order_relaxed)) return std::nullopt;
    const PageRange range{offset, length};
    PageCounts pages{};
    if (::syscall(kCachestat, fd_.get(), &range, &pages, 0) != 0) {
      if (errno == ENOSYS || errno == EPERM) counts.store(false, std::memory_order_relaxed);
      return std::nullopt;
    }
    static const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t first = offset / page, last = (offset + length - 1) / page;
    return pages.cached >= last - first + 1;
  }

  Descriptor fd_;
  FileIdentity identity_;
};

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::Link;
  return EntryKind::Other;
}

// The kind the folder's listing gives, or, on file systems whose listings
// do not tell, the entry's own (the link itself, not what it points to).
EntryKind KindOfEntry(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Folder;
    case DT_LNK: return EntryKind::Link;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
  }
  struct stat st {};
  if (::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryKind::Other;
  }
  return KindOfMode(st.st_mode);
}

// Where a path is followed from, for the *at calls: the folder a remainder
// of it is opened in, and that remainder; or, for a path the system takes
// whole, the current folder and the path itself, which must outlive this.
class Reached {
 public:
  explicit Reached(const std::string& whole) : folder_(-1), whole_(whole.c_str()) {}
  Reached(Descriptor folder, std::string rest) : folder_(std::move(folder)), rest_(std::move(rest)) {}
  int folder() const { return folder_.get() >= 0 ? folder_.get() : AT_FDCWD; }
  const char* rest() const { return whole_ ? whole_ : rest_.c_str(); }

 private:
  Descriptor folder_;
  std::string rest_;
  const char* whole_ = nullptr;
};

// A path shorter than PATH_MAX is taken whole, at no cost. A longer one is
// followed a piece at a time: each piece up to a separator, shorter than
// PATH_MAX, is opened as a folder relative to the one before, as the system
// itself follows a path name by name (links in it followed, ".." the
// parent of the folder reached). A single name longer than PATH_MAX cannot
// be followed at all: kNameTooLong.
Result<Reached> Reach(const Path& path) {
  const std::string& whole = path.native();
  if (whole.size() < PATH_MAX) return Reached(whole);
  Descriptor folder(-1);
  std::string_view rest = whole;
  while (rest.size() >= PATH_MAX) {
    const std::size_t cut = rest.rfind('/', PATH_MAX - 1);
    if (cut == std::string_view::npos || cut == 0) return IoError{kNameTooLong};
    const std::string piece(rest.substr(0, cut));
    Descriptor next(::openat(folder.get() >= 0 ? folder.get() : AT_FDCWD, piece.c_str(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (next.get() < 0) return ErrnoError(errno);
    folder = std::move(next);
    rest.remove_prefix(cut + 1);
  }
  return Reached(std::move(folder), std::string(rest.empty() ? "." : rest));
}

FileId IdOfStat(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), 0, static_cast<std::uint64_t>(st.st_ino)};
}

// What `path` leads to, links followed.
Result<struct stat> StatOf(const Path& path) {
  const Result<Reached> at = Reach(path);
  if (!at) return at.error();
  struct stat st {};
  if (::fstatat(at->folder(), at->rest(), &st, 0) != 0) return ErrnoError(errno);
  return st;
}

class LinuxFileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing) override {
    const Result<Reached> at = Reach(path);
    if (!at) return at.error();
    // The kind first: opening a FIFO lets a writer that waits for a reader
    // go on, its data then lost, and opening a device may act on it. The
    // same question tells the size and the identity: a stat of the open
    // file would be one more call for every file (and the base at every
    // entry), the most a scan makes besides. Non-blocking, so that what may
    // have been put in the file's place since cannot hold up the scan.
    struct stat st {};
    if (::fstatat(at->folder(), at->rest(), &st, 0) != 0) return ErrnoError(errno);
    if (!S_ISREG(st.st_mode)) return IoError{kNotRegularFile};
    Descriptor fd(::openat(at->folder(), at->rest(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return ErrnoError(errno);
    const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev),
                                static_cast<std::uint64_t>(st.st_ino),
                                static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim)};
    // O_NONBLOCK has no effect on the reads of a regular file, so it stays.
    return std::unique_ptr<RandomAccessFile>(std::make_unique<LinuxFile>(std::move(fd), identity));
  }

  Result<EntryKind> KindOf(const Path& path) override {
    const Result<struct stat> st = StatOf(path);
    if (!st) return st.error();
    return KindOfMode(st->st_mode);
  }

  Result<FileId> IdOf(const Path& path) override {
    const Result<struct stat> st = StatOf(path);
    if (!st) return st.error();
    return IdOfStat(*st);
  }

  Result<LookedUp> LookUp(const Path& path) override {
    const Result<struct stat> st = StatOf(path);
    if (!st) return st.error();
    return LookedUp{KindOfMode(st->st_mode), IdOfStat(*st)};
  }

  // The listing's d_ino numbers each entry on the folder's own device,
  // which the folder's descriptor tells: the volume is never the caller's
  // guess, since a folder below may be another file system mounted there.
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>&) override {
    const Result<Reached> at = Reach(path);
    if (!at) return at.error();
    Descriptor fd(::openat(at->folder(), at->rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return ErrnoError(errno);
    struct stat folder {};
    if (::fstat(fd.get(), &folder) != 0) return ErrnoError(errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd.get()), ::closedir);
    if (!dir) return ErrnoError(errno);
    fd.release();  // the stream owns it now
    std::vector<FolderEntry> entries;
    while (entries.size() < limit) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (!entry) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::optional<FileId> id;
      if (entry->d_ino != 0) id = FileId{static_cast<std::uint64_t>(folder.st_dev), 0, entry->d_ino};
      entries.push_back({Path(std::string(name)), KindOfEntry(dir.get(), *entry), id});
    }
    if (errno != 0) return ErrnoError(errno);
    return entries;
  }

  std::int64_t Now() override {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
  }

  // Two seconds covers the coarsest file systems a base may lie on (FAT).
  std::int64_t TimestampResolution() override { return 2'000'000'000; }

  // posix_fadvise(WILLNEED) only queues the reads of the pages, so a thread
  // never waits for a file's data: while the scan is at one file, the
  // requests of the next dozens are with the device, which serves them side
  // by side. What a thread does wait for is the open of a file whose index
  // node or folder block has not been read yet; a second thread overlaps
  // those waits. On the benchmark machine, cold, one thread came to 1.13
  // times the time of 32 files in flight, two to 1.03, four to 0.98
  // (docs/benchmarks.md, "Cold cache"): two, on a machine of two cores.
  // Each file in reach holds at most the three pages of its probes, so 64
  // files in reach ask for at most 768 KiB.
  ReadAheadPlan PlanReadAhead() override {
    return {ReadAheadPlan::Mode::Threads, /*threads=*/2, /*filesAhead=*/64, /*minimumEntries=*/16};
  }
};

}  // namespace

Path FamiliarPath(const Path& path) { return path; }

FileSystem& OsFileSystem() {
  static LinuxFileSystem fs;
  return fs;
}

Path ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return Path();
    if (static_cast<std::size_t>(n) < buffer.size()) return Path(buffer.substr(0, n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace scan
