#pragma once
// The signature base: a file "base.vidb" beside the executable, a flat run of
// 20-byte records with nothing else in it. Record n (from 1) lies at bytes
// (n - 1) * 20 to (n - 1) * 20 + 19; a trailing part of fewer than 20 bytes is
// never read. The base carries no names: a record's detection name follows
// from its number alone. The program only ever reads the base.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/file_system.h"
#include "scan/scan_account.h"

namespace scan {

inline constexpr std::size_t kRecordSize = 20;
using Signature = std::array<std::uint8_t, kRecordSize>;

inline constexpr const char kBaseFileName[] = "base.vidb";

// The folder of `executable`: its path up to and including the last separator
// (\ or : on Windows, / elsewhere), or empty if it has none.
Path AppDirOf(const Path& executable);
// How many characters of `path` that folder takes: string work only, for
// callers that cut thousands of paths a second.
std::size_t AppDirLength(const Path::string_type& path);

// `appDir` immediately followed by "base.vidb": appDir already ends with its
// separator, so nothing is put between them.
Path BasePathOf(const Path& appDir);

// "Worm.Win32.DipNet.f" for record 1 ... "BackDoor.Haxdoor" for record 5;
// empty from record 6 on.
std::string_view DetectionName(std::uint64_t recordNumber);

// "Файл <basePath> не найден." (for the base beside the program, "Файл
// <AppDir>base.vidb не найден."), in the platform's path encoding.
Path::string_type NotFoundMessage(const Path& basePath);

// "В базе <basePath> нет ни одной записи (<bytes> байт, а запись занимает
// 20): проверять не с чем.", in the platform's path encoding: a base
// shorter than one record holds nothing to compare a file with.
Path::string_type NoRecordsMessage(const Path& basePath, std::uint64_t bytes);

// Opens the base for reading only, letting other programs read, write,
// delete and rename it: an updater may rename a new base over it at any
// time. Any failure means the base counts as not found.
Result<std::unique_ptr<RandomAccessFile>> OpenBase(FileSystem& fs, const Path& basePath);

// The number of whole records in an open base: its size divided by 20.
std::uint64_t RecordCountOf(const RandomAccessFile& base);

// The base as a scan finds it at its start: its size, or why it could not
// be opened. Both programs measure it at the start of every scan (and the
// window at start-up), so that a base replaced since the last scan, by an
// update with more records or fewer, is the one every probe is compared
// with, and a base that cannot be used is said to be so before any file.
struct BaseMeasure {
  std::uint64_t bytes = 0;          // its size, if it could be opened
  std::optional<IoError> unopened;  // why it could not be opened

  // A base of `records` whole records, as a measure finds it.
  static BaseMeasure OfRecords(std::uint64_t records) { return {records * kRecordSize, {}}; }

  std::uint64_t Records() const { return bytes / kRecordSize; }
  // How a scan with this base ends before any file: BaseMissing (nothing
  // at its path), BaseUnreadable (there, but it could not be opened) or
  // NoRecords (under 20 bytes); nothing for a base a scan can compare with.
  std::optional<ScanEnd> Unusable() const;
  // For a base a scan cannot use: puts in `account` how that scan ended,
  // with why the base could not be opened, or its size.
  void EndScan(ScanAccount& account) const;
};

// Opens the base, takes its size and closes it again. The size is taken as
// the file is opened, so a failure to take it is a failure to open.
BaseMeasure MeasureBase(FileSystem& fs, const Path& basePath);

// The ending of a scan whose base could not be opened for `why`:
// BaseMissing when nothing is at its path (or on the way to it), Stopped
// when the user stopped the wait for a base that had not answered
// (kNoAnswer), BaseUnreadable for everything else.
ScanEnd UnopenedBaseEnd(IoError why);

}  // namespace scan
