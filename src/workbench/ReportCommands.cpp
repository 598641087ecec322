// Export and print of the bill a page shows: the claims as the list shows them (and the bill's fee
// items) to a workbook, or a one-page audit sheet with totals and auditors to a printer or PDF.
// The host does the writing (Quelvar.ReportOutput); the module hands over what it shows.
#include <string>
#include <vector>

#include "platform/ole/ComObj.h"
#include "workbench/BillReport.h"
#include "workbench/ModuleParams.h"
#include "workbench/UnitMain.h"

namespace {

/// What differs between the three pages.
struct ReportPage {
  const char* title;
  dx::TdxTreeListControl* claims;
  dx::TdxTreeList* bills;
  // Empty for the history page, whose bill columns carry the bare field names.
  std::string columnPrefix;  // of the bill list's columns
  // Used by the print path alone; the export passes the claim list without a column selection.
  std::vector<std::string> printed;
  std::vector<std::pair<const char*, const char*>> auditors;  // label, claim column caption
  bool history;
};

// Joins prefix and field, so \"TLstXzqh_\" and \"BillNo\" look up TLstXzqh_BillNo. An unknown
// column gives empty text, where NamedCell would raise. The bill must not be null; OutputBill
// checks that first.
std::string BillCell(const ReportPage& page, dx::TdxTreeListNode* bill, const char* field) {
  dx::TdxTreeListColumn* column = page.bills->ColumnByName(page.columnPrefix + field);
  return column == nullptr ? std::string() : bill->Values(column->Index());
}

}  // namespace

// Picks the page's description, takes the focused bill's code and number, and builds one report.
// An export gets two sheets, the claims and the fee items; a print gets one sheet with a totals
// row, plus notes for totals, auditors and the printing user. Errors raised while building or
// writing end in a single alert.
void TFrmMzCheck::OutputBill(int pageNo, bool print) {
  // Built on each call, because the entries point at this window's own controls.
  const ReportPage pages[] = {
      {"门诊统筹一级审核单",
       DTLCheckOne,
       TLstXzqh,
       "TLstXzqh_",
       {"DTLCheckOne_ID", "DTLCheckOne_CoopMedCode", "DTLCheckOne_IDNo", "DTLCheckOne_PatientName",
        "DTLCheckOne_TotalFee", "DTLCheckOne_FreeFee", "DTLCheckOne_Choice", "DTLCheckOne_CheckOneFee",
        "DTLCheckOne_CheckRemark1", "DTLCheckOne_CheckerName1"},
       {{"一级审核人", "一级审核人姓名"}},
       false},
      {"门诊统筹二级审核单",
       DTLCheckTwo,
       DTLYljg,
       "DTLYljg_",
       {"DTLCheckTwo_ID", "DTLCheckTwo_CoopMedCode", "DTLCheckTwo_IDNo", "DTLCheckTwo_PatientName",
        "DTLCheckTwo_TotalFee", "DTLCheckTwo_FreeFee", "DTLCheckTwo_CheckOneFee", "DTLCheckTwo_Choice",
        "DTLCheckTwo_CheckFee", "DTLCheckTwo_CheckRemark2", "DTLCheckTwo_CheckerName"},
       {{"二级审核人", "二级审核人姓名"}},
       false},
      {"门诊统筹审核单(已审核)",
       DBG_Query,
       DTLYlfwdw,
       "",
       {"Coopmedcode", "IDNo", "PatientName", "TotalFee", "FreeFee", "CheckOneFee", "CheckFee",
        "CheckRemark1", "CheckRemark2", "CheckerName1", "CheckerName"},
       {{"一级审核人", "一级审核人姓名"}, {"二级审核人", "二级审核人姓名"}},
       true},
  };
  // Pages count from 1 and the array from 0, so page 3 reads pages[2]; other numbers are ignored.
  if (pageNo < 1 || pageNo > 3) return;
  const ReportPage& page = pages[pageNo - 1];
  dx::TdxTreeListNode* bill = page.bills->FocusedNode();
  // With no claims shown or no bill focused, the command ends without a message.
  if (page.claims->Count() == 0 || bill == nullptr) return;

  TModuleParams& params = ModuleParams();
  host::FuncStorage& funcs = *params.FuncStorage;
  try {
    auto output = ole::CreateOleObjectAs<host::ReportOutput>(host::kReportOutputProgId);
    const std::string billCode = BillCell(page, bill, "BillCode");
    const std::string billNo = BillCell(page, bill, "BillNo");
    host::Report report;
    report.title = page.title;
    report.fileName = page.title + std::string("_") + billCode + "_" + billNo;
    report.notes.push_back("医疗机构：" + BillCell(page, bill, "BillName") + "（" + billCode +
                           "）　流水号：" + billNo);
    if (!print) {
      report.sheets.push_back(workbench::ListSheet(*page.claims, "审核数据"));
      report.sheets.push_back(workbench::FeeItemSheet(*params.DataCtl, billCode, billNo, page.history));
      // A false result shows neither the hint nor the failure alert; only an exception leads to
      // the alert.
      if (output->ExportWorkbook(report)) funcs.ShowHint("导出成功");
      return;
    }
    host::ReportSheet sheet = workbench::PrintedSheet(*page.claims, page.printed);
    std::vector<std::string> auditors;
    for (const auto& [label, caption] : page.auditors)
      auditors.push_back(std::string(label) + "：" + workbench::DistinctTexts(sheet, caption));
    // The auditors and the head count are taken before AddTotalsRow appends its row; afterwards 12
    // claims would be counted as 13.
    std::string totals = "人次：" + std::to_string(sheet.rows.size());
    workbench::AddTotalsRow(sheet);
    for (std::size_t i = 0; i < sheet.headers.size(); ++i) {
      // rows.back() is now the totals row, and only its cells marked as numbers join the note,
      // each with its column header.
      if (sheet.rows.back()[i].number) totals += "　" + sheet.headers[i] + "：" + sheet.rows.back()[i].text;
    }
    report.notes.push_back(totals);
    report.notes.insert(report.notes.end(), auditors.begin(), auditors.end());
    report.notes.push_back("打印人：" + params.UserName);
    // The sheet is moved from here, so everything read from it must come earlier.
    report.sheets.push_back(std::move(sheet));
    if (output->PrintReport(report)) funcs.ShowHint("打印完成");
  } catch (const std::exception&) {
    funcs.Alert(print ? "打印失败！" : "导出失败！");
  }
}

void TFrmMzCheck::BarExportXlsxClick(vcl::TObject*) {
  int listNo = 0;
  // PopupList reports through listNo which list the popup belongs to; a null result means there is
  // nothing to output.
  if (PopupList(listNo) != nullptr) OutputBill(listNo, false);
}

void TFrmMzCheck::BarPrintSheetClick(vcl::TObject*) {
  int listNo = 0;
  if (PopupList(listNo) != nullptr) OutputBill(listNo, true);
}

// The history menu needs no popup lookup, since it always means page 3.
void TFrmMzCheck::MnuQueryExportClick(vcl::TObject*) { OutputBill(3, false); }

void TFrmMzCheck::MnuQueryPrintClick(vcl::TObject*) { OutputBill(3, true); }

// Returns true once Ctrl+E or Ctrl+P is recognised, even if OutputBill finds nothing to output;
// FormKeyDown then clears the key so it goes no further.
bool TFrmMzCheck::ReportKey(vcl::TKey key, vcl::TShiftState shift) {
  const bool ctrlOnly =
      shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssAlt) && !shift.Contains(vcl::ssShift);
  if (!ctrlOnly || (key != 'E' && key != 'P')) return false;
  // The tab index starts at 0 and OutputBill's pages at 1, so the first tab gives page 1.
  OutputBill(PageControl1->ActivePageIndex() + 1, key == 'P');
  return true;
}
