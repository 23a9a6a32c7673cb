// Work made aside for a caller that waits through its Await: the walk and
// the base's measure give what the plain calls give, the observer hears
// everything on the caller's thread in the same order, and the file system
// hears nothing from it; a walk or a measure whose call does not return is
// given up at once, and its thread ends when the call does. Waits are for
// events, never for times.

#include "scan/aside.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_file_system.h"
#include "scan_fixtures.h"
#include "thread_id.h"

namespace scan::testing {
namespace {

using Step = HeldFileSystem::Step;

// Writes down what the walk tells, and on which thread.
class WalkLog final : public WalkObserver {
 public:
  std::vector<std::string> told;
  bool offThread = false;  // something was told on another thread than the maker's
  std::size_t stopBefore = SIZE_MAX;  // the named path, from 0, before which to stop

  bool NamedEntry(const Path::string_type& named) override {
    Told("named " + Path(named).u8string());
    return named_++ < stopBefore;
  }
  bool FolderEntered(const Path& folder) override {
    Told("entered " + folder.u8string());
    return true;
  }
  void FolderUnreadable(const Path& folder, IoError why) override {
    Told("unreadable " + folder.u8string() + " " + std::to_string(why.code));
  }
  void SubfoldersNotEntered(const Path& folder) override { Told("not entered " + folder.u8string()); }

 private:
  void Told(std::string what) {
    told.push_back(std::move(what));
    offThread = offThread || ThisThreadId() != maker_;
  }
  const std::uint64_t maker_ = ThisThreadId();
  std::size_t named_ = 0;
};

class AsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"t/a.exe", "t/b.dll", "t/x/c.sys", "t/x/y/d.com", "t/z/e.exe", "u/f.exe", "g.exe"}) {
      memory_.Write(file, FileOf(200));
    }
    memory_.AddFolder("t/empty");
    memory_.FailListing("t/z", IoError{kAccessDenied});
    memory_.Write("base.vidb", BaseOf({Sig(1), Sig(2)}));
  }

  const std::vector<Path::string_type> named_ = {Path("t").native(), Path("g.exe").native(),
                                                  Path("missing").native(), Path("u").native()};
  MemoryFileSystem memory_;
};

TEST_F(AsideTest, AWalkAsideTellsAndFindsWhatThePlainWalkDoes) {
  for (const Depth depth : {Depth::NamedOnly, Depth::OwnFiles, Depth::WholeTree}) {
    for (const std::size_t stopBefore : {std::size_t(1), std::size_t(3), SIZE_MAX}) {
      SCOPED_TRACE(std::to_string(int(depth)) + ", stop before " + std::to_string(stopBefore));
      WalkLog plainLog;
      plainLog.stopBefore = stopBefore;
      const WalkResult plain = ExpandNamedPaths(memory_, named_, depth, plainLog);

      HeldFileSystem fs(memory_, HandingOver(2, 8));
      WalkLog asideLog;
      asideLog.stopBefore = stopBefore;
      const WalkResult aside = ExpandNamedPathsAside(fs, named_, depth, asideLog, AwaitToTheEnd);

      EXPECT_EQ(asideLog.told, plainLog.told);
      EXPECT_FALSE(asideLog.offThread);
      EXPECT_EQ(aside.files, plain.files);
      EXPECT_EQ(aside.stopped, plain.stopped);
      EXPECT_EQ(aside.unreadable.size(), plain.unreadable.size());
      EXPECT_EQ(aside.foldersNotListed, plain.foldersNotListed);
      EXPECT_EQ(aside.namedNotLooked, plain.namedNotLooked);
      const std::vector<HeldFileSystem::Call> calls = fs.Calls();
      ASSERT_FALSE(calls.empty());
      for (const auto& call : calls) EXPECT_FALSE(call.onMakersThread) << call.path.u8string();
    }
  }
}

TEST_F(AsideTest, AFileSystemWhoseCallsAlwaysReturnIsAskedOnTheCallersThread) {
  HeldFileSystem fs(memory_, ReadAheadPlan{});
  WalkLog log;
  const Await never = [](Awaited&) -> bool { throw std::logic_error("nothing is waited for"); };
  const WalkResult walked = ExpandNamedPathsAside(fs, named_, Depth::WholeTree, log, never);
  WalkLog plainLog;
  EXPECT_EQ(walked.files, ExpandNamedPaths(memory_, named_, Depth::WholeTree, plainLog).files);
  EXPECT_EQ(log.told, plainLog.told);
  EXPECT_EQ(MeasureBaseAside(fs, "base.vidb", never).Records(), 2u);
  for (const auto& call : fs.Calls()) EXPECT_TRUE(call.onMakersThread) << call.path.u8string();
}

TEST_F(AsideTest, AWalkWhoseListingDoesNotReturnIsGivenUpAndEndsWhenTheListingDoes) {
  HeldFileSystem fs(memory_, HandingOver(2, 8));
  fs.Hold(Path("t") / "x", Step::List);
  WalkLog log;
  const std::string entered = "entered " + (Path("t") / "x").u8string();
  int awaits = 0;
  // The user presses Esc while the listing does not return. The walk asks
  // nothing while it is awaited: after the folder was entered, what is
  // awaited is its listing. (A wait for anything else, which a busy
  // machine may make long enough to be awaited, is waited out.)
  const Await escape = [&](Awaited& answer) {
    if (log.told.empty() || log.told.back() != entered) return AwaitToTheEnd(answer);
    ++awaits;
    fs.WaitUntilHeld(1);
    return false;
  };

  const WalkResult walked = ExpandNamedPathsAside(fs, named_, Depth::WholeTree, log, escape);

  EXPECT_EQ(fs.HeldNow(), 1);  // returned without waiting for it
  EXPECT_EQ(awaits, 1);
  EXPECT_TRUE(walked.stopped);
  EXPECT_TRUE(walked.files.empty());
  ASSERT_FALSE(log.told.empty());
  EXPECT_EQ(log.told.back(), entered);
  fs.ReleaseAll();
  WaitUntilThreadsLetGoHaveEnded();
  // Once the listing returned, the walk asked nothing more: no one answers.
  EXPECT_EQ(log.told.back(), entered);
  EXPECT_EQ(fs.UnderWay(), 0);
}

TEST_F(AsideTest, ABaseThatDoesNotAnswerStopsTheScanBeforeItsFirstEntry) {
  HeldFileSystem fs(memory_, HandingOver(2, 8));
  EXPECT_EQ(MeasureBaseAside(fs, "base.vidb", AwaitToTheEnd).Records(), 2u);
  fs.Hold("base.vidb", Step::Open);
  const Await escape = [&](Awaited&) {
    fs.WaitUntilHeld(1);
    return false;
  };

  const BaseMeasure measure = MeasureBaseAside(fs, "base.vidb", escape);

  EXPECT_EQ(fs.HeldNow(), 1);
  ASSERT_TRUE(measure.unopened);
  EXPECT_EQ(measure.unopened->code, kNoAnswer);
  EXPECT_EQ(measure.Unusable(), ScanEnd::Stopped);
  fs.ReleaseAll();
  WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(memory_.OpenCount(), 0);
}

}  // namespace
}  // namespace scan::testing
