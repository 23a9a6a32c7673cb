// The read-ahead's threads on the real file system: however the scan ends,
// they are gone and every file they opened is closed when ScanFiles returns
// or throws; they hold no more files at once than there are threads; they
// only read, with every sharing granted; and the scan reports what it
// reports without them.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "hostile_cases.h"
#include "open_handles.h"
#include "read_ahead_spy.h"
#include "scan/read_ahead.h"
#include "scratch.h"

namespace scan::reliability {
namespace {

using Kind = ScanEnd;
using Lines = std::vector<std::string>;
using scan::testing::OnThreads;
using scan::testing::ReadAheadSpy;

constexpr int kFiles = 300;
constexpr int kHalfway = kFiles / 2;
constexpr unsigned kThreads = 3;

// How a scan is brought to its end, halfway through the list.
struct Ending {
  const char* name;
  Kind outcome;
  int code;
  void (*atHalfway)(const Path& base);  // done to the base
  bool cancel;                          // at the first probe after halfway
  bool fail;                            // the observer throws at halfway
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class ReadAheadEndingTest : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    base_ = files_.WriteBase();
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = std::to_string(i) + ".exe";
      paths_.push_back(i % 3 == 0 ? files_.WriteInfected(name) : files_.Write(name, Bytes(20000 + i, 0x3C)));
    }
  }

  // Scans the list with `fs`, ended as `e` says; the exception the observer
  // threw, if any, is caught here. `atProbe` runs at every probe.
  Scanned ScanEndedBy(const Ending& e, FileSystem& fs, const Path& base,
                      const std::function<void()>& atProbe = [] {}) {
    Recorder recorder;
    int finished = 0;
    bool pastHalfway = false;
    recorder.onFinished = [&](const Path&) {
      if (++finished != kHalfway) return;
      pastHalfway = true;
      if (e.atHalfway) e.atHalfway(base);
      if (e.fail) throw std::runtime_error("the observer failed");
    };
    recorder.onProbe = [&](const Path&) {
      atProbe();
      return !(e.cancel && pastHalfway);
    };
    Scanned scanned;
    try {
      scanned.outcome = ScanFiles(FixedFileList(paths_), BaseMeasure::OfRecords(5), base, recorder, fs);
    } catch (const std::runtime_error&) {
      scanned.outcome.end = Kind::Completed;
      scanned.outcome.error.code = -1;  // stands for the exception
    }
    scanned.events = recorder.events;
    return scanned;
  }

  ScratchDir files_{"read-ahead"};
  ScratchDir changing_{"read-ahead-base"};  // bases a scan removes or shrinks
  Path base_;
  std::vector<Path> paths_;
};

TEST_P(ReadAheadEndingTest, ThreadsEndAndFilesCloseWithTheScan) {
  const Ending& e = GetParam();
  const Path base = e.atHalfway ? changing_.WriteBase() : base_;
  const Scanned without = ScanEndedBy(e, OsFileSystem(), base);
  if (e.atHalfway) changing_.WriteBase();

  const FileStates before = FileStates::Of(files_.path());
  ReadAheadSpy spy(OsFileSystem(), OnThreads(kThreads, 16));
  const long handles = OpenHandleCount();
  const long threads = ThreadCount();
  ASSERT_GT(handles, 0);
  ASSERT_GT(threads, 0);

  // The scan waits at its probes until a thread has opened a file ahead of
  // it: on a busy machine the threads may otherwise wake only after the scan
  // has passed every entry handed to them, which they then leave to it. It
  // waits by yielding, not sleeping: the first sleep of a thread makes the
  // MinGW runtime open a handle of its own (and under Wine a thread with
  // it) that lives as long as the process, which the counts below would
  // take for the read-ahead's. The threads have entries in hand, so the
  // wait ends; a read-ahead that never opens would show as this test's
  // timeout.
  const auto threadsHadTheirTurn = [&spy] {
    while (spy.OpensOffThread() == 0) std::this_thread::yield();
  };
  const Scanned with = ScanEndedBy(e, spy, base, threadsHadTheirTurn);

  EXPECT_EQ(OpenHandleCount(), handles);
  EXPECT_EQ(WaitForThreadCount(threads), threads);
  EXPECT_EQ(spy.OpenOffThreadNow(), 0);
  // The threads did read ahead, no more files at once than there are
  // threads, and only ever asked to read while others may do anything.
  EXPECT_GT(spy.OpensOffThread(), 0);
  EXPECT_LE(spy.MostOpenOffThread(), static_cast<int>(kThreads));
  for (const ReadAheadSpy::Open& open : spy.Opens()) {
    if (open.offScanThread) {
      EXPECT_EQ(open.sharing, Sharing::ReadWriteDelete) << open.path.u8string();
    }
  }
  EXPECT_TRUE(FileStates::Of(files_.path()) == before);

  EXPECT_EQ(with.events, without.events);
  EXPECT_EQ(with.outcome.end, e.outcome);
  EXPECT_EQ(with.outcome.error.code, e.code);
  EXPECT_EQ(with.outcome.findings, without.outcome.findings);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReadAheadEndingTest,
    ::testing::Values(Ending{"completed", Kind::Completed, 0, nullptr, false, false},
                      Ending{"base_removed", Kind::BaseMissing, kFileNotFound, [](const Path& p) { fs::remove(p); }, false,
                             false},
                      Ending{"base_shrunk", Kind::BaseFailed, kReadBeyondEndOfFile,
                             [](const Path& p) { SetFileSize(p, 30); }, false, false},
                      Ending{"cancelled", Kind::Stopped, 0, nullptr, true, false},
                      Ending{"exception", Kind::Completed, -1, nullptr, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAheadFetchTest, FetchesWhatTheScanCanOpenAndChangesNothing) {
  ScratchDir dir("read-ahead-hostile");
  dir.WriteBase();
  const std::vector<HostileCase> cases = AllHostileCases(dir);
  const FileStates before = FileStates::Of(dir.path());
  const long handles = OpenHandleCount();

  for (const HostileCase& c : cases) {
    // The scan passes over what it cannot open; the read-ahead cannot open
    // it either, and does not wait for it (a FIFO without a writer, say).
    const bool skipped = c.expected.size() == 1 && c.expected[0].rfind("skip ", 0) == 0;
    const Fetched fetched = FetchProbeSpan(OsFileSystem(), c.path);
    EXPECT_EQ(fetched == Fetched::NothingAsked, skipped) << c.name;
  }

  EXPECT_EQ(OpenHandleCount(), handles);
  const FileStates after = FileStates::Of(dir.path());
  EXPECT_TRUE(after == before) << "before:\n" << before.Describe() << "after:\n" << after.Describe();
}

}  // namespace
}  // namespace scan::reliability
