#pragma once
// A report drawn as one printed audit sheet: title, the notes (bill, totals, auditors) and the
// first sheet as a ruled table, scaled to the page's width.
#include <QPagedPaintDevice>

#include "host/ReportOutput.h"

namespace desktop {

/// Paints the report on the device's current page (a QPrinter or a QPdfWriter).
void PaintReport(QPagedPaintDevice& device, const host::Report& report);

}  // namespace desktop
