/*
 * Picks the answer that stands for a message box's first button, and passes message boxes on to
 * the application object.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Forms.h"

namespace vcl {

int FirstButtonResult(int flags) {
  // The mask drops the icon and default-button bits: 0x24 leaves 0x04, MB_YESNO, so the result is
  // IDYES.
  switch (flags & 0x0F) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

int MessageBox(const std::string& text, const std::string& caption, int flags) {
  return Application()->MessageBox(text, caption, flags);
}

void ShowMessage(const std::string& text) {
  Application()->MessageBox(text, Application()->Title(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace vcl
