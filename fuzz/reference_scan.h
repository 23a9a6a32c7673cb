#pragma once
// The scan written the plain way, as a yardstick for ScanFiles: the base is
// opened at every entry's turn and each record is read from it, at its own
// position, for every comparison. Slow on purpose and free of any cleverness,
// so that what it reports is easy to check by reading it.

#include <cstdint>

#include "scan/scan_files.h"

namespace scan::fuzzing {

// Takes the same arguments as ScanFiles and must report exactly the same
// notifications, in the same order, and the same account.
ScanAccount ReferenceScanFiles(const FileList& files, const BaseMeasure& base,
                               const Path& basePath, ScanObserver& observer, FileSystem& fs);

}  // namespace scan::fuzzing
