#pragma once
// Work on the file system that a thread with more to do (a window) would
// otherwise wait in, made on a thread of its own while the caller waits
// through its Await: the base measured, named paths listed. Only a file
// system whose calls may not return for a long time (one that plans a
// hand-over, FileSystem::PlanReadAhead) is worth a thread; with any other
// the work is done on the calling thread, exactly as the plain calls do it.
// A thread whose work was given up is let go (Threads::LetGo): it ends once
// its call returns, and what it brings then is dropped. The file system
// must outlive it.

#include <vector>

#include "scan/awaited.h"
#include "scan/file_system.h"
#include "scan/folder_walk.h"
#include "scan/signature_base.h"

namespace scan {

// MeasureBase, aside. A base that had not answered when `await` gave up
// is measured as not opened, for kNoAnswer: a scan with that measure ends
// stopped before its first entry (UnopenedBaseEnd).
BaseMeasure MeasureBaseAside(FileSystem& fs, const Path& basePath, const Await& await);

// ExpandNamedPaths, aside: the walk runs on a thread of its own, and
// `observer` is told everything on the calling thread, in order, each
// question answered before the walk goes on, as the plain walk tells it.
// Once `await` gives up, the walk is let go and what comes back is a
// stopped walk that found nothing. Throws what the walk threw.
WalkResult ExpandNamedPathsAside(FileSystem& fs, const std::vector<Path::string_type>& named, Depth depth,
                                 WalkObserver& observer, const Await& await);

}  // namespace scan
