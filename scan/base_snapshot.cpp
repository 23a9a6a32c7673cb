#include "scan/base_snapshot.h"

#include <algorithm>
#include <vector>

namespace scan {
namespace {

// Records are read in slices, so memory follows what the file really holds
// rather than the count measured at start-up.
constexpr std::uint64_t kRecordsPerRead = 64 * 1024;

// Records are read straight into the vector, so they must lie back to back.
static_assert(sizeof(Signature) == kRecordSize);

}  // namespace

bool BaseSnapshot::ReadAgain(std::uint64_t recordCount, FileSystem& fs) {
  return recordCount * kRecordSize <= fs.BaseReadAgainUpTo();
}

bool BaseSnapshot::StillValidFor(const RandomAccessFile& base, const Path& basePath,
                                 std::uint64_t recordCount, FileSystem& fs) const {
  // Same file, same size and modification time, and that time older than
  // the moment of our read by more than the clock's resolution: a write
  // since our read would have moved the time, unless a writer holds the
  // file open and its writes have not reached the time yet, which is asked
  // last because it costs an open.
  return loaded_ && !ReadAgain(recordCount, fs) && recordCount == recordCount_ &&
         base.Identity() == identity_ &&
         identity_.modified < readStartedAt_ - resolution_ && !fs.HeldForWriting(basePath);
}

void BaseSnapshot::Refresh(RandomAccessFile& base, const Path& basePath, std::uint64_t recordCount,
                           FileSystem& fs) {
  if (StillValidFor(base, basePath, recordCount, fs)) return;

  loaded_ = false;
  readStartedAt_ = fs.Now();
  resolution_ = fs.TimestampResolution();

  std::vector<Signature> records;
  shortfall_.reset();
  while (records.size() < recordCount) {
    const std::uint64_t first = records.size();
    const std::uint64_t wanted = std::min(kRecordsPerRead, recordCount - first);
    records.resize(first + wanted);
    auto got = base.ReadAt(first * kRecordSize, reinterpret_cast<std::uint8_t*>(records.data() + first), wanted * kRecordSize);
    const std::uint64_t bytes = got ? *got : 0;
    records.resize(first + bytes / kRecordSize);
    if (!got) {
      shortfall_ = got.error();
      break;
    }
    if (bytes < wanted * kRecordSize) {
      shortfall_ = IoError{kReadBeyondEndOfFile};
      break;
    }
  }
  index_ = SignatureIndex(std::move(records));
  if (!ReadAgain(recordCount, fs)) identity_ = base.Identity();
  recordCount_ = recordCount;
  loaded_ = true;
}

}  // namespace scan
