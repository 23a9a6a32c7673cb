#include "hostile_cases.h"

#include <algorithm>

namespace scan::reliability {

HostileCase SkippedCase(const std::string& name, const Path& path, int code) {
  return {name, path, {SkippedLine(path, code)}, nullptr};
}

std::vector<HostileCase> PortableHostileCases(const ScratchDir& dir) {
  std::vector<HostileCase> cases;
  auto infected = [&](const std::string& name, const Path& path) {
    cases.push_back({name, path, InfectedLines(path), nullptr});
  };
  // Names that no 8-bit code page holds all of: they must be checked, not
  // skipped, and reported exactly as listed.
  infected("Cyrillic name", dir.WriteInfected(fs::u8path(u8"вирус.exe")));
  infected("CJK name", dir.WriteInfected(fs::u8path(u8"病毒.dll")));
  infected("emoji name", dir.WriteInfected(fs::u8path(u8"😀 smile.com")));
  infected("ampersands", dir.WriteInfected(fs::u8path(u8"a&b & c.exe")));
  infected("all of them", dir.WriteInfected(fs::u8path(u8"папка & 文件夹/Трой & 木马 🐴.sys")));
  // Sizes that need 64 bits: the low 32 bits of the second are under the
  // size gate, so a size cut to 32 bits would leave it unprobed.
  infected("5 GiB sparse file", dir.WriteSparseInfected("huge.exe", std::uint64_t{5} << 30));
  infected("4 GiB and 50 bytes", dir.WriteSparseInfected("wrap.exe", (std::uint64_t{4} << 30) + 50));

  cases.push_back(SkippedCase("missing file", dir / "missing.exe", kFileNotFound));
  fs::create_directory(dir / "folder.exe");
  cases.push_back(SkippedCase("directory", dir / "folder.exe", kNotRegularFile));
  return cases;
}

std::vector<HostileCase> AllHostileCases(const ScratchDir& dir) {
  std::vector<HostileCase> all = PortableHostileCases(dir);
  std::vector<HostileCase> platform = PlatformHostileCases(dir);
  all.insert(all.end(), std::make_move_iterator(platform.begin()), std::make_move_iterator(platform.end()));
  return all;
}

std::vector<std::string> Renumbered(const std::vector<std::string>& lines, std::uint64_t offset) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const auto hash = line.rfind(" #");
    if (line.rfind("find ", 0) != 0 || hash == std::string::npos) {
      out.push_back(line);
      continue;
    }
    const std::uint64_t ordinal = std::stoull(line.substr(hash + 2));
    out.push_back(line.substr(0, hash + 2) + std::to_string(ordinal + offset));
  }
  return out;
}

std::uint64_t FindingCount(const std::vector<std::string>& lines) {
  return static_cast<std::uint64_t>(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("find ", 0) == 0; }));
}

}  // namespace scan::reliability
