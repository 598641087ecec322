#pragma once
// TStringGrid: a grid of text cells with column widths and its own canvas (map: Classes.h).
#include <string>
#include <vector>

#include "platform/vcl/Canvas.h"

namespace vcl {

/// Columns and rows of text cells. A column width of -1 hides the column. Cells and widths are
/// addressed by column, then row, from 0; outside the grid they raise EInvalidOperation.
class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  /// At least 1; new columns take the default width and empty cells.
  void SetColCount(int colCount);
  int RowCount() const { return rowCount_; }
  /// At least 1; new rows hold empty cells.
  void SetRowCount(int rowCount);
  int DefaultColWidth() const { return defaultColWidth_; }
  /// Sets the default and gives every column that width.
  void SetDefaultColWidth(int width);

  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);

  /// The grid's own canvas: it draws on the grid and measures in the grid's font (until changed).
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

 protected:
  void ReplayToPeer() override;
  void FontChanged() override;

 private:
  void CheckCol(int col) const;
  void CheckCell(int col, int row) const;
  TStringGridPeer* GridPeer() const { return dynamic_cast<TStringGridPeer*>(Peer()); }

  std::vector<int> colWidths_;
  int rowCount_ = 5;
  int defaultColWidth_ = 64;
  std::vector<std::vector<std::string>> cells_;  // [column][row]
  TControlCanvas canvas_{this};
};

}  // namespace vcl
