#include "scan/signature_base.h"

#include <array>
#include <string>

namespace scan {
namespace {

#ifdef _WIN32
constexpr Path::value_type kSeparators[] = L"\\:";
#else
constexpr Path::value_type kSeparators[] = "/";
#endif

constexpr std::array<std::string_view, 5> kDetectionNames = {
    "Worm.Win32.DipNet.f",
    "Trojan.Win32.PdPinch.f",
    "Trojan.DownLoader.1746",
    "Trojan.Pinch",
    "BackDoor.Haxdoor",
};

// Our own texts are UTF-8 in the source; paths are native.
Path::string_type Native(const char* utf8) { return std::filesystem::u8path(utf8).native(); }

}  // namespace

Path AppDirOf(const Path& executable) {
  return Path(executable.native().substr(0, AppDirLength(executable.native())));
}

std::size_t AppDirLength(const Path::string_type& path) {
  const auto last = path.find_last_of(kSeparators);
  return last == Path::string_type::npos ? 0 : last + 1;
}

Path BasePathOf(const Path& appDir) { return Path(appDir.native() + Native(kBaseFileName)); }

std::string_view DetectionName(std::uint64_t recordNumber) {
  if (recordNumber >= 1 && recordNumber <= kDetectionNames.size()) {
    return kDetectionNames[recordNumber - 1];
  }
  return {};
}

Path::string_type NotFoundMessage(const Path& basePath) {
  return Native(u8"Файл ") + basePath.native() + Native(u8" не найден.");
}

Path::string_type NoRecordsMessage(const Path& basePath, std::uint64_t bytes) {
  return Native(u8"В базе ") + basePath.native() + Native(u8" нет ни одной записи (") +
         Native(std::to_string(bytes).c_str()) +
         Native(u8" байт, а запись занимает 20): проверять не с чем.");
}

Result<std::unique_ptr<RandomAccessFile>> OpenBase(FileSystem& fs, const Path& basePath) {
  return fs.OpenForReading(basePath, Sharing::ReadWriteDelete);
}

std::uint64_t RecordCountOf(const RandomAccessFile& base) {
  return base.Size() / kRecordSize;
}

std::optional<ScanEnd> BaseMeasure::Unusable() const {
  if (unopened) return UnopenedBaseEnd(*unopened);
  if (Records() == 0) return ScanEnd::NoRecords;
  return std::nullopt;
}

void BaseMeasure::EndScan(ScanAccount& account) const {
  account.end = Unusable().value_or(ScanEnd::Completed);
  account.error = unopened.value_or(IoError{});
  account.baseBytes = bytes;
}

BaseMeasure MeasureBase(FileSystem& fs, const Path& basePath) {
  auto base = OpenBase(fs, basePath);
  if (!base) return {0, base.error()};
  return {(*base)->Size(), std::nullopt};
}

ScanEnd UnopenedBaseEnd(IoError why) {
  // A base that had not answered when the user stopped the wait for it
  // says nothing of the base: the scan was stopped.
  if (why.code == kNoAnswer) return ScanEnd::Stopped;
  // A base held by an updater, or one the user may not read, is there: to
  // call it missing would send the user looking for a file that exists.
  const bool nothingThere = why.code == kFileNotFound || why.code == kPathNotFound;
  return nothingThere ? ScanEnd::BaseMissing : ScanEnd::BaseUnreadable;
}

}  // namespace scan
