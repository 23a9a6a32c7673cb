#pragma once
// A folder reached by a second name, as users come to name one folder two
// ways: on Windows a drive letter of its own (what subst makes; under
// Wine, whose DefineDosDevice makes none that files can be reached
// through, a link among Wine's drive letters), elsewhere a link to it.

#include <memory>
#include <string>

#include "temp_folder.h"

namespace scan::testing {

struct SecondName {
  std::string why;         // empty, or why no second name can be made here
  Path::string_type path;  // the folder by that name, a separator at its end
  std::shared_ptr<void> undo;  // the name goes with the last copy of this
};

SecondName MakeSecondName(const TempFolder& folder);

}  // namespace scan::testing
