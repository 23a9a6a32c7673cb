#pragma once
// Files whose data is not on this computer: a cloud file that has not been
// downloaded (an online-only file of a synchronised folder, which on many
// machines Desktop and Documents are), or a file an archiving system has
// moved to other storage. Reading such a file, and for some of them only
// opening it, makes the system fetch its data: a scan that did so would
// download every one of them, so a scan never does. Windows marks them
// with attributes; the bits are Windows' own, written out here so that the
// rule is the same for every file layer and its tests, on any system.

#include <cstdint>

namespace scan {

inline constexpr std::uint32_t kAttributeOffline = 0x00001000;             // FILE_ATTRIBUTE_OFFLINE
inline constexpr std::uint32_t kAttributeRecallOnOpen = 0x00040000;        // FILE_ATTRIBUTE_RECALL_ON_OPEN
inline constexpr std::uint32_t kAttributeRecallOnDataAccess = 0x00400000;  // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS

// Whether a file with these attributes keeps its data elsewhere: opening it
// for its data or reading it would fetch the data. Such a file is not
// opened; it is reported with kFileOffline.
constexpr bool StoredElsewhere(std::uint32_t attributes) {
  return (attributes & (kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess)) != 0;
}

}  // namespace scan
