/*
 * Defines the virtual destructors of the peer interfaces out of line, so on ABIs with key
 * functions their vtables are emitted in this one object file.
 */
#include "platform/vcl/Peers.h"

namespace vcl {

TCanvasPeer::~TCanvasPeer() = default;
TControlPeer::~TControlPeer() = default;
TWinControlPeer::~TWinControlPeer() = default;
TFormPeer::~TFormPeer() = default;
TEditPeer::~TEditPeer() = default;
TLabelPeer::~TLabelPeer() = default;
TButtonPeer::~TButtonPeer() = default;
TCheckPeer::~TCheckPeer() = default;
TPanelPeer::~TPanelPeer() = default;
TStringGridPeer::~TStringGridPeer() = default;
TPageControlPeer::~TPageControlPeer() = default;
TMenuPeer::~TMenuPeer() = default;
TApplicationPeer::~TApplicationPeer() = default;

}  // namespace vcl
