/*
 * Keeps a panel's bevels, border and caption alignment, and lets a splitter resize the aligned
 * control that touches it. The panel setters store the value first and forward it only when a peer
 * exists; ReplayToPeer later brings a new peer up to date from the stored fields. Changes that
 * alter the inner area also call Realign, because AdjustClientRect computes that area from the
 * same fields.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

namespace vcl {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TBevelCut cut) {
  if (cut == bevelOuter_) return;
  bevelOuter_ = cut;
  if (auto* p = PanelPeer()) p->SetBevel(static_cast<int>(bevelOuter_), static_cast<int>(bevelInner_), bevelWidth_);
  Realign();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  if (cut == bevelInner_) return;
  bevelInner_ = cut;
  if (auto* p = PanelPeer()) p->SetBevel(static_cast<int>(bevelOuter_), static_cast<int>(bevelInner_), bevelWidth_);
  Realign();
}

void TPanel::SetBevelWidth(int width) {
  if (width == bevelWidth_) return;
  bevelWidth_ = width;
  if (auto* p = PanelPeer()) p->SetBevel(static_cast<int>(bevelOuter_), static_cast<int>(bevelInner_), bevelWidth_);
  Realign();
}

void TPanel::SetBorderWidth(int width) {
  if (width == borderWidth_) return;
  borderWidth_ = width;
  Realign();
}

void TPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  // No Realign here: the alignment plays no part in AdjustClientRect.
  if (auto* p = PanelPeer()) p->SetAlignment(alignment);
}

// Each visible bevel takes bevelWidth_ on every side, on top of the border. With the defaults
// (outer bevel only, width 1, border 0) a rect of 0,0,185,41 becomes 1,1,184,40.
void TPanel::AdjustClientRect(TRect& rect) const {
  int inset = borderWidth_;
  if (bevelOuter_ != TBevelCut::bvNone) inset += bevelWidth_;
  if (bevelInner_ != TBevelCut::bvNone) inset += bevelWidth_;
  rect.left += inset;
  rect.top += inset;
  rect.right -= inset;
  rect.bottom -= inset;
}

void TPanel::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = PanelPeer()) {
    p->SetBevel(static_cast<int>(bevelOuter_), static_cast<int>(bevelInner_), bevelWidth_);
    p->SetAlignment(alignment_);
  }
}

TSplitter::TSplitter(TComponent* owner) : TControl(owner) {
  SetAlign(TAlign::alLeft);
  SetBounds(0, 0, 3, 100);
}

// Finds the neighbour by exact edge contact, so a gap of one pixel gives null. A left-aligned
// splitter at Left 100 matches a visible left-aligned control with Left 0 and Width 100.
TControl* TSplitter::ResizedControl() const {
  TWinControl* parent = Parent();
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case TAlign::alLeft:
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case TAlign::alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case TAlign::alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      case TAlign::alBottom:
        if (c->Top() == Top() + Height()) return c;
        break;
      default: break;
    }
  }
  return nullptr;
}

// For right and bottom alignment a positive delta shrinks the target, hence the minus. A width of
// 50 dragged by +30 there would be 20 and is held at the default minSize_ of 30. OnMoved fires
// even if the limit left the size unchanged.
void TSplitter::UserDrag(int delta) {
  if (!CanUserAct()) return;
  TControl* target = ResizedControl();
  if (target == nullptr || delta == 0) return;
  switch (Align()) {
    case TAlign::alLeft: target->SetWidth(std::max(minSize_, target->Width() + delta)); break;
    case TAlign::alRight: target->SetWidth(std::max(minSize_, target->Width() - delta)); break;
    case TAlign::alTop: target->SetHeight(std::max(minSize_, target->Height() + delta)); break;
    case TAlign::alBottom: target->SetHeight(std::max(minSize_, target->Height() - delta)); break;
    default: return;
  }
  if (OnMoved) OnMoved(this);
}

}  // namespace vcl
