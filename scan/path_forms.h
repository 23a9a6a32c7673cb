#pragma once
// Windows paths, and every rule about their forms in one place: how a path
// someone named is read (absolute and verbatim, its names exactly as written
// where an entry is spelt so, short names made long), which paths name a
// device or a pattern rather than a file, and the familiar form people are
// shown. The Windows file layer
// (file_system_win32.cpp) only opens and lists what comes out of here.
//
// The rules are string work over a few answers of the system (PathQueries),
// so that one table tests them against the system itself under Wine, and
// against a stand-in where Wine does not behave as Windows does. Plain
// C++ apart from those answers: the string rules build on any system.

#include <cstddef>
#include <optional>
#include <string>

#include "scan/result.h"

namespace scan::winpath {

// Windows keeps a path in a counted string of at most this many UTF-16
// units; a longer one names nothing.
inline constexpr std::size_t kMaxPathUnits = 32767;

// What the rules ask of the system.
class PathQueries {
 public:
  virtual ~PathQueries() = default;
  // The system's usual reading of a plain path (GetFullPathNameW): made
  // absolute against the current folder (of its drive), "." and ".."
  // resolved, repeated separators made one, trailing dots and spaces of
  // names dropped, a device name (NUL, COM1, and on Windows 10 and older
  // also nul.txt) made \\.\NUL. Takes "\" as the only separator.
  virtual Result<std::wstring> FullPath(const std::wstring& path) = 0;
  // Whether an entry of exactly this verbatim path exists (file or folder).
  virtual bool Exists(const std::wstring& verbatim) = 0;
  // The name under which the folder keeps the last name of `verbatim`, long
  // even if `verbatim` gives it short (8.3); nothing if there is no entry
  // of that name, long or short. Never another entry's.
  virtual std::optional<std::wstring> StoredName(const std::wstring& verbatim) = 0;
};

// The system's own answers. Windows only.
PathQueries& SystemPathQueries();

// A path someone named, as it is to be opened.
struct NamedPath {
  // Absolute and verbatim: \\?\C:\..., \\?\UNC\server\share\...
  std::wstring verbatim;
  // No entry is spelt as the path was written, and the system's usual
  // reading dropped trailing dots or spaces of a name in it: what is opened
  // is not what the name spells, which its user is to be told.
  bool respelt = false;
  // A short (8.3) name in it was made long.
  bool lengthened = false;
};

// How a path someone named (a command line, a list, a drop) is read:
//  - empty: kPathNotFound; holding "*" or "?" (the "?" of a \\?\ prefix
//    apart): kWildcardName, before anything is asked; longer than
//    kMaxPathUnits in its verbatim form: kNameTooLong;
//  - verbatim already (\\?\): kept exactly as it is, as long as it lies in a
//    namespace of files (\\?\C:\..., \\?\UNC\..., \\?\Volume{...}\...);
//    any other (\\?\pipe\x, \\?\NUL, \\?\COM1, the volume itself as
//    \\?\C: or \\?\Volume{...} without the "\" that names its root,
//    \\?\GLOBALROOT\...) names a device: kDevicePath, before anything is
//    opened;
//  - \\.\ followed by a drive path (\\.\C:\x\a.exe) names that file and is
//    read as the drive path; any other \\.\ path is a device: kDevicePath;
//  - a plain path (relative, drive-relative C:x, rooted \x, absolute, UNC,
//    with "/" or "\"): if the system's usual reading would change a name in
//    it (a name ending in a dot or a space) or read it as a device, and an
//    entry is spelt exactly as written (relative parts resolved, nothing
//    trimmed), that entry is the one meant; otherwise the usual reading,
//    which is `respelt` where it changed a name, and kDevicePath where it
//    is a device.
// With `makeLong`, a name in it that may be short (it holds a "~") is
// replaced by the name the folder keeps, where there is such an entry.
Result<NamedPath> ReadNamed(const std::wstring& named, PathQueries& system, bool makeLong = true);

// Whether a verbatim path lies in a namespace of files: a drive path
// (\\?\C:\), a share (\\?\UNC\server\share) or a volume by its name
// (\\?\Volume{...}\).
bool InFileNamespace(const std::wstring& verbatim);

// A path as its user knows it, for showing to people: without the verbatim
// prefix (\\?\C:\x as C:\x, \\?\UNC\server\share as \\server\share); any
// other path unchanged. Never to be opened again: a file named NUL.exe or
// "x." is another file in that form.
std::wstring Familiar(const std::wstring& path);

}  // namespace scan::winpath
