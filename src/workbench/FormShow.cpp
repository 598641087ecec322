// The show step: every showing refreshes the window from the host and the database.
#include "host/SqlLiteral.h"
#include "platform/vcl/SysUtils.h"
#include "workbench/ModuleParams.h"
#include "workbench/PublicFun.h"
#include "workbench/UnitMain.h"

namespace {

/// " ( a.BillCode ='x' or  a.BillCode ='y') " from the institutions the user's role audits; empty
/// when there are none.
std::string BuildOrgFilter(vcl::TClientDataSet& institutions) {
  std::string filter;
  if (institutions.RecordCount() <= 0) return filter;
  vcl::TField* orgCode = institutions.FieldByName("OrgCode");
  for (institutions.First(); !institutions.Eof(); institutions.Next())
    filter += " a.BillCode ='" + host::EscapeQuotes(orgCode->AsString()) + "' or ";
  if (vcl::Trim(filter).empty()) return std::string();
  filter.resize(filter.size() - 4);  // the trailing " or "
  return " (" + filter + ") ";
}

}  // namespace

void TFrmMzCheck::FormShow(vcl::TObject*) {
  TModuleParams& params = ModuleParams();
  params.OrgFilter.clear();

  for (vcl::TControl* list : std::initializer_list<vcl::TControl*>{TLstXzqh, DTLCheckOne, DTLYljg,
                                                                   DTLCheckTwo, DTLYlfwdw, DBG_Query}) {
    list->SetColor(static_cast<vcl::TColor>(vcl::StrToInt(params.FuncStorage->CustomParam("Color-5"))));
  }

  if (params.ConnStyle != 1) {
    PMOne->Items(2)->SetEnabled(false);
    PMTwo->Items(2)->SetEnabled(false);
    BtnUp->SetEnabled(false);
    BtnTwoUp->SetEnabled(false);
    uploadsLocked_ = true;
  }

  if (params.isCheckAll != "1") {
    const std::string sql =
        "select distinct b.OrgCode from r_userrights a,r_billchecklist b where a.rolecode=b.rolecode and "
        "b.rightcode='" +
        host::EscapeQuotes(params.RightCode) + "' " + "and a.usercode='" +
        host::EscapeQuotes(params.FuncStorage->Userid()) + "'  and b.BillCheck='2' ";
    OpenSqlData(*params.DataCtl, sql, *CdsData);
    params.OrgFilter = BuildOrgFilter(*CdsData);
  }

  DTLCheckOne->Clear();
  LoadBillList(TLstXzqh, kPendingBills);
  DTLCheckTwo->Clear();
  LoadBillList(DTLYljg, kPendingBills);
  CdsQuery->Close();  // the grid shows its dataset: closing it empties the grid
  LoadBillList(DTLYlfwdw, kHistoryBills);

  PageControl1->SetActivePage(TabOne);
  if (TLstXzqh->CanFocus()) TLstXzqh->SetFocus();
}
