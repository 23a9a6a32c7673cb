#include "scan/scan_files.h"

#include <gtest/gtest.h>

#include "scan_fixtures.h"

namespace scan::testing {
namespace {

using Kind = ScanEnd;
using Lines = std::vector<std::string>;

const Path kBase = "base.vidb";

class ScanFilesTest : public ::testing::Test {
 protected:
  // Scans `paths` against the base in fs_, with the record count taken from
  // the base as it is now unless given.
  ScanAccount Scan(const std::vector<Path>& paths, std::optional<std::uint64_t> count = std::nullopt) {
    const BaseMeasure base = count ? BaseMeasure::OfRecords(*count) : MeasureBase(fs_, kBase);
    return ScanFiles(FixedFileList(paths), base, kBase, recorder_, fs_);
  }

  MemoryFileSystem fs_;
  Recorder recorder_;
};

// What one file of a given size and content yields, against a base of five
// distinct records.
struct FileCase {
  const char* name;
  std::size_t size;
  std::vector<std::pair<std::size_t, Signature>> planted;
  Lines expected;  // between the file's four probes (if any) and its "done"
  int probes;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ProbeTest : public ScanFilesTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ProbeTest, ProbesAndFindings) {
  const FileCase& c = GetParam();
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5)}));
  fs_.Write("f", FileOf(c.size, c.planted));

  const ScanAccount outcome = Scan({"f"});

  Lines findings;
  for (const auto& e : recorder_.events) {
    if (e.rfind("find", 0) == 0) findings.push_back(e);
  }
  EXPECT_EQ(findings, c.expected);
  EXPECT_EQ(std::count(recorder_.events.begin(), recorder_.events.end(), "probe f"), c.probes);
  EXPECT_EQ(recorder_.events.back(), "done f");
  EXPECT_EQ(outcome.end, Kind::Completed);
  EXPECT_EQ(outcome.findings, c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProbeTest,
    ::testing::Values(
        FileCase{"Empty", 0, {}, {}, 0},
        FileCase{"At90NotProbed", 90, {{70, Sig(1)}}, {}, 0},
        FileCase{"At91AnnouncedNeverCompared", 91, {{135, Sig(1)}}, {}, 4},
        FileCase{"At154FirstProbeShort", 154, {{135, Sig(1)}}, {}, 4},
        FileCase{"At155FirstProbeFits", 155, {{135, Sig(1)}},
                 {"find f 1 Worm.Win32.DipNet.f #1"}, 4},
        FileCase{"At10019LastProbeShort", 10019, {{7000, Sig(4)}, {10000, Sig(5)}},
                 {"find f 4 Trojan.Pinch #1"}, 4},
        FileCase{"At10020AllFourCompared", 10020, {{7000, Sig(4)}, {10000, Sig(5)}},
                 {"find f 4 Trojan.Pinch #1", "find f 5 BackDoor.Haxdoor #2"}, 4},
        FileCase{"ShortProbeStopsLaterOnes", 2010, {{135, Sig(2)}},
                 {"find f 2 Trojan.Win32.PdPinch.f #1"}, 4},
        FileCase{"OrderedByOffsetNotRecord", 20000, {{2000, Sig(3)}, {7000, Sig(1)}},
                 {"find f 3 Trojan.DownLoader.1746 #1", "find f 1 Worm.Win32.DipNet.f #2"}, 4},
        FileCase{"SameRecordAtTwoOffsets", 20000, {{135, Sig(2)}, {10000, Sig(2)}},
                 {"find f 2 Trojan.Win32.PdPinch.f #1", "find f 2 Trojan.Win32.PdPinch.f #2"}, 4},
        FileCase{"OffByOneIsNoMatch", 20000, {{136, Sig(1)}, {1999, Sig(2)}}, {}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanFilesTest, FindingsCarryTheOffsetOfTheirProbe) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3)}));
  fs_.Write("f", FileOf(20000, {{135, Sig(2)}, {7000, Sig(3)}, {10000, Sig(2)}}));

  Scan({"f"});

  EXPECT_EQ(recorder_.findingOffsets, (std::vector<std::uint64_t>{135, 7000, 10000}));
}

TEST_F(ScanFilesTest, NotificationsOfOneFileComeInOrder) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2)}));
  fs_.Write("x.exe", FileOf(40000, {{2000, Sig(2)}}));
  fs_.Write("y.dll", FileOf(60));

  const ScanAccount outcome = Scan({"x.exe", "y.dll"});

  EXPECT_EQ(recorder_.events, (Lines{"probe x.exe", "probe x.exe", "find x.exe 2 Trojan.Win32.PdPinch.f #1",
                                     "probe x.exe", "probe x.exe", "done x.exe", "done y.dll"}));
  EXPECT_EQ(outcome.end, Kind::Completed);
  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(fs_.OpenCount(), 0);
}

TEST_F(ScanFilesTest, EqualRecordsEachGiveAFindingInRecordOrder) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(7), Sig(3), Sig(7), Sig(7)}));
  fs_.Write("f", FileOf(200, {{135, Sig(7)}}));

  Scan({"f"});

  EXPECT_EQ(recorder_.events[1], "find f 2 Trojan.Win32.PdPinch.f #1");
  EXPECT_EQ(recorder_.events[2], "find f 4 Trojan.Pinch #2");
  EXPECT_EQ(recorder_.events[3], "find f 5 BackDoor.Haxdoor #3");
}

TEST_F(ScanFilesTest, OnlyAnExactMatchOfAllTwentyBytesCounts) {
  Signature lastByteDiffers = Sig(1);
  lastByteDiffers[19] ^= 0x01;
  Signature firstByteDiffers = Sig(1);
  firstByteDiffers[0] ^= 0x80;
  fs_.Write(kBase, BaseOf({lastByteDiffers, firstByteDiffers, Sig(2), Sig(1)}));
  fs_.Write("f", FileOf(200, {{135, Sig(1)}}));

  const ScanAccount outcome = Scan({"f"});

  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events[1], "find f 4 Trojan.Pinch #1");
}

TEST_F(ScanFilesTest, RecordsFromTheSixthOnHaveNoName) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5), Sig(6)}));
  fs_.Write("f", FileOf(200, {{135, Sig(6)}}));

  Scan({"f"});

  EXPECT_EQ(recorder_.events[1], "find f 6  #1");
}

TEST_F(ScanFilesTest, OnlyTheMeasuredRecordsCount) {
  // The base grew after start-up: the records beyond the measured count are not used.
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3)}, 19));
  fs_.Write("f", FileOf(10020, {{135, Sig(1)}, {2000, Sig(3)}}));

  EXPECT_EQ(Scan({"f"}, 2).findings, 1u);
  EXPECT_EQ(recorder_.events[1], "find f 1 Worm.Win32.DipNet.f #1");
}

// With no record to compare with, no file can be checked: no entry has its
// turn, and the account says why the base measured at the start cannot be
// used: a base that is not there apart from one that cannot be opened, and
// both apart from one that holds no record.
TEST_F(ScanFilesTest, ABaseWithoutRecordsChecksNothing) {
  const struct {
    const char* name;
    std::optional<std::size_t> baseBytes;  // none: no base
    int openError;                         // the base's open fails so
    Kind end;
    int error;                             // the account's why
    std::uint64_t accountBytes;
  } cases[] = {
      {"empty", 0, 0, Kind::NoRecords, 0, 0},
      {"10 bytes", 10, 0, Kind::NoRecords, 0, 10},
      {"19 bytes", 19, 0, Kind::NoRecords, 0, 19},
      {"missing", std::nullopt, 0, Kind::BaseMissing, kFileNotFound, 0},
      {"held without sharing", 100, kSharingViolation, Kind::BaseUnreadable, kSharingViolation, 0},
      {"not readable for us", 100, kAccessDenied, Kind::BaseUnreadable, kAccessDenied, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs_ = MemoryFileSystem();
    recorder_.events.clear();
    if (c.baseBytes) fs_.Write(kBase, Bytes(*c.baseBytes, 0x5A));
    if (c.openError) fs_.FailOpen(kBase, {c.openError});
    fs_.Write("f", FileOf(200, {{135, Sig(1)}}));
    fs_.Write("small", FileOf(60));

    const ScanAccount account = Scan({"f", "small"});

    EXPECT_EQ(account.end, c.end);
    EXPECT_EQ(account.error.code, c.error);
    EXPECT_EQ(account.baseBytes, c.accountBytes);
    EXPECT_EQ(account.given, 2u);
    EXPECT_EQ(account.checked, 0u);
    EXPECT_EQ(account.NotReached(), 2u);
    EXPECT_TRUE(recorder_.events.empty());
    EXPECT_EQ(fs_.ReadCount(kBase), 0);
    EXPECT_EQ(fs_.ReadCount("f"), 0);
  }
}

// The account counts each entry once, by how its turn ended, and follows
// the scan turn by turn: the files given, checked, unchecked with their
// reasons, and the findings. The folders the list's walk could not read
// come first among the unchecked, and count as no file.
TEST_F(ScanFilesTest, TheAccountTellsEachEntryOnceAndTurnByTurn) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("hit", FileOf(200, {{135, Sig(1)}}));
  fs_.Write("small", FileOf(60));
  fs_.Write("locked", FileOf(200));
  fs_.FailOpen("locked", {kSharingViolation});
  fs_.Write("bad", FileOf(10020));
  fs_.FailReads("bad", {kIoDeviceError}, 2000);
  std::vector<std::string> turns;
  struct Turns final : Recorder {
    std::vector<std::string>* out;
    void TurnEnded(const ScanAccount& a) override {
      out->push_back(std::to_string(a.checked) + "/" + std::to_string(a.UncheckedFiles()) + "/" +
                     std::to_string(a.findings));
    }
  } recorder;
  recorder.out = &turns;

  const ScanAccount account =
      ScanFiles(FixedFileList({"hit", "missing", "small", "locked", "bad"}), BaseMeasure::OfRecords(1), kBase, recorder, fs_,
                {{"unlisted", {kAccessDenied}, UncheckedAt::Listing}});

  EXPECT_EQ(turns, (std::vector<std::string>{"1/0/1", "1/1/1", "2/1/1", "2/2/1", "2/3/1"}));
  EXPECT_EQ(account.end, Kind::Completed);
  EXPECT_EQ(account.records, 1u);
  EXPECT_EQ(account.given, 5u);
  EXPECT_EQ(account.checked, 2u);
  EXPECT_EQ(account.findings, 1u);
  EXPECT_EQ(account.UncheckedFiles(), 3u);
  EXPECT_EQ(account.NotReached(), 0u);
  ASSERT_EQ(account.unchecked.size(), 4u);
  const auto item = [&](std::size_t i) {
    const UncheckedItem& u = account.unchecked[i];
    return u.path.u8string() + " " + std::to_string(u.why.code) + " " + std::to_string(int(u.at));
  };
  EXPECT_EQ(item(0), "unlisted 5 " + std::to_string(int(UncheckedAt::Listing)));
  EXPECT_EQ(item(1), "missing 2 " + std::to_string(int(UncheckedAt::Open)));
  EXPECT_EQ(item(2), "locked 32 " + std::to_string(int(UncheckedAt::Open)));
  EXPECT_EQ(item(3), "bad 1117 " + std::to_string(int(UncheckedAt::Read)));
  EXPECT_FALSE(account.Clean());
}

// A file is checked only if every probe that its size, as taken when it was
// opened, says it holds was compared. A file cut short between its open and
// its read loses the probes it no longer holds: it is unchecked, with its
// own reason, and the findings of the probes it still held stand. One that
// was too short for a probe all along is checked, as it holds nothing there.
TEST_F(ScanFilesTest, AFileCutShortDuringItsTurnIsNotChecked) {
  // Cuts "f" to `cutTo` bytes as soon as it has been opened, before the scan
  // reads it.
  class CutOnOpen final : public FileSystem {
   public:
    CutOnOpen(MemoryFileSystem& inner, std::size_t cutTo) : inner_(inner), cutTo_(cutTo) {}
    Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override {
      auto file = inner_.OpenForReading(path, sharing);
      if (file && path == "f") {
        const Bytes whole = FileOf(50000, {{135, Sig(1)}, {2000, Sig(2)}, {7000, Sig(1)}});
        inner_.Write("f", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cutTo_)));
      }
      return file;
    }
    std::int64_t Now() override { return inner_.Now(); }
    std::int64_t TimestampResolution() override { return inner_.TimestampResolution(); }

   private:
    MemoryFileSystem& inner_;
    const std::size_t cutTo_;
  };
  const struct {
    const char* name;
    std::size_t cutTo;
    Lines expected;
  } cases[] = {
      {"to 5,000: the probes at 7000 and 10000 lost", 5000,
       {"probe f", "find f 1 Worm.Win32.DipNet.f #1", "probe f", "find f 2 Trojan.Win32.PdPinch.f #2",
        "probe f", "unread f 150"}},
      {"to 10,019: one byte of the last probe lost", 10019,
       Concat({{"probe f", "find f 1 Worm.Win32.DipNet.f #1", "probe f",
                "find f 2 Trojan.Win32.PdPinch.f #2", "probe f", "find f 1 Worm.Win32.DipNet.f #3"},
               {"probe f", "unread f 150"}})},
      {"to 100: every probe lost", 100, {"probe f", "unread f 150"}},
      {"not at all", 50000,
       Concat({{"probe f", "find f 1 Worm.Win32.DipNet.f #1", "probe f",
                "find f 2 Trojan.Win32.PdPinch.f #2", "probe f", "find f 1 Worm.Win32.DipNet.f #3"},
               {"probe f", "done f"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs_ = MemoryFileSystem();
    fs_.Write(kBase, BaseOf({Sig(1), Sig(2)}));
    fs_.Write("f", FileOf(50000, {{135, Sig(1)}, {2000, Sig(2)}, {7000, Sig(1)}}));
    CutOnOpen cutting(fs_, c.cutTo);
    Recorder recorder;

    const ScanAccount account = ScanFiles(FixedFileList({"f"}), BaseMeasure::OfRecords(2), kBase, recorder, cutting);

    EXPECT_EQ(recorder.events, c.expected);
    const bool cut = c.cutTo < 50000;
    EXPECT_EQ(account.checked, cut ? 0u : 1u);
    ASSERT_EQ(account.unchecked.size(), cut ? 1u : 0u);
    if (cut) {
      EXPECT_EQ(account.unchecked[0].why.code, kFileChanged);
      EXPECT_EQ(account.unchecked[0].at, UncheckedAt::Read);
    }
    EXPECT_EQ(account.end, Kind::Completed);
  }
}

TEST_F(ScanFilesTest, FilesThatCannotBeOpenedAreSkippedAndTheScanGoesOn) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("locked", FileOf(200, {{135, Sig(1)}}));
  fs_.FailOpen("locked", {kSharingViolation});
  fs_.Write("ok", FileOf(200, {{135, Sig(1)}}));

  const ScanAccount outcome = Scan({"missing", "locked", "ok"});

  EXPECT_EQ(recorder_.events[0], "skip missing 2");
  EXPECT_EQ(recorder_.events[1], "skip locked 32");
  EXPECT_EQ(recorder_.events[3], "find ok 1 Worm.Win32.DipNet.f #1");
  EXPECT_EQ(outcome.findings, 1u);
}

// A read that fails is not a short file: the file is reported unread, not
// finished, and nothing from the failing probe on is read or compared;
// findings of the probes before it stand, and the scan goes on.
TEST_F(ScanFilesTest, AFailedReadLeavesTheFileUnreadFromThatProbeOn) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2)}));
  fs_.Write("first", FileOf(10020, {{135, Sig(1)}, {2000, Sig(2)}}));
  fs_.Write("third", FileOf(10020, {{135, Sig(1)}, {7000, Sig(2)}}));
  fs_.Write("next", FileOf(200, {{135, Sig(2)}}));
  fs_.FailReads("first", {kIoDeviceError});
  fs_.FailReads("third", {kIoDeviceError}, 7000);

  const ScanAccount outcome = Scan({"first", "third", "next"});

  EXPECT_EQ(recorder_.events,
            Concat({{"probe first", "unread first 1117"},
                    {"probe third", "find third 1 Worm.Win32.DipNet.f #1", "probe third",
                     "probe third", "unread third 1117"},
                    {"probe next", "find next 2 Trojan.Win32.PdPinch.f #2"},
                    Repeat("probe next", 3), {"done next"}}));
  EXPECT_EQ(outcome.end, Kind::Completed);
  EXPECT_EQ(outcome.findings, 2u);
}

TEST_F(ScanFilesTest, MissingBaseStopsBeforeTheFirstFile) {
  fs_.Write("f", FileOf(200, {{135, Sig(1)}}));

  const ScanAccount outcome = Scan({"f"}, 1);

  EXPECT_EQ(outcome.end, Kind::BaseMissing);
  EXPECT_EQ(outcome.findings, 0u);
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ScanFilesTest, BaseRemovedBetweenFilesStopsAtTheNextOne) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("a", FileOf(200, {{135, Sig(1)}}));
  fs_.Write("b", FileOf(200, {{135, Sig(1)}}));
  recorder_.onFinished = [&](const Path&) { fs_.Remove(kBase); };

  const ScanAccount outcome = Scan({"a", "b"});

  EXPECT_EQ(outcome.end, Kind::BaseMissing);
  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events, Concat({{"probe a", "find a 1 Worm.Win32.DipNet.f #1"},
                                      Repeat("probe a", 3), {"done a"}}));
  EXPECT_EQ(fs_.OpenCount(), 0);
}

// A base that is there but cannot be opened at a file's turn (an updater
// holds it without sharing) is not called missing: the scan ends saying why.
TEST_F(ScanFilesTest, ABaseThatCannotBeOpenedAtAFilesTurnEndsTheScanWithWhy) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.FailOpen(kBase, {kSharingViolation});
  fs_.Write("f", FileOf(200));

  const ScanAccount account = Scan({"f"}, 1);
  EXPECT_EQ(account.end, Kind::BaseUnreadable);
  EXPECT_EQ(account.error.code, kSharingViolation);
  EXPECT_EQ(account.NotReached(), 1u);
}

TEST_F(ScanFilesTest, ShrunkBaseComparesTheWholeRecordsLeftThenFails) {
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5)}));
  const std::uint64_t measured = MeasureBase(fs_, kBase).Records();
  fs_.Write(kBase, BaseOf({Sig(1), Sig(2), Sig(3)}, 7));  // 3 whole records and a part
  fs_.Write("f", FileOf(200, {{135, Sig(2)}}));
  fs_.Write("g", FileOf(200, {{135, Sig(1)}}));

  const ScanAccount outcome = Scan({"f", "g"}, measured);

  EXPECT_EQ(outcome.end, Kind::BaseFailed);
  EXPECT_EQ(outcome.error.code, kReadBeyondEndOfFile);
  EXPECT_EQ(outcome.findings, 1u);
  // The file that was being probed keeps its probe; nothing after it is looked at.
  EXPECT_EQ(recorder_.events, (Lines{"probe f", "find f 2 Trojan.Win32.PdPinch.f #1"}));
  EXPECT_EQ(fs_.OpenCount(), 0);
}

TEST_F(ScanFilesTest, ShrunkBaseIsNoErrorWhileNoProbeIsCompared) {
  fs_.Write(kBase, BaseOf({}));
  fs_.Write("small", FileOf(90));
  fs_.Write("short", FileOf(100));

  const ScanAccount outcome = Scan({"small", "short"}, 3);

  EXPECT_EQ(outcome.end, Kind::Completed);
}

TEST_F(ScanFilesTest, BaseReadErrorEndsTheScanWithItsCode) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.FailReads(kBase, {kIoDeviceError});
  fs_.Write("f", FileOf(200, {{135, Sig(1)}}));

  const ScanAccount outcome = Scan({"f", "f"});

  EXPECT_EQ(outcome.end, Kind::BaseFailed);
  EXPECT_EQ(outcome.error.code, kIoDeviceError);
  EXPECT_EQ(recorder_.events, Lines{"probe f"});
}

TEST_F(ScanFilesTest, CancellingAtAProbeEndsTheScanThere) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("a", FileOf(200, {{135, Sig(1)}}));
  fs_.Write("b", FileOf(200));
  int probes = 0;
  recorder_.onProbe = [&](const Path&) { return ++probes < 3; };

  const ScanAccount outcome = Scan({"a", "b"});

  EXPECT_EQ(outcome.end, Kind::Stopped);
  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events, (Lines{"probe a", "find a 1 Worm.Win32.DipNet.f #1", "probe a", "probe a"}));
  EXPECT_EQ(fs_.OpenCount(), 0);
}

// A stop between two entries ends the scan before the next one opens
// anything, the base included, whatever kind of file the entries are.
TEST_F(ScanFilesTest, CancellingBetweenEntriesOpensNothingMore) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("small", FileOf(60));
  fs_.Write("b", FileOf(200, {{135, Sig(1)}}));
  recorder_.onEntry = [&](std::size_t position) {
    if (position < 2) return true;
    fs_.Remove(kBase);  // opening it now would end the scan as "base not found"
    return false;
  };

  const ScanAccount outcome = Scan({"small", "missing", "b"});

  EXPECT_EQ(outcome.end, Kind::Stopped);
  EXPECT_EQ(recorder_.events, (Lines{"done small", "skip missing 2"}));
  EXPECT_EQ(fs_.OpenCount(), 0);
}

TEST_F(ScanFilesTest, DetectionCountDoesNotWrapAt65535) {
  // 65537 equal records: one probe yields a finding for each.
  fs_.Write(kBase, BaseOf(std::vector<Signature>(65537, Sig(9))));
  fs_.Write("f", FileOf(200, {{135, Sig(9)}}));

  const ScanAccount outcome = Scan({"f"});

  EXPECT_EQ(outcome.findings, 65537u);
  EXPECT_EQ(recorder_.events[recorder_.events.size() - 5], "find f 65537  #65537");
}

TEST_F(ScanFilesTest, TheListIsReadByPositionAndEachEntryOnce) {
  fs_.Write(kBase, BaseOf({Sig(1)}));
  fs_.Write("a", FileOf(200));
  fs_.Write("b", FileOf(200, {{135, Sig(1)}}));
  fs_.Write("new", FileOf(200, {{135, Sig(1)}}));
  EditableList list({"a", "b", "c"});
  // While "a" is probed the list is replaced by a shorter one: the scan goes
  // on by position, and the third position no longer exists.
  recorder_.onProbe = [&](const Path& p) {
    if (p == "a") list.paths = {"a", "new"};
    return true;
  };

  const ScanAccount outcome = ScanFiles(list, BaseMeasure::OfRecords(1), kBase, recorder_, fs_);

  EXPECT_EQ(outcome.end, Kind::Completed);
  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events, Concat({Repeat("probe a", 4), {"done a"}, {"probe new"},
                                      {"find new 1 Worm.Win32.DipNet.f #1"}, Repeat("probe new", 3),
                                      {"done new", "skip  2"}}));
  EXPECT_EQ(list.fetches, 3);
}

// Records 1 and 2, and enough others after them that the base is larger
// than a page: such a base is kept while it is provably unchanged.
Bytes LargeBaseOf(Signature second) {
  std::vector<Signature> records = {Sig(1), second};
  while (records.size() < 300) {
    Signature other;
    other.fill(0xA5);  // unlike any Sig(n), and unlike each other
    other[0] = std::uint8_t(records.size());
    other[1] = std::uint8_t(records.size() >> 8);
    records.push_back(other);
  }
  return BaseOf(records);
}

// An unchanged base is read once for many files, unless it is no larger
// than what the file system reads again rather than proves unchanged: a
// page where a proof costs calls of its own (Windows), nothing where it
// does not (Linux).
TEST_F(ScanFilesTest, UnchangedBaseIsReadOnceForManyFilesUnlessReadingItAgainCostsLess) {
  for (const char* name : {"a", "b", "c"}) fs_.Write(name, FileOf(200, {{135, Sig(2)}}));
  std::vector<Signature> onePage(204, Sig(3));
  onePage[1] = Sig(2);
  const struct {
    const char* name;
    Bytes base;
    std::uint64_t readAgainUpTo;
    int reads;
  } cases[] = {
      {"300 records, a page read again", LargeBaseOf(Sig(2)), 4096, 1},
      {"204 records, a page read again", BaseOf(onePage), 4096, 3},
      {"204 records, nothing read again", BaseOf(onePage), 0, 1},
      {"2 records, nothing read again", BaseOf({Sig(1), Sig(2)}), 0, 1},
  };
  std::int64_t now = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.SetBaseReadAgainUpTo(c.readAgainUpTo);
    fs_.SetNow(now);
    fs_.Write(kBase, c.base);
    now += 5000;
    fs_.SetNow(now);  // long after the base was written
    const int before = fs_.ReadCount(kBase);

    EXPECT_EQ(Scan({"a", "b", "c"}).findings, 3u);
    EXPECT_EQ(fs_.ReadCount(kBase) - before, c.reads);
  }
}

TEST_F(ScanFilesTest, BaseChangedBetweenFilesIsReadAgain) {
  // Rewritten in place, same size, within the clock's resolution of our
  // read: only the bytes tell the difference, so they must be read again.
  fs_.Write(kBase, LargeBaseOf(Sig(2)));
  for (const char* name : {"a", "b"}) fs_.Write(name, FileOf(200, {{135, Sig(2)}}));
  recorder_.onFinished = [&](const Path&) { fs_.Write(kBase, LargeBaseOf(Sig(3))); };

  const ScanAccount outcome = Scan({"a", "b"});

  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events[1], "find a 2 Trojan.Win32.PdPinch.f #1");
  EXPECT_EQ(fs_.ReadCount(kBase), 2);
}

TEST_F(ScanFilesTest, BaseHeldForWritingIsReadAgainAtEveryFile) {
  // A writer whose writes its modification time does not show yet: only
  // its open handle tells that the base may have changed.
  fs_.Write(kBase, LargeBaseOf(Sig(2)));
  fs_.SetNow(5000);  // long after the base was written
  for (const char* name : {"a", "b", "c"}) fs_.Write(name, FileOf(200, {{135, Sig(2)}}));
  fs_.HoldForWriting(kBase, true);
  recorder_.onFinished = [&](const Path& p) {
    if (p == "a") fs_.WriteUnseen(kBase, LargeBaseOf(Sig(3)));
  };

  const ScanAccount outcome = Scan({"a", "b", "c"});

  EXPECT_EQ(outcome.findings, 1u);
  EXPECT_EQ(recorder_.events[1], "find a 2 Trojan.Win32.PdPinch.f #1");
  EXPECT_EQ(fs_.ReadCount(kBase), 3);
}

// A list kept as plain strings gives each entry by position, and offers it
// ahead of its turn, and nothing past its end.
TEST(FixedFileListTest, GivesAndOffersEachEntryByPositionAndNothingPastTheEnd) {
  const FixedFileList list = FixedFileList::Of({Path("b").native(), Path("a").native(),
                                                Path("b").native()});
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.At(0), Path("b"));
  EXPECT_EQ(list.At(1), Path("a"));
  EXPECT_EQ(list.At(2), Path("b"));
  EXPECT_EQ(list.At(3), std::nullopt);
  Path::string_type path;
  ASSERT_TRUE(list.PathAhead(1, path));
  EXPECT_EQ(path, Path("a").native());
  ASSERT_TRUE(list.PathAhead(0, path));
  EXPECT_EQ(path, Path("b").native());
  EXPECT_FALSE(list.PathAhead(3, path));
}

}  // namespace
}  // namespace scan::testing
