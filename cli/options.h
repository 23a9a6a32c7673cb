#pragma once
// The command line of scancli:
//   scancli [--base FILE] [--list FILE [-0]] [-r] [--json] [--quiet] [--] [FILE...]
//   scancli --yara [--base FILE]
//   scancli --help | --version
// Options that take a value may also be written --base=FILE and --list=FILE.
// Everything after "--", and every argument that does not start with "-" (a
// lone "-" included), is a file to check. Every option is described once, in
// kOptionTable, which drives both the parser and the help text. A FILE, or a
// list entry, that is a folder stands for its files with the four checked
// extensions: its own, or with -r those of its whole tree.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/native_text.h"
#include "scan/file_system.h"

namespace scancli {

struct Options {
  std::optional<scan::Path> base;  // nothing: base.vidb beside the executable
  std::optional<scan::Path> list;  // "-" is standard input
  bool nullSeparated = false;      // the list's entries end in NUL, not in a line end
  bool json = false;
  bool quiet = false;              // findings only: no progress line, no summary
  bool recursive = false;          // a named folder's whole tree, not only its own files
  bool yara = false;
  bool help = false;
  bool version = false;
  std::vector<scan::Path> files;   // in the order given
};

enum class OptionId { Base, List, Null, Recursive, Json, Quiet, Yara, Help, Version };

struct OptionSpec {
  OptionId id;
  const char* name;       // "--base"
  const char* shortName;  // "-0", or nullptr
  const char* valueName;  // "ФАЙЛ" for an option that takes a value, else nullptr
  const char* help;       // UTF-8; "\n" starts a continuation line
};

inline constexpr std::array<OptionSpec, 9> kOptionTable = {{
    {OptionId::Base, "--base", nullptr, "ФАЙЛ",
     "база сигнатур; по умолчанию base.vidb в папке программы"},
    {OptionId::List, "--list", nullptr, "ФАЙЛ",
     "взять пути из файла, по одному в строке (после путей из\n"
     "командной строки); \"-\" читает стандартный ввод"},
    {OptionId::Null, "--null", "-0", nullptr,
     "пути в списке разделены нулевым байтом (find -print0)"},
    {OptionId::Recursive, "--recursive", "-r", nullptr,
     "папки проверяются со всеми вложенными папками; без него\n"
     "проверяются только файлы *.com, *.dll, *.exe, *.sys в самой папке"},
    {OptionId::Json, "--json", nullptr, nullptr, "вывод в формате JSON Lines"},
    {OptionId::Quiet, "--quiet", "-q", nullptr,
     "только находки: без строки хода проверки и без итогов"},
    {OptionId::Yara, "--yara", nullptr, nullptr,
     "вывести базу как правила YARA и завершить работу"},
    {OptionId::Help, "--help", "-h", nullptr, "показать эту справку"},
    {OptionId::Version, "--version", nullptr, nullptr, "показать версию"},
}};

// "Использование: scancli ..." with the forms of the command line, from
// kOptionTable.
std::string UsageLines();

// The option lines of the help text, one option after another as in
// kOptionTable, descriptions aligned in one column.
std::string OptionsHelp();

// What is wrong with a command line, as one line of Russian text (UTF-8).
struct UsageError {
  std::string message;
};

// `args` are the arguments after the program's name. --help and --version win
// over everything else that parses; a command line that names no files and no
// list asks for nothing and is a usage error.
std::variant<Options, UsageError> ParseOptions(const std::vector<NativeString>& args);

}  // namespace scancli
