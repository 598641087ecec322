#pragma once
// TBitBtn: a button with a glyph (map of the model: Classes.h).
#include <string>

#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

/// A button with a picture; the picture is named (the backend maps the name to an image).
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind) { kind_ = kind; }
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& name) { glyph_ = name; }

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  std::string glyph_;
};

}  // namespace vcl
