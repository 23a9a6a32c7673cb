#pragma once
// How many files, pipes, sockets and other kernel objects this process holds
// open right now: its descriptors on POSIX, its handles on Windows (under
// Wine with the folder searches the file layer holds open), and how many
// threads it runs. A scan that leaks one shows as a difference between two
// counts.

namespace scan::reliability {

long OpenHandleCount();

// How many threads this process runs right now. A thread that has just
// been joined may still count for a moment on Linux (the kernel lets it go
// only after it has woken its joiner), so compare with WaitForThreadCount.
long ThreadCount();

// ThreadCount() once it equals `expected`, or after some seconds of waiting
// for it, whatever it is then.
long WaitForThreadCount(long expected);

}  // namespace scan::reliability
