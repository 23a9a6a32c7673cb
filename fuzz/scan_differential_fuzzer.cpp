// Differential fuzzing of ScanFiles: every scenario is played against the
// scan, against the scan reading ahead, and against the plain reference
// model, and all must report the same notifications in the same order, the
// same account, and leave no file open.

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
  return 0;
}
