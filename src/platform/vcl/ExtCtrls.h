#pragma once
// TPanel and TSplitter (map of the model: Classes.h).
#include "platform/vcl/Controls.h"

namespace vcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

/// A container with bevels and an optional caption; OnResize (from TControl) fires on size changes.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 protected:
  void ReplayToPeer() override;
  void AdjustClientRect(TRect& rect) const override;

 private:
  TPanelPeer* PanelPeer() const { return dynamic_cast<TPanelPeer*>(Peer()); }
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
};

/// A bar between aligned controls that the user drags to resize the control before it.
class TSplitter : public TControl {
 public:
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return minSize_; }
  void SetMinSize(int size) { minSize_ = size; }
  /// The control the splitter resizes: the aligned neighbour on the side the splitter is aligned to.
  TControl* ResizedControl() const;
  /// The user dragged the splitter by `delta` pixels (right or down positive).
  void UserDrag(int delta);
  TNotifyEvent OnMoved;

 private:
  int minSize_ = 30;
};

}  // namespace vcl
