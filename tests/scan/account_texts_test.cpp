// How the core reads a scan's account, for every front end alike: the one
// name of each ending and what kind of ending it is, the message of a base
// that ended a scan, what Label2 says after one, the reasons, and how
// numbers are written.

#include "scan/account_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "memory_file_system.h"
#include "scan_fixtures.h"
#include "scan/folder_walk.h"
#include "scan/signature_base.h"

namespace scan {
namespace {

// A path from '/'-separated UTF-8, in the system's own form.
Path Native(const std::string& utf8) { return std::filesystem::u8path(utf8).make_preferred(); }

const Path kBase = std::filesystem::u8path("app/base.vidb");

ScanAccount Ended(ScanEnd end, std::uint64_t checked = 1200, std::uint64_t given = 5000) {
  ScanAccount account;
  account.end = end;
  account.checked = checked;
  account.given = given;
  return account;
}

// Every ending, as scripts read its name, as the window shows it, and in
// the words it is said in: the message, and Label2's words.
TEST(AccountTextsTest, EveryEndingHasOneNameOneKindAndItsWords) {
  const struct {
    ScanEnd end;
    IoError error;
    std::uint64_t baseBytes;
    const char* name;
    bool failure, ioError;
    std::string message, label;
  } cases[] = {
      {ScanEnd::Completed, {}, 0, "completed", false, false, "", ""},
      {ScanEnd::Stopped, {}, 0, "stopped", false, false, "",
       "Остановлено: проверено 1\u00A0200 из 5\u00A0000"},
      {ScanEnd::BaseMissing, {kFileNotFound}, 0, "base-missing", true, false,
       "Файл app/base.vidb не найден.", "Прервано: проверено 1\u00A0200 из 5\u00A0000"},
      {ScanEnd::BaseUnreadable, {kSharingViolation}, 0, "base-unreadable", true, false,
       "Файл app/base.vidb не удалось открыть: файл занят другой программой.",
       "Прервано: проверено 1\u00A0200 из 5\u00A0000"},
      {ScanEnd::BaseFailed, {kReadBeyondEndOfFile}, 0, "base-failed", true, true,
       "Read beyond end of file.", "Прервано: проверено 1\u00A0200 из 5\u00A0000"},
      {ScanEnd::BaseFailed, {kIoDeviceError}, 0, "base-failed", true, true, "I/O error 1117.",
       "Прервано: проверено 1\u00A0200 из 5\u00A0000"},
      {ScanEnd::NoRecords, {}, 19, "no-records", true, false,
       "В базе app/base.vidb нет ни одной записи (19 байт, а запись занимает 20): проверять не с чем.",
       "Прервано: проверено 1\u00A0200 из 5\u00A0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScanAccount account = Ended(c.end);
    account.error = c.error;
    account.baseBytes = c.baseBytes;
    const EndingReading& reading = ReadingOf(c.end);
    EXPECT_EQ(std::string(reading.name), c.name);
    EXPECT_EQ(reading.failure, c.failure);
    EXPECT_EQ(reading.ioError, c.ioError);
    EXPECT_EQ(Path(EndingMessage(account, kBase)).u8string(), c.message);
    EXPECT_EQ(EndingText(account), c.label);
  }
}

// Only a base with nothing at its path is "not found"; one that is there
// but cannot be opened says why, in the reasons files are given.
TEST(AccountTextsTest, ABaseIsNotFoundOnlyWhenNothingIsThere) {
  const struct {
    int code;
    std::string message;
  } cases[] = {
      {kFileNotFound, "Файл app/base.vidb не найден."},
      {kPathNotFound, "Файл app/base.vidb не найден."},
      {kAccessDenied, "Файл app/base.vidb не удалось открыть: нет доступа."},
      {kSharingViolation, "Файл app/base.vidb не удалось открыть: файл занят другой программой."},
      {kNotRegularFile,
       "Файл app/base.vidb не удалось открыть: не обычный файл (папка, устройство или канал)."},
      {kDevicePath, "Файл app/base.vidb не удалось открыть: путь ведёт к устройству, а не к файлу."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Path(UnopenedBaseMessage(kBase, {c.code})).u8string(), c.message);
    EXPECT_EQ(UnopenedBaseEnd({c.code}),
              c.message.find("не найден") != std::string::npos ? ScanEnd::BaseMissing
                                                               : ScanEnd::BaseUnreadable);
  }
}

// A base that had not answered when the user stopped the wait for it says
// nothing of the base: the scan it kept from starting was stopped, and
// reads so, with no message about the base.
TEST(AccountTextsTest, ABaseStoppedBeforeItAnsweredEndsAStoppedScan) {
  testing::MemoryFileSystem fs;
  fs.Write("a.exe", testing::FileOf(200));
  testing::Recorder recorder;
  const ScanAccount account = ScanFiles(FixedFileList({"a.exe", "b.exe"}), BaseMeasure{0, IoError{kNoAnswer}},
                                        kBase, recorder, fs);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(account.end, ScanEnd::Stopped);
  EXPECT_EQ(account.NotReached(), 2u);
  EXPECT_TRUE(EndingMessage(account, kBase).empty());
  EXPECT_EQ(EndingText(account), "Остановлено: проверено 0 из 2");
  EXPECT_FALSE(ReadingOf(account.end).failure);
}

// A complete scan that left files or folders unchecked never reads clean:
// Label2 says how many.
TEST(AccountTextsTest, ACompleteScanSaysWhatItLeftUnchecked) {
  const auto with = [](std::uint64_t files, std::uint64_t folders) {
    ScanAccount account = Ended(ScanEnd::Completed);
    for (std::uint64_t i = 0; i < folders; ++i) account.AddUnchecked({"d", {kAccessDenied}, UncheckedAt::Listing});
    for (std::uint64_t i = 0; i < files; ++i) account.AddUnchecked({"f", {kAccessDenied}, UncheckedAt::Open});
    return EndingText(account);
  };
  EXPECT_EQ(with(0, 0), "");
  EXPECT_EQ(with(3000, 0), "Не проверено файлов: 3\u00A0000 — см. вкладку «Не проверено»");
  EXPECT_EQ(with(1, 2), "Не проверено файлов: 1, папок: 2 — см. вкладку «Не проверено»");
  EXPECT_EQ(with(0, 1), "Не проверено папок: 1 — см. вкладку «Не проверено»");
  EXPECT_EQ(UnreadFoldersText(1200), "Не прочитано папок: 1\u00A0200 — см. вкладку «Не проверено»");
}

TEST(AccountTextsTest, NumbersAreGroupedByThousandsWithNoBreakSpaces) {
  const struct {
    std::uint64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {100, "100"},
      {999, "999"},
      {1000, "1\u00A0000"},
      {75041, "75\u00A0041"},
      {999999, "999\u00A0999"},
      {1000000, "1\u00A0000\u00A0000"},
      {std::numeric_limits<std::uint64_t>::max(),
       "18\u00A0446\u00A0744\u00A0073\u00A0709\u00A0551\u00A0615"},
  };
  for (const auto& c : cases) EXPECT_EQ(Grouped(c.n), c.text) << c.n;
}

TEST(AccountTextsTest, ReasonsSayWhatHappenedWhereItHappened) {
  const struct {
    int code;
    UncheckedAt at;
    const char* reason;
  } cases[] = {
      // A folder missing on the way to a file is a file not found, not the
      // error box's "Invalid filename".
      {kPathNotFound, UncheckedAt::Open, "файл не найден"},
      {kPathNotFound, UncheckedAt::Listing, "папка не прочитана: файл не найден"},
      {kFileChanged, UncheckedAt::Read, "файл изменился во время проверки"},
      {kFileChanged, UncheckedAt::Open, "файл изменился во время проверки"},
      // Stopped while the system had not answered, whether it was opening
      // or reading the file: not the device's failure.
      {kNoAnswer, UncheckedAt::Open, "файл не ответил: проверка остановлена"},
      {kNoAnswer, UncheckedAt::Read, "файл не ответил: проверка остановлена"},
      {kIoDeviceError, UncheckedAt::Read, "ошибка чтения (I/O error 1117)"},
      {kNameTooLong, UncheckedAt::Open, "путь слишком длинный"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UncheckedReason({c.code}, c.at), c.reason) << c.code << " " << int(c.at);
  }
}

// A walk stopped after a folder it could not list counts that folder as
// unchecked, and as no file reached: every file it found is still to come.
TEST(AccountTextsTest, AFolderAStoppedWalkCouldNotListIsNoFileReached) {
  testing::MemoryFileSystem fs;
  fs.Write(Native("t/a/1.exe"), {});
  fs.Write(Native("t/b/2.exe"), {});
  fs.Write(Native("t/c/3.exe"), {});
  fs.FailListing(Native("t/a"), IoError{kAccessDenied});
  struct StopAtTheThird final : WalkObserver {
    int entered = 0;
    bool FolderEntered(const Path&) override { return ++entered < 4; }
  } observer;

  const ScanAccount account =
      UnscannedAccount(ExpandNamedPaths(fs, {Native("t")}, Depth::WholeTree, observer), ScanEnd::Stopped);

  EXPECT_EQ(account.given, 1u);  // 2.exe
  EXPECT_EQ(account.uncheckedFolders, 1u);
  EXPECT_EQ(account.Reached(), 0u);
  EXPECT_EQ(account.NotReached(), 1u);
  EXPECT_EQ(EndingText(account), "Остановлено: проверено 0 из 1");
}

}  // namespace
}  // namespace scan
