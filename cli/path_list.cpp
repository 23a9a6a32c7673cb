#include "cli/path_list.h"

#include <string>

#include "cli/native_text.h"

namespace scancli {

std::vector<scan::Path> ReadPathList(std::istream& in) {
  std::vector<scan::Path> paths;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.push_back(PathFromUtf8(line));
  }
  return paths;
}

}  // namespace scancli
