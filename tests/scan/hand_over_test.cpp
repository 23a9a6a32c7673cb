// The hand-over on threads, over the in-memory file system behind a seam
// that holds the calls a test names until it lets them go: the scan reports
// what it reports making its calls itself, makes none on its own thread,
// fetches in list order; a stop while a call does not return ends the scan
// at once and leaves that call's thread to finish; what the file layer
// throws reaches the scan's caller; threads are added while the scan waits
// for files. Every wait here is for an event; none is for a time.

#include "scan/hand_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "held_file_system.h"
#include "scan_fixtures.h"

namespace scan::testing {
namespace {

using Kind = ScanEnd;
using Step = HeldFileSystem::Step;

const Path kBase = "base.vidb";

struct Report {
  std::vector<std::string> events;
  ScanAccount account;
  std::vector<int> unchecked;  // the codes, in order
};

Report ReportOf(const Recorder& recorder, ScanAccount account) {
  Report report{recorder.events, std::move(account), {}};
  for (const UncheckedItem& item : report.account.unchecked) report.unchecked.push_back(item.why.code);
  return report;
}

// A list that offers no entry before its turn.
class OnlyAtTurnList final : public FileList {
 public:
  explicit OnlyAtTurnList(const FileList& list) : list_(list) {}
  std::size_t Count() const override { return list_.Count(); }
  std::optional<Path> At(std::size_t position) const override { return list_.At(position); }

 private:
  const FileList& list_;
};

struct World {
  const char* name;
  // Done at the end of the turn of the file named, to the world.
  std::function<void(MemoryFileSystem&, EditableList&, const Path&)> atFinish;
  bool offersAhead = true;
};

void PrintTo(const World& w, std::ostream* os) { *os << w.name; }

// Scans the mixed entries as `plan` says, with the world changed as
// `world` says; `calls` gets the calls the scan made into the file system.
Report Play(const World& world, const ReadAheadPlan& plan, std::vector<HeldFileSystem::Call>* calls = nullptr) {
  MemoryFileSystem memory;
  EditableList list(WriteMixedEntries(memory, kBase));
  for (int i = 0; i < 10; ++i) {
    memory.Write("other" + std::to_string(i), FileOf(10100, {{2000, Sig(i % 6 + 1)}}));
  }
  const BaseMeasure measure = MeasureBase(memory, kBase);
  HeldFileSystem fs(memory, plan);
  Recorder recorder;
  recorder.onFinished = [&](const Path& p) { world.atFinish(memory, list, p); };
  const OnlyAtTurnList notOffering(list);
  const FileList& files = world.offersAhead ? static_cast<const FileList&>(list) : notOffering;
  Report report = ReportOf(recorder, ScanFiles(files, measure, kBase, recorder, fs));
  // A scan that ended early may have let go of threads still fetching ahead
  // of it.
  WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(memory.OpenCount(), 0);
  if (calls) *calls = fs.Calls();
  return report;
}

class HandOverReportTest : public ::testing::TestWithParam<World> {};

TEST_P(HandOverReportTest, IsTheReportOfTheScanThatMakesItsOwnCalls) {
  const World& world = GetParam();
  const Report own = Play(world, ReadAheadPlan{});
  ASSERT_FALSE(own.events.empty());
  for (const ReadAheadPlan& plan :
       {HandingOver(0, 3), HandingOver(1, 1), HandingOver(1, 8), HandingOver(2, 4), HandingOver(8, 64)}) {
    SCOPED_TRACE(std::to_string(plan.threads) + " threads, " + std::to_string(plan.filesAhead) + " ahead");
    std::vector<HeldFileSystem::Call> calls;
    const Report handed = Play(world, plan, &calls);
    EXPECT_EQ(handed.events, own.events);
    EXPECT_EQ(handed.account.end, own.account.end);
    EXPECT_EQ(handed.account.error.code, own.account.error.code);
    EXPECT_EQ(handed.account.checked, own.account.checked);
    EXPECT_EQ(handed.account.findings, own.account.findings);
    EXPECT_EQ(handed.unchecked, own.unchecked);
    // With threads, the scan's own thread made no call into the file
    // system.
    if (plan.threads == 0) continue;
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) EXPECT_FALSE(call.onMakersThread) << call.path.u8string();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, HandOverReportTest,
    ::testing::Values(
        World{"completed", [](MemoryFileSystem&, EditableList&, const Path&) {}},
        World{"not offered ahead", [](MemoryFileSystem&, EditableList&, const Path&) {}, false},
        // Noticed at the next file's turn, however far ahead the files are.
        World{"base removed",
              [](MemoryFileSystem& fs, EditableList&, const Path& p) {
                if (p == "cut10019") fs.Remove(kBase);
              }},
        World{"base shrunk",
              [](MemoryFileSystem& fs, EditableList&, const Path& p) {
                if (p == "whole10020") fs.Write(kBase, BaseOf({Sig(1)}, 7));
              }},
        World{"base grown",
              [](MemoryFileSystem& fs, EditableList&, const Path& p) {
                if (p == "infected") fs.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5), Sig(6)}));
              }},
        // Entries fetched ahead under their old paths are fetched again as
        // the list holds them at their turns.
        World{"list replaced",
              [](MemoryFileSystem&, EditableList& list, const Path& p) {
                if (p != "clean") return;
                for (std::size_t i = 12; i < list.paths.size(); i += 2) {
                  list.paths[i] = "other" + std::to_string(i % 10);
                }
              }}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

class HandOverTest : public ::testing::Test {
 protected:
  std::vector<Path> WriteFiles(int n) { return WriteNumberedFiles(memory_, kBase, n); }

  MemoryFileSystem memory_;
};

TEST_F(HandOverTest, OneThreadFetchesInListOrderNoFurtherAheadThanItsReach) {
  const std::vector<Path> paths = WriteFiles(40);
  constexpr std::size_t kAhead = 6;
  HeldFileSystem fs(memory_, HandingOver(1, kAhead));
  Recorder recorder;
  std::size_t furthest = 0;  // at each turn, the furthest file opened so far
  recorder.onEntry = [&](std::size_t position) {
    for (const auto& call : fs.Calls()) {
      if (call.step != Step::Open || call.path == kBase) continue;
      const auto at = std::size_t(std::find(paths.begin(), paths.end(), call.path) - paths.begin());
      furthest = std::max(furthest, at);
    }
    EXPECT_LE(furthest, position + kAhead) << position;
    return true;
  };

  const ScanAccount account = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(5), kBase, recorder, fs);

  EXPECT_EQ(account.end, Kind::Completed);
  EXPECT_EQ(account.checked, paths.size());
  std::vector<Path> opened;
  for (const auto& call : fs.Calls()) {
    if (call.step == Step::Open && call.path != kBase) opened.push_back(call.path);
  }
  EXPECT_EQ(opened, paths);  // each once, in list order
  EXPECT_GT(furthest, 0u);
}

// How a scan is stopped while the file layer does not answer.
struct Stuck {
  const char* name;
  const char* path;  // whose call is held; "base.vidb" from the third turn on
  Step step;
  std::vector<std::string> lastEvents;  // what the scan reported last
  std::vector<int> unchecked;
};

void PrintTo(const Stuck& s, std::ostream* os) { *os << s.name; }

class HandOverStopTest : public ::testing::TestWithParam<Stuck> {};

TEST_P(HandOverStopTest, EndsAtOnceAndLeavesTheCallToFinishAlone) {
  const Stuck& stuck = GetParam();
  MemoryFileSystem memory;
  memory.Write(kBase, BaseOf({Sig(1), Sig(2)}));
  std::vector<Path> paths;
  for (int i = 0; i < 8; ++i) {
    paths.push_back("f" + std::to_string(i));
    memory.Write(paths.back(), FileOf(10100, {{135, Sig(1)}}));
  }
  HeldFileSystem fs(memory, HandingOver(4, 8));
  const bool stuckBase = std::string(stuck.path) == kBase;
  if (!stuckBase) fs.Hold(stuck.path, stuck.step);
  Recorder recorder;
  std::size_t turn = 0;
  recorder.onEntry = [&](std::size_t position) {
    turn = position;
    if (position == 2 && stuckBase) fs.Hold(kBase, Step::Open);
    return true;
  };
  // The user presses Esc once the scan waits for the call that does not
  // return: Await gives up. (A wait for anything else, which a busy
  // machine may make long enough to be awaited, is waited out.)
  int awaits = 0;
  recorder.onAwait = [&](Awaited& answer, const Path* file) {
    const bool theStuckOne = stuckBase ? !file && turn == 2 : file && *file == stuck.path;
    if (!theStuckOne) return AwaitToTheEnd(answer);
    ++awaits;
    fs.WaitUntilHeld(1);
    return false;
  };

  const ScanAccount account = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(2), kBase, recorder, fs);

  // The scan returned while the call was still held: it did not wait for
  // it, and its thread was let go.
  EXPECT_EQ(fs.HeldNow(), 1);
  EXPECT_GE(ThreadsLetGo(), 1u);
  EXPECT_EQ(awaits, 1);
  EXPECT_EQ(account.end, Kind::Stopped);
  EXPECT_EQ(account.checked, 2u);
  EXPECT_EQ(account.findings, 2u);
  std::vector<int> unchecked;
  for (const UncheckedItem& item : account.unchecked) unchecked.push_back(item.why.code);
  EXPECT_EQ(unchecked, stuck.unchecked);
  EXPECT_EQ(account.NotReached(), paths.size() - 2 - stuck.unchecked.size());
  ASSERT_GE(recorder.events.size(), stuck.lastEvents.size());
  EXPECT_EQ(std::vector<std::string>(recorder.events.end() - std::ptrdiff_t(stuck.lastEvents.size()),
                                     recorder.events.end()),
            stuck.lastEvents);

  // Once the call returns, its thread closes the file and ends.
  fs.ReleaseAll();
  WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(ThreadsLetGo(), 0u);
  EXPECT_EQ(memory.OpenCount(), 0);
  EXPECT_EQ(fs.UnderWay(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HandOverStopTest,
    ::testing::Values(
        Stuck{"read", "f2", Step::Read, {"done f1", "unread f2 152"}, {kNoAnswer}},
        Stuck{"open", "f2", Step::Open, {"done f1", "skip f2 152"}, {kNoAnswer}},
        // The base did not answer at the third turn: its file is not
        // reached, whatever was fetched of it.
        Stuck{"base", "base.vidb", Step::Open, {"probe f1", "done f1"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandOverTest, WhatTheFileLayerThrowsReachesTheScansCallerAtThatTurn) {
  const std::vector<Path> paths = WriteFiles(20);
  for (const Path& throwsAt : {paths[5], kBase}) {
    SCOPED_TRACE(throwsAt.u8string());
    HeldFileSystem fs(memory_, HandingOver(3, 8));
    fs.ThrowAtOpen(throwsAt);
    Recorder recorder;
    EXPECT_THROW(ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(5), kBase, recorder, fs), std::bad_alloc);
    // The turns before it were reported; none after it began.
    const auto done = [](const std::string& e) { return e.rfind("done ", 0) == 0; };
    const auto finished = std::size_t(std::count_if(recorder.events.begin(), recorder.events.end(), done));
    EXPECT_EQ(finished, throwsAt == kBase ? 0u : 5u);
    WaitUntilThreadsLetGoHaveEnded();
    EXPECT_EQ(memory_.OpenCount(), 0);
  }
}

TEST_F(HandOverTest, ThreadsAreAddedWhileEveryOneIsBusyAndTheTurnsFileHasNotCome) {
  const std::vector<Path> paths = WriteFiles(12);
  HeldFileSystem fs(memory_, HandingOver(4, 8));
  // The two first threads are held at files 1 and 2; the scan's turn of
  // file 1 finds both busy, and two more start, which are held at 3 and 4.
  for (const int i : {1, 2, 3, 4}) fs.Hold(paths[std::size_t(i)], Step::Read);
  Recorder recorder;
  recorder.onEntry = [&](std::size_t position) {
    if (position == 1) fs.WaitUntilHeld(2);
    return true;
  };
  recorder.onAwait = [&](Awaited& answer, const Path* file) {
    if (file && *file == paths[1]) {
      fs.WaitUntilHeld(4);
      fs.ReleaseAll();
    }
    return AwaitToTheEnd(answer);
  };

  const ScanAccount account = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(5), kBase, recorder, fs);

  EXPECT_EQ(account.end, Kind::Completed);
  EXPECT_EQ(account.checked, paths.size());
}

}  // namespace
}  // namespace scan::testing
