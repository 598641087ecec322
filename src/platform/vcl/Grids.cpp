/*
 * Keeps the cell texts and column widths in the control and mirrors changes to a backend peer
 * while one is attached. The column count is the length of colWidths_, so colWidths_, cells_ and
 * rowCount_ have to change together. A single cell or width goes straight to the peer, while a new
 * column or row count replays the whole state.
 */
#include "platform/vcl/Grids.h"

#include <algorithm>

namespace vcl {

TStringGrid::TStringGrid(TComponent* owner)
    : TWinControl(owner), colWidths_(5, 64), cells_(5, std::vector<std::string>(5)) {
  SetControlStyleDefaults(clWindow, true);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
  // The canvas holds its own font, and a virtual call made while the base constructor runs cannot
  // reach this class's FontChanged, so the first copy is made here.
  canvas_.SetFont(Font());
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int colCount) {
  colCount = std::max(colCount, 1);
  if (colCount == ColCount()) return;
  colWidths_.resize(static_cast<std::size_t>(colCount), defaultColWidth_);
  // New columns must arrive with rowCount_ cells, or a valid row index would run past an empty
  // column. Shrinking discards texts: going from 5 columns to 3 and back leaves the last two
  // blank.
  cells_.resize(static_cast<std::size_t>(colCount),
                std::vector<std::string>(static_cast<std::size_t>(rowCount_)));
  if (GridPeer() != nullptr) ReplayToPeer();
}

void TStringGrid::SetRowCount(int rowCount) {
  rowCount = std::max(rowCount, 1);
  if (rowCount == rowCount_) return;
  rowCount_ = rowCount;
  for (auto& column : cells_) column.resize(static_cast<std::size_t>(rowCount));
  if (GridPeer() != nullptr) ReplayToPeer();
}

void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  // Going through SetColWidths tells the peer only about widths that differ; a column hidden with
  // -1 takes the new width too.
  for (int col = 0; col < ColCount(); ++col) SetColWidths(col, width);
}

int TStringGrid::ColWidths(int col) const {
  CheckCol(col);
  return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int width) {
  CheckCol(col);
  int& stored = colWidths_[static_cast<std::size_t>(col)];
  if (stored == width) return;
  stored = width;
  if (auto* p = GridPeer()) p->SetColWidth(col, width);
}

// The reference points into the grid's storage, so copy the text before changing the cell or the
// grid's dimensions.
const std::string& TStringGrid::Cells(int col, int row) const {
  CheckCell(col, row);
  return cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  CheckCell(col, row);
  std::string& stored = cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
  if (stored == text) return;
  stored = text;
  if (auto* p = GridPeer()) p->SetCell(col, row, text);
}

void TStringGrid::ReplayToPeer() {
  TWinControl::ReplayToPeer();
  auto* p = GridPeer();
  if (p == nullptr) return;
  // The counts go first so that the column and cell indices sent below already exist in the peer.
  p->SetColCount(ColCount());
  p->SetRowCount(rowCount_);
  for (int col = 0; col < ColCount(); ++col) {
    p->SetColWidth(col, colWidths_[static_cast<std::size_t>(col)]);
    for (int row = 0; row < rowCount_; ++row) {
      const std::string& text = cells_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
      if (!text.empty()) p->SetCell(col, row, text);
    }
  }
}

void TStringGrid::FontChanged() {
  TWinControl::FontChanged();
  canvas_.SetFont(Font());
}

// Both checks run before the casts to size_t, where -1 would turn into a huge index.
void TStringGrid::CheckCol(int col) const {
  if (col < 0 || col >= ColCount()) throw EInvalidOperation("Grid index out of range");
}

void TStringGrid::CheckCell(int col, int row) const {
  CheckCol(col);
  if (row < 0 || row >= rowCount_) throw EInvalidOperation("Grid index out of range");
}

}  // namespace vcl
