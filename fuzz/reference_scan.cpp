#include "reference_scan.h"

#include <cstring>
#include <memory>
#include <optional>

namespace scan::fuzzing {
namespace {

using Kind = ScanOutcome::Kind;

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

ScanOutcome ReferenceScanFiles(const FileList& files, std::uint64_t baseRecordCount,
                               const Path& basePath, ScanObserver& observer, FileSystem& fs) {
  std::uint64_t detections = 0;
  const std::size_t entries = files.Count();

  for (std::size_t position = 0; position < entries; ++position) {
    if (!observer.EntryStarting(position)) return {Kind::Cancelled, detections, {}};
    auto base = fs.OpenForReading(basePath, Sharing::ReadWriteDelete);
    if (!base) return {Kind::BaseNotFound, detections, {}};

    const std::optional<Path> path = files.At(position);
    if (!path) {
      observer.FileSkipped(Path(), IoError{kFileNotFound});
      continue;
    }

    bool probingFailed = false;
    auto file = fs.OpenForReading(*path, Sharing::ReadWriteDelete);
    if (!file) {
      observer.FileSkipped(*path, file.error());
      continue;
    }

    // A read that fails is not the end of the file: from there on nothing of
    // the file is read, and it was not checked.
    std::optional<IoError> readError;
    if ((*file)->Size() > kGate) {
      for (const std::uint64_t offset : kOffsets) {
        if (!observer.ProbeAnnounced(*path)) return {Kind::Cancelled, detections, {}};

        std::uint8_t probe[kLength];
        auto got = (*file)->ReadAt(offset, probe, kLength);
        if (!got) {
          readError = got.error();
          break;
        }
        if (*got < kLength) probingFailed = true;
        if (probingFailed) continue;

        for (std::uint64_t n = 1; n <= baseRecordCount; ++n) {
          std::uint8_t record[kLength];
          auto read = (*base)->ReadAt((n - 1) * kLength, record, kLength);
          if (!read) return {Kind::IoFailure, detections, read.error()};
          if (*read < kLength) return {Kind::IoFailure, detections, IoError{kReadBeyondEndOfFile}};
          if (std::memcmp(probe, record, kLength) == 0) {
            ++detections;
            observer.FindingMade({*path, n, NameOf(n), detections, offset});
          }
        }
      }
    }

    file->reset();
    base->reset();
    if (readError) {
      observer.ReadFailed(*path, *readError);
    } else {
      observer.FileFinished(*path);
    }
  }
  return {Kind::Completed, detections, {}};
}

}  // namespace scan::fuzzing
