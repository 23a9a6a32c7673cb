// scancli in-process over the operating system's files: the default base
// beside the executable, real files that cannot be checked, Cyrillic names
// on disk and a list file. Runs natively and under Wine.

#include "cli/scan_cli.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cli/printable.h"
#include "cli/report.h"
#include "cli_fixtures.h"
#include "exact_names.h"
#include "scan/signature_base.h"
#include "scan_fixtures.h"
#include "scan/account_texts.h"

namespace scancli::testing {
namespace {

namespace fs = std::filesystem;
using scan::testing::BaseOf;
using scan::testing::FileOf;
using scan::testing::Sig;

class ScanCliOsTest : public ::testing::Test {
 protected:
  ScanCliOsTest() { env_.executable = dir_ / "scancli"; }

  const TempFolder folder_{"scancli"};
  const scan::Path& dir_ = folder_.path();
  CliEnvironment env_;
};

TEST_F(ScanCliOsTest, UsesTheBaseBesideTheExecutable) {
  folder_.Write("base.vidb", BaseOf({Sig(1), Sig(2)}));
  const scan::Path file = folder_.Write("a.exe", FileOf(20000, {{7000, Sig(2)}}));

  const CliRun run = RunCli({file.native()}, env_);

  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(run.out, PrintablePath(file) + ": Trojan.Win32.PdPinch.f FOUND at 7000\n");
}

TEST_F(ScanCliOsTest, MissingDefaultBaseGivesTheSystemsMessage) {
  const scan::Path file = folder_.Write("a.exe", FileOf(20000));

  const CliRun run = RunCli({file.native()}, env_);

  EXPECT_EQ(run.status, kExitError);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Lines(run.err).front(),
            "scancli: Файл " + ToUtf8(dir_ / "base.vidb") + " не найден.");
}

// A base that is there but is no file is not called missing: the message
// says it could not be opened, and why, as the window's does.
TEST_F(ScanCliOsTest, ABaseThatIsAFolderSaysSo) {
  const scan::Path file = folder_.Write("a.exe", FileOf(20000));
  fs::create_directory(dir_ / "base.vidb");

  const CliRun run = RunCli({file.native()}, env_);

  EXPECT_EQ(run.status, kExitError);
  const auto refused =
      scan::OsFileSystem().OpenForReading(dir_ / "base.vidb", scan::Sharing::ReadWriteDelete);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, scan::kNotRegularFile);
  EXPECT_EQ(Lines(run.err).front(), "scancli: Файл " + ToUtf8(dir_ / "base.vidb") +
                                        " не удалось открыть: не обычный файл (папка, устройство или канал).");
}

// A named folder stands for its own checked files, or with -r for its
// whole tree, in the walk's order; a missing file is still unchecked.
TEST_F(ScanCliOsTest, FoldersStandForTheirFilesAndMissingFilesAreUnchecked) {
  folder_.Write("base.vidb", BaseOf({Sig(1)}));
  const scan::Path folder = dir_ / "folder.exe";
  folder_.Write(P("folder.exe/b.EXE"), FileOf(20000, {{135, Sig(1)}}));
  folder_.Write(P("folder.exe/a.dll"), FileOf(20000, {{135, Sig(1)}}));
  folder_.Write(P("folder.exe/readme.txt"), FileOf(20000, {{135, Sig(1)}}));
  folder_.Write(P("folder.exe/вложенная/c.sys"), FileOf(20000, {{135, Sig(1)}}));
  const scan::Path missing = dir_ / "missing.exe";
  const std::string found = ": Worm.Win32.DipNet.f FOUND at 135\n";
  const std::string own = PrintablePath(folder / "a.dll") + found +
                          PrintablePath(folder / "b.EXE") + found;

  for (const bool recursive : {false, true}) {
    SCOPED_TRACE(recursive ? "-r" : "own files");
    std::vector<NativeString> args = {folder.native(), missing.native()};
    if (recursive) args.insert(args.begin(), P("-r").native());

    const CliRun run = RunCli(args, env_);

    EXPECT_EQ(run.status, kExitFound);
    EXPECT_EQ(run.out, recursive ? own + PrintablePath(folder / P("вложенная") / "c.sys") + found
                                 : own);
    const auto lines = Lines(run.err);
    ASSERT_GE(lines.size(), 3u);
    // Without -r, a word on the subfolder that was not entered.
    const std::size_t first = recursive ? 0 : 1;
    if (!recursive) {
      EXPECT_EQ(lines[0], "scancli: " + SubfolderHint(folder));
    }
    EXPECT_EQ(lines[first], "scancli: " + PrintablePath(missing) + ": не проверен: файл не найден");
    EXPECT_EQ(lines.back(), "scancli: Не проверено: 1");
  }
}

TEST_F(ScanCliOsTest, CyrillicNamesFromAListFileComeOutAsUtf8) {
  folder_.Write(P("база.vidb"), BaseOf({Sig(1), Sig(2), Sig(3), Sig(4)}));
  const scan::Path file = folder_.Write(P("вирус 1.exe"), FileOf(10020, {{10000, Sig(4)}}));
  const scan::Path list = dir_ / P("список.txt");
  std::ofstream(list, std::ios::binary) << "\xEF\xBB\xBF" << ToUtf8(file) << "\r\n";

  const CliRun run = RunCli({P("--json").native(), P("--base").native(), (dir_ / P("база.vidb")).native(),
                          P("--list").native(), list.native()},
                         env_);

  EXPECT_EQ(run.status, kExitFound);
  // Backslashes, on Windows, are escaped; Cyrillic is kept as it is.
  std::string path;
  for (const char c : ToUtf8(file)) {
    if (c == '\\') path += '\\';
    path += c;
  }
  ASSERT_EQ(Lines(run.out).size(), 2u);
  EXPECT_EQ(Lines(run.out)[0], "{\"type\":\"finding\",\"path\":\"" + path +
                                   "\",\"record\":4,\"name\":\"Trojan.Pinch\",\"ordinal\":1,\"offset\":10000}");
}

// Files whose names Windows reads otherwise in a plain path (nul.exe,
// com1.sys, x.exe in a folder "dir."), made through the verbatim form, are
// found under their own names by a scan of their folder: each with its own
// record, none of them taken for a device or for another file.
TEST_F(ScanCliOsTest, ReservedNamesAndTrailingDotsAreFoundAsTheyAre) {
  scan::testing::WriteExactTree(folder_);
  std::vector<scan::Signature> records;
  for (int n = 1; n <= scan::testing::ExactTreeRecords(); ++n) records.push_back(Sig(n));
  folder_.Write("base.vidb", BaseOf(records));

  const CliRun run = RunCli({P("-r").native(), dir_.native()}, env_);

  std::string expected;
  for (const scan::testing::ExactFile& file : scan::testing::ExactTree()) {
    if (file.record == 0) continue;
    const std::string_view name = scan::DetectionName(std::uint64_t(file.record));
    expected += PrintablePath(dir_ / P(file.relative).make_preferred()) + ": " +
                (name.empty() ? "record " + std::to_string(file.record) : std::string(name)) +
                " FOUND at 135\n";
  }
  EXPECT_EQ(run.status, kExitFound);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(Lines(run.err).back(), "scancli: Не проверено: 0");
}

// A file reached more than once through the folders and names given
// together is checked once, in its first place; Windows compares the names
// without regard to letter case, elsewhere "TREE" is another name (here of
// nothing).
struct TwiceCase {
  const char* name;
  std::vector<std::string> args;         // '/'-separated, in the temporary folder
  std::vector<std::string> found;        // the files with findings, in order
  std::vector<std::string> foundWhereCaseCounts;  // if it differs there
  int unchecked, uncheckedWhereCaseCounts;
};

void PrintTo(const TwiceCase& c, std::ostream* os) { *os << c.name; }

class ScanCliTwiceTest : public ScanCliOsTest, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(ScanCliTwiceTest, AFileIsCheckedOnce) {
  const TwiceCase& c = GetParam();
  folder_.Write("base.vidb", BaseOf({Sig(1)}));
  for (const char* file : {"tree/a.exe", "tree/b.dll", "tree/in/c.sys"}) {
    folder_.Write(P(file).make_preferred(), FileOf(20000, {{135, Sig(1)}}));
  }
  std::vector<NativeString> args;
  for (const std::string& a : c.args) {
    args.push_back(a.rfind('-', 0) == 0 ? P(a).native() : (dir_ / P(a).make_preferred()).native());
  }
  const bool caseCounts = !kBackslashIsSeparator;

  const CliRun run = RunCli(args, env_);

  std::string expected;
  for (const std::string& f : caseCounts && !c.foundWhereCaseCounts.empty() ? c.foundWhereCaseCounts : c.found) {
    expected += PrintablePath(dir_ / P(f).make_preferred()) + ": Worm.Win32.DipNet.f FOUND at 135\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(Lines(run.err).back(), "scancli: Не проверено: " +
                                       std::to_string(caseCounts ? c.uncheckedWhereCaseCounts : c.unchecked));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanCliTwiceTest,
    ::testing::Values(
        TwiceCase{"AFolderTwice", {"-r", "tree", "tree"}, {"tree/a.exe", "tree/b.dll", "tree/in/c.sys"}, {}, 0, 0},
        TwiceCase{"AFolderAndAFileInIt", {"tree", "tree/b.dll"}, {"tree/a.exe", "tree/b.dll"}, {}, 0, 0},
        TwiceCase{"AFileAndTheFolderItIsIn", {"tree/b.dll", "-r", "tree"},
                  {"tree/b.dll", "tree/a.exe", "tree/in/c.sys"}, {}, 0, 0},
        TwiceCase{"TheSameFolderInTwoLetterCases", {"tree", "TREE"}, {"tree/a.exe", "tree/b.dll"},
                  {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli::testing
