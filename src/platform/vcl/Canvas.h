#pragma once
// TCanvas and TControlCanvas: drawing with a font, a brush and a pen, and measuring text with the
// platform's font metrics (vcl::TextExtent) whether or not a backend draws (map: Classes.h).
#include <string_view>

#include "platform/vcl/Controls.h"

namespace vcl {

/// A drawing surface's tools: its font, brush colour and pen; drawing goes to Target(), and
/// measuring never needs one.
class TCanvas : public TObject {
 public:
  TCanvas() = default;
  ~TCanvas() override;

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor color) { brushColor_ = color; }
  TColor PenColor() const { return penColor_; }
  void SetPenColor(TColor color) { penColor_ = color; }
  TPoint PenPos() const { return penPos_; }

  /// Width and height of the text in the current font (the widest line and all lines for a text
  /// with line breaks).
  TSize TextExtent(std::string_view text) const { return vcl::TextExtent(font_, text); }
  int TextWidth(std::string_view text) const { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) const { return TextExtent(text).cy; }

  /// The text with its top left corner at (x, y), in the current font; the pen moves to its end.
  void TextOut(int x, int y, std::string_view text);
  /// The rectangle filled with the brush colour.
  void FillRect(const TRect& rect);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  /// A line in the pen colour from the pen's position to (x, y), where the pen stays.
  void LineTo(int x, int y);

 protected:
  /// Where drawing goes now; null draws nothing (headless, or a control with no backend).
  virtual TCanvasPeer* Target() const { return nullptr; }

 private:
  TFont font_;
  TColor brushColor_ = clWhite;
  TColor penColor_ = clBlack;
  TPoint penPos_;
};

/// A canvas that draws on one control's surface, through the control's backend. Free it before
/// the control.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control = nullptr) : control_(control) {}
  ~TControlCanvas() override;
  TControl* Control() const { return control_; }
  void SetControl(TControl* control) { control_ = control; }

 protected:
  TCanvasPeer* Target() const override;

 private:
  TControl* control_;
};

}  // namespace vcl
