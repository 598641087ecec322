// Out-of-line destructors: one vtable and one type_info per interface, shared by host and module.
#include "host/CodeSearch.h"
#include "host/DataCtl.h"
#include "host/FuncStorage.h"
#include "host/ReportOutput.h"

namespace host {
FuncStorage::~FuncStorage() = default;
DataCtl::~DataCtl() = default;
CodeSearch::~CodeSearch() = default;
ReportOutput::~ReportOutput() = default;
}  // namespace host
