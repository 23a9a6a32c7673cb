// scancli run in-process over an in-memory file system: what it prints, in
// both formats, and the exit status for every way a scan can end.

#include "cli/scan_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "cli/json.h"
#include "cli/options.h"
#include "cli/printable.h"
#include "cli/report.h"
#include "cli/yara_rules.h"
#include "scan/stored_elsewhere.h"
#include "scan/account_texts.h"
#include "cli_fixtures.h"
#include "held_file_system.h"
#include "scan_fixtures.h"

namespace scancli::testing {
namespace {

using scan::testing::BaseOf;
using scan::testing::FileOf;
using scan::testing::Sig;

const std::string kBase = "b.vidb";

class ScanCliTest : public ::testing::Test {
 protected:
  ScanCliTest() {
    env_.executable = P("app/scancli");
    env_.fileSystem = &fs_;
    env_.standardInput = &stdin_;
    fs_.Write(P(kBase), BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5), Sig(6)}));
  }

  void File(const std::string& name, std::size_t size,
            const std::vector<std::pair<std::size_t, scan::Signature>>& planted = {}) {
    fs_.Write(P(name), FileOf(size, planted));
  }

  CliRun Cli(std::vector<std::string> args) {
    std::vector<NativeString> native;
    for (const auto& a : args) native.push_back(P(a).native());
    return RunCli(native, env_);
  }

  scan::testing::MemoryFileSystem fs_;
  std::istringstream stdin_;
  CliEnvironment env_;
};

TEST_F(ScanCliTest, HumanOutputNamesEachFindingAndSummarisesOnStandardError) {
  File("x.exe", 20000, {{2000, Sig(2)}, {7000, Sig(6)}});
  File("y.exe", 20000);
  File("small.exe", 60);

  const CliRun run = Cli({"--base", kBase, "x.exe", "y.exe", "small.exe"});

  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(run.out,
            "x.exe: Trojan.Win32.PdPinch.f FOUND at 2000\n"
            "x.exe: record 6 FOUND at 7000\n");  // a record without a name goes by its number
  EXPECT_EQ(run.err,
            "scancli: ----------- ИТОГИ ПРОВЕРКИ -----------\n"
            "scancli: В базе: 6\n"
            "scancli: Файлов: 3\n"
            "scancli: Проверено: 3\n"
            "scancli: Найдено: 2\n"
            "scancli: Не проверено: 0\n");
}

TEST_F(ScanCliTest, JsonLinesEscapePathsAndEndWithTheSummary) {
  const std::string odd = "C:\\Папка\\\"в кавычках\"\\tab\there\x01.exe";
  File(odd, 200, {{135, Sig(3)}});
  File("z.exe", 10020, {{10000, Sig(6)}});

  const CliRun run = Cli({"--json", "--base", kBase, odd, "z.exe"});

  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                R"({"type":"finding","path":"C:\\Папка\\\"в кавычках\"\\tab\there\u0001.exe",)"
                R"("record":3,"name":"Trojan.DownLoader.1746","ordinal":1,"offset":135})",
                R"({"type":"finding","path":"z.exe","record":6,"name":"","ordinal":2,"offset":10000})",
                R"({"type":"summary","records":6,"given":2,"checked":2,"files":2,"unreached":0,)"
                R"("unreached_folders":0,"unreached_named":0,"findings":2,"unchecked":0,)"
                R"("outcome":"completed","message":null})"}));
  EXPECT_EQ(run.err, "");
}

// Every way a scan ends: the exit status and the summary that says why.
struct EndCase {
  const char* name;
  std::function<void(scan::testing::MemoryFileSystem&, ScriptedFileSystem&)> arrange;
  std::vector<std::string> files;
  int status;
  std::string summary;  // the JSON summary line
  std::string message;  // what standard error says besides unchecked files
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ScanEndTest : public ScanCliTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScanEndTest, StatusAndSummary) {
  const EndCase& c = GetParam();
  for (const char* name : {"clean.exe", "clean2.exe", "clean3.exe", "clean4.exe"}) File(name, 20000);
  File("hit.exe", 20000, {{135, Sig(1)}});
  ScriptedFileSystem scripted(fs_, P(kBase));
  env_.fileSystem = &scripted;
  c.arrange(fs_, scripted);

  std::vector<std::string> args = {"--json", "--base", kBase, "--list", "-"};
  std::string list;
  for (const auto& f : c.files) list += f + "\n";
  stdin_.str(list);
  const CliRun run = Cli(args);

  EXPECT_EQ(run.status, c.status);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(Lines(run.out).back(), c.summary);
  std::string messages;
  for (const auto& line : Lines(run.err)) {
    if (line.find(": не проверен: ") == std::string::npos) messages += line + "\n";
  }
  EXPECT_EQ(messages, c.message);
}

const auto kNothing = [](scan::testing::MemoryFileSystem&, ScriptedFileSystem&) {};

// The summary line for these counts: `files` reached, of which `unchecked`
// (less the `unreadableFolders` among them) could not be checked, and
// `unreached` never reached; what the scan was given and what it checked
// follow from those.
std::string Summary(int records, int files, int unreached, int findings, int unchecked,
                    const std::string& outcome = "completed", const std::string& message = "",
                    int unreachedFolders = 0, int unreadableFolders = 0,
                    int unreachedNamed = 0) {
  return "{\"type\":\"summary\",\"records\":" + std::to_string(records) +
         ",\"given\":" + std::to_string(files + unreached) +
         ",\"checked\":" + std::to_string(files - (unchecked - unreadableFolders)) +
         ",\"files\":" + std::to_string(files) + ",\"unreached\":" + std::to_string(unreached) +
         ",\"unreached_folders\":" + std::to_string(unreachedFolders) +
         ",\"unreached_named\":" + std::to_string(unreachedNamed) +
         ",\"findings\":" + std::to_string(findings) + ",\"unchecked\":" +
         std::to_string(unchecked) + ",\"outcome\":\"" + outcome + "\",\"message\":" +
         (message.empty() ? "null" : "\"" + message + "\"") + "}";
}

const std::string kNotFound = "Файл b.vidb не найден.";
std::string kNoRecords(int bytes) {
  return "В базе b.vidb нет ни одной записи (" + std::to_string(bytes) +
         " байт, а запись занимает 20): проверять не с чем.";
}
std::string kUnreadable(const std::string& reason) {
  return "Файл b.vidb не удалось открыть: " + reason + ".";
}
const std::string kShrunk = "Read beyond end of file.";

// Removes the base before its n-th opening (1 is the measurement at start,
// n + 1 the turn of the list's n-th file).
auto RemoveBaseAt(int opening) {
  return [opening](scan::testing::MemoryFileSystem& fs, ScriptedFileSystem& scripted) {
    scripted.beforeBaseOpen = [&fs, opening](int n) { if (n == opening) fs.Remove(P(kBase)); };
  };
}

// Every read of `file` from `offset` on fails with a device error.
auto FailReadsFrom(const std::string& file, std::uint64_t offset) {
  return [file, offset](scan::testing::MemoryFileSystem& fs, ScriptedFileSystem&) {
    fs.FailReads(P(file), scan::IoError{scan::kIoDeviceError}, offset);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanEndTest,
    ::testing::Values(
        EndCase{"NothingFound", kNothing, {"clean.exe", "clean2.exe"}, kExitClean,
                Summary(6, 2, 0, 0, 0), ""},
        EndCase{"EmptyList", kNothing, {}, kExitClean, Summary(6, 0, 0, 0, 0), ""},
        EndCase{"Found", kNothing, {"clean.exe", "hit.exe"}, kExitFound, Summary(6, 2, 0, 1, 0),
                ""},
        // "Clean" means every named file was checked: a mistyped name is not clean.
        EndCase{"AFileThatCouldNotBeCheckedIsNotClean", kNothing, {"gone.exe", "clean.exe"},
                kExitError, Summary(6, 2, 0, 0, 1), ""},
        EndCase{"FindingsWinOverFilesThatCouldNotBeChecked", kNothing, {"gone.exe", "hit.exe"},
                kExitFound, Summary(6, 2, 0, 1, 1), ""},
        // A file whose probe could not be read was not checked, whatever its
        // earlier probes found; a file stored elsewhere was not even opened.
        EndCase{"AFailedReadIsNotClean", FailReadsFrom("clean.exe", 0), {"clean.exe", "clean2.exe"},
                kExitError, Summary(6, 2, 0, 0, 1), ""},
        EndCase{"FindingsBeforeAFailedReadStand", FailReadsFrom("hit.exe", 2000), {"hit.exe"},
                kExitFound, Summary(6, 1, 0, 1, 1), ""},
        EndCase{"AFileStoredElsewhereIsNotClean",
                [](auto& fs, auto&) {
                  fs.SetAttributes(P("clean.exe"), scan::kAttributeRecallOnDataAccess);
                },
                {"clean.exe", "clean2.exe"}, kExitError, Summary(6, 2, 0, 0, 1), ""},
        EndCase{"BaseMissingAtStart", RemoveBaseAt(1), {"hit.exe"}, kExitError,
                Summary(0, 0, 1, 0, 0, "base-missing", kNotFound), "scancli: " + kNotFound + "\n"},
        // No folder is listed for a scan that cannot run: a named folder is
        // counted as a folder, not as a file.
        EndCase{"BaseMissingAtStartWithAFolderNamed",
                [](auto& fs, auto& scripted) {
                  fs.Write(P("tree/a.exe"), FileOf(20000));
                  fs.Write(P("tree/sub/b.exe"), FileOf(20000));
                  RemoveBaseAt(1)(fs, scripted);
                },
                {"tree", "hit.exe"}, kExitError,
                Summary(0, 0, 1, 0, 0, "base-missing", kNotFound, 1), "scancli: " + kNotFound + "\n"},
        EndCase{"BaseIsAFolder",
                [](auto& fs, auto&) {
                  fs.FailOpen(P(kBase), scan::IoError{scan::kNotRegularFile});
                },
                {"hit.exe"}, kExitError,
                Summary(0, 0, 1, 0, 0, "base-unreadable",
                        kUnreadable("не обычный файл (папка, устройство или канал)")),
                "scancli: " + kUnreadable("не обычный файл (папка, устройство или канал)") + "\n"},
        EndCase{"BaseNotReadableForUs",
                [](auto& fs, auto&) { fs.FailOpen(P(kBase), scan::IoError{scan::kAccessDenied}); },
                {"hit.exe"}, kExitError,
                Summary(0, 0, 1, 0, 0, "base-unreadable", kUnreadable("нет доступа")),
                "scancli: " + kUnreadable("нет доступа") + "\n"},
        // There, but held by another program (an updater) without sharing:
        // not missing, and said so.
        EndCase{"BaseHeldWithoutSharing",
                [](auto& fs, auto&) {
                  fs.FailOpen(P(kBase), scan::IoError{scan::kSharingViolation});
                },
                {"hit.exe"}, kExitError,
                Summary(0, 0, 1, 0, 0, "base-unreadable",
                        kUnreadable("файл занят другой программой")),
                "scancli: " + kUnreadable("файл занят другой программой") + "\n"},
        // The summary counts the files the scan reached and says how many it did not.
        EndCase{"BaseRemovedBetweenFilesNothingFound", RemoveBaseAt(4),
                {"clean.exe", "gone.exe", "clean2.exe", "clean3.exe", "clean4.exe"}, kExitError,
                Summary(6, 2, 3, 0, 1, "base-missing", kNotFound), "scancli: " + kNotFound + "\n"},
        EndCase{"BaseRemovedAfterAFinding", RemoveBaseAt(3), {"hit.exe", "clean.exe"},
                kExitFound,
                Summary(6, 1, 1, 1, 0, "base-missing", kNotFound), "scancli: " + kNotFound + "\n"},
        // The file in whose turn the base ran short was not checked to the end.
        EndCase{"BaseShrunkAfterStart",
                [](auto& fs, auto& scripted) {
                  scripted.beforeBaseOpen = [&fs](int n) {
                    if (n == 3) fs.Write(P(kBase), BaseOf({Sig(1), Sig(2)}, 19));
                  };
                },
                {"clean.exe", "clean2.exe", "clean3.exe"}, kExitError,
                Summary(6, 1, 2, 0, 0, "base-failed", kShrunk), "scancli: " + kShrunk + "\n"},
        EndCase{"BaseShrunkAfterAFinding",
                [](auto& fs, auto& scripted) {
                  scripted.beforeBaseOpen = [&fs](int n) {
                    if (n == 2) fs.Write(P(kBase), BaseOf({Sig(1), Sig(2)}));
                  };
                },
                {"hit.exe"}, kExitFound, Summary(6, 0, 1, 1, 0, "base-failed", kShrunk),
                "scancli: " + kShrunk + "\n"},
        EndCase{"BaseReadFails",
                [](auto& fs, auto&) {
                  fs.FailReads(P(kBase), scan::IoError{scan::kIoDeviceError});
                },
                {"clean.exe"}, kExitError, Summary(6, 0, 1, 0, 0, "base-failed", "I/O error 1117."),
                "scancli: I/O error 1117.\n"},
        // A base without records gives nothing to compare with: as with a
        // missing base, no file is checked, and the run says why.
        EndCase{"EmptyBase", [](auto& fs, auto&) { fs.Write(P(kBase), {}); }, {"hit.exe"},
                kExitError, Summary(0, 0, 1, 0, 0, "no-records", kNoRecords(0)),
                "scancli: " + kNoRecords(0) + "\n"},
        EndCase{"BaseUnderOneRecord", [](auto& fs, auto&) { fs.Write(P(kBase), BaseOf({}, 19)); },
                {"hit.exe"}, kExitError, Summary(0, 0, 1, 0, 0, "no-records", kNoRecords(19)),
                "scancli: " + kNoRecords(19) + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way a file can go unchecked: one line on standard error with the
// reason, in JSON one "unchecked" object with the system's code, counted in
// the summary, and status 2 unless something was found.
struct UncheckedCase {
  const char* name;
  // Done to f.exe, 20000 bytes with Sig(1) at 135.
  std::function<void(scan::testing::MemoryFileSystem&)> arrange;
  int code;
  std::string reason;
  bool read;   // opened, but a probe could not be read
  bool found;  // the probe before the failed one found Sig(1)
};

void PrintTo(const UncheckedCase& c, std::ostream* os) { *os << c.name; }

class UncheckedTest : public ScanCliTest, public ::testing::WithParamInterface<UncheckedCase> {};

TEST_P(UncheckedTest, IsSaidCountedAndNeverClean) {
  const UncheckedCase& c = GetParam();
  File("f.exe", 20000, {{135, Sig(1)}});
  c.arrange(fs_);
  const std::string finding =
      R"({"type":"finding","path":"f.exe","record":1,"name":"Worm.Win32.DipNet.f","ordinal":1,"offset":135})";
  const std::string unchecked = R"({"type":"unchecked","path":"f.exe",)" +
                                std::string(c.read ? R"("read":true,)" : "") +
                                "\"code\":" + std::to_string(c.code) + ",\"message\":\"" +
                                c.reason + "\"}";
  std::vector<std::string> json;
  if (c.found) json.push_back(finding);
  json.push_back(unchecked);
  json.push_back(Summary(6, 1, 0, c.found ? 1 : 0, 1));

  const CliRun text = Cli({"--base", kBase, "f.exe"});
  const CliRun lines = Cli({"--json", "--base", kBase, "f.exe"});

  const int status = c.found ? kExitFound : kExitError;
  EXPECT_EQ(text.status, status);
  EXPECT_EQ(lines.status, status);
  EXPECT_EQ(text.out, c.found ? "f.exe: Worm.Win32.DipNet.f FOUND at 135\n" : "");
  const auto err = Lines(text.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.front(), "scancli: f.exe: не проверен: " + c.reason);
  EXPECT_EQ(err.back(), "scancli: Не проверено: 1");
  EXPECT_EQ(Lines(lines.out), json);
  EXPECT_EQ(lines.err, "scancli: f.exe: не проверен: " + c.reason + "\n");
}

auto FailOpenWith(int code) {
  return [code](scan::testing::MemoryFileSystem& fs) { fs.FailOpen(P("f.exe"), scan::IoError{code}); };
}
auto AttributesOf(std::uint32_t attributes) {
  return [attributes](scan::testing::MemoryFileSystem& fs) { fs.SetAttributes(P("f.exe"), attributes); };
}
auto ReadsFailFrom(std::uint64_t offset) {
  return [offset](scan::testing::MemoryFileSystem& fs) {
    fs.FailReads(P("f.exe"), scan::IoError{scan::kIoDeviceError}, offset);
  };
}

const std::string kElsewhere = "файл не загружен на этот компьютер";
const std::string kReadError = "ошибка чтения (I/O error 1117)";

INSTANTIATE_TEST_SUITE_P(
    Kinds, UncheckedTest,
    ::testing::Values(
        UncheckedCase{"Missing", [](auto& fs) { fs.Remove(P("f.exe")); }, 2, "файл не найден",
                      false, false},
        UncheckedCase{"AccessDenied", FailOpenWith(scan::kAccessDenied), 5, "нет доступа", false,
                      false},
        UncheckedCase{"HeldWithoutSharing", FailOpenWith(scan::kSharingViolation), 32,
                      "файл занят другой программой", false, false},
        UncheckedCase{"NotARegularFile", FailOpenWith(scan::kNotRegularFile), 1920,
                      "не обычный файл (папка, устройство или канал)", false, false},
        UncheckedCase{"ADevicesPath", FailOpenWith(scan::kDevicePath), 161,
                      "путь ведёт к устройству, а не к файлу", false, false},
        UncheckedCase{"RecalledOnDataAccess", AttributesOf(scan::kAttributeRecallOnDataAccess),
                      4350, kElsewhere, false, false},
        UncheckedCase{"RecalledOnOpen", AttributesOf(scan::kAttributeRecallOnOpen), 4350,
                      kElsewhere, false, false},
        UncheckedCase{"Offline", AttributesOf(scan::kAttributeOffline), 4350, kElsewhere, false,
                      false},
        UncheckedCase{"ReadFailsAtTheFirstProbe", ReadsFailFrom(0), 1117, kReadError, true, false},
        UncheckedCase{"ReadFailsAfterAFinding", ReadsFailFrom(2000), 1117, kReadError, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UncheckedReasonTest, OtherErrorsCarryTheSystemsMessage) {
  EXPECT_EQ(scan::UncheckedReason(scan::IoError{scan::kTooManyOpenFiles}),
            "слишком много открытых файлов");
  EXPECT_EQ(scan::UncheckedReason(scan::IoError{scan::kIoDeviceError}),
            "ошибка ввода-вывода (I/O error 1117)");
}

// A file named on the command line and again in the list is checked once,
// in its first place.
TEST_F(ScanCliTest, ArgumentsComeBeforeTheListAndAFileNamedTwiceIsCheckedOnce) {
  File("a.exe", 20000, {{135, Sig(1)}});
  File("b.exe", 20000, {{135, Sig(2)}});
  stdin_.str("a.exe\r\nb.exe\n");

  const CliRun run = Cli({"--list", "-", "--base", kBase, "b.exe"});

  EXPECT_EQ(run.out,
            "b.exe: Trojan.Win32.PdPinch.f FOUND at 135\n"
            "a.exe: Worm.Win32.DipNet.f FOUND at 135\n");
  EXPECT_EQ(Lines(run.err)[2], "scancli: Файлов: 2");
}

TEST_F(ScanCliTest, FindingsAreTheCoresForTheSameList) {
  // Equal records, several findings in one file, the size edges, a near miss.
  fs_.Write(P(kBase), BaseOf({Sig(1), Sig(2), Sig(3), Sig(2), Sig(5), Sig(6), Sig(7)}));
  File("many.exe", 30000, {{135, Sig(2)}, {2000, Sig(7)}, {7000, Sig(1)}, {10000, Sig(2)}});
  File("edge19.exe", 10019, {{7000, Sig(3)}, {10000, Sig(5)}});
  File("edge20.exe", 10020, {{7000, Sig(3)}, {10000, Sig(5)}});
  File("near.exe", 30000, {{136, Sig(1)}, {1999, Sig(6)}});
  File("tiny.exe", 91);
  const std::vector<std::string> names = {"many.exe", "edge19.exe", "gone.exe",
                                          "edge20.exe", "near.exe", "tiny.exe"};

  std::vector<scan::Path> paths;
  for (const auto& n : names) paths.push_back(P(n));
  scan::testing::Recorder core;
  const scan::BaseMeasure base = scan::MeasureBase(fs_, P(kBase));
  ASSERT_FALSE(base.Unusable());
  scan::ScanFiles(scan::FixedFileList(paths), base, P(kBase), core, fs_);
  std::vector<std::string> expected;
  for (const auto& e : core.events) {
    if (e.rfind("find ", 0) == 0) expected.push_back(e);
  }

  std::vector<std::string> args = {"--json", "--base", kBase};
  args.insert(args.end(), names.begin(), names.end());
  const CliRun run = Cli(args);
  std::vector<std::string> got;
  const std::regex finding(
      R"re(\{"type":"finding","path":"([^"]*)","record":(\d+),"name":"([^"]*)","ordinal":(\d+),"offset":(135|2000|7000|10000)\})re");
  for (const auto& line : Lines(run.out)) {
    std::smatch m;
    if (std::regex_match(line, m, finding)) {
      got.push_back("find " + m[1].str() + " " + m[2].str() + " " + m[3].str() + " #" + m[4].str());
    }
  }
  EXPECT_EQ(got, expected);
  // many.exe 6, edge19.exe 1, edge20.exe 2: guards against both sides
  // finding nothing.
  EXPECT_EQ(got.size(), 9u);
}

TEST_F(ScanCliTest, UsageErrorsPrintNothingOnStandardOutput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--bogus", "f"}, {"--base"}, {"-0", "f"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("scancli: ", 0), 0u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;  // one message, with its prefix
    EXPECT_NE(run.err.find(" (справка: scancli --help)\n"), std::string::npos);
  }
}

TEST_F(ScanCliTest, ListFromStandardInputNeedsOne) {
  env_.standardInput = nullptr;
  const CliRun run = Cli({"--list", "-"});
  EXPECT_EQ(run.status, kExitError);
  EXPECT_EQ(run.err, "scancli: список -: не удалось открыть\n");
}

TEST_F(ScanCliTest, HelpAndVersionGoToStandardOutput) {
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, kExitClean);
  EXPECT_EQ(help.out.rfind(UsageLines() + "Проверяет файлы по базе сигнатур.\n\n" + OptionsHelp(), 0),
            0u);
  EXPECT_NE(help.out.find("Коды возврата: 1 - найдены сигнатуры; иначе 2"), std::string::npos);
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.status, kExitClean);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("scancli \\d+\\.\\d+\\.\\d+\n")));
}

TEST_F(ScanCliTest, YaraPrintsOneRulePerRecordOfTheBase) {
  const CliRun run = Cli({"--yara", "--base", kBase});
  EXPECT_EQ(run.status, kExitClean);
  std::string expected;
  for (int n = 1; n <= 6; ++n) expected += YaraRule(n, Sig(n));
  EXPECT_EQ(run.out, expected);
}

TEST_F(ScanCliTest, YaraWithoutTheBaseSaysItIsNotFound) {
  const CliRun run = Cli({"--yara"});  // the default base: app/base.vidb
  EXPECT_EQ(run.status, kExitError);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "scancli: Файл " + ToUtf8(scan::AppDirOf(P("app/scancli"))) +
                         "base.vidb не найден.\n");
}

TEST_F(ScanCliTest, ProgressOnATerminalIsErasedBeforeEachFindingAndAtTheEnd) {
  File("a.exe", 20000);
  File("b.exe", 20000, {{135, Sig(1)}});
  auto now = std::chrono::steady_clock::time_point{};
  env_.errorIsTerminal = true;
  env_.clock = [&now] { return now += std::chrono::seconds(1); };

  const CliRun run = Cli({"--base", kBase, "a.exe", "b.exe"});

  EXPECT_EQ(run.out, "b.exe: Worm.Win32.DipNet.f FOUND at 135\n");
  const std::string blank = "\r" + std::string(25, ' ') + "\r";
  EXPECT_EQ(run.err.substr(0, run.err.find("scancli: ---")),
            "\rscancli: Пройдено: 1 из 2" + blank +  // erased before b.exe's finding
            "\rscancli: Пройдено: 2 из 2" + blank);  // and before the summary
}

// One file with the same record at two offsets: two findings told apart by
// their offsets, in both formats.
TEST_F(ScanCliTest, TheSameRecordAtTwoOffsetsGivesTwoDistinctFindings) {
  File("twice.exe", 20000, {{135, Sig(4)}, {10000, Sig(4)}});

  EXPECT_EQ(Cli({"--base", kBase, "twice.exe"}).out,
            "twice.exe: Trojan.Pinch FOUND at 135\n"
            "twice.exe: Trojan.Pinch FOUND at 10000\n");
  const auto json = Lines(Cli({"--json", "--base", kBase, "twice.exe"}).out);
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0], R"({"type":"finding","path":"twice.exe","record":4,"name":"Trojan.Pinch","ordinal":1,"offset":135})");
  EXPECT_EQ(json[1], R"({"type":"finding","path":"twice.exe","record":4,"name":"Trojan.Pinch","ordinal":2,"offset":10000})");
}

// A name that holds a line end or an escape sequence is one line of text,
// on standard output and on standard error alike.
TEST_F(ScanCliTest, ControlCharactersInNamesAreEscapedSoOneFindingIsOneLine) {
  File("x\nfake.exe", 20000, {{135, Sig(1)}});
  File("e\x1B[2Jred.exe", 20000, {{2000, Sig(2)}});

  const CliRun run = Cli({"--base", kBase, "x\nfake.exe", "e\x1B[2Jred.exe", "gone\r.exe"});

  EXPECT_EQ(run.out,
            "x\\x0afake.exe: Worm.Win32.DipNet.f FOUND at 135\n"
            "e\\x1b[2Jred.exe: Trojan.Win32.PdPinch.f FOUND at 2000\n");
  EXPECT_EQ(Lines(run.err).front(), "scancli: gone\\x0d.exe: не проверен: файл не найден");
}

// In JSON each file that could not be checked has its own line, with the
// system's code; --quiet leaves those out with the summary.
TEST_F(ScanCliTest, JsonNamesEachUncheckedFileBesideTheSummarysCount) {
  File("denied.exe", 20000);
  fs_.FailOpen(P("denied.exe"), scan::IoError{scan::kAccessDenied});
  File("hit.exe", 20000, {{7000, Sig(5)}});

  const CliRun run = Cli({"--json", "--base", kBase, "gone.exe", "denied.exe", "hit.exe"});

  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                R"({"type":"unchecked","path":"gone.exe","code":2,"message":"файл не найден"})",
                R"({"type":"unchecked","path":"denied.exe","code":5,"message":"нет доступа"})",
                R"({"type":"finding","path":"hit.exe","record":5,"name":"BackDoor.Haxdoor","ordinal":1,"offset":7000})",
                Summary(6, 3, 0, 1, 2)}));
  EXPECT_EQ(Lines(run.err).size(), 2u);  // one line each on standard error too

  const CliRun quiet = Cli({"--json", "-q", "--base", kBase, "gone.exe", "hit.exe"});
  EXPECT_EQ(quiet.status, kExitFound);
  EXPECT_EQ(Lines(quiet.out), (std::vector<std::string>{R"({"type":"finding","path":"hit.exe","record":5,"name":"BackDoor.Haxdoor","ordinal":1,"offset":7000})"}));
  EXPECT_EQ(quiet.err, "scancli: gone.exe: не проверен: файл не найден\n");
}

// --quiet: findings only; what went wrong is still said.
TEST_F(ScanCliTest, QuietPrintsFindingsOnlyWithoutProgressOrSummary) {
  File("hit.exe", 20000, {{135, Sig(1)}});
  File("clean.exe", 20000);
  env_.errorIsTerminal = true;
  auto now = std::chrono::steady_clock::time_point{};
  env_.clock = [&now] { return now += std::chrono::seconds(1); };

  const CliRun run = Cli({"--quiet", "--base", kBase, "clean.exe", "hit.exe", "gone.exe"});

  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(run.out, "hit.exe: Worm.Win32.DipNet.f FOUND at 135\n");
  EXPECT_EQ(run.err, "scancli: gone.exe: не проверен: файл не найден\n");
}

// Ctrl+C, wherever it comes: before a named path is looked at, in the
// folder walk, between two files (small and missing files announce no
// probe), at a probe. The run says it was stopped, counts what it did not
// reach, files, folders and named paths apart, and neither looks at, opens
// nor lists anything more: not a named path, not the base, not a file.
struct StopCase {
  const char* name;
  std::vector<std::string> named;
  int stopAtAsk;  // the run asks whether to stop before each named path, folder, entry and probe
  int reached, unreached, unreachedFolders, unchecked, unreachedNamed;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopTest : public ScanCliTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  StopTest() { env_.fileSystem = &scripted_; }
  ScriptedFileSystem scripted_{fs_, P(kBase)};
};

TEST_P(StopTest, TheRunSaysItStoppedAndTouchesNothingMore) {
  const StopCase& c = GetParam();
  for (const char* name : {"tree/a.exe", "tree/b.exe", "tree/sub/c.exe", "other/d.exe",
                           "clean1.exe", "clean2.exe"}) {
    File(name, 20000);
  }
  for (const char* name : {"small1.exe", "small2.exe", "small3.exe"}) File(name, 50);
  ScriptedFileSystem& scripted = scripted_;
  for (const bool json : {true, false}) {
    SCOPED_TRACE(json ? "JSON" : "text");
    int asked = 0;
    int opensBefore = -1, listingsBefore = -1, looksBefore = -1;
    env_.interrupted = [&] {
      if (++asked < c.stopAtAsk) return false;
      if (opensBefore < 0) {
        opensBefore = scripted.opens;
        listingsBefore = scripted.listings;
        looksBefore = scripted.looks;
      }
      return true;
    };
    std::vector<std::string> args = {"-r", "--base", kBase};
    if (json) args.insert(args.begin(), "--json");
    args.insert(args.end(), c.named.begin(), c.named.end());

    const CliRun run = Cli(args);

    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(scripted.opens, opensBefore);
    EXPECT_EQ(scripted.listings, listingsBefore);
    EXPECT_EQ(scripted.looks, looksBefore);
    const auto err = Lines(run.err);
    ASSERT_EQ(err.size(), c.unchecked + (json ? 1u : 8u));
    EXPECT_EQ(err[c.unchecked], "scancli: проверка прервана");
    if (json) {
      ASSERT_FALSE(run.out.empty());
      EXPECT_EQ(Lines(run.out).back(),
                Summary(6, c.reached, c.unreached, 0, c.unchecked, "stopped", "проверка прервана",
                        c.unreachedFolders, 0, c.unreachedNamed));
    } else {
      // "Файлов" is what the run was given, however far it got.
      EXPECT_EQ(err[c.unchecked + 3], "scancli: Файлов: " + std::to_string(c.reached + c.unreached));
      EXPECT_EQ(err[c.unchecked + 4], "scancli: Проверено: " + std::to_string(c.reached - c.unchecked));
      EXPECT_EQ(err.back(),
                "scancli: Остановлено: проверено " + std::to_string(c.reached - c.unchecked) +
                    " из " + std::to_string(c.reached + c.unreached) +
                    ", осталось файлов: " + std::to_string(c.unreached) +
                    (c.unreachedFolders ? ", папок: " + std::to_string(c.unreachedFolders) : "") +
                    (c.unreachedNamed ? ", названных путей: " + std::to_string(c.unreachedNamed) : ""));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopTest,
    ::testing::Values(
        // A long list of names stops at the next one: those after it are
        // not even looked at.
        StopCase{"BeforeANamedPath", {"clean1.exe", "tree", "clean2.exe"}, 2, 0, 1, 0, 0, 2},
        // Once a stop that ended the walk ran to a clean "completed".
        StopCase{"InTheWalkBeforeAnyFile", {"tree"}, 2, 0, 0, 1, 0, 0},
        // tree's own files are listed, its subfolder is not, nor are the
        // named paths after it looked at.
        StopCase{"InTheWalkAfterSomeFiles", {"tree", "clean1.exe", "other"}, 3, 0, 2, 1, 0, 2},
        // Each name is looked at, then the first entry's turn is refused.
        StopCase{"BeforeTheFirstFile", {"small1.exe", "small2.exe", "small3.exe"}, 4, 0, 3, 0, 0, 0},
        StopCase{"BetweenFilesThatAnnounceNoProbe", {"small1.exe", "missing.exe", "small3.exe"},
                 6, 2, 1, 0, 1, 0},
        // The first entry, then its first two probes.
        StopCase{"AtAProbe", {"clean1.exe", "clean2.exe"}, 5, 0, 2, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard output that cannot be written: said on standard error, status 2,
// and the scan goes no further; a closed pipe ends it without a word.
struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  std::size_t capacity;  // bytes standard output takes before it fails
  bool pipeClosed;
  std::string err;       // standard error, the summary's lines left out
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFailureTest : public ScanCliTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputFailureTest, IsAnErrorThatIsSaid) {
  const OutputCase& c = GetParam();
  File("hit.exe", 20000, {{135, Sig(1)}, {2000, Sig(2)}});
  File("clean.exe", 20000);
  File("hit2.exe", 20000, {{135, Sig(1)}});
  FullStreamBuf full(c.capacity);
  std::ostream out(&full);
  std::ostringstream err;
  int asked = 0;
  env_.outputFailure = [&] {
    ++asked;
    return OutputFailure{c.pipeClosed, "No space left on device"};
  };
  std::vector<NativeString> args;
  for (const auto& a : c.args) args.push_back(P(a).native());

  const int status = RunScanCli(args, out, err, env_);

  EXPECT_EQ(status, kExitError);
  EXPECT_GT(asked, 0);
  std::string messages;
  for (const auto& line : Lines(err.str())) {
    if (line.rfind("scancli: -----", 0) == 0) break;  // the summary
    messages += line + "\n";
  }
  EXPECT_EQ(messages, c.err);
  // Nothing more was tried once the output had failed: the scan stopped.
  EXPECT_EQ(full.taken.size(), c.capacity);
  if (c.pipeClosed) {
    EXPECT_EQ(err.str(), "");
  }
}

const std::string kWriteFailed =
    "scancli: не удалось записать в стандартный вывод: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFailureTest,
    ::testing::Values(
        OutputCase{"ReportAtTheFirstFinding", {"--base", kBase, "hit.exe", "clean.exe"}, 0, false,
                   kWriteFailed},
        OutputCase{"ReportAtTheSecondFinding", {"--base", kBase, "hit.exe", "hit2.exe"}, 45,
                   false, kWriteFailed},
        OutputCase{"JsonSummary", {"--json", "--base", kBase, "clean.exe"}, 0, false,
                   kWriteFailed},
        OutputCase{"JsonFinding", {"--json", "--base", kBase, "hit.exe", "hit2.exe"}, 10, false,
                   kWriteFailed},
        OutputCase{"JsonUncheckedLine", {"--json", "--base", kBase, "gone.exe", "hit.exe"}, 0,
                   false,
                   "scancli: gone.exe: не проверен: файл не найден\n" + kWriteFailed},
        OutputCase{"Yara", {"--yara", "--base", kBase}, 100, false, kWriteFailed},
        OutputCase{"Help", {"--help"}, 0, false, kWriteFailed},
        OutputCase{"PipeClosedReport", {"--base", kBase, "hit.exe", "hit2.exe"}, 0, true, ""},
        OutputCase{"PipeClosedJson", {"--json", "--base", kBase, "clean.exe"}, 0, true, ""},
        OutputCase{"PipeClosedYara", {"--yara", "--base", kBase}, 0, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure is told once, with the summary that shows where the scan stopped.
TEST_F(ScanCliTest, AnUnwritableReportStopsTheScanWithASummary) {
  File("hit.exe", 20000, {{135, Sig(1)}});
  File("clean.exe", 20000);
  File("clean2.exe", 20000);
  FullStreamBuf full(0);
  std::ostream out(&full);
  std::ostringstream err;

  const int status =
      RunScanCli(Args({"--base", kBase, "clean.exe", "hit.exe", "clean2.exe"}), out, err, env_);

  EXPECT_EQ(status, kExitError);
  EXPECT_EQ(Lines(err.str()), (std::vector<std::string>{
                                  "scancli: не удалось записать в стандартный вывод",
                                  "scancli: ----------- ИТОГИ ПРОВЕРКИ -----------",
                                  "scancli: В базе: 6",
                                  "scancli: Файлов: 3",
                                  "scancli: Проверено: 1",
                                  "scancli: Найдено: 1",
                                  "scancli: Не проверено: 0",
                                  "scancli: Остановлено: проверено 1 из 3, осталось файлов: 2",
                              }));
}

// Folders named in the list follow the arguments' rule; one that cannot be
// listed is said, counted among what was not checked, and, in JSON, an
// unchecked object of its own.
// Ctrl+C while a file does not answer (a share that stopped): the wait ends
// and so does the run, with that file unchecked for its own reason and
// those after it not reached. The file's read is let go, and closes the
// file once it returns.
TEST_F(ScanCliTest, CtrlCWhileAFileDoesNotAnswerEndsTheRunWithThatFileUnchecked) {
  File("stuck.exe", 20000, {{135, Sig(1)}});
  File("a.exe", 20000, {{135, Sig(1)}});
  File("b.exe", 20000, {{135, Sig(2)}});
  scan::testing::HeldFileSystem held(fs_, scan::testing::HandingOver(2, 4));
  held.Hold(P("stuck.exe"), scan::testing::HeldFileSystem::Step::Read);
  env_.fileSystem = &held;
  // The first file's read begins once its turn has: Ctrl+C comes while the
  // run waits for it.
  env_.interrupted = [&] { return held.HeldNow() > 0; };

  const CliRun run = Cli({"--json", "--base", kBase, "stuck.exe", "a.exe", "b.exe"});

  EXPECT_EQ(held.HeldNow(), 1);
  EXPECT_EQ(run.status, kExitError);
  std::string unchecked = "{\"type\":\"unchecked\",";
  AppendJsonPath(unchecked, "path", P("stuck.exe"));
  unchecked += ",\"read\":true,\"code\":152,\"message\":\"файл не ответил: проверка остановлена\"}\n";
  EXPECT_EQ(run.out, unchecked + Summary(6, 1, 2, 0, 1, "stopped", "проверка прервана") + "\n");
  held.ReleaseAll();
  scan::WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(fs_.OpenCount(), 0);
}

TEST_F(ScanCliTest, AFolderThatCannotBeListedCountsAsNotChecked) {
  const scan::Path tree = P("tree"), hit = tree / "a.exe", locked = tree / "locked";
  fs_.Write(hit, FileOf(20000, {{135, Sig(1)}}));
  fs_.Write(locked / "b.exe", FileOf(20000, {{135, Sig(1)}}));
  fs_.FailListing(locked, scan::IoError{scan::kAccessDenied});
  const auto listTree = [&] {
    stdin_.clear();
    stdin_.str("tree\n");
  };

  listTree();
  const CliRun text = Cli({"--base", kBase, "-r", "--list", "-"});
  listTree();
  const CliRun json = Cli({"--json", "--base", kBase, "-r", "--list", "-"});

  EXPECT_EQ(text.status, kExitFound);
  EXPECT_EQ(text.out, PrintablePath(hit) + ": Worm.Win32.DipNet.f FOUND at 135\n");
  const auto lines = Lines(text.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "scancli: " + PrintablePath(locked) + ": папка не прочитана: нет доступа");
  EXPECT_EQ(lines.back(), "scancli: Не проверено: 1");
  std::string unchecked = "{\"type\":\"unchecked\",";
  AppendJsonPath(unchecked, "path", locked);
  unchecked += ",\"folder\":true,\"code\":5,\"message\":\"папка не прочитана: нет доступа\"}\n";
  EXPECT_NE(json.out.find(unchecked), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"unchecked\":1,"), std::string::npos) << json.out;

  // Nothing found, and a folder unread: not clean.
  fs_.Remove(hit);
  EXPECT_EQ(Cli({"--base", kBase, "-r", "tree"}).status, kExitError);
}

// One of the two standard streams of a process whose output goes to a file:
// it holds what it is given until it is flushed, and then adds it to the
// file, which both streams may share (2>&1).
class HeldUntilFlushed final : public std::streambuf {
 public:
  explicit HeldUntilFlushed(std::string& file) : file_(file) {}
  int flushes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) held_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    held_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (!held_.empty()) ++flushes;
    file_ += held_;
    held_.clear();
    return 0;
  }

 private:
  std::string& file_;
  std::string held_;
};

// Into a file, findings are written in blocks rather than a write per line;
// on a console or a pipe each one goes out as it is made. Either way the
// report is the same, and when both streams share one file, standard error's
// lines stand where they happened between the findings.
TEST_F(ScanCliTest, FindingsGoOutLineByLineOnlyWhereSomeoneReadsAlong) {
  for (const char* name : {"a.exe", "b.exe", "c.exe", "d.exe"}) {
    File(name, 20000, {{135, Sig(1)}});
  }
  const std::vector<std::string> expected = {
      "a.exe: Worm.Win32.DipNet.f FOUND at 135",
      "b.exe: Worm.Win32.DipNet.f FOUND at 135",
      "scancli: gone.exe: не проверен: файл не найден",
      "c.exe: Worm.Win32.DipNet.f FOUND at 135",
      "d.exe: Worm.Win32.DipNet.f FOUND at 135",
      "scancli: ----------- ИТОГИ ПРОВЕРКИ -----------",
      "scancli: В базе: 6",
      "scancli: Файлов: 5",
      "scancli: Проверено: 4",
      "scancli: Найдено: 4",
      "scancli: Не проверено: 1",
  };
  for (const bool intoAFile : {true, false}) {
    SCOPED_TRACE(intoAFile ? "into a file" : "to a pipe");
    std::string file;
    HeldUntilFlushed outBuf(file), errBuf(file);
    std::ostream out(&outBuf), err(&errBuf);
    env_.outputIsFile = intoAFile;

    const int status = RunScanCli(
        Args({"--base", kBase, "a.exe", "b.exe", "gone.exe", "c.exe", "d.exe"}), out, err, env_);

    EXPECT_EQ(status, kExitFound);
    EXPECT_EQ(Lines(file), expected);
    // Two blocks (the findings before and after the message), or one write each.
    EXPECT_EQ(outBuf.flushes, intoAFile ? 2 : 4);
  }
}

// Lists: NUL-separated with -0, a NUL in a line refused by its number, and
// lines of spaces only that name a file only where one exists.
TEST_F(ScanCliTest, ListsSayWhatTheyCannotHoldAndReadNulSeparatedNames) {
  File("hit.exe", 20000, {{135, Sig(1)}});
  File("clean.exe", 20000);

  stdin_.str(std::string("clean.exe\nclean.exe\0hit.exe\n", 27));
  const CliRun refused = Cli({"--base", kBase, "--list", "-"});
  EXPECT_EQ(refused.status, kExitError);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "scancli: список -: строка 2 содержит нулевой байт (список с разделителем NUL "
            "читается с -0)\n");

  stdin_.clear();
  stdin_.str(std::string("clean.exe\0hit.exe\0", 18));
  const CliRun nul = Cli({"--base", kBase, "--list", "-", "-0"});
  EXPECT_EQ(nul.status, kExitFound);
  EXPECT_EQ(nul.out, "hit.exe: Worm.Win32.DipNet.f FOUND at 135\n");

  File("  ", 20000, {{2000, Sig(3)}});
  fs_.AddFolder(P("    "));  // a folder does not count
  stdin_.clear();
  stdin_.str("clean.exe\n   \n  \n \n    \n");
  const CliRun spaces = Cli({"--json", "--base", kBase, "--list", "-"});
  EXPECT_EQ(spaces.status, kExitFound);  // "  " exists and is checked; "   " and " " do not
  EXPECT_EQ(Lines(spaces.out).front(), R"({"type":"finding","path":"  ","record":3,"name":"Trojan.DownLoader.1746","ordinal":1,"offset":2000})");
  EXPECT_EQ(Lines(spaces.out).back(), Summary(6, 2, 0, 1, 0));
}

// scancli's loose ends, each line of standard error in full: every line
// starts "scancli: ", the summary's too; a folder named without -r whose
// files all lie in subfolders is not a silent "Файлов: 0" (the hint comes
// once per run); and with the base missing, a named folder is counted as a
// folder, not as one file.
struct LooseEndCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> err;  // after "scancli: "
};

void PrintTo(const LooseEndCase& c, std::ostream* os) { *os << c.name; }

class LooseEndTest : public ScanCliTest, public ::testing::WithParamInterface<LooseEndCase> {};

// A '/'-separated path in the system's own spelling.
scan::Path Q(const std::string& utf8) { return P(utf8).make_preferred(); }

TEST_P(LooseEndTest, StandardErrorSaysWhatHappened) {
  const LooseEndCase& c = GetParam();
  fs_.Write(Q("deep/sub/a.exe"), FileOf(20000, {{135, Sig(1)}}));
  fs_.Write(Q("deep/sub2/b.exe"), FileOf(20000));
  fs_.Write(Q("deep2/sub/c.exe"), FileOf(20000));
  fs_.Write(Q("flat/d.exe"), FileOf(20000));
  std::vector<std::string> args = c.args;
  if (std::find(args.begin(), args.end(), "--base") == args.end()) {
    args.insert(args.begin(), {"--base", kBase});
  }

  const CliRun run = Cli(args);

  EXPECT_EQ(run.status, c.status);
  std::vector<std::string> expected;
  for (const std::string& line : c.err) expected.push_back("scancli: " + line);
  EXPECT_EQ(Lines(run.err), expected);
}

std::vector<std::string> SummaryLines(int records, int given, int checked, int found, int unchecked) {
  return {"----------- ИТОГИ ПРОВЕРКИ -----------", "В базе: " + std::to_string(records),
          "Файлов: " + std::to_string(given), "Проверено: " + std::to_string(checked),
          "Найдено: " + std::to_string(found), "Не проверено: " + std::to_string(unchecked)};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LooseEndTest,
    ::testing::Values(
        LooseEndCase{"AFolderWhoseFilesAllLieInSubfolders", {"deep"}, kExitClean,
                     Join({SubfolderHint(Q("deep"))}, SummaryLines(6, 0, 0, 0, 0))},
        LooseEndCase{"WithRTheSubfoldersAreEntered", {"-r", "deep"}, kExitFound,
                     SummaryLines(6, 2, 2, 1, 0)},
        LooseEndCase{"TheHintComesOncePerRun", {"deep", "deep2", "flat"}, kExitClean,
                     Join({SubfolderHint(Q("deep"))}, SummaryLines(6, 1, 1, 0, 0))},
        LooseEndCase{"AFolderWithoutSubfoldersNeedsNoHint", {"flat"}, kExitClean,
                     SummaryLines(6, 1, 1, 0, 0)},
        LooseEndCase{"QuietMeansNoHint", {"-q", "deep"}, kExitClean, {}},
        LooseEndCase{"TheBaseMissingAFolderIsCountedAsAFolder",
                     {"--base", "none.vidb", "deep", "flat/d.exe"}, kExitError,
                     Join({"Файл none.vidb не найден."},
                          Join(SummaryLines(0, 1, 0, 0, 0),
                               {"Прервано: проверено 0 из 1, осталось файлов: 1, папок: 1"}))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli::testing
