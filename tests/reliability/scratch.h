#pragma once
// Fixtures for tests on the real file system: a scratch folder with files
// planted with signatures and a signature base, and a record of every file's
// bytes and modification time to prove a scan changed nothing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scan/scan_files.h"
#include "file_size.h"
#include "scan_fixtures.h"
#include "temp_folder.h"

namespace scan::reliability {

namespace fs = std::filesystem;
using scan::testing::Bytes;
using scan::testing::Recorder;
using scan::testing::SetFileSize;
using scan::testing::Sig;

// The kit's temporary folder, with the files these tests plant in it.
class ScratchDir : public scan::testing::TempFolder {
 public:
  explicit ScratchDir(const std::string& name) : TempFolder("scan-reliability-" + name) {}

  // A file of `size` zero bytes with Sig(1) .. Sig(4) at the four probe
  // offsets: checked, it yields records 1 to 4 in that order.
  Path WriteInfected(const Path& name, std::size_t size = 10100) const;
  // A sparse file of `size` bytes, infected like WriteInfected's.
  Path WriteSparseInfected(const Path& name, std::uint64_t size) const;
  // A base of Sig(1) .. Sig(5).
  Path WriteBase(const Path& name = kBaseFileName) const;
};

// Every regular file under a folder with its size, modification time and a
// digest of its bytes (of the first 1 MiB for larger files: the scanner never
// reads past 10020 bytes).
class FileStates {
 public:
  static FileStates Of(const Path& dir);
  bool operator==(const FileStates& o) const { return states_ == o.states_; }
  std::size_t size() const { return states_.size(); }
  std::string Describe() const;

 private:
  struct State {
    std::uintmax_t size;
    fs::file_time_type modified;
    std::uint64_t digest;
    bool operator==(const State& o) const {
      return size == o.size && modified == o.modified && digest == o.digest;
    }
  };
  std::map<Path, State> states_;
};

// A scan's notifications and outcome.
struct Scanned {
  std::vector<std::string> events;
  ScanAccount outcome;
};

Scanned ScanList(const std::vector<Path>& paths, const Path& base, std::uint64_t records = 5,
                 FileSystem& fs = OsFileSystem());

// The lines a file made by WriteInfected yields, listed as `path`.
std::vector<std::string> InfectedLines(const Path& path, std::uint64_t firstOrdinal = 1);
// The line of a file that is skipped for `code`.
std::string SkippedLine(const Path& path, int code);

}  // namespace scan::reliability
