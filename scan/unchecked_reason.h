#pragma once
// Why a file was not checked, in the words both front ends show: the
// command line's message and the window's list of unchecked files.

#include <string>

#include "scan/io_error.h"

namespace scan {

// Where a file's check ended.
enum class UncheckedAt {
  Open,  // it could not be opened (FileSkipped)
  Read,  // it opened, but a probe could not be read (ReadFailed)
};

// In Russian (UTF-8): "файл не найден", "нет доступа", "файл занят другой
// программой", "файл не загружен на этот компьютер", "путь ведёт к
// устройству, а не к файлу", "ошибка чтения (I/O error 1117)", ...
std::string UncheckedReason(IoError why, UncheckedAt at = UncheckedAt::Open);

}  // namespace scan
