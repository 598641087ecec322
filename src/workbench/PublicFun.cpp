/*
 * Moves query results into a dataset and dataset records into tree list nodes. Fields are paired
 * with columns before any node is added, so the record loop only copies text by position. Filling
 * a list moves the dataset's current record.
 */
#include "workbench/PublicFun.h"

#include <utility>
#include <vector>

void OpenSqlData(host::DataCtl& dataCtl, const std::string& sql, vcl::TClientDataSet& dataSet) {
  std::string text = sql;  // the host takes the text by reference
  vcl::DataPacket data = dataCtl.OpenSql(text);
  dataSet.SetData(std::move(data));
  dataCtl.CloseSql();
}

namespace {

// Both are positions: field in the dataset's Fields, column in the list's Columns, which also
// serves as the node's cell index.
struct FieldColumn {
  int field;
  int column;
};

/// Which column each field fills, worked out once per fill rather than once per record.
std::vector<FieldColumn> MatchFields(const dx::TdxTreeList& list, vcl::TClientDataSet& dataSet) {
  const std::string prefix = vcl::LowerAscii(list.Name()) + "_";
  std::vector<std::string> columnNames;
  columnNames.reserve(static_cast<std::size_t>(list.ColumnCount()));
  for (int c = 0; c < list.ColumnCount(); ++c)
    columnNames.push_back(vcl::LowerAscii(list.Columns(c)->Name()));

  std::vector<FieldColumn> matches;
  for (int f = 0; f < dataSet.FieldCount(); ++f) {
    // For the list DTLCheckOne, the field IDNo becomes dtlcheckone_idno and so finds the column
    // DTLCheckOne_IDNo.
    const std::string wanted = prefix + vcl::LowerAscii(dataSet.Fields(f)->FieldName());
    for (int c = 0; c < list.ColumnCount(); ++c) {
      if (columnNames[static_cast<std::size_t>(c)] == wanted) {
        matches.push_back({f, c});
        break;
      }
    }
  }
  return matches;
}

}  // namespace

void DataSetToTreeList(dx::TdxTreeList& list, vcl::TClientDataSet& dataSet) {
  // An empty dataset adds no nodes and skips the column matching.
  if (dataSet.RecordCount() <= 0) return;
  dataSet.First();
  const int count = dataSet.RecordCount();
  const std::vector<FieldColumn> matches = MatchFields(list, dataSet);
  for (int record = 0; record < count; ++record) {
    dx::TdxTreeListNode* node = list.Add();
    for (const FieldColumn& match : matches)
      node->SetValues(match.column, dataSet.Fields(match.field)->AsString());
    dataSet.Next();
  }
}
