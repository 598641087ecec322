#pragma once
// The host's "Quelvar.ReportOutput": a save dialog then the XLSX workbook; the print dialog (a
// printer, or a PDF file) then the audit sheet.
#include "host/ReportOutput.h"

namespace desktop {

class DesktopReportOutput : public host::ReportOutput {
 public:
  bool ExportWorkbook(const host::Report& report) override;
  bool PrintReport(const host::Report& report) override;
};

}  // namespace desktop
