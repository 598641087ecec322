/*
 * Turns a finished report into an XLSX file or a printout, each after the user has confirmed a
 * dialog over the active window. Both methods configure their dialog fully before running it, hand
 * the report to a writer or painter only once it is accepted, and return false with nothing
 * written when it is cancelled.
 */
#include "desktop/DesktopReportOutput.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "desktop/ReportPainter.h"
#include "desktop/XlsxWorkbook.h"

namespace desktop {

bool DesktopReportOutput::ExportWorkbook(const host::Report& report) {
  // Qt's own dialog: the same on every desktop, and in Chinese with the application's translations.
  QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("导出Excel"), QDir::homePath(),
                     QStringLiteral("Excel 工作簿 (*.xlsx)"));
  // Set before the other properties, since Qt wants this option in place before the dialog is
  // configured.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Completes a typed name that has no suffix: "august" comes back as "august.xlsx".
  dialog.setDefaultSuffix("xlsx");
  dialog.selectFile(QString::fromStdString(report.fileName) + ".xlsx");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  WriteXlsxWorkbook(dialog.selectedFiles().front().toStdString(), report);
  return true;
}

bool DesktopReportOutput::PrintReport(const host::Report& report) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QString::fromStdString(report.fileName));
  // The .pdf suffix puts the QPrinter into PDF output, so the dialog starts from a file in the
  // home directory.
  printer.setOutputFileName(QDir::home().filePath(QString::fromStdString(report.fileName) + ".pdf"));
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("打印审核单"));
  if (dialog.exec() != QDialog::Accepted) return false;
  PaintReport(printer, report);
  return true;
}

}  // namespace desktop
