/*
 * Opens a file through the shell, passing the control's native window, or 0 without one.
 */
#include "common/Common.h"
#include "platform/win32/Shell.h"

void TCtrlFunc::ExeFile(std::string_view fileName, std::string_view parameters) const {
  const auto* peer = dynamic_cast<const vcl::TWinControlPeer*>(Peer());
  win32::ShellOpen(fileName, parameters, peer != nullptr ? peer->NativeWindow() : 0);
}
