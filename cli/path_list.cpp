#include "cli/path_list.h"

#include <algorithm>
#include <string>

#include "cli/utf8.h"

namespace scancli {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Lists of paths are mostly ASCII, which is UTF-8 as it is.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!DecodeUtf8At(text, at)) {
      return false;
    }
  }
  return true;
}

ListError NulInLine(std::size_t number) {
  return {"строка " + std::to_string(number) +
          " содержит нулевой байт (список с разделителем NUL читается с -0)"};
}

ListError NotIn(std::size_t number, const std::string& encoding) {
  return {"строка " + std::to_string(number) + " не в " + encoding};
}

// Splits `text` into its entries and makes each a path with `made`, which
// gives nothing for an entry it cannot read; or refuses the list, naming
// the entry, with `unreadable`. `Text` is a string view of bytes or of
// UTF-16 units.
template <typename Text, typename Make>
std::variant<PathList, ListError> Entries(Text text, ListFormat format, Make made,
                                          const std::string& unreadable) {
  using Unit = typename Text::value_type;
  const bool lines = format == ListFormat::Lines;
  const Unit end = lines ? Unit('\n') : Unit(0);
  PathList list;
  std::size_t number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    const std::size_t stop = std::min(text.find(end, start), text.size());
    Text entry = text.substr(start, stop - start);
    start = stop + 1;
    if (lines) {
      if (!entry.empty() && entry.back() == Unit('\r')) entry.remove_suffix(1);
      // A path made from this line would end at the NUL and name another file.
      if (entry.find(Unit(0)) != Text::npos) return NulInLine(number);
    }
    if (entry.empty()) continue;
    std::optional<NativeString> path = made(entry);
    if (!path) return NotIn(number, unreadable);
    list.paths.push_back(std::move(*path));
  }
  return list;
}

// The UTF-16 units of `bytes` after their mark; nothing if a unit is cut.
std::optional<std::u16string> Utf16Units(std::string_view bytes, bool little) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
  }
  return units;
}

}  // namespace

std::variant<PathList, ListError> ReadPathList(std::string_view bytes, ListFormat format) {
  const bool little = StartsWith(bytes, kUtf16LittleMark);
  if (little || StartsWith(bytes, kUtf16BigMark)) {
    const std::optional<std::u16string> units = Utf16Units(bytes.substr(2), little);
    if (!units) return ListError{"список в UTF-16 обрывается на половине знака"};
    return Entries(std::u16string_view(*units), format, PathFromUtf16, "UTF-16");
  }
  if (StartsWith(bytes, kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const auto utf8 = [](std::string_view entry) {
    return std::optional<NativeString>(PathFromUtf8(entry).native());
  };
  if (IsUtf8(bytes)) return Entries(bytes, format, utf8, "UTF-8");
  if (AnsiCodePage() == 0) {
    // Names are bytes where the system has no code page for other text,
    // and find -print0 gives them as they are; a list of lines that is not
    // UTF-8 was written for another system, and would name no file here.
    if (format == ListFormat::NulSeparated) return Entries(bytes, format, utf8, "UTF-8");
    const auto onlyUtf8 = [&](std::string_view entry) { return IsUtf8(entry) ? utf8(entry) : std::nullopt; };
    return Entries(bytes, format, onlyUtf8, "UTF-8");
  }
  auto read = Entries(bytes, format, PathFromAnsi,
                      "UTF-8 и не в кодовой странице " + std::to_string(AnsiCodePage()));
  if (auto* list = std::get_if<PathList>(&read)) list->codePage = AnsiCodePage();
  return read;
}

std::variant<PathList, ListError> ReadPathList(std::istream& in, ListFormat format) {
  std::string bytes;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, std::size_t(in.gcount()));
  if (in.bad()) return ListError{"ошибка чтения"};
  return ReadPathList(bytes, format);
}

bool OnlySpaces(const NativeString& entry) {
  return !entry.empty() && entry.find_first_not_of(NativeString(1, ' ')) == NativeString::npos;
}

}  // namespace scancli
