#pragma once
// "Quelvar.ReportOutput": the host writes what the workbench shows to a workbook file or a printer.
// The module hands over the rows and headers as its lists show them; the host asks where to.
#include <optional>
#include <string>
#include <vector>

#include "platform/ole/ComObj.h"

namespace host {

inline constexpr const char* kReportOutputProgId = "Quelvar.ReportOutput";

/// One cell: the text the list shows; an amount also carries its number (written as a number).
struct ReportCell {
  std::string text;
  std::optional<double> number;
  bool money = true;  ///< a number in the money format; false: a plain quantity with two decimals
};

/// One table: a workbook sheet, or the body of a printed page.
struct ReportSheet {
  std::string name;
  std::vector<std::string> headers;
  std::vector<std::vector<ReportCell>> rows;
};

/// What one command hands over: a title, lines under it (the bill, totals, auditors), the tables.
struct Report {
  std::string title;
  std::string fileName;  ///< suggested file name without folder or extension
  std::vector<std::string> notes;
  std::vector<ReportSheet> sheets;
  /// Number format of amount cells, as the lists show money.
  std::string amountFormat = "￥#,##0.00;-￥#,##0.00";
};

class ReportOutput : public ole::AutomationObject {
 public:
  ~ReportOutput() override;
  /// Asks where to save and writes every sheet into one workbook; false when the user cancels.
  virtual bool ExportWorkbook(const Report& report) = 0;
  /// Asks for a printer (or a PDF file) and prints title, notes and the first sheet on one page;
  /// false when the user cancels.
  virtual bool PrintReport(const Report& report) = 0;
};

}  // namespace host
