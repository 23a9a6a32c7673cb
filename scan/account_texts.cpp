/*
 * Turns the result of a scan into the Russian wording shown to people, with no state kept between
 * calls. EndingMessage chooses by the ending and hands a base that could not be opened to
 * UnopenedBaseMessage, which words the error through UncheckedReason, as is done for files and
 * folders. EndingText and UnreadFoldersText put their counts through Grouped. Native converts
 * UTF-8 pieces wherever the result is a path string.
 */
#include "scan/account_texts.h"

#include "scan/signature_base.h"

namespace scan {
namespace {

// Our own texts are UTF-8 in the source; paths are native.
Path::string_type Native(const std::string& utf8) { return std::filesystem::u8path(utf8).native(); }

constexpr char kSeeThePage[] = " — см. вкладку «Не проверено»";

}  // namespace

// The readings are static, so the returned reference stays valid after the call.
const EndingReading& ReadingOf(ScanEnd end) {
  static constexpr EndingReading kCompleted{"completed", false, false};
  static constexpr EndingReading kStopped{"stopped", false, false};
  static constexpr EndingReading kBaseMissing{"base-missing", true, false};
  static constexpr EndingReading kBaseUnreadable{"base-unreadable", true, false};
  static constexpr EndingReading kBaseFailed{"base-failed", true, true};
  static constexpr EndingReading kNoRecords{"no-records", true, false};
  switch (end) {
    case ScanEnd::Completed: return kCompleted;
    case ScanEnd::Stopped: return kStopped;
    case ScanEnd::BaseMissing: return kBaseMissing;
    case ScanEnd::BaseUnreadable: return kBaseUnreadable;
    case ScanEnd::BaseFailed: return kBaseFailed;
    case ScanEnd::NoRecords: return kNoRecords;
  }
  // The switch has no default, so a compiler can warn of an ending left out; a value outside the
  // enum reads as base-failed.
  return kBaseFailed;
}

Path::string_type EndingMessage(const ScanAccount& account, const Path& basePath) {
  switch (account.end) {
    case ScanEnd::Completed:
    case ScanEnd::Stopped: return {};
    case ScanEnd::BaseMissing:
    // Both endings share a call because the wording is chosen again from the error code, so
    // account.error must be the one that led to the ending.
    case ScanEnd::BaseUnreadable: return UnopenedBaseMessage(basePath, account.error);
    case ScanEnd::BaseFailed: return Native(IoErrorBoxText(account.error.code));
    case ScanEnd::NoRecords: return NoRecordsMessage(basePath, account.baseBytes);
  }
  return {};
}

Path::string_type UnopenedBaseMessage(const Path& basePath, IoError why) {
  if (UnopenedBaseEnd(why) == ScanEnd::BaseMissing) return NotFoundMessage(basePath);
  // The path is joined in its native form, without a trip through UTF-8 that could alter it.
  return Native(u8"Файл ") + basePath.native() + Native(u8" не удалось открыть: ") +
         Native(UncheckedReason(why)) + Native(".");
}

std::string UncheckedReason(IoError why, UncheckedAt at) {
  // A file that changed under the scan is not a failure of the device, nor
  // is one the scan stopped waiting for.
  if (why.code == kFileChanged) return "файл изменился во время проверки";
  if (why.code == kNoAnswer) return "файл не ответил: проверка остановлена";
  switch (at) {
    case UncheckedAt::Read: return "ошибка чтения (" + IoErrorMessage(why.code) + ")";
    // The inner call takes the default, Open, so it goes one level deep: kAccessDenied gives
    // "папка не прочитана: нет доступа".
    case UncheckedAt::Listing: return "папка не прочитана: " + UncheckedReason(why);
    case UncheckedAt::Open: break;
  }
  switch (why.code) {
    case kFileNotFound:
    case kPathNotFound: return "файл не найден";
    case kAccessDenied: return "нет доступа";
    case kSharingViolation: return "файл занят другой программой";
    case kTooManyOpenFiles: return "слишком много открытых файлов";
    case kNotRegularFile: return "не обычный файл (папка, устройство или канал)";
    case kDevicePath: return "путь ведёт к устройству, а не к файлу";
    case kNameTooLong: return "путь слишком длинный";
    case kWildcardName: return "в имени * или ?: это шаблон, а не имя файла";
    case kFileOffline: return "файл не загружен на этот компьютер";
    default: return "ошибка ввода-вывода (" + IoErrorMessage(why.code) + ")";
  }
}

std::string EndingText(const ScanAccount& account) {
  // An early end hides the unchecked counts: only the progress is told.
  if (account.EndedEarly()) {
    const std::string how = account.end == ScanEnd::Stopped ? "Остановлено" : "Прервано";
    return how + ": проверено " + Grouped(account.checked) + " из " + Grouped(account.given);
  }
  if (account.unchecked.empty()) return {};
  std::string text = "Не проверено ";
  if (account.UncheckedFiles() > 0) text += "файлов: " + Grouped(account.UncheckedFiles());
  if (account.UncheckedFiles() > 0 && account.uncheckedFolders > 0) text += ", ";
  if (account.uncheckedFolders > 0) text += "папок: " + Grouped(account.uncheckedFolders);
  return text + kSeeThePage;
}

std::string UnreadFoldersText(std::uint64_t folders) {
  return "Не прочитано папок: " + Grouped(folders) + kSeeThePage;
}

std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Goes from the right, so a separator, two bytes in UTF-8, never shifts a position still to
  // come: 1234567 is cut at 4, then at 1. The index is signed because two digits start it at -1,
  // which ends the loop at once.
  for (std::ptrdiff_t at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(std::size_t(at), "\u00A0");
  }
  return digits;
}

}  // namespace scan
