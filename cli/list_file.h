#pragma once
// The bytes of a list file named with --list, read whole before the scan.

#include <string>
#include <variant>

#include "cli/path_list.h"
#include "scan/file_system.h"

namespace scancli {

// Reads all of the list file `path`. On Windows it is opened as a named
// file is (by its exact name where it has one, a device refused before
// anything is opened); on Linux whatever can be read is read, a pipe or
// FIFO included (`--list <(find ...)`), since a list is the user's input,
// not a file to check. Why it cannot be opened or read, in the words both
// programs use for a file (scan::UncheckedReason): "не удалось открыть:
// файл не найден", "ошибка чтения (I/O error 1117)".
std::variant<std::string, ListError> ReadListFile(const scan::Path& path, scan::FileSystem& fs);

// The two kinds of failure, in those words.
ListError ListNotOpened(scan::IoError why);
ListError ListNotRead(scan::IoError why);

}  // namespace scancli
