// The literal check of a list of files, kept apart from the program's own
// scanning code so that the two can be held against each other: every file
// as it is on disk now, opened for reading without sharing, probed at 135,
// 2000, 7000 and 10000 if it is larger than 90 bytes, and every probe read
// in full compared with every record of the base, record 1 first. A file
// that cannot be opened is not checked, for the reason the window names.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_ui {

// One row of a three-column grid.
using GridRow = std::array<std::wstring, 3>;

// What a scan of one list is to show.
struct ExpectedScan {
  std::vector<GridRow> findings;   // file name, folder, detection name, in order
  std::vector<GridRow> unchecked;  // file name, folder, reason, in list order
  // For k = 0 .. the list's size: what the first k entries give.
  std::vector<std::size_t> findingsBefore;
  std::vector<std::size_t> uncheckedBefore;
  std::vector<std::size_t> checkedBefore;  // files opened (and so finished)
};

class ScanReference {
 public:
  // Compares with the records of the base at `basePath` as it is now, as
  // the window does with the base it measured at start-up.
  explicit ScanReference(const std::wstring& basePath);

  std::size_t RecordCount() const { return records_.size(); }

  // The files must not change while the reference is used: what it read of
  // a path is kept.
  ExpectedScan Check(const std::vector<std::wstring>& list);

 private:
  struct Verdict {
    bool opened = false;
    std::wstring reason;       // why not, if not opened
    std::vector<int> records;  // the record numbers matched, in order
  };
  const Verdict& VerdictOf(const std::wstring& path);
  Verdict Read(const std::wstring& path) const;

  std::vector<std::array<std::uint8_t, 20>> records_;
  std::map<std::wstring, Verdict> known_;
};

}  // namespace testing_ui
