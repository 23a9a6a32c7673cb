#include "exact_names.h"

#include "scan_fixtures.h"

namespace scan::testing {

std::vector<ExactFile> ExactTree() {
  std::vector<ExactFile> tree;
  int record = 5;
  // The walk's order: the names folded to lower case, then each folder's
  // files before its subfolders.
  for (const char* name : {"aux", "com1", "con", "lpt1", "nul", "prn"}) {
    for (const char* extension : {".com", ".dll", ".exe", ".sys"}) {
      tree.push_back({std::string(name) + extension, ++record});
    }
  }
  // " " sorts before ".", and a shorter name before a longer one it starts.
  tree.push_back({"dir/x.exe", 0});
  tree.push_back({"dir /x.exe", 1});
  tree.push_back({"dir./x.exe", 2});
  tree.push_back({"dir. ./x.exe", 3});
  tree.push_back({"dir../x.exe", 4});
  return tree;
}

int ExactTreeRecords() { return 6 * 4 + 5; }

void WriteExactTree(const TempFolder& folder) {
  for (const ExactFile& file : ExactTree()) {
    std::vector<std::pair<std::size_t, Signature>> planted;
    if (file.record > 0) planted.emplace_back(135, Sig(file.record));
    WriteExactly(folder, file.relative, FileOf(10020, planted));
  }
}

}  // namespace scan::testing
