// A long list of every kind of entry, with repeats, scanned to its end,
// stopped, failed and cancelled midway: every descriptor or handle the scan
// opened is closed again, and every checked file and the base are left
// byte for byte as they were, modification times included.

#include <gtest/gtest.h>

#include "hostile_cases.h"
#include "open_handles.h"
#include "scan/folder_walk.h"
#include "scan/threads.h"
#include "scratch.h"

namespace scan::reliability {
namespace {

using Kind = ScanEnd;
using Lines = std::vector<std::string>;

constexpr std::size_t kEntries = 10000;
constexpr std::size_t kHalfway = kEntries / 2;

// How a scan of the long list is brought to its end.
struct Ending {
  const char* name;
  Kind outcome;
  int code;
  // Done to the scan's own base once half of the entries have been finished.
  void (*atHalfway)(const Path& base);
  bool cancelHalfway;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class LeakTest : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    base_ = checked_.WriteBase();
    cases_ = AllHostileCases(checked_);
    cases_.push_back({"clean file", checked_.Write("clean.exe", Bytes(10100, 0x11)), {}, nullptr});
    cases_.back().expected = {Repeat("probe " + cases_.back().path.u8string(), 4)};
    cases_.back().expected.push_back("done " + cases_.back().path.u8string());
    const Path small = checked_.Write("small.exe", Bytes(90, 0x22));
    cases_.push_back({"file under the size gate", small, {"done " + small.u8string()}, nullptr});
    // Entries in an order that mixes kinds and repeats each many times.
    for (std::size_t i = 0; i < kEntries; ++i) list_.push_back((i * 7) % cases_.size());
  }

  static Lines Repeat(const std::string& line, int n) { return Lines(n, line); }

  // What a scan to the end must report.
  Lines ExpectedEvents() const {
    Lines all;
    std::uint64_t found = 0;
    for (std::size_t k : list_) {
      const Lines lines = Renumbered(cases_[k].expected, found);
      all.insert(all.end(), lines.begin(), lines.end());
      found += FindingCount(cases_[k].expected);
    }
    return all;
  }

  std::vector<Path> Paths() const {
    std::vector<Path> paths;
    for (std::size_t k : list_) paths.push_back(cases_[k].path);
    return paths;
  }

  ScratchDir checked_{"leaks-checked"};
  ScratchDir changing_{"leaks-changing"};  // bases a scan removes or shrinks
  Path base_;
  std::vector<HostileCase> cases_;
  std::vector<std::size_t> list_;
};

TEST_P(LeakTest, EverythingOpenedIsClosedAndNothingChanged) {
  const Ending& e = GetParam();
  // The scans that change their base get a copy of their own.
  const Path base = e.atHalfway ? changing_.WriteBase() : base_;
  const std::vector<Path> paths = Paths();
  const FileStates before = FileStates::Of(checked_.path());
  const long handles = OpenHandleCount();
  ASSERT_GT(handles, 0);

  Recorder recorder;
  std::size_t finished = 0, probes = 0;
  recorder.onFinished = [&](const Path&) {
    if (++finished == kHalfway && e.atHalfway) e.atHalfway(base);
  };
  recorder.onProbe = [&](const Path&) { return !(e.cancelHalfway && ++probes == 2 * kHalfway); };
  const ScanAccount outcome = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(5), base, recorder, OsFileSystem());
  // A scan that ended early lets go of the threads that read ahead of it
  // (on Windows): each closes its file and ends once its call returns.
  WaitUntilThreadsLetGoHaveEnded();

  EXPECT_EQ(OpenHandleCount(), handles);
  const FileStates after = FileStates::Of(checked_.path());
  EXPECT_TRUE(after == before) << "before:\n" << before.Describe() << "after:\n" << after.Describe();
  EXPECT_GE(after.size(), 10u);  // at least the base, the clean, small and infected files

  EXPECT_EQ(outcome.end, e.outcome);
  EXPECT_EQ(outcome.error.code, e.code);
  const Lines expected = ExpectedEvents();
  if (e.outcome == Kind::Completed) {
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(outcome.findings, FindingCount(expected));
  } else {
    // Cut short: what was reported is the start of the full report.
    ASSERT_LT(recorder.events.size(), expected.size());
    EXPECT_TRUE(std::equal(recorder.events.begin(), recorder.events.end(), expected.begin()));
    EXPECT_EQ(outcome.findings, FindingCount(recorder.events));
    if (e.cancelHalfway) EXPECT_EQ(probes, 2 * kHalfway);
    else EXPECT_GE(finished, kHalfway);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TenThousandEntries, LeakTest,
    ::testing::Values(Ending{"completed", Kind::Completed, 0, nullptr, false},
                      Ending{"stopped", Kind::BaseMissing, kFileNotFound, [](const Path& p) { fs::remove(p); }, false},
                      Ending{"failed", Kind::BaseFailed, kReadBeyondEndOfFile,
                             [](const Path& p) { SetFileSize(p, 30); }, false},
                      Ending{"cancelled", Kind::Stopped, 0, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk from a named folder to its files lists every folder of a tree of
// hostile entries (odd names; on Windows a folder past MAX_PATH, on POSIX
// links that loop) and leaves none of those listings open.
TEST(FolderWalkLeakTest, EveryFolderListedIsClosedAgain) {
  ScratchDir dir("leaks-walk");
  dir.WriteBase();
  const std::vector<HostileCase> cases = AllHostileCases(dir);  // some hold a file open till the end
  const long handles = OpenHandleCount();
  ASSERT_GT(handles, 0);

  WalkObserver observer;
  const WalkResult walked = ExpandNamedPaths(OsFileSystem(), {dir.path()}, Depth::WholeTree, observer);

  EXPECT_EQ(OpenHandleCount(), handles);
  EXPECT_GE(walked.files.size(), 7u);  // at least the infected files every platform has
}

}  // namespace
}  // namespace scan::reliability
