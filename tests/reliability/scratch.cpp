/*
 * Builds the infected files and the base a scan is run on, runs the scan, and spells out the event
 * lines it should yield, so that a test can compare the two as text. Signatures are planted in the
 * order of the probe offsets, which is why the expected lines count records from 1 to 4. File
 * states taken before and after a scan are compared to show whether it altered anything.
 */
#include "scratch.h"

#include <fstream>
#include <sstream>

#include "scan/signature_base.h"

namespace scan::reliability {
namespace {

// FNV-1a: enough to tell a changed byte from an unchanged one.
std::uint64_t Digest(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  std::uint64_t h = 14695981039346656037ull;
  for (std::streamsize i = 0; i < in.gcount(); ++i) {
    // The cast keeps a byte such as 0xFF at 255; as a signed char it would extend to -1 and flip
    // the upper bits of the hash too.
    h = (h ^ static_cast<std::uint8_t>(buffer[static_cast<std::size_t>(i)])) * 1099511628211ull;
  }
  return h;
}

void Plant(std::ostream& out, std::uint64_t offset, const Signature& sig) {
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(sig.data()), static_cast<std::streamsize>(sig.size()));
}

}  // namespace

Path ScratchDir::WriteInfected(const Path& name, std::size_t size) const {
  Bytes bytes(size, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const Signature s = Sig(static_cast<int>(i + 1));
    // Nothing checks the bounds: `size` must reach past the last probe offset plus a signature.
    std::copy(s.begin(), s.end(), bytes.begin() + static_cast<std::ptrdiff_t>(kProbeOffsets[i]));
  }
  return Write(name, bytes);
}

Path ScratchDir::WriteSparseInfected(const Path& name, std::uint64_t size) const {
  const Path p = Write(name, {});
  SetFileSize(p, size);  // a hole: takes no disk
  // Opened with `in` as well as `out`, since `out` alone would truncate the file and lose the size
  // just set.
  std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
  for (std::size_t i = 0; i < 4; ++i) Plant(out, kProbeOffsets[i], Sig(static_cast<int>(i + 1)));
  return p;
}

Path ScratchDir::WriteBase(const Path& name) const {
  return Write(name, scan::testing::BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5)}));
}

FileStates FileStates::Of(const Path& dir) {
  // Walked by hand, so that a folder that cannot be listed (past MAX_PATH on
  // some libraries) costs only itself, not the rest of the walk.
  FileStates states;
  std::vector<Path> folders{dir};
  while (!folders.empty()) {
    // A copy, as pop_back destroys the element.
    const Path folder = folders.back();
    folders.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const Path& p = it->path();
      // Asked first because is_directory follows links: a link to a parent folder would send the
      // walk round in circles.
      if (it->is_symlink(ec)) continue;
      if (it->is_directory(ec)) {
        folders.push_back(p);
      } else if (it->is_regular_file(ec)) {
        states.states_[p] = {fs::file_size(p, ec), fs::last_write_time(p, ec), Digest(p)};
      }
    }
  }
  return states;
}

std::string FileStates::Describe() const {
  std::ostringstream out;
  // The map is ordered by path, so equal states give equal text.
  for (const auto& [path, s] : states_) {
    out << path.u8string() << " " << s.size << " " << s.modified.time_since_epoch().count() << " "
        << s.digest << "\n";
  }
  return out.str();
}

Scanned ScanList(const std::vector<Path>& paths, const Path& base, std::uint64_t records, FileSystem& fs) {
  Recorder recorder;
  Scanned scanned;
  scanned.outcome = ScanFiles(FixedFileList(paths), BaseMeasure::OfRecords(records), base, recorder, fs);
  scanned.events = std::move(recorder.events);
  return scanned;
}

// The record number restarts with each file while the ordinal runs on through the scan: with
// `firstOrdinal` 5, records 1 to 4 are numbered #5 to #8.
std::vector<std::string> InfectedLines(const Path& path, std::uint64_t firstOrdinal) {
  const std::string p = path.u8string();
  std::vector<std::string> lines;
  for (std::uint64_t record = 1; record <= 4; ++record) {
    lines.push_back("probe " + p);
    lines.push_back("find " + p + " " + std::to_string(record) + " " + std::string(DetectionName(record)) +
                    " #" + std::to_string(firstOrdinal + record - 1));
  }
  lines.push_back("done " + p);
  return lines;
}

std::string SkippedLine(const Path& path, int code) {
  return "skip " + path.u8string() + " " + std::to_string(code);
}

}  // namespace scan::reliability
