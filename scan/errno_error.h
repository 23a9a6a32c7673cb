#pragma once
// errno in the code space the rest of the program speaks (io_error.h):
// the Linux file layer's one translator, also for what scancli opens
// beside it (a list, which may come through a pipe). Linux only.

#include "scan/io_error.h"

namespace scan {

IoError ErrnoError(int err);

}  // namespace scan
