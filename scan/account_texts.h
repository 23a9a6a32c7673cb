#pragma once
// How both front ends read a scan's account, written here once so that the
// window and scancli say the same: the name of each ending and what kind of
// ending it is, the message of a base that ended a scan, why a file or
// folder was not checked, what Label2 says after a scan, and how numbers
// are written. Texts are UTF-8, or the platform's path encoding where they
// hold a path.

#include <cstdint>
#include <string>

#include "scan/file_system.h"
#include "scan/io_error.h"
#include "scan/scan_account.h"

namespace scan {

// How an ending reads, in every rendering alike.
struct EndingReading {
  // Its one name: "completed", "stopped", "base-missing", "base-unreadable",
  // "base-failed", "no-records" (scancli's JSON "outcome").
  const char* name;
  // The base ended the scan, or kept it from running: a failure to be
  // shown as one (the window's taskbar button turns red). A scan that
  // completed, or that the user stopped, is none.
  bool failure;
  // Its message is the system's input/output error (the window shows it in
  // its error box), not a message about the base (its message box).
  bool ioError;
};
const EndingReading& ReadingOf(ScanEnd end);

// Why the base at `basePath` ended a scan or kept it from running: the
// not-found message, why it could not be opened (UnopenedBaseMessage), that
// it holds no record (NoRecordsMessage), or the error box's text of a read
// that failed ("Read beyond end of file."). Empty for a scan that completed
// or was stopped.
Path::string_type EndingMessage(const ScanAccount& account, const Path& basePath);

// Why the base at `basePath` could not be opened: "Файл <basePath> не
// найден." when nothing is there, otherwise "Файл <basePath> не удалось
// открыть: <reason>." with the reason of UncheckedReason ("файл занят другой
// программой", "нет доступа", ...).
Path::string_type UnopenedBaseMessage(const Path& basePath, IoError why);

// "файл не найден", "нет доступа", "файл занят другой программой", "файл не
// загружен на этот компьютер", "путь ведёт к устройству, а не к файлу",
// "ошибка чтения (I/O error 1117)", "файл изменился во время проверки",
// "файл не ответил: проверка остановлена"; for a folder, "папка не
// прочитана: " and the reason.
std::string UncheckedReason(IoError why, UncheckedAt at = UncheckedAt::Open);

// What Label2 says once a scan has returned, so that one that did not check
// everything never looks clean: how far a scan that ended early got
// ("Остановлено: проверено 1 200 из 5 000" for one the user stopped,
// "Прервано: …" for one the base ended), and for one that completed but
// left files or folders unchecked, how many ("Не проверено файлов: 3 000 —
// см. вкладку «Не проверено»"). Empty for a clean, complete scan.
std::string EndingText(const ScanAccount& account);

// What Label2 says once a listing has taken a list while it could not read
// `folders` folders: "Не прочитано папок: 2 — см. вкладку «Не проверено»".
std::string UnreadFoldersText(std::uint64_t folders);

// "1 200": thousands set apart by no-break spaces, so that a wrapping text
// never splits a number. Every number either program shows people is
// written so.
std::string Grouped(std::uint64_t n);

}  // namespace scan
