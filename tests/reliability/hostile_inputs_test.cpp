// The scan handed hostile entries on the real file system: each gets its
// result, nothing hangs, and nothing that was looked at is changed.

#include <gtest/gtest.h>

#include <fstream>

#include "hostile_cases.h"
#include "open_handles.h"
#include "scratch.h"

namespace scan::reliability {
namespace {

using Kind = ScanEnd;
using Lines = std::vector<std::string>;

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HostileInputTest, EachEntryGetsItsResultAndTheScanGoesOn) {
  ScratchDir dir("hostile");
  const Path base = dir.WriteBase();
  const Path clean = dir.WriteInfected("after.exe");
  const std::vector<HostileCase> cases = AllHostileCases(dir);
  const FileStates before = FileStates::Of(dir.path());
  const long handles = OpenHandleCount();

  // No SCOPED_TRACE here: on Windows its first use opens a handle of the
  // test framework's own, which would count against the scan.
  for (const HostileCase& c : cases) {
    // A clean file after each case shows the scan went on past it.
    const Scanned s = ScanList({c.path, clean}, base);
    EXPECT_EQ(s.events, Concat(c.expected, Renumbered(InfectedLines(clean), FindingCount(c.expected))))
        << c.name;
    EXPECT_EQ(s.outcome.end, Kind::Completed) << c.name;
    EXPECT_EQ(s.outcome.findings, FindingCount(c.expected) + 4) << c.name;
  }

  EXPECT_EQ(OpenHandleCount(), handles);
  const FileStates after = FileStates::Of(dir.path());
  EXPECT_GE(after.size(), 8u);  // at least the base and the infected files every platform has
  EXPECT_TRUE(after == before) << "before:\n" << before.Describe() << "after:\n" << after.Describe();
}

// Forwards to the operating system, and cuts one file short on disk right
// after it has been opened, its size already taken, as another program might.
class TruncatingFileSystem final : public FileSystem {
 public:
  TruncatingFileSystem(Path victim, std::uint64_t keep) : victim_(std::move(victim)), keep_(keep) {}

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override {
    auto file = os_.OpenForReading(path, sharing);
    if (file && path == victim_) SetFileSize(path, keep_);
    return file;
  }
  std::int64_t Now() override { return os_.Now(); }
  std::int64_t TimestampResolution() override { return os_.TimestampResolution(); }

 private:
  FileSystem& os_ = OsFileSystem();
  Path victim_;
  std::uint64_t keep_;
};

// A file that another program cuts short after its size was taken: the
// probes it still holds whole are compared, and their findings stand; at
// the first probe it no longer holds the file's turn ends unchecked, since
// its size said that probe was there to compare.
TEST(HostileInputTest, FileCutShortAfterItsSizeWasTakenIsUncheckedFromTheProbeItLost) {
  struct Case {
    std::uint64_t keep;
    int comparedProbes;  // the probes that still lie wholly inside the file
  };
  for (const Case& c : {Case{10100, 4}, Case{10019, 3}, Case{7020, 3}, Case{2019, 1}, Case{154, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.keep);
    ScratchDir dir("truncated");
    const Path base = dir.WriteBase();
    const Path victim = dir.WriteInfected("victim.exe");
    TruncatingFileSystem truncating(victim, c.keep);

    const Scanned s = ScanList({victim}, base, 5, truncating);

    // The size said 10100 bytes: all four probes were there to compare.
    const Lines all = InfectedLines(victim);
    Lines expected(all.begin(), all.begin() + 2 * c.comparedProbes);
    if (c.comparedProbes < 4) {
      expected.push_back("probe " + victim.u8string());
      expected.push_back("unread " + victim.u8string() + " " + std::to_string(kFileChanged));
    } else {
      expected.push_back("done " + victim.u8string());
    }
    EXPECT_EQ(s.events, expected);
    EXPECT_EQ(s.outcome.end, Kind::Completed);
    EXPECT_EQ(s.outcome.findings, static_cast<std::uint64_t>(c.comparedProbes));
    EXPECT_EQ(s.outcome.checked, c.comparedProbes < 4 ? 0u : 1u);
  }
}

// What the base goes through between the first and the second file, and
// what the second file then yields.
struct BaseChange {
  const char* name;
  void (*change)(const Path& base);
  Kind outcome;
  int code;
  int probes;                  // announced for the second file
  std::vector<int> records;    // found at its first probe
  bool finished;
};

void PrintTo(const BaseChange& c, std::ostream* os) { *os << c.name; }

class BaseChangeTest : public ::testing::TestWithParam<BaseChange> {};

TEST_P(BaseChangeTest, TheSecondFileSeesTheBaseAsItIsThen) {
  const BaseChange& c = GetParam();
  ScratchDir dir(c.name);
  const Path base = dir.WriteBase();
  const Path a = dir.WriteInfected("a.exe");
  const Path b = dir.WriteInfected("b.exe");
  Recorder recorder;
  recorder.onFinished = [&](const Path& p) {
    if (p == a) c.change(base);
  };

  const ScanAccount outcome = ScanFiles(FixedFileList({a, b}), BaseMeasure::OfRecords(5), base, recorder, OsFileSystem());

  Lines expected = InfectedLines(a);
  std::uint64_t ordinal = 4;
  for (int p = 0; p < c.probes; ++p) {
    expected.push_back("probe " + b.u8string());
    if (p > 0) continue;
    for (int r : c.records) {
      expected.push_back("find " + b.u8string() + " " + std::to_string(r) + " " +
                         std::string(DetectionName(r)) + " #" + std::to_string(++ordinal));
    }
  }
  if (c.finished) expected.push_back("done " + b.u8string());
  EXPECT_EQ(recorder.events, expected);
  EXPECT_EQ(outcome.end, c.outcome);
  EXPECT_EQ(outcome.error.code, c.code);
  EXPECT_EQ(outcome.findings, ordinal);
}

void RewriteWithRecordsThatMatchNothing(const Path& p) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(100, '\x7F');
}

INSTANTIATE_TEST_SUITE_P(
    MidScan, BaseChangeTest,
    ::testing::Values(
        BaseChange{"removed", [](const Path& p) { fs::remove(p); }, Kind::BaseMissing, kFileNotFound, 0, {}, false},
        // Two whole records and part of a third are left: the first probe is
        // compared with the two, then the third cannot be read.
        BaseChange{"shrunk", [](const Path& p) { SetFileSize(p, 45); }, Kind::BaseFailed,
                   kReadBeyondEndOfFile, 1, {1}, false},
        BaseChange{"emptied", [](const Path& p) { SetFileSize(p, 0); }, Kind::BaseFailed,
                   kReadBeyondEndOfFile, 1, {}, false},
        BaseChange{"rewritten", RewriteWithRecordsThatMatchNothing, Kind::Completed, 0, 4, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileInputTest, ReadOnlyBaseInReadOnlyFolderIsUsed) {
  ScratchDir dir("read-only");
  const Path base = dir.WriteBase("ro/base.vidb");
  const Path a = dir.WriteInfected("a.exe");
  fs::permissions(base, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(base.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  const FileStates before = FileStates::Of(dir.path());

  const Scanned s = ScanList({a}, base);

  EXPECT_EQ(s.events, InfectedLines(a));
  EXPECT_EQ(s.outcome.end, Kind::Completed);
  EXPECT_TRUE(FileStates::Of(dir.path()) == before);
}

}  // namespace
}  // namespace scan::reliability
