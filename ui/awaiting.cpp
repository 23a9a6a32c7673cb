#include "ui/awaiting.h"

#include <windows.h>

#include "ui/vcl/application.h"

bool AwaitHandlingEvents(scan::Awaited& answer, const std::function<bool()>& goOn) {
  const HANDLE came = static_cast<HANDLE>(answer.SystemHandle());
  for (;;) {
    // What came while the core waited on its own is handled first: a key
    // pressed then may stop the work this answer is for.
    vcl::Application().ProcessMessages();
    if (!goOn()) return false;
    if (answer.Came()) return true;
    // Woken by the answer, or by a message of any kind, a message sent from
    // another thread among them (which PeekMessage delivers).
    ::MsgWaitForMultipleObjectsEx(1, &came, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}
