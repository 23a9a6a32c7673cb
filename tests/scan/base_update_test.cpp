// An updater replaces the base while a scan holds it open. The scan shares
// the base for deletion, so the updater is not refused; the file being
// compared keeps the records it began with, and the next file is compared
// with the new base. On the real file system, natively and under Wine.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scan/scan_files.h"
#include "scan_fixtures.h"
#include "temp_folder.h"

namespace scan {
namespace {

namespace fs = std::filesystem;
using testing::BaseOf;
using testing::FileOf;
using testing::Sig;

struct Update {
  const char* name;
  // Puts `fresh` in the place of `base`; false if the system refused.
  bool (*replace)(const Path& base, const Path& fresh);
};

void PrintTo(const Update& u, std::ostream* os) { *os << u.name; }

class BaseUpdateTest : public ::testing::TestWithParam<Update> {};

TEST_P(BaseUpdateTest, TheFileBeingComparedKeepsTheOldRecordsTheNextGetsTheNew) {
  testing::TempFolder dir("base-update");
  const Path base = dir.Write("base.vidb", BaseOf({Sig(1), Sig(2), Sig(3)}));
  const Path fresh = dir.Write("base.vidb.new", BaseOf({Sig(11), Sig(12), Sig(13)}));
  const Path a = dir.Write("a.exe", FileOf(10020, {{135, Sig(1)}, {2000, Sig(2)}, {7000, Sig(12)}}));
  const Path b = dir.Write("b.exe", FileOf(10020, {{135, Sig(1)}, {2000, Sig(12)}}));
  testing::Recorder recorder;
  bool replaced = false;
  // At a's first probe the base is open and not yet read.
  recorder.onProbe = [&](const Path& p) {
    if (p == a && !replaced) replaced = GetParam().replace(base, fresh);
    return true;
  };

  const ScanAccount outcome = ScanFiles(FixedFileList({a, b}), BaseMeasure::OfRecords(3), base, recorder, OsFileSystem());

  EXPECT_TRUE(replaced);
  const std::string pa = a.u8string(), pb = b.u8string();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "probe " + pa, "find " + pa + " 1 Worm.Win32.DipNet.f #1",
                                 "probe " + pa, "find " + pa + " 2 Trojan.Win32.PdPinch.f #2",
                                 "probe " + pa, "probe " + pa, "done " + pa,
                                 "probe " + pb, "probe " + pb, "find " + pb + " 2 Trojan.Win32.PdPinch.f #3",
                                 "probe " + pb, "probe " + pb, "done " + pb}));
  EXPECT_EQ(outcome.end, ScanEnd::Completed);
}

bool RenamedAwayThenTheNewOneIn(const Path& base, const Path& fresh) {
  std::error_code error;
  fs::rename(base, Path(base.native() + fs::path(".old").native()), error);
  if (!error) fs::rename(fresh, base, error);
  return !error;
}

#ifndef _WIN32
bool RemovedThenTheNewOneIn(const Path& base, const Path& fresh) {
  std::error_code error;
  fs::remove(base, error);
  if (!error) fs::rename(fresh, base, error);
  return !error;
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Updaters, BaseUpdateTest,
    ::testing::Values(
        Update{"RenamedAwayThenTheNewOneIn", RenamedAwayThenTheNewOneIn}
#ifndef _WIN32
        // Windows keeps a removed file's name until its last handle is
        // closed, and renames over a file held open only with its newer
        // rename semantics, which Wine lacks; without the sharing for
        // deletion it refuses both at once.
        ,
        Update{"RemovedThenTheNewOneIn", RemovedThenTheNewOneIn},
        Update{"RenamedOver",
               [](const Path& base, const Path& fresh) {
                 std::error_code error;
                 fs::rename(fresh, base, error);
                 return !error;
               }}
#endif
        ),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scan
