// The read-ahead on the in-memory file system, fetching on the scan's own
// thread so that every step is in a fixed order: what it fetches and when,
// and that the scan reports the same with it as without it.

#include "scan/read_ahead.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "read_ahead_spy.h"
#include "scan_fixtures.h"

namespace scan::testing {
namespace {

using Kind = ScanEnd;
using Lines = std::vector<std::string>;

const Path kBase = "base.vidb";

// The span ends with the last probe that begins inside the file: the pages
// after it (a file of 5000 bytes: bytes 4096 to 4999) are read by no turn,
// and asking for them would find them missing from a warm cache.
TEST(ProbeSpanTest, CoversThePagesTheProbesReadCutAtTheEndOfTheFile) {
  struct Case {
    std::uint64_t size;
    std::uint64_t length;  // from offset 0, the start of the first probe's page
  };
  for (const Case c : {Case{0, 0}, Case{90, 0}, Case{91, 0}, Case{135, 0}, Case{136, 136},
                       Case{154, 154}, Case{155, 155}, Case{2019, 2019}, Case{2021, 2020},
                       Case{5000, 2020}, Case{7000, 2020}, Case{7001, 7001}, Case{7020, 7020},
                       Case{10000, 7020}, Case{10019, 10019}, Case{10020, 10020},
                       Case{10021, 10020}, Case{5ull << 30, 10020}}) {
    SCOPED_TRACE(c.size);
    const ByteSpan span = ProbeSpan(c.size);
    EXPECT_EQ(span.length, c.length);
    EXPECT_EQ(span.offset, 0u);
  }
}

// A list without read-ahead: it offers no entry before its turn.
class OnlyAtTurnList final : public FileList {
 public:
  explicit OnlyAtTurnList(std::vector<Path> paths) : list_(std::move(paths)) {}
  std::size_t Count() const override { return list_.Count(); }
  std::optional<Path> At(std::size_t position) const override { return list_.At(position); }

 private:
  FixedFileList list_;
};

class ReadAheadTest : public ::testing::Test {
 protected:
  std::vector<Path> WriteFiles(int n) { return WriteNumberedFiles(fs_, kBase, n); }

  MemoryFileSystem fs_;
};

TEST_F(ReadAheadTest, EveryEntryIsFetchedOnceBeforeItsTurnAndNoneBeyondReach) {
  const std::vector<Path> paths = WriteFiles(20);
  const std::size_t kAhead = 4;
  std::vector<std::vector<int>> seen;  // at each turn, every file's reads
  Recorder recorder;
  std::size_t turn = 0;
  recorder.onProbe = [&](const Path& p) {
    if (turn == paths.size() || p != paths[turn]) return true;
    std::vector<int> reads;
    for (const Path& f : paths) reads.push_back(fs_.ReadCount(f));
    seen.push_back(reads);
    ++turn;
    return true;
  };
  ReadAheadSpy spy(fs_, OnScanThread(kAhead));

  const ScanAccount outcome = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(5), kBase, recorder, spy);

  EXPECT_EQ(outcome.end, Kind::Completed);
  ASSERT_EQ(seen.size(), paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE(k);
    // The first entry's turn comes before anything could be fetched.
    EXPECT_EQ(seen[k][k], k == 0 ? 0 : 1);
    for (std::size_t j = k + kAhead + 1; j < paths.size(); ++j) EXPECT_EQ(seen[k][j], 0) << j;
  }
  // One fetch and the one read of the probes each; the first file only its
  // probes.
  for (std::size_t k = 0; k < paths.size(); ++k) EXPECT_EQ(fs_.ReadCount(paths[k]), k == 0 ? 1 : 2);
  EXPECT_EQ(fs_.OpenCount(), 0);
}

// What a scan reports, with the same world made afresh for each run.
struct Report {
  Lines events;
  ScanAccount outcome;
  int leftOpen = 0;
};

struct World {
  const char* name;
  std::function<std::vector<Path>(MemoryFileSystem&)> make;
  // Runs at each file's end, with the file system, to change the world
  // mid-scan.
  std::function<void(MemoryFileSystem&, const Path&)> atFinish = [](MemoryFileSystem&, const Path&) {};
};

void PrintTo(const World& w, std::ostream* os) { *os << w.name; }

Report Play(const World& world, const ReadAheadPlan& plan) {
  MemoryFileSystem fs;
  const std::vector<Path> paths = world.make(fs);
  ReadAheadSpy spy(fs, plan);
  Recorder recorder;
  recorder.onFinished = [&](const Path& p) { world.atFinish(fs, p); };
  Report report;
  report.outcome = ScanFiles(FixedFileList(paths), MeasureBase(fs, kBase), kBase, recorder, spy);
  report.events = recorder.events;
  report.leftOpen = fs.OpenCount();
  return report;
}

std::vector<Path> MixedEntries(MemoryFileSystem& fs) { return WriteMixedEntries(fs, kBase); }

class SameReportTest : public ::testing::TestWithParam<World> {};

TEST_P(SameReportTest, WithReadAheadAsWithout) {
  const World& world = GetParam();
  const Report without = Play(world, ReadAheadPlan{});
  ASSERT_FALSE(without.events.empty());
  for (const std::size_t ahead : {1, 2, 3, 64}) {
    SCOPED_TRACE(ahead);
    const Report with = Play(world, OnScanThread(ahead));
    EXPECT_EQ(with.events, without.events);
    EXPECT_EQ(with.outcome.end, without.outcome.end);
    EXPECT_EQ(with.outcome.findings, without.outcome.findings);
    EXPECT_EQ(with.outcome.error.code, without.outcome.error.code);
    EXPECT_EQ(with.leftOpen, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, SameReportTest,
    ::testing::Values(
        World{"completed", MixedEntries},
        World{"base removed", MixedEntries,
              [](MemoryFileSystem& fs, const Path& p) {
                if (p == "cut10019") fs.Remove(kBase);
              }},
        World{"base shrunk", MixedEntries,
              [](MemoryFileSystem& fs, const Path& p) {
                if (p == "whole10020") fs.Write(kBase, BaseOf({Sig(1)}, 7));
              }},
        World{"files changed", MixedEntries,
              [](MemoryFileSystem& fs, const Path& p) {
                if (p != "clean") return;
                fs.Remove("infected");
                fs.Write("clean", FileOf(200, {{135, Sig(3)}}));
                fs.FailReads("cut10019", IoError{kIoDeviceError});
              }}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(ReadAheadListTest, ListReplacedMidScanIsFollowedAndReportsAsWithout) {
  struct Run {
    Lines events;
    int fetches;
    std::map<std::string, int> reads;  // of each file, after the scan
  };
  auto scan = [](const ReadAheadPlan& plan) {
    MemoryFileSystem fs;
    fs.Write(kBase, BaseOf({Sig(1), Sig(2)}));
    std::vector<Path> before, after;
    for (int i = 0; i < 10; ++i) {
      before.push_back("a" + std::to_string(i));
      after.push_back("b" + std::to_string(i));
      fs.Write(before.back(), FileOf(10100, {{135, Sig(1)}}));
      fs.Write(after.back(), FileOf(10100, {{7000, Sig(2)}}));
    }
    EditableList list(before);
    Recorder recorder;
    recorder.onProbe = [&](const Path& p) {
      if (p == "a2") list.paths = after;
      return true;
    };
    ReadAheadSpy spy(fs, plan);
    EXPECT_EQ(ScanFiles(list, BaseMeasure::OfRecords(2), kBase, recorder, spy).end, Kind::Completed);
    Run run{recorder.events, list.fetches, {}};
    for (const auto& p : before) run.reads[p.u8string()] = fs.ReadCount(p);
    for (const auto& p : after) run.reads[p.u8string()] = fs.ReadCount(p);
    return run;
  };

  const Run without = scan(ReadAheadPlan{});
  const Run with = scan(OnScanThread(3));

  EXPECT_EQ(with.events, without.events);
  // Each entry is fetched from the list once, at its turn, either way.
  EXPECT_EQ(with.fetches, 10);
  EXPECT_EQ(without.fetches, 10);
  // Entries that left the list before they came within reach were never
  // read; the new entries that came within reach were fetched once before
  // their turn, besides the one read of their probes.
  for (const char* gone : {"a6", "a7", "a8", "a9"}) EXPECT_EQ(with.reads.at(gone), 0) << gone;
  for (const char* late : {"b8", "b9"}) {
    EXPECT_EQ(without.reads.at(late), 1) << late;
    EXPECT_EQ(with.reads.at(late), 2) << late;
  }
}

TEST_F(ReadAheadTest, NothingIsAskedPastTheCountTakenAtTheStart) {
  const std::vector<Path> paths = WriteFiles(30);
  EditableList list({paths.begin(), paths.begin() + 5});
  Recorder recorder;
  recorder.onProbe = [&](const Path&) {
    list.paths = paths;  // the list grows while the scan runs
    return true;
  };
  ReadAheadSpy spy(fs_, OnScanThread(8));

  ScanFiles(list, BaseMeasure::OfRecords(5), kBase, recorder, spy);

  EXPECT_EQ(list.furthestAhead, 5u);
  for (std::size_t k = 5; k < paths.size(); ++k) EXPECT_EQ(fs_.ReadCount(paths[k]), 0) << k;
}

TEST(ReadAheadListTest, ShortListsAndListsThatOfferNothingAheadAreNotReadAhead) {
  struct Case {
    const char* name;
    std::size_t entries;
    std::size_t minimumEntries;
    bool offers;
    bool fetched;  // the second entry, before its turn
  };
  for (const Case c : {Case{"below the minimum", 5, 6, true, false}, Case{"at the minimum", 6, 6, true, true},
                       Case{"two entries", 2, 0, true, true}, Case{"offers nothing", 6, 0, false, false}}) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.Write(kBase, BaseOf({Sig(1)}));
    std::vector<Path> paths;
    for (std::size_t i = 0; i < c.entries; ++i) {
      paths.push_back("f" + std::to_string(i));
      fs.Write(paths.back(), FileOf(10100));
    }
    const FixedFileList offering(paths);
    const OnlyAtTurnList notOffering(paths);
    const FileList& list = c.offers ? static_cast<const FileList&>(offering) : notOffering;
    int readsAtTurn = -1;
    Recorder recorder;
    recorder.onProbe = [&](const Path& p) {
      if (p == paths[1] && readsAtTurn < 0) readsAtTurn = fs.ReadCount(p);
      return true;
    };
    ReadAheadSpy spy(fs, {ReadAheadPlan::Mode::OnScanThread, 0, 4, c.minimumEntries});

    ScanFiles(list, BaseMeasure::OfRecords(1), kBase, recorder, spy);

    EXPECT_EQ(readsAtTurn, c.fetched ? 1 : 0);
    EXPECT_EQ(spy.Prefetches(), c.fetched ? static_cast<int>(c.entries) - 1 : 0);
  }
}

}  // namespace
}  // namespace scan::testing
