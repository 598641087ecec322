/*
 * Lays a report out from top to bottom on a single page, with y as the running position that each
 * block moves down. The title and the notes come first, then the first sheet as a table whose
 * column widths are measured before any cell is drawn. The font size stays fixed; only column
 * widths and row height give way to make the table fit.
 */
#include "desktop/ReportPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace desktop {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void PaintReport(QPagedPaintDevice& device, const host::Report& report) {
  QPainter painter(&device);
  // A painter that could not begin on the device would draw nothing, so the failure is raised
  // here.
  if (!painter.isActive()) throw std::runtime_error("the printer could not be opened");
  // Fonts are in points; everything else is laid out in the device's units.
  const double point = device.logicalDpiX() / 72.0;
  const double pageWidth = device.width();
  const double pageHeight = device.height();

  QFont titleFont("WenQuanYi Micro Hei", 14, QFont::Bold);
  QFont textFont("WenQuanYi Micro Hei", 8);
  double y = 0;
  painter.setFont(titleFont);
  // Measured against the device, so that heights and widths come out in its units and not the
  // screen's.
  const QFontMetricsF titleMetrics(titleFont, &device);
  painter.drawText(QRectF(0, y, pageWidth, titleMetrics.height() * 1.4), Qt::AlignHCenter, Q(report.title));
  y += titleMetrics.height() * 1.6;

  painter.setFont(textFont);
  const QFontMetricsF metrics(textFont, &device);
  const double line = metrics.height() * 1.3;
  for (const std::string& note : report.notes) {
    painter.drawText(QRectF(0, y, pageWidth, line), Qt::AlignLeft | Qt::AlignVCenter, Q(note));
    y += line;
  }
  y += line * 0.5;
  if (report.sheets.empty()) return;

  // Columns as wide as their widest text, shrunk together when the page is narrower.
  const host::ReportSheet& sheet = report.sheets.front();
  // One width per header; a row's cells beyond the headers are neither measured nor drawn.
  std::vector<double> widths(sheet.headers.size());
  for (std::size_t c = 0; c < sheet.headers.size(); ++c) {
    widths[c] = metrics.horizontalAdvance(Q(sheet.headers[c]));
    for (const auto& row : sheet.rows) {
      if (c < row.size()) widths[c] = std::max(widths[c], metrics.horizontalAdvance(Q(row[c].text)));
    }
    // Room for the 2 point margin drawRow leaves on each side, and 2 points to spare.
    widths[c] += 6 * point;
  }
  double total = 0;
  for (double w : widths) total += w;
  // A total of 1250 on a page 1000 wide gives 0.8 for each column; a narrower table is not
  // stretched.
  const double shrink = total > pageWidth ? pageWidth / total : 1.0;
  const double rows = static_cast<double>(sheet.rows.size() + 1);
  // The header counts as a row: with 1000 units left and 49 data rows, a row gets at most 20.
  const double rowHeight = std::min(line, (pageHeight - y) / std::max(rows, 1.0));

  auto drawRow = [&](const std::vector<QString>& texts, const std::vector<bool>& right) {
    double x = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const QRectF cell(x, y, widths[c] * shrink, rowHeight);
      painter.drawRect(cell);
      const QRectF inner = cell.adjusted(2 * point, 0, -2 * point, 0);
      if (c < texts.size())
        painter.drawText(inner, (right[c] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[c]);
      x += widths[c] * shrink;
    }
    y += rowHeight;
  };
  std::vector<QString> texts;
  for (const std::string& header : sheet.headers) texts.push_back(Q(header));
  drawRow(texts, std::vector<bool>(widths.size(), false));
  for (const auto& row : sheet.rows) {
    texts.clear();
    std::vector<bool> right;
    for (const auto& cell : row) {
      texts.push_back(Q(cell.text));
      right.push_back(cell.number.has_value());
    }
    // A row shorter than the headers still gets its empty boxes, so the flags must cover each
    // column.
    right.resize(widths.size(), false);
    drawRow(texts, right);
  }
}

}  // namespace desktop
