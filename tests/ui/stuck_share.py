#!/usr/bin/python3
"""A share that stopped answering, for the window's test under Wine: a FUSE
file system with one file, stuck.exe, whose reads do not return until the
test lets them.

    stuck_share.py MOUNTPOINT MARKS

Mounts at MOUNTPOINT and writes MARKS/mounted once it serves. A read of
stuck.exe writes MARKS/blocked and waits until MARKS/release exists; then it
returns the file's bytes (zeros). Everything else answers at once. Runs
until MARKS/stop exists, then unmounts and writes MARKS/ended; a stop also
lets waiting reads go.
"""

import errno
import os
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

SIZE = 12288
NAME = "/stuck.exe"


class StuckShare(Operations):
    def __init__(self, marks):
        self.marks = marks

    def _mark(self, name):
        return os.path.join(self.marks, name)

    def getattr(self, path, fh=None):
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path == NAME:
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=SIZE)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", NAME[1:]]

    def open(self, path, flags):
        if path != NAME:
            raise FuseOSError(errno.ENOENT)
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EACCES)
        return 0

    def read(self, path, size, offset, fh):
        open(self._mark("blocked"), "w").close()
        # The kernel hands the read over and waits; nothing here can tell it
        # when a file appears, so the release is looked for now and then.
        while not (os.path.exists(self._mark("release")) or os.path.exists(self._mark("stop"))):
            time.sleep(0.02)
        return bytes(max(0, min(size, SIZE - offset)))


def main():
    mountpoint, marks = sys.argv[1], sys.argv[2]
    os.makedirs(mountpoint, exist_ok=True)

    def watch():
        while not os.path.exists(os.path.join(mountpoint, NAME[1:])):
            time.sleep(0.02)
        open(os.path.join(marks, "mounted"), "w").close()
        while not os.path.exists(os.path.join(marks, "stop")):
            time.sleep(0.05)
        os.system("fusermount3 -u -z '%s' 2>/dev/null || umount -l '%s'" % (mountpoint, mountpoint))

    threading.Thread(target=watch, daemon=True).start()
    try:
        # direct_io: every read reaches us; nothing of the file is cached.
        FUSE(StuckShare(marks), mountpoint, foreground=True, nothreads=False, direct_io=True)
    finally:
        open(os.path.join(marks, "ended"), "w").close()


if __name__ == "__main__":
    main()
