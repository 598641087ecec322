#include "widgetset/qt/PeerFactory.h"

#include "platform/dx/Bar.h"
#include "platform/dx/DBGrid.h"
#include "widgetset/qt/MenuPeer.h"
#include "widgetset/qt/StdPeers.h"
#include "widgetset/qt/TreeListPeer.h"

namespace qtws {

std::unique_ptr<vcl::TControlPeer> CreatePeer(vcl::TControl& control) {
  // The grid kinds first: they are windowed controls, which the standard kinds would take as plain
  // containers.
  if (auto* grid = dynamic_cast<dx::TdxDBGrid*>(&control)) {
    auto peer = std::make_unique<TreeListPeer>(*grid);
    peer->SetFooterText([grid](const dx::TdxTreeListColumn& column) { return grid->FooterText(&column); });
    return peer;
  }
  if (auto* list = dynamic_cast<dx::TdxTreeListControl*>(&control))
    return std::make_unique<TreeListPeer>(*list);
  return CreateStdPeer(control);
}

void RealizeExtraComponent(vcl::TComponent& component) {
  if (auto* bar = dynamic_cast<dx::TdxBarPopupMenu*>(&component); bar != nullptr && bar->Peer() == nullptr) {
    bar->SetPeer(std::make_unique<BarPopupPeer>(*bar));
  }
}

}  // namespace qtws
