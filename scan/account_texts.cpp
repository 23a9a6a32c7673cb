#include "scan/account_texts.h"

namespace scan {

std::string UncheckedReason(IoError why, UncheckedAt at) {
  // A file that changed under the scan is not a failure of the device.
  if (why.code == kFileChanged) return "файл изменился во время проверки";
  switch (at) {
    case UncheckedAt::Read: return "ошибка чтения (" + IoErrorMessage(why.code) + ")";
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
  if (!account.EndedEarly()) return {};
  const std::string how = account.end == ScanEnd::Stopped ? "Остановлено" : "Прервано";
  return how + ": проверено " + Grouped(account.checked) + " из " + Grouped(account.given);
}

std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::ptrdiff_t at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(std::size_t(at), "\u00A0");
  }
  return digits;
}

}  // namespace scan
