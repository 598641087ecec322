#pragma once
// Standard controls: TLabel, TEdit, TButton, TRadioButton, TCheckBox (map of the model: Classes.h).
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace vcl {

/// A caption that sizes itself to its text (AutoSize, on by default) through vcl::TextExtent.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 protected:
  void ReplayToPeer() override;
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  void AdjustSize();
  bool autoSize_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

enum class TImeMode { imDontCare, imClose, imOpen, imDisable };

/// A one-line text box. Text() / SetText() come from TControl; a change of the text fires OnChange
/// (also when the program sets it, as on the original platform; not when it is set to the same text).
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  /// Characters (code points) the user may type; 0 = no limit. Program assignments are not cut.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TImeMode ImeMode() const { return imeMode_; }
  void SetImeMode(TImeMode mode);

  TNotifyEvent OnChange;

  /// The user types the characters at the end of the text, one key press each (OnKeyPress may
  /// swallow one); MaxLength and ReadOnly apply; Enter types nothing.
  void UserType(const std::string& text);
  /// The user replaced the whole text (select all and type, paste, or the backend's edit box
  /// reporting its new text): ReadOnly refuses it, MaxLength cuts it, OnChange fires once.
  void UserReplaceText(const std::string& text);

 protected:
  void ReplayToPeer() override;
  void CaptionChanged() override;
  void CaptionAppended(std::string_view typed) override;
  void KeyPress(char32_t& ch) override;

 private:
  TEditPeer* EditPeer() const { return dynamic_cast<TEditPeer*>(Peer()); }
  int maxLength_ = 0;
  bool readOnly_ = false;
  TImeMode imeMode_ = TImeMode::imDontCare;
};

/// A push button; its caption may carry an accelerator ("退出(&X)"): Alt+X clicks it.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  /// Enter on the form clicks the default button.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  /// Esc on the form clicks the cancel button.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }
  /// A click on a button with a modal result sets the form's ModalResult.
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  /// The accelerator character of the caption (upper case), 0 when none.
  char32_t Accelerator() const;

  /// A user click: nothing when the button cannot be reached; else OnClick, then the modal result.
  void Click() override;

 protected:
  void ReplayToPeer() override;
  void KeyDown(TKey& key, TShiftState shift) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

/// One of a group of exclusive choices: the radio buttons with the same parent form a group.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  /// Checking unchecks the others of the group and fires OnClick (as the original platform does).
  void SetChecked(bool checked);
  /// A user click: checks it (OnClick fires through SetChecked, or directly when already checked).
  void Click() override;

 protected:
  void ReplayToPeer() override;

 private:
  bool checked_ = false;
};

/// A tick box.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return checked_; }
  /// Changing the state fires OnClick.
  void SetChecked(bool checked);
  /// A user click toggles it.
  void Click() override;

 protected:
  void ReplayToPeer() override;

 private:
  bool checked_ = false;
};

/// The accelerator character (upper case) of a caption: the character after a single "&", else 0.
char32_t AcceleratorOf(const std::string& caption);
/// The caption without its "&" marks ("&&" gives "&").
std::string StripHotkey(const std::string& caption);

}  // namespace vcl
