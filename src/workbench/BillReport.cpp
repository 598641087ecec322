// Sheets built from what the lists show; the host turns them into a workbook or a page.
#include "workbench/BillReport.h"

#include <algorithm>

#include "host/SqlLiteral.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/NumberText.h"

namespace workbench {
namespace {

// The part before the semicolon formats positive numbers and zero, the part after it negative
// ones: 1234.5 becomes "￥1,234.50" and -3 becomes "-￥3.00".
constexpr const char* kMoneyMask = "￥,0.00;-￥,0.00";

// The column's class decides, not its caption or content, so a column counts as an amount when
// CreateColumn made it from a currency kind.
bool IsAmountColumn(const dx::TdxTreeListColumn* column) {
  return dynamic_cast<const dx::TdxTreeListCurrencyColumn*>(column) != nullptr;
}

// The text is what the list draws, while the number is parsed from the node's stored value. An
// amount that does not parse counts as 0.0 rather than as no number, so it still marks its column
// for AddTotalsRow.
host::ReportCell CellOf(dx::TdxTreeListControl& list, dx::TdxTreeListNode* node,
                        dx::TdxTreeListColumn* column) {
  host::ReportCell cell{list.CellStyle(node, column).text, std::nullopt, true};
  double number = 0;
  if (IsAmountColumn(column)) {
    const std::string& value = node->Values(column->Index());
    cell.number = vcl::ParseDouble(value, number) ? number : 0.0;
  }
  return cell;
}

host::ReportSheet SheetOf(dx::TdxTreeListControl& list, const std::vector<dx::TdxTreeListColumn*>& columns,
                          const std::string& name) {
  host::ReportSheet sheet;
  sheet.name = name;
  for (dx::TdxTreeListColumn* column : columns) sheet.headers.push_back(column->Caption());
  for (dx::TdxTreeListNode* node = list.TopNode(); node != nullptr; node = node->GetNext()) {
    auto& row = sheet.rows.emplace_back();
    for (dx::TdxTreeListColumn* column : columns) row.push_back(CellOf(list, node, column));
  }
  return sheet;
}

// A null amount prints as "￥0.00" and adds zero to a total.
host::ReportCell Amount(const vcl::Variant& value) {
  const double number = value.IsNull() ? 0.0 : value.AsFloat();
  return {vcl::FormatFloat(kMoneyMask, number), number, true};
}

}  // namespace

host::ReportSheet ListSheet(dx::TdxTreeListControl& list, const std::string& name) {
  std::vector<dx::TdxTreeListColumn*> columns;
  for (int i = 0; i < list.ColumnCount(); ++i) {
    if (list.Columns(i)->Visible()) columns.push_back(list.Columns(i));
  }
  return SheetOf(list, columns, name);
}

// Visibility is not checked, so a hidden column can be printed. A name the list does not have is
// skipped, which leaves the sheet with fewer columns than names.
host::ReportSheet PrintedSheet(dx::TdxTreeListControl& list, const std::vector<std::string>& names) {
  std::vector<dx::TdxTreeListColumn*> columns;
  for (const std::string& name : names) {
    if (dx::TdxTreeListColumn* column = list.ColumnByName(name)) columns.push_back(column);
  }
  return SheetOf(list, columns, "审核单");
}

host::ReportSheet FeeItemSheet(host::DataCtl& data, const std::string& billCode, const std::string& billNo,
                               bool history) {
  const std::string items = history ? "s_CbMzTcGrDjZb" : "o_CbMzTcGrDjZb";
  const std::string claims = history ? "s_CbMzbxdj" : "o_CbMzBxDj";
  // The select order is a contract: the loop below reads the fields by position 0 to 13, and the
  // headers follow the same order. A field added here must be added in both places.
  std::string sql =
      "select b.CoopMedCode,b.IDNo,b.PatientName,a.FeeNo,a.ItemCode,a.ItemName,a.IfPass,a.Unit,a.Price,a.Num,"
      "a.Fee,a.CanFreeFee,a.KnockOffFee1,a.KnockOffFee from " +
      items + " a, " + claims +
      " b where a.OrgCode=b.OrgCode and a.CoopMedCode=b.CoopMedCode and a.IDNo=b.IDNo and a.DiagNo=b.DiagNo"
      " and b.BillCode=" +
      host::QuotedStr(billCode) + " and b.BillNo=" + host::SqlInteger(billNo) +
      " order by b.InputDate,b.CoopMedCode,b.IDNo,a.FeeNo";
  const vcl::DataPacket packet = data.OpenSql(sql);
  // The rows are read from the local packet below, so the query can be closed first.
  data.CloseSql();

  host::ReportSheet sheet;
  sheet.name = "费用明细";
  sheet.headers = {"合作医疗证号", "序号", "患者姓名", "序",   "项目编码",   "项目名称",     "是否补偿",
                   "单位",         "单价", "数量",     "金额", "可报销金额", "一级剔除金额", "县市剔除金额"};
  for (const auto& record : packet.rows) {
    auto& row = sheet.rows.emplace_back();
    for (int i = 0; i < 6; ++i) row.push_back({record[static_cast<std::size_t>(i)].Text(), std::nullopt, false});
    // IfPass shows as yes for "1" alone; other values, an empty one included, show as no.
    row.push_back({record[6].Text() == "1" ? "是" : "否", std::nullopt, false});
    row.push_back({record[7].Text(), std::nullopt, false});
    row.push_back(Amount(record[8]));
    // The quantity carries a number like the amounts but is formatted without the currency sign.
    const double num = record[9].IsNull() ? 0.0 : record[9].AsFloat();
    row.push_back({vcl::FormatFloat(",0.00;-,0.00", num), num, false});
    for (std::size_t i = 10; i < 14; ++i) row.push_back(Amount(record[i]));
  }
  return sheet;
}

// Each row needs at least as many cells as there are headers. Call it once per sheet, since a
// second call would add the first totals row into the sums.
void AddTotalsRow(host::ReportSheet& sheet) {
  if (sheet.headers.empty()) return;
  std::vector<host::ReportCell> totals(sheet.headers.size());
  totals[0].text = "合计";
  for (std::size_t column = 0; column < sheet.headers.size(); ++column) {
    bool amounts = false;
    double sum = 0;
    for (const auto& row : sheet.rows) {
      // Cells without a number are passed over, and a column gets a total once one of its cells
      // has a number. Without rows just the label is added.
      if (!row[column].number) continue;
      amounts = true;
      sum += *row[column].number;
    }
    // Rounding drops the binary remainder of the addition: 0.1 + 0.2 is stored as 0.3, not
    // 0.30000000000000004. A numeric first column would put its sum in place of the label.
    if (amounts) totals[column] = {vcl::FormatFloat(kMoneyMask, sum), vcl::RoundDecimals(sum, 2), true};
  }
  sheet.rows.push_back(std::move(totals));
}

// Texts A, B, A and an empty one give "A、B"; an unknown header gives an empty string. Taken after
// AddTotalsRow, the result would include that row's text too.
std::string DistinctTexts(const host::ReportSheet& sheet, const std::string& header) {
  const auto at = std::find(sheet.headers.begin(), sheet.headers.end(), header);
  if (at == sheet.headers.end()) return {};
  const auto column = static_cast<std::size_t>(at - sheet.headers.begin());
  std::vector<std::string> seen;
  for (const auto& row : sheet.rows) {
    const std::string& text = row[column].text;
    if (!text.empty() && std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
  }
  std::string joined;
  for (const std::string& text : seen) joined += (joined.empty() ? "" : "、") + text;
  return joined;
}

}  // namespace workbench
