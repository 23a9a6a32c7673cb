// scancli in-process over the operating system's files: the default base
// beside the executable, real files that cannot be checked, Cyrillic names
// on disk and a list file. Runs natively and under Wine.

#include "cli/scan_cli.h"

#include <gtest/gtest.h>

#include <fstream>

#include "cli/printable.h"
#include "cli/report.h"
#include "cli_fixtures.h"
#include "scan_fixtures.h"
#include "scan/unchecked_reason.h"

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
            "scancli: Файл " + ToUtf8(dir_ / "base.vidb") + " не найден. Причина: файл не найден");
}

// The system's reason is added to the window's text, for a real folder too.
TEST_F(ScanCliOsTest, ABaseThatIsAFolderSaysSo) {
  const scan::Path file = folder_.Write("a.exe", FileOf(20000));
  fs::create_directory(dir_ / "base.vidb");

  const CliRun run = RunCli({file.native()}, env_);

  EXPECT_EQ(run.status, kExitError);
  const auto refused =
      scan::OsFileSystem().OpenForReading(dir_ / "base.vidb", scan::Sharing::ReadWriteDelete);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(Lines(run.err).front(), "scancli: Файл " + ToUtf8(dir_ / "base.vidb") +
                                        " не найден. Причина: " + scan::UncheckedReason(refused.error()));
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

}  // namespace
}  // namespace scancli::testing
