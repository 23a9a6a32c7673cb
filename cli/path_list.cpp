#include "cli/path_list.h"

#include <string>

namespace scancli {

std::variant<std::vector<NativeString>, ListError> ReadPathList(std::istream& in,
                                                                ListFormat format) {
  const bool lines = format == ListFormat::Lines;
  std::vector<NativeString> paths;
  std::string entry;
  for (std::size_t number = 1; std::getline(in, entry, lines ? '\n' : '\0'); ++number) {
    if (lines) {
      if (number == 1 && entry.compare(0, 3, "\xEF\xBB\xBF") == 0) entry.erase(0, 3);
      if (!entry.empty() && entry.back() == '\r') entry.pop_back();
      // A path made from this line would end at the NUL and name another file.
      if (entry.find('\0') != std::string::npos) {
        return ListError{"строка " + std::to_string(number) +
                         " содержит нулевой байт (список с разделителем NUL читается с -0)"};
      }
    }
    if (!entry.empty()) paths.push_back(PathFromUtf8(entry).native());
  }
  if (in.bad()) return ListError{"ошибка чтения"};
  return paths;
}

bool OnlySpaces(const NativeString& entry) {
  return !entry.empty() && entry.find_first_not_of(NativeString(1, ' ')) == NativeString::npos;
}

}  // namespace scancli
