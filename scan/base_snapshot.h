#pragma once
// The records of the signature base as one scan last read them, kept so that
// later entries of the same scan need not read them again, but only while the
// reopened base is provably the same, unchanged file, and only for a base
// larger than the file system reads again rather than proves unchanged
// (FileSystem::BaseReadAgainUpTo).

#include <cstdint>
#include <optional>

#include "scan/file_system.h"
#include "scan/signature_index.h"

namespace scan {

class BaseSnapshot {
 public:
  // Brings the snapshot up to date with `base`, an open handle of the base at
  // `basePath` as it is now: keeps what was read before if the file is the
  // same and provably has not changed since, otherwise reads records 1 to
  // `recordCount` again.
  void Refresh(RandomAccessFile& base, const Path& basePath, std::uint64_t recordCount,
               FileSystem& fs);

  // The whole records that could be read, at most `recordCount` of them.
  const SignatureIndex& records() const { return index_; }

  // Why fewer than `recordCount` records could be read: kReadBeyondEndOfFile
  // when the base has become too short, or the read's own error.
  const std::optional<IoError>& shortfall() const { return shortfall_; }

 private:
  static bool ReadAgain(std::uint64_t recordCount, FileSystem& fs);
  bool StillValidFor(const RandomAccessFile& base, const Path& basePath, std::uint64_t recordCount,
                     FileSystem& fs) const;

  bool loaded_ = false;
  std::uint64_t recordCount_ = 0;
  FileIdentity identity_;
  std::int64_t readStartedAt_ = 0;
  std::int64_t resolution_ = 0;
  SignatureIndex index_;
  std::optional<IoError> shortfall_;
};

}  // namespace scan
