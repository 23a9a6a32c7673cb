#pragma once
// The command line of scancli:
//   scancli [--base FILE] [--list FILE] [--json] [--] [FILE...]
//   scancli --yara [--base FILE]
//   scancli --help | --version
// Options may also be written --base=FILE and --list=FILE. Everything after
// "--", and every argument that does not start with "-" (a lone "-" included),
// is a file to check.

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
  bool json = false;
  bool yara = false;
  bool help = false;
  bool version = false;
  std::vector<scan::Path> files;  // in the order given
};

// What is wrong with a command line, as one line of Russian text (UTF-8).
struct UsageError {
  std::string message;
};

// `args` are the arguments after the program's name. --help and --version win
// over everything else that parses; a command line that names no files and no
// list asks for nothing and is a usage error.
std::variant<Options, UsageError> ParseOptions(const std::vector<NativeString>& args);

}  // namespace scancli
