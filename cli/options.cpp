#include "cli/options.h"

#include <string_view>

namespace scancli {
namespace {

// Takes the value of an option that needs one: "--base=FILE" or "--base FILE".
// Returns false if there is none.
bool TakeValue(const std::vector<NativeString>& args, std::size_t& i, std::size_t nameLength,
               std::optional<scan::Path>& into) {
  const NativeString& arg = args[i];
  if (arg.size() > nameLength) {  // "--name=value"; the caller checked the '='
    into = scan::Path(arg.substr(nameLength + 1));
    return true;
  }
  if (i + 1 >= args.size()) return false;
  into = scan::Path(args[++i]);
  return true;
}

}  // namespace

std::variant<Options, UsageError> ParseOptions(const std::vector<NativeString>& args) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const NativeString& arg = args[i];
    // Option names are ASCII, so comparing their UTF-8 form is exact.
    const std::string text = ToUtf8(arg);
    if (optionsEnded || text.empty() || text[0] != '-' || text == "-") {
      options.files.emplace_back(arg);
      continue;
    }
    const std::string_view name = std::string_view(text).substr(0, text.find('='));
    const bool hasInlineValue = name.size() < text.size();

    if (name == "--base" || name == "--list") {
      std::optional<scan::Path>& slot = name == "--base" ? options.base : options.list;
      if (slot) return UsageError{"параметр " + std::string(name) + " указан дважды"};
      if (!TakeValue(args, i, name.size(), slot)) {
        return UsageError{"после " + std::string(name) + " нужно имя файла"};
      }
      continue;
    }
    if (hasInlineValue && (name == "--json" || name == "--yara" || name == "--help" ||
                           name == "--version" || name == "--")) {
      return UsageError{"параметр " + std::string(name) + " не принимает значения"};
    }
    if (text == "--") {
      optionsEnded = true;
    } else if (text == "--json") {
      options.json = true;
    } else if (text == "--yara") {
      options.yara = true;
    } else if (text == "--help" || text == "-h") {
      options.help = true;
    } else if (text == "--version") {
      options.version = true;
    } else {
      return UsageError{"неизвестный параметр: " + text};
    }
  }

  if (options.help || options.version) return options;
  if (options.yara) {
    if (!options.files.empty() || options.list || options.json) {
      return UsageError{"с --yara можно указать только --base"};
    }
    return options;
  }
  if (options.files.empty() && !options.list) {
    return UsageError{"не указаны файлы для проверки"};
  }
  return options;
}

}  // namespace scancli
