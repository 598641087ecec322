// Out-of-line destructors: one vtable and one type_info per interface, shared by host and module.
#include "host/CodeSearch.h"
#include "host/DataCtl.h"
#include "host/FuncStorage.h"

namespace host {
FuncStorage::~FuncStorage() = default;
DataCtl::~DataCtl() = default;
CodeSearch::~CodeSearch() = default;
}  // namespace host
