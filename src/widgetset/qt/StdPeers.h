#pragma once
// Qt peers of the standard kinds: forms, panels, labels, edits, buttons, radio buttons, page
// controls and their sheets, splitters, and plain containers.
#include <memory>

#include "platform/vcl/Controls.h"

namespace qtws {

/// A new Qt peer for a control of a standard kind, or nullptr when the kind is not one of them.
std::unique_ptr<vcl::TControlPeer> CreateStdPeer(vcl::TControl& control);

}  // namespace qtws
