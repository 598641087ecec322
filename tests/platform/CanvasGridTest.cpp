// Canvases draw through their control's backend and measure with the platform's font metrics;
// the string grid's backend sees its state replayed and every change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/support/RecordingCanvas.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using namespace vcl;
using Calls = std::vector<std::string>;

TEST(ControlCanvas, DrawsOnItsControlsSurfaceWithItsFontBrushAndPen) {
  TEdit control(nullptr);
  auto peer = std::make_unique<testing_support::DrawablePeer>();
  // Taken before the move below. Ownership passes to the control, but the peer object stays at the
  // same address, so this reference still sees the calls recorded afterwards.
  const auto& calls = peer->surface.calls;
  control.SetPeer(std::move(peer));

  TControlCanvas canvas(&control);
  TFont font;
  font.name = "黑体";
  font.height = 16;
  canvas.SetFont(font);
  canvas.SetBrushColor(clYellow);
  canvas.SetPenColor(clRed);
  canvas.TextOut(3, 4, "ab审");
  const TPoint afterText = canvas.PenPos();
  canvas.FillRect({1, 2, 30, 40});
  canvas.MoveTo(5, 5);
  canvas.LineTo(9, 7);

  // MoveTo leaves no entry of its own; its point shows up as the start of the line. Colours are
  // recorded as integers with red in the low byte, so yellow is 255 + 255 * 256 = 65535 and red is
  // 255.
  EXPECT_EQ(calls, (Calls{"text 3,4 ab审 黑体 16", "fill 1,2,30,40 65535", "line 5,5-9,7 255"}));
  EXPECT_EQ(afterText, (TPoint{3 + 8 + 8 + 16, 4}));  // the built-in metric: 8 per ASCII byte, 16 otherwise
  EXPECT_EQ(canvas.PenPos(), (TPoint{9, 7}));
}

TEST(ControlCanvas, MeasuresWithTheInstalledMetricEvenWithoutABackend) {
  TEdit control(nullptr);
  TControlCanvas canvas(&control);
  canvas.TextOut(0, 0, "nothing to draw on");  // harmless
  // The default font is 12 high, so an ASCII byte is 6 wide and the other characters 12. The lines
  // measure 12 and 24, the wider one wins, and two lines of 12 make the height 24.
  EXPECT_EQ(canvas.TextExtent("ab\n审核"), (TSize{24, 24}));

  SetTextMetrics([](const TFont& font, std::string_view line) {
    return TSize{static_cast<int>(line.size()) * 7, font.height + 1};
  });
  EXPECT_EQ(canvas.TextWidth("abc"), 21);
  EXPECT_EQ(canvas.TextHeight("abc"), 13);
  // The metric is shared by all canvases, so an empty function puts the built-in one back. Left
  // installed, it would make the "ab" of the last test in this process 14 wide instead of 20.
  SetTextMetrics({});
}

struct GridLog : TStringGridPeer {
  void SetColCount(int n) override { calls.push_back("cols " + std::to_string(n)); }
  void SetRowCount(int n) override { calls.push_back("rows " + std::to_string(n)); }
  void SetColWidth(int col, int width) override {
    calls.push_back("width " + std::to_string(col) + "=" + std::to_string(width));
  }
  void SetCell(int col, int row, const std::string& text) override {
    calls.push_back("cell " + std::to_string(col) + "," + std::to_string(row) + "=" + text);
  }
  Calls calls;
};

TEST(StringGrid, BackendGetsTheWholeGridOnAttachThenEachChange) {
  TStringGrid grid(nullptr);
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetCells(1, 0, "x");
  grid.SetColWidths(0, 30);
  auto peer = std::make_unique<GridLog>();
  auto& calls = peer->calls;
  grid.SetPeer(std::move(peer));
  // Counts come first, then the widths of both columns, even the untouched default of 64. Of the
  // four cells just the one with text is sent.
  EXPECT_EQ(calls, (Calls{"cols 2", "rows 2", "width 0=30", "width 1=64", "cell 1,0=x"}));

  calls.clear();
  grid.SetCells(1, 0, "x");  // unchanged
  grid.SetCells(0, 1, "y");
  grid.SetColWidths(1, -1);
  EXPECT_EQ(calls, (Calls{"cell 0,1=y", "width 1=-1"}));
}

TEST(StringGrid, ResizingKeepsTheCellsThatRemainAndOutsideTheGridIsAnError) {
  TStringGrid grid(nullptr);
  // Written before any count is set, so this relies on a new grid having at least five columns and
  // five rows.
  grid.SetCells(1, 1, "keep");
  grid.SetCells(4, 4, "lost");
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetColCount(6);
  EXPECT_EQ(grid.Cells(1, 1), "keep");
  EXPECT_EQ(grid.Cells(4, 2), "");
  EXPECT_EQ(grid.ColWidths(5), grid.DefaultColWidth());
  // The grid is now 6 by 3. Indexes start at 0, so column 6 and row 3 are each one past the end.
  EXPECT_THROW(grid.Cells(6, 0), EInvalidOperation);
  EXPECT_THROW(grid.SetCells(0, 3, "x"), EInvalidOperation);
  EXPECT_THROW(grid.ColWidths(-1), EInvalidOperation);
  grid.SetColCount(0);
  EXPECT_EQ(grid.ColCount(), 1);
}

TEST(StringGrid, CanvasFollowsTheGridsFont) {
  TStringGrid grid(nullptr);
  TFont font = grid.Font();
  font.height = 20;
  grid.SetFont(font);
  EXPECT_EQ(grid.Canvas().Font().height, 20);
  EXPECT_EQ(grid.Canvas().TextWidth("ab"), 20);
}

}  // namespace
