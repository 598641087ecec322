/*
 * Shows the visible records of a client dataset as list rows and keeps the grid's focus and the
 * dataset's current record in step. A dataset change rebuilds the rows through Reload, a record
 * move only shifts the focus through SyncFocus, and a focus change in the grid travels back
 * through DoChangeNode. The shared syncing_ flag stops one direction from setting off the other.
 * Reload stores in a node its position among the visible records, and later lookups depend on that
 * number.
 */
#include "platform/dx/DBGrid.h"

#include "platform/text/FormatFloat.h"
#include "platform/vcl/SysUtils.h"

namespace dx {

TdxDBGrid::TdxDBGrid(vcl::TComponent* owner) : TdxTreeListControl(owner) {
  TdxTreeListOptions options = Options();
  options.showRoot = false;
  options.showLines = false;
  options.editing = false;
  SetOptions(options);
}

TdxDBGrid::~TdxDBGrid() {
  MarkDestroying();
  // Without this the source would keep a link to a destroyed grid.
  if (dataSource_ != nullptr) dataSource_->RemoveLink(this);
}

void TdxDBGrid::SetDataSource(vcl::TDataSource* source) {
  if (source == dataSource_) return;
  // The old source loses both link and free notification before the new one gets them, so its
  // later changes no longer reach this grid.
  if (dataSource_ != nullptr) {
    dataSource_->RemoveLink(this);
    RemoveFreeNotification(dataSource_);
  }
  dataSource_ = source;
  if (dataSource_ != nullptr) {
    dataSource_->AddLink(this);
    FreeNotification(dataSource_);
  }
  Reload();
}

void TdxDBGrid::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  TdxTreeListControl::Notification(component, operation);
  if (operation == vcl::TOperation::opRemove && component == dataSource_) {
    dataSource_ = nullptr;
    if (!Destroying()) Reload();
  }
}

void TdxDBGrid::DataSetChanged() { Reload(); }

void TdxDBGrid::RecordChanged() {
  if (!syncing_) SyncFocus();
}

void TdxDBGrid::Reload() {
  BeginUpdate();
  // Clearing and adding nodes may move the focus, which must not move the dataset's record.
  syncing_ = true;
  Clear();
  vcl::TClientDataSet* data = dataSource_ != nullptr && dataSource_->Enabled() ? dataSource_->DataSet() : nullptr;
  if (data != nullptr && data->Active()) {
    // Columns are bound to fields once per reload, not once per record.
    std::vector<std::pair<int, int>> binding;  // column position, field position
    for (int c = 0; c < ColumnCount(); ++c) {
      const int field = data->FieldIndex(Columns(c)->FieldName());
      // A column whose field the dataset lacks gets no binding, and its cells stay unset.
      if (field >= 0) binding.emplace_back(c, field);
    }
    const std::vector<int>& rows = data->VisibleRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      TdxTreeListNode* node = AddNode(nullptr);
      // Stores the position in the visible rows, not the dataset row: with visible rows 2 and 5,
      // the second node gets 1 while its values come from row 5.
      node->record_ = static_cast<int>(r);
      for (const auto& [column, field] : binding) node->SetValues(column, data->RowValue(rows[r], field).Text());
    }
  }
  syncing_ = false;
  SyncFocus();
  EndUpdate();
  if (ListPeer() != nullptr) ListPeer()->FooterChanged();
}

void TdxDBGrid::SyncFocus() {
  vcl::TClientDataSet* data = dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
  if (data == nullptr) return;
  // RecNo counts from 1, so record 3 matches the node holding 2. A RecNo of 0 gives -1, which
  // skips the search and clears the focus.
  const int current = data->RecNo() - 1;
  TdxTreeListNode* target = nullptr;
  for (int i = 0; i < Count() && current >= 0; ++i) {
    if (Items(i)->record_ == current) {
      target = Items(i);
      break;
    }
  }
  syncing_ = true;
  SetFocusedNode(target);
  syncing_ = false;
}

void TdxDBGrid::DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node) {
  if (!syncing_ && node != nullptr && dataSource_ != nullptr && dataSource_->DataSet() != nullptr) {
    // Keeps the RecordChanged notice caused by SetRecNo from starting SyncFocus again.
    syncing_ = true;
    dataSource_->DataSet()->SetRecNo(node->record_ + 1);
    syncing_ = false;
  }
  TdxTreeListControl::DoChangeNode(oldNode, node);
}

// Maps a node back to its dataset row: with visible rows 2 and 5, a node holding 1 gives 5. A
// foreign node or a position past the visible rows gives -1.
int TdxDBGrid::RecordIndexOf(const TdxTreeListNode* node) const {
  if (node == nullptr || node->Owner() != this || dataSource_ == nullptr || dataSource_->DataSet() == nullptr) return -1;
  const std::vector<int>& rows = dataSource_->DataSet()->VisibleRows();
  return node->record_ >= 0 && static_cast<std::size_t>(node->record_) < rows.size()
             ? rows[static_cast<std::size_t>(node->record_)]
             : -1;
}

double TdxDBGrid::FooterValue(const TdxTreeListColumn* column) const {
  if (column == nullptr || column->TreeList() != this) return 0;
  vcl::TClientDataSet* data = dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
  switch (column->SummaryFooterType()) {
    case TdxSummaryType::cstCount: return Count();
    case TdxSummaryType::cstSum: {
      if (data == nullptr) return 0;
      const int field = data->FieldIndex(column->FieldName());
      if (field < 0) return 0;
      double sum = 0;
      // Sums the dataset's values rather than the cell texts, over visible rows only, so a filter
      // changes the total; nulls are skipped.
      for (int row : data->VisibleRows()) {
        const vcl::Variant& v = data->RowValue(row, field);
        if (v.IsNull()) continue;
        try {
          sum += v.AsFloat();
        } catch (const vcl::EConvertError&) {
          // A text that is not a number adds nothing.
        }
      }
      return sum;
    }
    default: return 0;
  }
}

std::string TdxDBGrid::FooterText(const TdxTreeListColumn* column) const {
  if (column == nullptr) return {};
  const double value = FooterValue(column);
  switch (column->SummaryFooterType()) {
    case TdxSummaryType::cstNone: return {};
    case TdxSummaryType::cstCount:
      return column->SummaryFooterFormat().empty() ? std::to_string(Count())
                                                   : vcl::FormatFloat(column->SummaryFooterFormat(), value);
    default:
      if (!column->SummaryFooterFormat().empty()) return vcl::FormatFloat(column->SummaryFooterFormat(), value);
      // With no footer format of its own, the value is shown the way the column shows its cells.
      return column->DisplayText(vcl::FloatToStr(value));
  }
}

}  // namespace dx
