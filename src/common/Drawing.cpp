/*
 * Creates canvases for controls and fits string grid columns to their text, measured with the
 * grid's own canvas.
 */
#include <algorithm>

#include "common/Common.h"
#include "platform/vcl/SysUtils.h"

namespace {
constexpr int kCellPadding = 10;
constexpr int kNarrowestGrid = 100;
}  // namespace

std::unique_ptr<vcl::TControlCanvas> TCtrlFunc::DrawNoCanvas(vcl::TControl* control) {
  return std::make_unique<vcl::TControlCanvas>(control);
}

void TCtrlFunc::AutoColumnWidth(vcl::TStringGrid& grid, const TColumnSet& columns,
                                std::string_view hiddenColumn) {
  const int colCount = grid.ColCount();
  // bitset::test throws std::out_of_range from position 256 on, so the size comparison must come
  // first.
  if (colCount < static_cast<int>(columns.size()) && columns.test(static_cast<std::size_t>(colCount))) {
    for (int col = 0; col < colCount; ++col) {
      // Starting from 0 leaves a column without text 10 pixels wide.
      int widest = 0;
      for (int row = 0; row < grid.RowCount(); ++row) {
        widest = std::max(widest, grid.Canvas().TextWidth(vcl::Trim(grid.Cells(col, row))));
      }
      grid.SetColWidths(col, widest + kCellPadding);
    }
  }
  if (hiddenColumn.empty()) return;
  const auto col = vcl::StrToInt(hiddenColumn);  // a text that is no number stops here, after the sizing
  if (col < 0 || col >= colCount) throw vcl::EInvalidOperation("Grid index out of range");
  const int hidden = static_cast<int>(col);
  // Must read the column's width before the next line overwrites it with -1; a 130-pixel grid
  // losing a 60-pixel column stops at 100, not 70.
  grid.SetWidth(std::max(grid.Width() - grid.ColWidths(hidden), kNarrowestGrid));
  grid.SetColWidths(hidden, -1);
}
