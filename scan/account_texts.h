#pragma once
// The words in which both front ends tell a scan's account (UTF-8): why a
// file or folder was not checked, and how far a scan that ended early got.
// Written here once, so that the window and scancli say the same.

#include <cstdint>
#include <string>

#include "scan/io_error.h"
#include "scan/scan_account.h"

namespace scan {

// "файл не найден", "нет доступа", "файл занят другой программой", "файл не
// загружен на этот компьютер", "путь ведёт к устройству, а не к файлу",
// "ошибка чтения (I/O error 1117)", "файл изменился во время проверки";
// for a folder, "папка не прочитана: " and the reason.
std::string UncheckedReason(IoError why, UncheckedAt at = UncheckedAt::Open);

// How far a scan that ended early got: "Остановлено: проверено 1 200 из
// 5 000" for one the user stopped, "Прервано: проверено 1 200 из 5 000" for
// one the base ended. Empty for a scan that completed.
std::string EndingText(const ScanAccount& account);

// "1 200": thousands set apart by no-break spaces, so that a wrapping text
// never splits a number.
std::string Grouped(std::uint64_t n);

}  // namespace scan
