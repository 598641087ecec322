#pragma once
// The check every changing command makes before it writes, for tests on the recording host: the
// statements it sends and a stored bill that matches what a claim list shows.
#include <string>
#include <vector>

#include "host/support/RecordingHost.h"
#include "platform/dx/TreeList.h"

namespace wbtest {

/// The audit cells a claim list keeps for the check, without the list prefix.
inline std::vector<std::string> AuditStampFields(const std::string& list) {
  if (list == "DTLCheckOne") return {"CheckerCode1", "CheckerName1", "CheckDate1", "CheckerCode"};
  return {"CheckerCode", "CheckerName", "CheckDate2", "CheckOneFee"};
}

/// Adds the audit cells of the check to a hand-built claim list (empty in every row).
inline void AddAuditStampColumns(dx::TdxTreeList& claims) {
  for (const std::string& field : AuditStampFields(claims.Name()))
    claims.CreateColumn<dx::TdxTreeListColumn>()->SetName(claims.Name() + "_" + field);
}

/// The lock of the bill header, as the host receives it.
inline std::string BillLockText(const std::string& quotedCode, const std::string& no) {
  return "DataCtl.ExecSql update o_CbMzZdb set CheckStatus=CheckStatus where BillCode=" + quotedCode +
         " and BillNo=" + no;
}

/// The query of the bill's stored claims for a list, as the host receives it.
inline std::string BillCheckText(const std::string& list, const std::string& quotedCode,
                                 const std::string& no) {
  std::string sql = "DataCtl.OpenSql select a.OrgCode,a.CoopMedCode,a.IDNo,a.DiagNo";
  for (const std::string& field : AuditStampFields(list))
    sql += field == "CheckOneFee" ? ",isnull(a.CheckOneFee,0) as CheckOneFee" : ",a." + field;
  return sql +
         ",b.CheckStatus from o_CbMzBxDj a,o_CbMzZdb b where a.BillCode=b.BillCode and a.BillNo=b.BillNo and "
         "b.BillCode=" +
         quotedCode + " and b.BillNo=" + no;
}

/// The stored claims of the bill exactly as the list shows them, the bill in the given state.
inline vcl::DataPacket StoredAsListed(const dx::TdxTreeList& claims, const std::string& state = "2") {
  std::vector<std::string> fields = {"OrgCode", "CoopMedCode", "IDNo", "DiagNo"};
  for (const std::string& field : AuditStampFields(claims.Name())) fields.push_back(field);
  std::vector<std::vector<vcl::Variant>> rows;
  for (int i = 0; i < claims.Count(); ++i) {
    std::vector<vcl::Variant> row;
    for (const std::string& field : fields) {
      const dx::TdxTreeListColumn* column = claims.ColumnByName(claims.Name() + "_" + field);
      row.emplace_back(column == nullptr ? std::string() : claims.Items(i)->Values(column->Index()));
    }
    row.emplace_back(state);
    rows.push_back(std::move(row));
  }
  fields.push_back("CheckStatus");
  return hosttest::Packet(fields, rows);
}

}  // namespace wbtest
