#pragma once
// How many files, pipes, sockets and other kernel objects this process holds
// open right now: its descriptors on POSIX, its handles on Windows. A scan
// that leaks one shows as a difference between two counts.

namespace scan::reliability {

long OpenHandleCount();

}  // namespace scan::reliability
