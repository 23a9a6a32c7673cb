/*
 * Turns the argument vector into an Options value or a UsageError, and builds the usage and help
 * texts from the same kOptionTable. ParseOptions walks the arguments once: Find picks the table
 * entry, whose valueName decides whether ValueSlot or FlagOf supplies the member to set. Checks on
 * combinations wait until the loop is done, so the order of options does not matter to them. Label
 * and Synopsis give the two spellings of an option that the texts need.
 */
#include "cli/options.h"

#include <algorithm>
#include <string_view>

#include "cli/utf8.h"

namespace scancli {
namespace {

constexpr bool kHelpBySlashQuestion = scan::Path::preferred_separator == '\\';

// The table entry for an argument's option name ("--base" of "--base=x"), or
// nothing. A short name is only ever the whole argument.
const OptionSpec* Find(std::string_view name, std::string_view whole) {
  for (const OptionSpec& option : kOptionTable) {
    // Short names are compared with the whole argument, so "-0=x" matches nothing, although its
    // part before "=" is "-0".
    if (name == option.name || (option.shortName && whole == option.shortName)) return &option;
  }
  return nullptr;
}

// Only for options with a valueName: any id but Base yields the list slot.
std::optional<scan::Path>& ValueSlot(Options& options, OptionId id) {
  return id == OptionId::Base ? options.base : options.list;
}

// Only for options without a valueName. An id with no case of its own lands on version, so a new
// flag needs a case here as well as a table entry.
bool& FlagOf(Options& options, OptionId id) {
  switch (id) {
    case OptionId::Null: return options.nullSeparated;
    case OptionId::Recursive: return options.recursive;
    case OptionId::Json: return options.json;
    case OptionId::Quiet: return options.quiet;
    case OptionId::Yara: return options.yara;
    case OptionId::Help: return options.help;
    default: return options.version;
  }
}

std::string Label(const OptionSpec& option) {
  std::string label = option.name;
  if (option.shortName) label = std::string(option.shortName) + ", " + label;
  if (option.valueName) label += std::string(" ") + option.valueName;
  return label;
}

const OptionSpec& OptionOf(OptionId id) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.id == id) return option;
  }
  // Reached only if an id has no entry in kOptionTable; it gives the function a valid reference to
  // return.
  return kOptionTable.front();
}

std::string Synopsis(const OptionSpec& option) {
  return option.valueName ? std::string(option.name) + " " + option.valueName : option.name;
}

}  // namespace

std::string UsageLines() {
  std::string scan = "Использование: scancli";
  for (const OptionSpec& option : kOptionTable) {
    const OptionId id = option.id;
    // These three get lines of their own below.
    if (id == OptionId::Yara || id == OptionId::Help || id == OptionId::Version) continue;
    scan += " [" + Synopsis(option) + "]";
  }
  // Counted in code points, not bytes: the Cyrillic prefix takes 15 columns but 28 bytes in UTF-8.
  const std::string indent(CodePointCount("Использование: "), ' ');
  return scan + " [--] [ФАЙЛ...]\n" + indent + "scancli " + OptionOf(OptionId::Yara).name + " [" +
         Synopsis(OptionOf(OptionId::Base)) + "]\n" + indent + "scancli " +
         OptionOf(OptionId::Help).name + " | " + OptionOf(OptionId::Version).name + "\n";
}

std::string OptionsHelp() {
  std::size_t width = 0;
  for (const OptionSpec& option : kOptionTable) width = std::max(width, CodePointCount(Label(option)));
  // Two spaces before the label and two after the widest one. With "-r, --recursive" (15) as the
  // widest, descriptions and their continuation lines start after 19 columns.
  const std::string indent(2 + width + 2, ' ');
  std::string text;
  for (const OptionSpec& option : kOptionTable) {
    const std::string label = Label(option);
    text += "  " + label + std::string(width - CodePointCount(label) + 2, ' ');
    for (const char c : std::string_view(option.help)) {
      text += c;
      if (c == '\n') text += indent;
    }
    text += '\n';
  }
  return text;
}

std::variant<Options, UsageError> ParseOptions(const std::vector<NativeString>& args) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const NativeString& arg = args[i];
    // Option names are ASCII, so comparing their UTF-8 form is exact.
    const std::string text = ToUtf8(arg);
    // Windows users ask for help with /?, which names no file there ('?'
    // is not allowed in a name); elsewhere it is a path like any other.
    if (!optionsEnded && kHelpBySlashQuestion && text == "/?") {
      options.help = true;
      continue;
    }
    if (optionsEnded || text.empty() || text[0] != '-' || text == "-") {
      options.files.emplace_back(arg);
      continue;
    }
    if (text == "--") {
      optionsEnded = true;
      continue;
    }
    // Without "=", find gives npos and the name is the whole argument; "--base=x" gives "--base",
    // shorter than the text, which marks an inline value.
    const std::string_view name = std::string_view(text).substr(0, text.find('='));
    const OptionSpec* option = Find(name, text);
    if (!option) return UsageError{"неизвестный параметр: " + text};
    const bool hasInlineValue = name.size() < text.size();

    if (!option->valueName) {
      if (hasInlineValue) {
        return UsageError{"параметр " + std::string(name) + " не принимает значения"};
      }
      FlagOf(options, option->id) = true;
      continue;
    }
    std::optional<scan::Path>& slot = ValueSlot(options, option->id);
    if (slot) return UsageError{"параметр " + std::string(name) + " указан дважды"};
    if (hasInlineValue) {
      // Cut from the native argument, not from its UTF-8 form. The offset fits both because a
      // matched name is ASCII: for "--base=x" it is 7. Later "=" signs stay in the value.
      slot = scan::Path(arg.substr(name.size() + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "--list -" works and "--base --json"
      // names a file "--json".
      slot = scan::Path(args[++i]);
    } else {
      return UsageError{"после " + std::string(name) + " нужно имя файла"};
    }
  }

  if (options.help || options.version) return options;
  if (options.yara) {
    if (!options.files.empty() || options.list || options.json || options.quiet ||
        options.nullSeparated || options.recursive) {
      return UsageError{"с --yara можно указать только --base"};
    }
    return options;
  }
  if (options.nullSeparated && !options.list) {
    return UsageError{"параметр --null (-0) действует только вместе с --list"};
  }
  if (options.files.empty() && !options.list) {
    return UsageError{"не указаны файлы для проверки"};
  }
  return options;
}

}  // namespace scancli
