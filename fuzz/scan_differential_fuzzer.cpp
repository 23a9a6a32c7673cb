// Differential fuzzing of ScanFiles: every scenario is played against the
// scan, against the scan reading ahead, against the scan handing its calls
// over, and against the plain reference model, and all must report the
// same notifications in the same order, the same account, and leave no
// file open.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "play.h"
#include "read_ahead_spy.h"
#include "reference_scan.h"

namespace {

using namespace scan::fuzzing;

scan::ScanAccount CoreScan(const scan::FileList& files, const scan::BaseMeasure& measure,
                           const scan::Path& base, scan::ScanObserver& observer,
                           scan::FileSystem& fs) {
  return scan::ScanFiles(files, measure, base, observer, fs);
}

// The same scan reading two entries ahead, on its own thread so that every
// play is the same: the read-ahead must change nothing the scan reports.
scan::ScanAccount CoreScanReadingAhead(const scan::FileList& files,
                                       const scan::BaseMeasure& measure, const scan::Path& base,
                                       scan::ScanObserver& observer, scan::FileSystem& fs) {
  scan::testing::ReadAheadSpy ahead(fs, scan::testing::OnScanThread(2));
  return scan::ScanFiles(files, measure, base, observer, ahead);
}

// The same scan handing its calls over (scan/hand_over.h), fetching on its
// own thread two entries ahead, so that every play is the same. Files are
// read ahead of their turns there, so a scenario that changes a listed
// file during the scan may find it read before the change: only the others
// must report as the scan that reads at each turn.
scan::ScanAccount CoreScanHandingOver(const scan::FileList& files, const scan::BaseMeasure& measure,
                                      const scan::Path& base, scan::ScanObserver& observer,
                                      scan::FileSystem& fs) {
  scan::testing::ReadAheadSpy handing(fs, {scan::ReadAheadPlan::Mode::HandOver, 0, 2, 0});
  return scan::ScanFiles(files, measure, base, observer, handing);
}

// Whether the scenario changes a listed file during the scan: cuts or
// removes one, or changes the base while the list names it too.
bool ChangesFiles(const Scenario& scenario) {
  const bool baseListed = std::find(scenario.list.begin(), scenario.list.end(), kBasePath) != scenario.list.end();
  return std::any_of(scenario.changes.begin(), scenario.changes.end(), [&](const Change& c) {
    using K = Change::Kind;
    const bool onBase = c.kind == K::RemoveBase || c.kind == K::ShrinkBase || c.kind == K::GrowBase ||
                        c.kind == K::LockBase || c.kind == K::RestoreBase;
    return c.kind == K::TruncateFile || c.kind == K::RemoveFile || (onBase && baseListed);
  });
}

void Disagree(const char* what, const Transcript& expected, const Transcript& actual) {
  std::fprintf(stderr, "%s disagrees with the reference model.\nReference:\n%s\n%s:\n%s", what,
               Describe(expected).c_str(), what, Describe(actual).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scenario scenario = Decode(data, size);
  const Transcript expected = Play(scenario, ReferenceScanFiles);
  const Transcript actual = Play(scenario, CoreScan);
  if (!(actual == expected) || expected.filesLeftOpen != 0) Disagree("ScanFiles", expected, actual);
  const Transcript readingAhead = Play(scenario, CoreScanReadingAhead);
  if (!(readingAhead == expected)) Disagree("ScanFiles reading ahead", expected, readingAhead);
  if (!ChangesFiles(scenario)) {
    const Transcript handingOver = Play(scenario, CoreScanHandingOver);
    if (!(handingOver == expected)) Disagree("ScanFiles handing over", expected, handingOver);
  }
  return 0;
}
