/*
 * Implements the label, edit, button, radio and check box models, which hold the state themselves
 * and mirror it to a peer when one of the matching kind is attached. The setters here skip an
 * unchanged value, store a new one, then tell the peer; ReplayToPeer sends the stored state after
 * the base class has sent its part. User actions such as Click, KeyPress and UserReplaceText apply
 * the user's limits first and then change state through the same setters or the caption calls, so
 * peer updates and change events share one path with program changes.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/text/Utf8.h"
#include "platform/vcl/Buttons.h"

namespace vcl {

// The loop stops one short of the end, so a trailing "&" gives 0. A doubled "&" is skipped as a
// pair: in "A&&B(&x)" the first two marks are passed over and the result is 'X'.
char32_t AcceleratorOf(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char32_t result = 0;
    // Decoding from the byte after the mark yields a whole code point even for a multi-byte
    // character; the lambda keeps just the first one. Upper-casing below covers a to z alone.
    ForEachCodePoint(std::string_view(caption).substr(i + 1), [&](char32_t c) {
      if (result == 0) result = c;
    });
    if (result >= 'a' && result <= 'z') result = result - 'a' + 'A';
    return result;
  }
  return 0;
}

// "R&&D (&X)" becomes "R&D (X)". A single "&" at the very end is dropped too.
std::string StripHotkey(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner) { AdjustSize(); }

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  if (auto* p = dynamic_cast<TLabelPeer*>(Peer())) p->SetAlignment(alignment);
}

// Keeps the position and replaces width and height with the measured text. It must run after each
// change to caption or font; switching AutoSize off leaves the last measured size in place.
void TLabel::AdjustSize() {
  if (!autoSize_) return;
  const TSize size = TextExtent(Font(), Caption());
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::CaptionChanged() {
  TControl::CaptionChanged();
  AdjustSize();
}

void TLabel::FontChanged() { AdjustSize(); }

void TLabel::ReplayToPeer() {
  TControl::ReplayToPeer();
  if (auto* p = dynamic_cast<TLabelPeer*>(Peer())) p->SetAlignment(alignment_);
}

// ---------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetControlStyleDefaults(clWindow, true);
  SetTabStop(true);
  SetBounds(0, 0, 121, 20);
}

void TEdit::SetMaxLength(int maxLength) {
  if (maxLength == maxLength_) return;
  maxLength_ = maxLength;
  if (auto* p = EditPeer()) p->SetMaxLength(maxLength);
}

void TEdit::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  if (auto* p = EditPeer()) p->SetReadOnly(readOnly);
}

void TEdit::SetImeMode(TImeMode mode) {
  if (mode == imeMode_) return;
  imeMode_ = mode;
  // The peer knows just open or closed: imClose and imDisable both send true, the other two modes
  // send false.
  if (auto* p = EditPeer()) p->SetImeClosed(mode == TImeMode::imClose || mode == TImeMode::imDisable);
}

void TEdit::CaptionChanged() {
  if (auto* p = EditPeer()) p->SetText(Text());
  if (OnChange) OnChange(this);
}

// The peer has to be told before OnChange runs. A handler may change the text again, and then
// Text() might no longer end in the typed characters that TextTyped is promised.
void TEdit::CaptionAppended(std::string_view typed) {
  if (auto* p = EditPeer()) p->TextTyped(Text(), typed);
  if (OnChange) OnChange(this);
}

void TEdit::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = EditPeer()) {
    p->SetText(Text());
    p->SetMaxLength(maxLength_);
    p->SetReadOnly(readOnly_);
    p->SetImeClosed(imeMode_ == TImeMode::imClose || imeMode_ == TImeMode::imDisable);
  }
}

// Read-only is tested first, so it blocks backspace as well as typing. Backspace (8) is handled
// ahead of the length test, which lets the user delete when the text is at or over the limit, and
// it removes a whole code point rather than a byte.
void TEdit::KeyPress(char32_t& ch) {
  if (readOnly_) return;
  if (ch == 8) {
    if (!Text().empty()) SetText(Utf8DropLast(Text()));
    return;
  }
  if (ch < 32) return;  // Enter, Esc and other control characters type nothing
  // Counts code points, not bytes. With a limit of 3, "abc" takes no further character; a longer
  // text set by the program stays as it is but also accepts none.
  if (maxLength_ > 0 && Utf8Length(Text()) >= static_cast<std::size_t>(maxLength_)) return;
  AppendCaption(Utf8Encode(ch));
}

void TEdit::UserType(const std::string& text) {
  ForEachCodePoint(text, [&](char32_t c) { UserKeyPress(c); });
}

void TEdit::UserReplaceText(const std::string& text) {
  if (!CanUserAct() || readOnly_) return;
  // The cut falls between code points: a limit of 2 turns "añb" into "añ". Cutting before the
  // single SetText call keeps the overlong text from reaching the peer or OnChange.
  if (maxLength_ > 0 && Utf8Length(text) > static_cast<std::size_t>(maxLength_)) {
    SetText(Utf8Left(text, static_cast<std::size_t>(maxLength_)));
  } else {
    SetText(text);
  }
}

// ---------------------------------------------------------------------------------------------
// TButton, TBitBtn

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool isDefault) {
  if (isDefault == default_) return;
  default_ = isDefault;
  if (auto* p = dynamic_cast<TButtonPeer*>(Peer())) p->SetDefault(isDefault);
}

char32_t TButton::Accelerator() const { return AcceleratorOf(Caption()); }

void TButton::Click() {
  if (!CanUserAct()) return;
  // OnClick runs before modalResult_ is read, so a handler can still set or clear the result for
  // this very click. The button must outlive its handler, since its fields and parent chain are
  // used afterwards.
  if (OnClick) OnClick(this);
  if (modalResult_ != mrNone) {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  }
}

void TButton::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = dynamic_cast<TButtonPeer*>(Peer())) p->SetDefault(default_);
}

void TButton::KeyDown(TKey& key, TShiftState shift) {
  if (key == VK_SPACE && !shift.AnyModifier()) {
    Click();
    // Zero marks the key as consumed. Space with a modifier held goes to the base class instead.
    key = 0;
    return;
  }
  TWinControl::KeyDown(key, shift);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

// ---------------------------------------------------------------------------------------------
// TRadioButton, TCheckBox

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 113, 17);
}

// The new state is stored before the siblings are visited, and a sibling being unchecked returns
// before the group loop, so the calls do not bounce back and its OnClick stays silent. With A
// checked, checking B stores B, unchecks A and its peer, then fires B's OnClick once the group is
// consistent.
void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (auto* p = dynamic_cast<TCheckPeer*>(Peer())) p->SetChecked(checked);
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other != nullptr && other != this) {
        other->SetChecked(false);
      }
    }
  }
  if (OnClick) OnClick(this);
}

void TRadioButton::Click() {
  if (!CanUserAct()) return;
  if (checked_) {
    if (OnClick) OnClick(this);
    return;
  }
  SetChecked(true);
}

void TRadioButton::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = dynamic_cast<TCheckPeer*>(Peer())) p->SetChecked(checked_);
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

// Unlike a radio button, OnClick fires for unticking as well as ticking, whether the user or the
// program made the change.
void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (auto* p = dynamic_cast<TCheckPeer*>(Peer())) p->SetChecked(checked);
  if (OnClick) OnClick(this);
}

void TCheckBox::Click() {
  if (!CanUserAct()) return;
  SetChecked(!checked_);
}

void TCheckBox::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  if (auto* p = dynamic_cast<TCheckPeer*>(Peer())) p->SetChecked(checked_);
}

}  // namespace vcl
