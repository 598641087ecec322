#pragma once
// TControl and TWinControl: parent, bounds and alignment, state, focus, tab order, keys, mouse
// (map of the model: Classes.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/Peers.h"

namespace vcl {

class TWinControl;
class TForm;
class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TRect&) const = default;
};

using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char32_t& key)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;

/// The mouse pointer's last screen position, as the user actions with a position set it.
TPoint CursorPos();
void SetCursorPos(TPoint point);

/// A visible element of a window: parent, bounds, visibility, enabled state, colour, font, caption.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  /// Moves the control into `parent`'s children (last in control order); null takes it out.
  void SetParent(TWinControl* parent);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  /// Moves and sizes; OnResize fires when the size changed.
  void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  /// Client rectangle in the control's own coordinates.
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  /// Sets the font; the control no longer follows its parent's font.
  void SetFont(const TFont& font);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  /// Text and Caption are one property, as on the original platform.
  const std::string& Text() const { return caption_; }
  void SetText(const std::string& text) { SetCaption(text); }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  /// Visible here and in every parent up to a shown form.
  bool Showing() const;
  /// Showing and enabled here and in every parent: a user could reach it.
  bool CanUserAct() const;
  TPoint ClientToScreen(TPoint point) const;

  /// Attaches (or with null detaches) the backend; the whole current state is replayed into it.
  void SetPeer(std::unique_ptr<TControlPeer> peer);
  TControlPeer* Peer() const { return peer_.get(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // User actions: each does nothing when the control cannot be reached (CanUserAct false).
  /// A click: fires OnClick (buttons, radio buttons and menu items add their own effect).
  virtual void Click();
  /// A mouse button went down at a client position (updates CursorPos); fires OnMouseDown.
  virtual void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void UserDblClick();
  /// The context-menu gesture at a client position: opens the control's popup menu there.
  virtual void UserContextPopup(int x, int y);

 protected:
  /// Sends the whole state to the peer; kinds extend it with their own properties.
  virtual void ReplayToPeer();
  /// The peer was attached, replaced or removed (kinds cache their typed peer here).
  virtual void PeerChanged() {}
  /// The size changed: fires OnResize.
  virtual void Resize();
  virtual void CaptionChanged();
  /// Appends to the caption in place (typing at the end stays linear in the text's length), then
  /// CaptionAppended.
  void AppendCaption(std::string_view more);
  /// The caption grew by `more` at its end; by default as any change.
  virtual void CaptionAppended(std::string_view more) {
    (void)more;
    CaptionChanged();
  }
  virtual void FontChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  void Notification(TComponent* component, TOperation operation) override;
  /// Used by the parent's alignment pass: places without re-aligning the parent.
  void SetBoundsFromParent(int left, int top, int width, int height);
  void InheritFont(const TFont& font);
  void SetControlStyleDefaults(TColor color, bool visible) {
    color_ = color;
    visible_ = visible;
  }

 private:
  friend class TWinControl;
  void ApplyBounds(int left, int top, int width, int height, bool realignParent);

  TWinControl* parent_ = nullptr;
  std::unique_ptr<TControlPeer> peer_;
  bool visible_ = true;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TColor color_ = clBtnFace;
  TFont font_;
  bool parentFont_ = true;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  TPopupMenu* popupMenu_ = nullptr;
};

/// A control that holds other controls, can take the focus and receives keys.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  /// Destroys the child controls first (whoever owns them), as the original platform does.
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  /// Child control by position in control order; EListError outside the range.
  TControl* Controls(int index) const;

  /// Position among the parent's windowed children in tab order.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);

  /// Can take the focus: on a shown, enabled form, visible and enabled up to it.
  virtual bool CanFocus() const;
  bool Focused() const;
  /// Gives the control the focus; EInvalidOperation when CanFocus() is false.
  void SetFocus();
  /// Moves the focus to the next (or previous) control in tab order after `current`, wrapping.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  /// The control SelectNext would choose, or null.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // User actions (nothing happens when CanUserAct is false). Keys go to this control as if it had
  // the focus: the form's OnKeyDown first when its KeyPreview is on, then this control's, then the
  // control's own key handling (Tab moves the focus, Alt+letter clicks the button with that
  // accelerator, Enter clicks the default button). A handler that sets the key to 0 ends it.
  /// Key down; returns the key left after the handlers (0 when swallowed).
  TKey UserKeyDown(TKey key, TShiftState shift);
  /// A typed character: form preview, OnKeyPress (which may set it to 0), then the control's effect.
  void UserKeyPress(char32_t ch);
  /// A whole key stroke: key down, then (unless swallowed) the character it types.
  void UserKey(TKey key, TShiftState shift = {});
  /// A click that also gives the focus, as a mouse click on a windowed control does.
  void UserClickFocus();

 protected:
  /// Default handling of a key that passed the handlers.
  virtual void KeyDown(TKey& key, TShiftState shift);
  /// Default handling of a typed character that passed the handlers.
  virtual void KeyPress(char32_t& ch) { (void)ch; }
  /// Shrinks the rectangle the aligned children share (bevels, tabs).
  virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
  void ReplayToPeer() override;
  void Resize() override;
  void FontChanged() override;
  virtual void DoEnter();
  virtual void DoExit();
  /// Lays out the children with an Align other than alNone.
  void Realign();
  /// Deletes every child control (the destructors of forms call it while the form is whole).
  void DestroyChildControls();
  /// The peer cast to the windowed kind (null when none or another kind).
  TWinControlPeer* WinPeer() const { return dynamic_cast<TWinControlPeer*>(Peer()); }

 private:
  friend class TControl;
  friend class TForm;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CollectTabOrder(std::vector<TWinControl*>& out) const;

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
  bool aligning_ = false;
};

/// The form a control sits on (the control itself when it is a form), or null.
TForm* GetParentForm(const TControl* control);

}  // namespace vcl
