/*
 * Takes the path given outright, otherwise derives one from the executable's own folder.
 */
#include "cli/base_location.h"

#include "scan/signature_base.h"

namespace scancli {

BaseLocation LocateBase(const std::optional<scan::Path>& given, const scan::Path& executable) {
  if (given) return {*given};
  return {scan::BasePathOf(scan::AppDirOf(executable))};
}

}  // namespace scancli
