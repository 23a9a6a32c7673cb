// How the window waits for the file layer's answer on another thread (a
// scan's next file, the base, a folder being listed): it handles its events
// meanwhile, so that it paints, takes Esc, a close, the dialog and drops
// while a file does not answer, and it gives the answer up as soon as the
// work it was for is not to go on.
#pragma once

#include <functional>

#include "scan/awaited.h"

// Handles the thread's events until `answer` has come (true) or, after an
// event, `goOn()` no longer holds (false).
bool AwaitHandlingEvents(scan::Awaited& answer, const std::function<bool()>& goOn);
