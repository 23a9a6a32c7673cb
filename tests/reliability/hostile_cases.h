#pragma once
// Entries a scan may be handed by someone who suspects them, each with what
// the scan must report for it alone. Every platform has its own (devices,
// pipes, links, share modes, long paths); the rest are the same everywhere.

#include <memory>
#include <string>
#include <vector>

#include "scratch.h"

namespace scan::reliability {

struct HostileCase {
  std::string name;
  Path path;
  std::vector<std::string> expected;  // notifications, finding ordinals from 1
  std::shared_ptr<void> hold;         // keeps whatever the case needs (an open handle) alive
};

// A case the scan must pass over with `code`, and go on.
HostileCase SkippedCase(const std::string& name, const Path& path, int code);

// Made in `dir`, which must also hold a base made by WriteBase.
std::vector<HostileCase> PortableHostileCases(const ScratchDir& dir);
std::vector<HostileCase> PlatformHostileCases(const ScratchDir& dir);

// Every case of both kinds.
std::vector<HostileCase> AllHostileCases(const ScratchDir& dir);

// `lines` with every finding's ordinal moved on by `offset`.
std::vector<std::string> Renumbered(const std::vector<std::string>& lines, std::uint64_t offset);
// How many findings `lines` holds.
std::uint64_t FindingCount(const std::vector<std::string>& lines);

}  // namespace scan::reliability
