#pragma once
// The data-bound grid: rows from a client dataset through a data source, a summary footer
// (map of the model: platform/vcl/Classes.h).
#include <string>

#include "platform/dx/TreeList.h"
#include "platform/vcl/DBClient.h"

namespace dx {

/// Grid columns are the tree list's column kinds; FieldName binds one to a field (letter case ignored).
using TdxDBGridColumn = TdxTreeListColumn;
using TdxDBGridMaskColumn = TdxTreeListColumn;
using TdxDBGridCurrencyColumn = TdxTreeListCurrencyColumn;
using TdxDBGridCheckColumn = TdxTreeListCheckColumn;
using TdxDBGridDateColumn = TdxTreeListDateColumn;
using TdxDBGridTimeColumn = TdxTreeListTimeColumn;

/// Shows every record of its data source's dataset as a node (values are the fields' texts, in the
/// columns bound by FieldName). It writes nothing back. Focusing a row moves the dataset's current
/// record and a move of the current record focuses its row. Sorting orders the rows, not the records.
class TdxDBGrid : public TdxTreeListControl, private vcl::TDataLink {
 public:
  explicit TdxDBGrid(vcl::TComponent* owner);
  ~TdxDBGrid() override;

  vcl::TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(vcl::TDataSource* source);
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(const std::string& field) { keyField_ = field; }

  /// The dataset row (index into Data().rows) a node shows, -1 for none.
  int RecordIndexOf(const TdxTreeListNode* node) const;
  /// Footer value of a column: the row count (cstCount) or the sum of the field's numbers over the
  /// records (cstSum; nulls and texts that are not numbers count 0); 0 without a summary.
  double FooterValue(const TdxTreeListColumn* column) const;
  /// The footer text: a count as a whole number, a sum through SummaryFooterFormat, else the column's
  /// display text; empty without a summary.
  std::string FooterText(const TdxTreeListColumn* column) const;

  /// Reloads the rows from the dataset.
  void Reload();

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
  void DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node) override;

 private:
  void DataSetChanged() override;
  void RecordChanged() override;
  void SyncFocus();

  vcl::TDataSource* dataSource_ = nullptr;
  std::string keyField_;
  bool syncing_ = false;
};

}  // namespace dx
