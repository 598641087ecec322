/*
 * Checks how TCtrlFunc sizes a string grid's columns to their text, hides one column on request,
 * and makes a canvas for a control. The grid tests share a fixture with fixed texts and compare
 * column widths and grid width after each call. Between them they pin the order of work: columns
 * are sized first, then the column text is converted and checked, and the grid's width changes
 * last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Common.h"
#include "platform/support/RecordingCanvas.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using vcl::TStringGrid;

TColumnSet Columns(std::initializer_list<int> numbers) {
  TColumnSet set;
  for (const int n : numbers) set.set(static_cast<std::size_t>(n));
  return set;
}

std::vector<int> Widths(const TStringGrid& grid) {
  std::vector<int> widths;
  for (int col = 0; col < grid.ColCount(); ++col) widths.push_back(grid.ColWidths(col));
  return widths;
}

/// Three columns, three rows, 320 pixels wide, in the built-in 12-pixel metric (6 per ASCII byte,
/// 12 per Chinese character): the widest trimmed cells are 12, 24 and 0 pixels wide.
class AuditGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_.SetColCount(3);
    grid_.SetRowCount(3);
    grid_.SetCells(0, 0, "   ab   ");
    grid_.SetCells(0, 2, "a");
    grid_.SetCells(1, 1, " 审核 ");
    grid_.SetCells(1, 2, "1234");
    grid_.SetWidth(320);
  }
  TStringGrid grid_{nullptr};
};

TEST_F(AuditGrid, ColumnCountInTheSetSizesEveryColumnToItsWidestTrimmedTextPlusTen) {
  // The set is tested for the number of columns, 3, and not for column indexes. The widths are 12
  // + 10, 24 + 10 and 0 + 10.
  TCtrlFunc::AutoColumnWidth(grid_, Columns({3}), "");
  EXPECT_EQ(Widths(grid_), (std::vector<int>{22, 34, 10}));
  EXPECT_EQ(grid_.Width(), 320);
}

TEST_F(AuditGrid, ColumnCountOutsideTheSetSizesNothing) {
  // Holds every valid column index but not the count 3, so the default width of 64 stays.
  TCtrlFunc::AutoColumnWidth(grid_, Columns({0, 1, 2, 4, 255}), "");
  EXPECT_EQ(Widths(grid_), (std::vector<int>{64, 64, 64}));

  grid_.SetColCount(256);  // above the set's range: never a member
  TCtrlFunc::AutoColumnWidth(grid_, TColumnSet().set(), "");
  EXPECT_EQ(grid_.ColWidths(0), 64);
}

TEST_F(AuditGrid, SizesInTheCanvasCurrentFont) {
  vcl::TFont large = grid_.Canvas().Font();
  // Characters now measure 10 and 20 pixels, giving 2 * 10 + 10 = 30 and 2 * 20 + 10 = 50.
  large.height = 20;
  grid_.Canvas().SetFont(large);
  TCtrlFunc::AutoColumnWidth(grid_, Columns({3}), "");
  EXPECT_EQ(Widths(grid_), (std::vector<int>{30, 50, 10}));
}

TEST_F(AuditGrid, HiddenColumnTakesItsWidthFromTheGridDownToAHundredPixels) {
  struct Case {
    int gridWidth;
    const char* column;
    int expectedWidth;
  };
  // Column 1 is 34 wide, so 130 would leave 96 and is held at 100, 134 gives exactly 100 and 135
  // gives 101.
  for (const Case& c :
       {Case{320, "1", 320 - 34}, Case{130, " 1 ", 100}, Case{134, "1", 100}, Case{135, "1", 101}}) {
    SetUp();
    grid_.SetWidth(c.gridWidth);
    TCtrlFunc::AutoColumnWidth(grid_, Columns({3}), c.column);
    EXPECT_EQ(grid_.Width(), c.expectedWidth) << c.gridWidth << " " << c.column;
    EXPECT_EQ(Widths(grid_), (std::vector<int>{22, -1, 10}));
  }
}

TEST_F(AuditGrid, ColumnTextThatIsNoNumberRaisesAfterTheSizing) {
  // Even "$1" is refused, although Delphi's own conversion reads it as hexadecimal.
  for (const char* column : {"x1", "1.0", "$1", " "}) {
    SetUp();
    EXPECT_THROW(TCtrlFunc::AutoColumnWidth(grid_, Columns({3}), column), vcl::EConvertError) << column;
    EXPECT_EQ(Widths(grid_), (std::vector<int>{22, 34, 10})) << column;
    EXPECT_EQ(grid_.Width(), 320);
  }
}

TEST_F(AuditGrid, ColumnOutsideTheGridIsRefusedBeforeTheWidthChanges) {
  // Just outside the valid indexes 0 to 2 on either side.
  for (const char* column : {"3", "-1"}) {
    EXPECT_THROW(TCtrlFunc::AutoColumnWidth(grid_, Columns({}), column), vcl::EInvalidOperation) << column;
    EXPECT_EQ(grid_.Width(), 320);
  }
}

TEST(DrawNoCanvas, GivesACanvasThatDrawsOnTheControl) {
  vcl::TEdit control(nullptr);
  auto peer = std::make_unique<testing_support::DrawablePeer>();
  // Stays valid after the move below, which hands over the pointer and leaves the peer where it
  // is.
  const auto& calls = peer->surface.calls;
  control.SetPeer(std::move(peer));

  const std::unique_ptr<vcl::TControlCanvas> canvas = TCtrlFunc::DrawNoCanvas(&control);
  canvas->FillRect({0, 0, 2, 2});

  EXPECT_EQ(canvas->Control(), &control);
  ASSERT_EQ(calls.size(), 1u);
  // Compares only the start of the entry, so whatever follows the rectangle is free to change.
  EXPECT_EQ(calls[0].rfind("fill 0,0,2,2", 0), 0u) << calls[0];
}

}  // namespace
