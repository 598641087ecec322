#pragma once
// Filling the workbench's datasets and lists from SQL text sent to the host.
#include <string>

#include "host/DataCtl.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/DBClient.h"

/// Runs the query through the host's OpenSql, makes the record set the dataset's data, then calls
/// CloseSql. An OpenSql error reaches the caller with the dataset unchanged and no CloseSql.
void OpenSqlData(host::DataCtl& dataCtl, const std::string& sql, vcl::TClientDataSet& dataSet);

/// Appends one top-level node per record, from the first record on. Field F goes to the first column
/// named <list name>_F (letters A-Z in any case) as text, NULL as the empty text; fields without a
/// column are skipped. The list is not cleared: callers clear it and wrap the fill in an update.
void DataSetToTreeList(dx::TdxTreeList& list, vcl::TClientDataSet& dataSet);
