#pragma once
// Which Qt peer draws which kind of control or component.
#include <memory>

#include "platform/vcl/Controls.h"

namespace qtws {

/// A new Qt peer for the control's kind, or nullptr for a kind that draws nothing.
std::unique_ptr<vcl::TControlPeer> CreatePeer(vcl::TControl& control);

/// Gives a peer to a non-control component that shows something (the bar popup menu).
void RealizeExtraComponent(vcl::TComponent& component);

}  // namespace qtws
