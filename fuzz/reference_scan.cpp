#include "reference_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace scan::fuzzing {
namespace {

using Kind = ScanEnd;

constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};
constexpr std::uint64_t kGate = 90;
constexpr std::size_t kLength = 20;

// Kept apart from the core's own table on purpose: a slip in either shows.
std::string_view NameOf(std::uint64_t record) {
  switch (record) {
    case 1: return "Worm.Win32.DipNet.f";
    case 2: return "Trojan.Win32.PdPinch.f";
    case 3: return "Trojan.DownLoader.1746";
    case 4: return "Trojan.Pinch";
    case 5: return "BackDoor.Haxdoor";
    default: return "";
  }
}

}  // namespace

ScanAccount ReferenceScanFiles(const FileList& files, const BaseMeasure& measured,
                               const Path& basePath, ScanObserver& observer, FileSystem& fs) {
  const std::uint64_t baseRecordCount = measured.bytes / kLength;
  ScanAccount account;
  account.records = baseRecordCount;
  account.given = files.Count();
  const auto end = [&](Kind kind, IoError error = {}) {
    account.end = kind;
    account.error = error;
    return account;
  };
  // A file whose turn ended unchecked.
  const auto unchecked = [&](const Path& path, IoError why, UncheckedAt at) {
    if (at == UncheckedAt::Open) {
      observer.FileSkipped(path, why);
    } else {
      observer.ReadFailed(path, why);
    }
    account.AddUnchecked({path, why, at});
    observer.TurnEnded(account);
  };

  // A base that is not there, or is there but cannot be opened.
  const auto unopened = [&](IoError why) {
    const bool missing = why.code == kFileNotFound || why.code == kPathNotFound;
    return end(missing ? Kind::BaseMissing : Kind::BaseUnreadable, why);
  };

  // Nothing to compare with: no file is checked.
  if (measured.unopened) return unopened(*measured.unopened);
  if (baseRecordCount == 0) {
    account.baseBytes = measured.bytes;
    return end(Kind::NoRecords);
  }

  for (std::size_t position = 0; position < account.given; ++position) {
    if (!observer.EntryStarting(position)) return end(Kind::Stopped);
    auto base = fs.OpenForReading(basePath, Sharing::ReadWriteDelete);
    if (!base) return unopened(base.error());

    const std::optional<Path> path = files.At(position);
    if (!path) {
      unchecked(Path(), IoError{kFileNotFound}, UncheckedAt::Open);
      continue;
    }

    bool probingFailed = false;
    auto file = fs.OpenForReading(*path, Sharing::ReadWriteDelete);
    if (!file) {
      unchecked(*path, file.error(), UncheckedAt::Open);
      continue;
    }

    // A read that fails is not the end of the file, nor is a file that ends
    // before the size it had when it was opened: from there on nothing of
    // the file is read, and it was not checked.
    std::optional<IoError> readError;
    const std::uint64_t size = (*file)->Size();
    if (size > kGate) {
      for (const std::uint64_t offset : kOffsets) {
        if (!observer.ProbeAnnounced(*path)) return end(Kind::Stopped);

        std::uint8_t probe[kLength];
        auto got = (*file)->ReadAt(offset, probe, kLength);
        if (!got) {
          readError = got.error();
          break;
        }
        const std::uint64_t held = offset < size ? std::min<std::uint64_t>(kLength, size - offset) : 0;
        if (*got < held) {
          readError = IoError{kFileChanged};
          break;
        }
        if (*got < kLength) probingFailed = true;
        if (probingFailed) continue;

        for (std::uint64_t n = 1; n <= baseRecordCount; ++n) {
          std::uint8_t record[kLength];
          auto read = (*base)->ReadAt((n - 1) * kLength, record, kLength);
          if (!read) return end(Kind::BaseFailed, read.error());
          if (*read < kLength) return end(Kind::BaseFailed, IoError{kReadBeyondEndOfFile});
          if (std::memcmp(probe, record, kLength) == 0) {
            ++account.findings;
            observer.FindingMade({*path, n, NameOf(n), account.findings, offset});
          }
        }
      }
    }

    file->reset();
    base->reset();
    if (readError) {
      unchecked(*path, *readError, UncheckedAt::Read);
      continue;
    }
    ++account.checked;
    observer.FileFinished(*path);
    observer.TurnEnded(account);
  }
  return end(Kind::Completed);
}

}  // namespace scan::fuzzing
