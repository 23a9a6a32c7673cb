#include "cli/base_location.h"

#include "cli/native_text.h"
#include "scan/signature_base.h"

namespace scancli {

BaseLocation LocateBase(const std::optional<scan::Path>& given, const scan::Path& executable) {
  if (!given) {
    const scan::Path appDir = scan::AppDirOf(executable);
    return {scan::BasePathOf(appDir), ToUtf8(scan::NotFoundMessage(appDir))};
  }
  // The system's message is built around "<folder>base.vidb"; with an empty
  // folder it reads "<before>base.vidb<after>", and the given path takes the
  // place of "base.vidb", so the text stays the system's own.
  const std::string pattern = ToUtf8(scan::NotFoundMessage(scan::Path()));
  const std::string fileName = scan::kBaseFileName;
  const std::size_t at = pattern.find(fileName);
  return {*given,
          pattern.substr(0, at) + ToUtf8(*given) + pattern.substr(at + fileName.size())};
}

}  // namespace scancli
