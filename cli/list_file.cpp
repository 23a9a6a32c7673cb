/*
 * Puts the shared reason texts into a ListError, with a prefix only for failed opening.
 */
#include "cli/list_file.h"

#include "scan/account_texts.h"

namespace scancli {

ListError ListNotOpened(scan::IoError why) { return {"не удалось открыть: " + scan::UncheckedReason(why)}; }

ListError ListNotRead(scan::IoError why) { return {scan::UncheckedReason(why, scan::UncheckedAt::Read)}; }

}  // namespace scancli
