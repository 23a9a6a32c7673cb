// Files whose names Windows reads otherwise in a plain path (nul.exe,
// com1.sys, a folder "dir."), found in a folder: the walk lists each as it
// is, and the scan opens that very file and finds its own record. On Windows
// a plain path would open the device, or the folder "dir"; elsewhere these
// are ordinary names, and the same holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exact_names.h"
#include "scan/folder_walk.h"
#include "scan/scan_files.h"
#include "scan_fixtures.h"

namespace scan {
namespace {

using testing::ExactTree;
using testing::Sig;

// The findings and the files not checked, by their familiar paths.
class Findings final : public ScanObserver {
 public:
  std::vector<std::string> lines;
  bool ProbeAnnounced(const Path&) override { return true; }
  void FindingMade(const Finding& f) override {
    lines.push_back(FamiliarPath(f.path).u8string() + " " + std::to_string(f.recordNumber) + " at " +
                    std::to_string(f.offset));
  }
  void FileFinished(const Path&) override {}
  void FileSkipped(const Path& path, IoError why) override {
    lines.push_back(FamiliarPath(path).u8string() + " skipped " + std::to_string(why.code));
  }
  void ReadFailed(const Path& path, IoError why) override {
    lines.push_back(FamiliarPath(path).u8string() + " unread " + std::to_string(why.code));
  }
};

TEST(ExactNamesTest, AFileFoundInAFolderIsOpenedAsItWasListed) {
  testing::TempFolder tree("exact-names");
  testing::WriteExactTree(tree);
  std::vector<Signature> records;
  for (int n = 1; n <= testing::ExactTreeRecords(); ++n) records.push_back(Sig(n));
  const Path base = tree.Write("base.vidb.bin", testing::BaseOf(records));
  WalkObserver quiet;

  const WalkResult walked = ExpandNamedPaths(OsFileSystem(), {tree.path()}, Depth::WholeTree, quiet);
  std::vector<Path> files(walked.files.begin(), walked.files.end());
  Findings findings;
  const ScanAccount outcome =
      ScanFiles(FixedFileList(files), BaseMeasure::OfRecords(records.size()), base, findings, OsFileSystem());

  std::vector<std::string> listed, expected;
  for (const Path& file : files) listed.push_back(FamiliarPath(file).u8string());
  std::vector<std::string> expectedFiles;
  for (const testing::ExactFile& file : ExactTree()) {
    const std::string path = (tree / std::filesystem::u8path(file.relative).make_preferred()).u8string();
    expectedFiles.push_back(path);
    if (file.record > 0) expected.push_back(path + " " + std::to_string(file.record) + " at 135");
  }
  EXPECT_EQ(listed, expectedFiles);
  EXPECT_EQ(findings.lines, expected);
  EXPECT_EQ(outcome.end, ScanEnd::Completed);
}

}  // namespace
}  // namespace scan
