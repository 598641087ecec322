#pragma once
// Backend interfaces: one peer class per control kind, and the application's peer (map: Classes.h).
//
// A control owns its peer (SetPeer takes a unique_ptr) and destroys it with itself; child controls
// are destroyed, with their peers, before their parent. Attaching a peer replays the control's whole
// state through these methods; afterwards each setter that changes a value calls the one method for
// it. Every method has an empty default, so a backend overrides what it draws. A peer turns user
// input into the control's user-action methods and blocks its own echo while the model updates it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/Graphics.h"

namespace vcl {

class TWinControl;
class TForm;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

/// Where a canvas draws: the surface of one control, in the control's client coordinates.
class TCanvasPeer {
 public:
  virtual ~TCanvasPeer();
  virtual void DrawText(int x, int y, const std::string& text, const TFont& font) {
    (void)x, (void)y, (void)text, (void)font;
  }
  virtual void FillRect(int left, int top, int right, int bottom, TColor color) {
    (void)left, (void)top, (void)right, (void)bottom, (void)color;
  }
  virtual void DrawLine(int x1, int y1, int x2, int y2, TColor color) {
    (void)x1, (void)y1, (void)x2, (void)y2, (void)color;
  }
};

/// Every control kind: visibility, state, geometry, colour, font, caption, hint.
class TControlPeer {
 public:
  virtual ~TControlPeer();
  virtual void SetParent(TWinControl* parent) { (void)parent; }
  virtual void SetVisible(bool visible) { (void)visible; }
  virtual void SetEnabled(bool enabled) { (void)enabled; }
  virtual void SetBounds(int left, int top, int width, int height) {
    (void)left, (void)top, (void)width, (void)height;
  }
  virtual void SetColor(TColor color) { (void)color; }
  virtual void SetFont(const TFont& font) { (void)font; }
  virtual void SetCaption(const std::string& caption) { (void)caption; }
  virtual void SetHint(const std::string& hint, bool showHint) { (void)hint, (void)showHint; }
  /// The control's drawing surface, owned by this peer; null when it cannot be drawn on.
  virtual TCanvasPeer* Canvas() { return nullptr; }
};

/// Windowed controls: focus and tab order on top of TControlPeer.
class TWinControlPeer : public TControlPeer {
 public:
  ~TWinControlPeer() override;
  /// The model gave this control the input focus.
  virtual void SetFocus() {}
  virtual void SetTabStop(bool tabStop) { (void)tabStop; }
  virtual void SetTabOrder(int tabOrder) { (void)tabOrder; }
  /// The native window behind the control (an HWND on Windows), 0 when there is none.
  virtual std::uintptr_t NativeWindow() const { return 0; }
};

/// TForm: frame settings (the caption through SetCaption, the client size through SetBounds).
class TFormPeer : public TWinControlPeer {
 public:
  ~TFormPeer() override;
  virtual void SetBorderStyle(int borderStyle) { (void)borderStyle; }  ///< a TBorderStyle value
  virtual void SetBorderIcons(unsigned icons) { (void)icons; }         ///< TBorderIcon bits
  virtual void SetPosition(int position) { (void)position; }           ///< a TPosition value
};

/// TEdit: text, limits and switches.
class TEditPeer : public TWinControlPeer {
 public:
  ~TEditPeer() override;
  virtual void SetText(const std::string& text) { (void)text; }
  /// The user typed `typed` at the end, which made `text`; a peer may show it later, and once for
  /// several keys, as long as it shows `text` before it next reads or edits its own.
  virtual void TextTyped(const std::string& text, std::string_view typed) {
    (void)typed;
    SetText(text);
  }
  virtual void SetMaxLength(int maxLength) { (void)maxLength; }  ///< characters; 0 = no limit
  virtual void SetReadOnly(bool readOnly) { (void)readOnly; }
  virtual void SetImeClosed(bool closed) { (void)closed; }
};

/// TLabel: alignment (the caption and the auto size come through TControlPeer).
class TLabelPeer : public TControlPeer {
 public:
  ~TLabelPeer() override;
  virtual void SetAlignment(TAlignment alignment) { (void)alignment; }
};

/// TButton and TBitBtn (caption with its "&" accelerator through SetCaption).
class TButtonPeer : public TWinControlPeer {
 public:
  ~TButtonPeer() override;
  virtual void SetDefault(bool isDefault) { (void)isDefault; }
};

/// TRadioButton and TCheckBox.
class TCheckPeer : public TWinControlPeer {
 public:
  ~TCheckPeer() override;
  virtual void SetChecked(bool checked) { (void)checked; }
};

/// TPanel: bevels and caption alignment.
class TPanelPeer : public TWinControlPeer {
 public:
  ~TPanelPeer() override;
  /// bevelOuter / bevelInner are TBevelCut values.
  virtual void SetBevel(int bevelOuter, int bevelInner, int bevelWidth) {
    (void)bevelOuter, (void)bevelInner, (void)bevelWidth;
  }
  virtual void SetAlignment(TAlignment alignment) { (void)alignment; }
};

/// TStringGrid: its size, column widths (-1 hides a column) and cell texts.
class TStringGridPeer : public TWinControlPeer {
 public:
  ~TStringGridPeer() override;
  virtual void SetColCount(int colCount) { (void)colCount; }
  virtual void SetRowCount(int rowCount) { (void)rowCount; }
  virtual void SetColWidth(int col, int width) { (void)col, (void)width; }
  virtual void SetCell(int col, int row, const std::string& text) { (void)col, (void)row, (void)text; }
};

/// TPageControl: the set of pages (TTabSheet children, captions by their own peers) and the active one.
class TPageControlPeer : public TWinControlPeer {
 public:
  ~TPageControlPeer() override;
  virtual void PagesChanged() {}
  virtual void SetActivePageIndex(int index) { (void)index; }
};

/// TPopupMenu, TdxBarPopupMenu: items are read from the model when the menu opens.
class TMenuPeer {
 public:
  virtual ~TMenuPeer();
  /// Items were added or removed, or an item's caption, enabled or visible state changed.
  virtual void ItemsChanged() {}
  /// Open the menu at a screen point; the user's choice comes back as TMenuItem::Click().
  virtual void Popup(int x, int y) { (void)x, (void)y; }
};

/// The application's backend: message boxes, modal runs, form visibility. Not owned by the model.
class TApplicationPeer {
 public:
  virtual ~TApplicationPeer();
  /// A modal message box; flags are MB_* values; returns an ID* result.
  virtual int MessageBox(TForm* owner, const std::string& text, const std::string& caption, int flags) = 0;
  /// Runs the form modally until its ModalResult() is not mrNone; returns that result.
  virtual int RunModal(TForm& form) = 0;
  /// The form's ModalResult became non-zero while RunModal runs: end the modal loop.
  virtual void EndModal(TForm& form) { (void)form; }
  /// A form became visible (Show or ShowModal) or was hidden.
  virtual void ShowForm(TForm& form) { (void)form; }
  virtual void HideForm(TForm& form) { (void)form; }
};

}  // namespace vcl
