/*
 * Draws through whatever peer Target() returns at that moment and moves the pen even when there is
 * none, so positions come out the same headless.
 */
#include "platform/vcl/Canvas.h"

#include <string>

namespace vcl {

TCanvas::~TCanvas() = default;

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (TCanvasPeer* target = Target()) target->DrawText(x, y, std::string(text), font_);
  penPos_ = {x + TextWidth(text), y};
}

void TCanvas::FillRect(const TRect& rect) {
  if (TCanvasPeer* target = Target())
    target->FillRect(rect.left, rect.top, rect.right, rect.bottom, brushColor_);
}

void TCanvas::LineTo(int x, int y) {
  // The line starts at the old penPos_, so the pen moves only afterwards.
  if (TCanvasPeer* target = Target()) target->DrawLine(penPos_.x, penPos_.y, x, y, penColor_);
  penPos_ = {x, y};
}

TControlCanvas::~TControlCanvas() = default;

// Looked up on each call and not stored, so a peer that appears or goes away later is respected.
TCanvasPeer* TControlCanvas::Target() const {
  TControlPeer* peer = control_ != nullptr ? control_->Peer() : nullptr;
  return peer != nullptr ? peer->Canvas() : nullptr;
}

}  // namespace vcl
