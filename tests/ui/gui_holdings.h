// What this process holds of the window system and of memory, counted the
// same way under Windows and under Wine: a leak shows as a count that grows
// from one moment to a like one.
#pragma once

#include <cstdint>

namespace testing_ui {

// GDI objects (fonts, bitmaps, brushes, device contexts) of this process.
// Wine answers 0 to GetGuiResources; there the process's own GDI handle
// table is counted. -1 if neither can be read.
long GdiObjects();

// Window objects of this process. Where GetGuiResources answers 0 (Wine),
// the windows of the calling thread, top-level and children, stand in, less
// the input-method window that the system makes for the thread by itself.
long UserObjects();

// The bytes of memory this process has committed for itself (under Wine,
// which answers 0 for that, what it counts against the page file).
std::uint64_t PrivateBytes();

// The bytes the process's heaps hold in blocks in use: what its allocations
// hold now, whatever the heaps keep committed besides.
std::uint64_t HeapBytesInUse();

}  // namespace testing_ui
