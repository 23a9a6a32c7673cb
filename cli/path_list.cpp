#include "cli/path_list.h"

#include <string>

namespace scancli {

std::vector<NativeString> ReadPathList(std::istream& in) {
  std::vector<NativeString> paths;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.push_back(PathFromUtf8(line).native());
  }
  return paths;
}

}  // namespace scancli
