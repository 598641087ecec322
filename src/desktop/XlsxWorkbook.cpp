/*
 * Writes each sheet of a report to its own worksheet through libxlsxwriter, with the headers in
 * row 0 and the data below. The three formats belong to the workbook and are shared by its sheets.
 * Nothing is known to be on disk until the final close, whose result decides between success and
 * an exception.
 */
#include "desktop/XlsxWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

#include "platform/vcl/SysUtils.h"

namespace desktop {
namespace {

// Closes the workbook when an exception leaves the function early.
struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

/// Sheet names: at most 31 characters and none of []:*?/\ (the format's rules).
std::string SheetName(const std::string& name, std::size_t index) {
  std::string clean;
  for (char c : name) clean += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  // "a/b" becomes "a_b"; an empty or too long name at index 0 becomes "Sheet1". The length is
  // counted in bytes, so UTF-8 names reach the limit with fewer characters.
  return clean.empty() || clean.size() > 31 ? "Sheet" + std::to_string(index + 1) : clean;
}

}  // namespace

void WriteXlsxWorkbook(const std::string& path, const host::Report& report) {
  lxw_workbook* raw = workbook_new(path.c_str());
  if (raw == nullptr) throw vcl::Exception("cannot create the workbook " + path);
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(raw);
  lxw_format* header = workbook_add_format(raw);
  format_set_bold(header);
  lxw_format* amount = workbook_add_format(raw);
  format_set_num_format(amount, report.amountFormat.c_str());
  lxw_format* quantity = workbook_add_format(raw);
  format_set_num_format(quantity, "#,##0.00");

  for (std::size_t s = 0; s < report.sheets.size(); ++s) {
    const host::ReportSheet& sheet = report.sheets[s];
    lxw_worksheet* ws = workbook_add_worksheet(raw, SheetName(sheet.name, s).c_str());
    if (ws == nullptr) throw vcl::Exception("cannot add the sheet " + sheet.name + " to " + path);
    for (std::size_t c = 0; c < sheet.headers.size(); ++c) {
      worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.headers[c].c_str(), header);
      // A 20 byte header gives 20 * 0.8 + 2 = 18; short ones get the minimum of 8.
      const double width = std::max<double>(8, static_cast<double>(sheet.headers[c].size()) * 0.8 + 2);
      worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
    }
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
      const auto row = static_cast<lxw_row_t>(r + 1);
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
        const host::ReportCell& cell = sheet.rows[r][c];
        const auto col = static_cast<lxw_col_t>(c);
        // A number wins over the cell's text; a cell with neither is left unwritten.
        if (cell.number) {
          worksheet_write_number(ws, row, col, *cell.number, cell.money ? amount : quantity);
        } else if (!cell.text.empty()) {
          worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr);
        }
      }
    }
    worksheet_freeze_panes(ws, 1, 0);
  }
  // Closing saves the file and frees the workbook, so ownership is released first: the closer must
  // not close it again, and its error code would be lost there.
  const lxw_error error = workbook_close(workbook.release());
  if (error != LXW_NO_ERROR)
    throw vcl::Exception("cannot write the workbook " + path + ": " + lxw_strerror(error));
}

}  // namespace desktop
