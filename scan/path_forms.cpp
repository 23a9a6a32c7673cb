// The rules of Windows path forms, as string work. Why each rule is so:
//
// A plain path goes through the system's usual reading, which drops the
// trailing dots and spaces of names: "dir.\a.exe" there is "dir\a.exe", a
// sibling, and a folder with a trailing dot is a known way to hide files.
// Explorer, "Send to" and a drop hand over names exactly as listed, so a
// path whose exact spelling names an entry means that entry. Only where no
// entry is spelt so is the usual reading taken, and said to differ.
//
// Verbatim paths (\\?\) reach the file system as written, which is what
// makes names like nul.exe or "x." openable; but \\?\ also reaches every
// device there is (\\?\pipe\x connects to a pipe's server on open), so
// only the namespaces that hold files are let through.

#include "scan/path_forms.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace scan::winpath {
namespace {

using View = std::wstring_view;

constexpr View kVerbatim = L"\\\\?\\";        // \\?\C:\...
constexpr View kVerbatimUnc = L"\\\\?\\UNC\\";  // \\?\UNC\server\share\...
constexpr View kDevice = L"\\\\.\\";          // \\.\COM1, \\.\C:\...

bool StartsWith(View text, View start) { return text.substr(0, start.size()) == start; }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

// Latin letters without regard to case, every other unit as it is: how the
// system takes "UNC" and "Volume".
bool StartsWithAsciiFolded(View text, View start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(start[i])) return false;
  }
  return true;
}

bool EqualAsciiFolded(View a, View b) { return a.size() == b.size() && StartsWithAsciiFolded(a, b); }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "X:\" at the start.
bool IsDrivePath(View p) { return p.size() >= 3 && IsDriveLetter(p[0]) && p[1] == L':' && p[2] == L'\\'; }

// Where the share's name ends in a path whose server's name starts at
// `server` ("\\server\share\..." at 2, "\\?\UNC\server\share\..." at 8), or
// npos if the path names no share.
std::size_t ShareEnd(View p, std::size_t server) {
  const std::size_t serverEnd = p.find(L'\\', server);
  if (serverEnd == View::npos || serverEnd == server) return View::npos;
  const std::size_t share = std::min(p.find(L'\\', serverEnd + 1), p.size());
  return share == serverEnd + 1 ? View::npos : share;
}

std::vector<View> Names(View rest) {
  std::vector<View> names;
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find(L'\\', start), rest.size());
    names.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Whether the usual reading may drop something from a name: a name that
// ends in a dot or a space, "." and ".." apart.
bool MayBeTrimmed(View p) {
  std::size_t start = 0;
  for (std::size_t end = 0; end <= p.size(); ++end) {
    if (end < p.size() && p[end] != L'\\') continue;
    const View name = p.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == L"." || name == L"..") continue;
    if (name.back() == L'.' || name.back() == L' ') return true;
  }
  return false;
}

// The absolute path `p` (a plain path, "\" its only separator) spells,
// every name as written: "." and ".." resolved and repeated separators
// made one, as the usual reading does, but nothing trimmed. Nothing if it
// names no folder or file (a share's server alone).
std::optional<std::wstring> ExactForm(const std::wstring& p, PathQueries& system, int depth = 0) {
  std::wstring root;
  View rest;
  if (StartsWith(p, L"\\\\")) {
    const std::size_t end = ShareEnd(p, 2);
    if (end == View::npos) return std::nullopt;
    root = p.substr(0, end);
    rest = View(p).substr(end);
  } else if (IsDrivePath(p)) {
    root = p.substr(0, 2);
    rest = View(p).substr(2);
  } else {
    // Relative to a folder the system keeps: the current folder of the
    // drive named (C:x), the root of the current drive (\x) or the current
    // folder. That folder is in its absolute form already.
    if (depth > 0) return std::nullopt;
    const bool driveRelative = p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == L':';
    const std::wstring start = driveRelative ? p.substr(0, 2) : p[0] == L'\\' ? L"\\" : L".";
    const Result<std::wstring> base = system.FullPath(start);
    if (!base) return std::nullopt;
    const std::wstring rel = driveRelative ? p.substr(2) : p;
    return ExactForm(*base + L"\\" + rel, system, depth + 1);
  }
  std::vector<View> kept;
  for (const View name : Names(rest)) {
    if (name.empty() || name == L".") continue;
    if (name == L"..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(name);
  }
  std::wstring exact = root;
  for (const View name : kept) exact.append(L"\\").append(name);
  // A drive's root keeps its separator; so does a path written with one at
  // its end, as the usual reading keeps it.
  if (kept.empty() ? IsDrivePath(p) : p.back() == L'\\') exact += L'\\';
  return exact;
}

// The verbatim form of an absolute plain path.
std::wstring Verbatim(const std::wstring& full) {
  if (StartsWith(full, L"\\\\")) return std::wstring(kVerbatimUnc) + full.substr(2);
  return std::wstring(kVerbatim) + full;
}

// Where the names of a verbatim path begin, after its root: "\\?\C:\",
// "\\?\UNC\server\share\", "\\?\Volume{...}\".
std::size_t RootLength(const std::wstring& verbatim) {
  if (StartsWithAsciiFolded(verbatim, kVerbatimUnc)) {
    const std::size_t end = ShareEnd(verbatim, kVerbatimUnc.size());
    return end == View::npos ? verbatim.size() : end + 1;
  }
  const std::size_t slash = verbatim.find(L'\\', kVerbatim.size());
  return slash == std::wstring::npos ? verbatim.size() : slash + 1;
}

// Every name that may be short (a generated 8.3 name holds a "~") replaced
// by the one its folder keeps; a name of no entry stays as it is.
std::wstring MadeLong(const std::wstring& verbatim, PathQueries& system, bool& changed) {
  const std::size_t root = RootLength(verbatim);
  if (verbatim.find(L'~', root) == std::wstring::npos) return verbatim;
  std::wstring made = verbatim.substr(0, root);
  const std::vector<View> names = Names(View(verbatim).substr(root));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const View name = names[i];
    if (i > 0) made += L'\\';
    const std::size_t at = made.size();
    made.append(name);
    if (name.find(L'~') == View::npos) continue;
    const std::optional<std::wstring> stored = system.StoredName(made);
    if (stored && !stored->empty() && *stored != name) {
      made.replace(at, name.size(), *stored);
      changed = true;
    }
  }
  return made;
}

// Whether a name in `path` holds "*" or "?" (the "?" of a \\?\ prefix, in
// either slash, apart).
bool HoldsWildcard(const std::wstring& path) {
  std::size_t from = 0;
  if (path.size() >= kVerbatim.size() && (path[0] == L'\\' || path[0] == L'/') &&
      (path[1] == L'\\' || path[1] == L'/') && path[2] == L'?' && (path[3] == L'\\' || path[3] == L'/')) {
    from = kVerbatim.size();
  }
  return path.find_first_of(L"*?", from) != std::wstring::npos;
}

Result<NamedPath> Checked(NamedPath path) {
  if (path.verbatim.size() > kMaxPathUnits) return IoError{kNameTooLong};
  return path;
}

}  // namespace

bool InFileNamespace(const std::wstring& verbatim) {
  if (!StartsWith(verbatim, kVerbatim)) return false;
  const View rest = View(verbatim).substr(kVerbatim.size());
  if (IsDrivePath(rest)) return true;
  if (StartsWithAsciiFolded(rest, L"UNC\\")) return ShareEnd(verbatim, kVerbatimUnc.size()) != View::npos;
  if (StartsWithAsciiFolded(rest, L"Volume{")) {
    const std::size_t close = rest.find(L'}');
    return close != View::npos && close + 1 < rest.size() && rest[close + 1] == L'\\';
  }
  return false;
}

Result<NamedPath> ReadNamed(const std::wstring& named, PathQueries& system, bool makeLong) {
  if (named.empty()) return IoError{kPathNotFound};
  // To the system's searches "*" and "?" are patterns (a short name is
  // made long through one), and no Windows name holds them: such a path
  // names no file, and another must never be looked up in its place.
  if (HoldsWildcard(named)) return IoError{kWildcardName};
  NamedPath read;
  if (StartsWith(named, kVerbatim)) {
    if (!InFileNamespace(named)) return IoError{kDevicePath};
    read.verbatim = named;
  } else {
    // "/" is a separator wherever it is written, and in no name.
    std::wstring p = named;
    std::replace(p.begin(), p.end(), L'/', L'\\');
    // A local device path (\\.\, or \\?\ written with slashes, which the
    // system reads as \\.\): a file only when a drive path follows.
    if (StartsWith(p, kDevice) || StartsWith(p, kVerbatim)) {
      p.erase(0, kDevice.size());
      if (!IsDrivePath(p)) return IoError{kDevicePath};
    }
    if (p.size() > kMaxPathUnits) return IoError{kNameTooLong};
    const Result<std::wstring> full = system.FullPath(p);
    const bool device = full && StartsWith(*full, kDevice);
    if (device || !full || MayBeTrimmed(p)) {
      // The usual reading may have changed a name, read a device, or found
      // nothing it could read: the exact spelling names the entry meant, if
      // there is one.
      const std::optional<std::wstring> exact = ExactForm(p, system);
      const bool differs = exact && (!full || device || !EqualAsciiFolded(*exact, *full));
      if (differs && exact->size() <= kMaxPathUnits && system.Exists(Verbatim(*exact))) {
        read.verbatim = Verbatim(*exact);
      } else if (!full) {
        return full.error();
      } else if (device) {
        return IoError{kDevicePath};
      } else {
        read.verbatim = Verbatim(*full);
        read.respelt = differs;
      }
    } else {
      read.verbatim = Verbatim(*full);
    }
  }
  if (makeLong) read.verbatim = MadeLong(read.verbatim, system, read.lengthened);
  return Checked(std::move(read));
}

std::wstring Familiar(const std::wstring& path) {
  if (!StartsWith(path, kVerbatim)) return path;
  // "UNC" in any letter case, as the system takes it.
  if (StartsWithAsciiFolded(path, kVerbatimUnc)) return L"\\\\" + path.substr(kVerbatimUnc.size());
  // A drive letter and its colon; any other verbatim path (a volume's
  // GUID name) has no familiar form.
  const View rest = View(path).substr(kVerbatim.size());
  if (rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == L':') return std::wstring(rest);
  return path;
}

}  // namespace scan::winpath
