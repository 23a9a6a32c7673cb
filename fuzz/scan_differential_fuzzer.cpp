// Differential fuzzing of ScanFiles: every scenario is played against the
// scan and against the plain reference model, and the two must report the
// same notifications in the same order, the same outcome, and leave no file
// open.

#include <cstdio>
#include <cstdlib>

#include "play.h"
#include "reference_scan.h"

namespace {

using namespace scan::fuzzing;

scan::ScanOutcome CoreScan(const scan::FileList& files, std::uint64_t count, const scan::Path& base,
                     scan::ScanObserver& observer, scan::FileSystem& fs) {
  return scan::ScanFiles(files, count, base, observer, fs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scenario scenario = Decode(data, size);
  const Transcript expected = Play(scenario, ReferenceScanFiles);
  const Transcript actual = Play(scenario, CoreScan);
  if (!(actual == expected) || expected.filesLeftOpen != 0) {
    std::fprintf(stderr, "ScanFiles disagrees with the reference model.\nReference:\n%s\nScanFiles:\n%s",
                 Describe(expected).c_str(), Describe(actual).c_str());
    std::abort();
  }
  return 0;
}
