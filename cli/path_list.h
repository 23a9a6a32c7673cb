#pragma once
// Lists of files to check, one path per line, as `--list` reads them.

#include <istream>
#include <optional>
#include <vector>

#include "cli/native_text.h"
#include "scan/scan_files.h"

namespace scancli {

// Reads every line of `in` as one UTF-8 path, in order, duplicates kept.
// A line may end in "\n" or "\r\n"; empty lines name nothing and are passed
// over; a UTF-8 byte order mark at the very start is not part of the first
// path. Everything else, spaces included, belongs to the path. The paths
// come back in the platform's own spelling.
std::vector<NativeString> ReadPathList(std::istream& in);

// The files of one scan. Entries are kept as plain strings and each Path is
// made only when its turn comes: a std::filesystem::path also holds its
// parsed components, which for tens of thousands of entries would take more
// memory than all the rest of the scan.
class NativeFileList final : public scan::FileList {
 public:
  explicit NativeFileList(std::vector<NativeString> paths) : paths_(std::move(paths)) {}
  std::size_t Count() const override { return paths_.size(); }
  std::optional<scan::Path> At(std::size_t position) const override {
    if (position >= paths_.size()) return std::nullopt;
    return scan::Path(paths_[position]);
  }

 private:
  std::vector<NativeString> paths_;
};

}  // namespace scancli
