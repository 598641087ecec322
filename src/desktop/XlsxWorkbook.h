#pragma once
// A report's sheets as an XLSX workbook (libxlsxwriter): headers in bold, amounts as numbers in
// the report's money format, everything else as the text the list showed.
#include <string>

#include "host/ReportOutput.h"

namespace desktop {

/// Writes the workbook to `path` (replacing a file there); vcl::Exception naming the path on failure.
void WriteXlsxWorkbook(const std::string& path, const host::Report& report);

}  // namespace desktop
