#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "second_name.h"

namespace scan::testing {

// A link in the folder to the folder itself: it goes with the folder.
SecondName MakeSecondName(const TempFolder& folder) {
  const Path link = folder / "second";
  if (::symlink(".", link.c_str()) != 0) return {std::strerror(errno), {}, nullptr};
  return {"", link.native() + "/", nullptr};
}

}  // namespace scan::testing
