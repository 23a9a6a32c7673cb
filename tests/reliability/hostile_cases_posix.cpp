// Entries only a POSIX system has: devices, FIFOs and symbolic links.

#include <sys/stat.h>

#include "hostile_cases.h"

namespace scan::reliability {

std::vector<HostileCase> PlatformHostileCases(const ScratchDir& dir) {
  std::vector<HostileCase> cases;
  auto skipped = [&](const std::string& name, const Path& path, int code) {
    cases.push_back(SkippedCase(name, path, code));
  };

  // Opened plainly, a FIFO without a writer blocks for ever and /dev/zero
  // reads without end.
  const Path fifo = dir / "fifo.exe";
  ::mkfifo(fifo.c_str(), 0644);
  skipped("FIFO", fifo, kNotRegularFile);
  skipped("character device", "/dev/zero", kNotRegularFile);

  fs::create_symlink("loop-b.exe", dir / "loop-a.exe");
  fs::create_symlink("loop-a.exe", dir / "loop-b.exe");
  skipped("symbolic link loop", dir / "loop-a.exe", kPathNotFound);
  fs::create_symlink("nowhere.exe", dir / "dangling.exe");
  skipped("dangling symbolic link", dir / "dangling.exe", kFileNotFound);

  const Path target = dir.WriteInfected("target.exe");
  fs::create_symlink(target, dir / "link.exe");
  cases.push_back({"symbolic link to a file", dir / "link.exe", InfectedLines(dir / "link.exe"), nullptr});
  return cases;
}

}  // namespace scan::reliability
