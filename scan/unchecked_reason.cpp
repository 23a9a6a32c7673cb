/*
 * Turns an I/O error, and the stage at which it struck, into one short Russian phrase.
 */
#include "scan/unchecked_reason.h"

namespace scan {

std::string UncheckedReason(IoError why, UncheckedAt at) {
  // Tested before the switch, so a read failure keeps IoErrorMessage's text whatever its code:
  // kAccessDenied gives "ошибка чтения (...)" here, not "нет доступа".
  if (at == UncheckedAt::Read) return "ошибка чтения (" + IoErrorMessage(why.code) + ")";
  switch (why.code) {
    case kFileNotFound:
    case kPathNotFound: return "файл не найден";
    case kAccessDenied: return "нет доступа";
    case kSharingViolation: return "файл занят другой программой";
    case kTooManyOpenFiles: return "слишком много открытых файлов";
    case kNotRegularFile: return "не обычный файл (папка, устройство или канал)";
    case kDevicePath: return "путь ведёт к устройству, а не к файлу";
    case kNameTooLong: return "путь слишком длинный";
    case kFileOffline: return "файл не загружен на этот компьютер";
    default: return "ошибка ввода-вывода (" + IoErrorMessage(why.code) + ")";
  }
}

}  // namespace scan
