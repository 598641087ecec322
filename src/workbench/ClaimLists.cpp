// The claims of the bill chosen in a page's bill list.
#include <string>

#include "host/SqlLiteral.h"
#include "workbench/ModuleParams.h"
#include "workbench/PublicFun.h"
#include "workbench/UnitMain.h"

namespace {

// Turns the selected node of a bill list into the claim rows shown beside it. Each node handler
// joins a fixed select head with the node's bill code and number, and OpenSqlData loads the result
// into a dataset of its own. The two audit pages copy that dataset into a tree list, run the claim
// list's own node handler on the first row so that locks and rights fit it, and then compute the
// totals. The third page stops at the dataset, which its grid displays directly. Every head ends
// inside an open quote that ClaimSql closes.
constexpr const char* kFirstLevelHead =
    "select 1,a.coopmedcode,a.IDNo,a.PatientName,(select name from p_cbnhgrxx where "
    "coopmedcode=a.coopmedcode and "
    "ishouseholder='1') as HouseHolder,(select isnull(HomeAccount,0) from p_CbNhZhXx where "
    "coopmedcode=a.coopmedcode) as HomeAccount,a.sex,a.Age,a.AgeUnit,a.InDate,isnull(a.TotalFee,0) as "
    "TotalFee,isnull(a.FreeFee,0) as "
    "FreeFee,a.IllCode,a.IllName,a.DoctorName,a.InputerCode,a.InputerName,a.HospitalCode,a.HospitalName, "
    "(case "
    "when len(a.CheckerCode1) >0 then 'Y' else 'N' end  ) as Choice,  (case when len(a.CheckerCode1) >0 then "
    "'Y' "
    "else 'N' end  ) as ChoiceOld,  '0' as Bj,isnull(a.CheckOneFee,0) as CheckOneFee,a.CheckRemark1, "
    "a.Remark,(case a.InterfaceIn when '1' then '是' else '否' end) as "
    "InterfaceIn,a.areacode,a.InputDate,a.OrgCode,a.DiagNo,a.CheckerCode1,a.CheckerName1,a.CheckDate1,a."
    "CheckerCode  from o_cbmzbxdj a where a.BillCode='";

// Differs from the first-level head in taking the tick from CheckerCode instead of CheckerCode1
// and in adding CheckFee at the end. Choice and ChoiceOld come from the same expression, so a
// freshly loaded row has them equal and Bj at '0'; later code relies on ChoiceOld staying as
// loaded. The subselects must yield at most one row per claim.
constexpr const char* kSecondLevelHead =
    "select 1,a.coopmedcode,a.IDNo,a.PatientName,(select name from p_cbnhgrxx where "
    "coopmedcode=a.coopmedcode and "
    "ishouseholder='1') as HouseHolder,(select HomeAccount from p_CbNhZhXx where coopmedcode=a.coopmedcode) "
    "as "
    "HomeAccount,a.sex,a.Age,a.AgeUnit,a.InDate,isnull(a.TotalFee,0) as TotalFee,isnull(a.FreeFee,0) as "
    "FreeFee,a.IllCode,a.IllName,a.DoctorName,a.InputerCode,a.InputerName,a.HospitalCode,a.HospitalName, "
    "(case "
    "when len(a.CheckerCode) >0 then 'Y' else 'N' end  ) as Choice,  (case when len(a.CheckerCode) >0 then "
    "'Y' "
    "else 'N' end  ) as ChoiceOld,'0' as Bj,isnull(a.CheckOneFee,0) as CheckOneFee,a.CheckRemark2, "
    "a.Remark,(case a.InterfaceIn when '1' then '是' else '否' end) as "
    "InterfaceIn,a.areacode,a.InputDate,a.OrgCode,a.DiagNo,a.CheckerCode,a.CheckerName,a.CheckDate2,isnull(a."
    "CheckFee,0) as CheckFee  from o_cbmzbxdj a where a.BillCode='";

// Reads s_CbMzbxdj, not o_cbmzbxdj, and returns the amounts, remarks and auditors of both levels
// side by side. It has no Choice or Bj column, since nothing is ticked here. KeyID joins the four
// parts that identify a claim, with the two converted to text so that + concatenates.
constexpr const char* kHistoryHead =
    "select (a.OrgCode+a.coopmedcode+convert(varchar(2),a.idno)+convert(varchar(10),a.DiagNo)) as "
    "KeyID,a.coopmedcode,a.idno,a.PatientName,a.sex,a.Age,a.AgeUnit,a.areacode,a.InDate,OrgCode,DiagNo,("
    "select "
    "name from p_cbnhgrxx where coopmedcode=a.coopmedcode and ishouseholder='1') as HouseHolder, "
    "a.TotalFee,a.FreeFee,isnull(a.CheckOneFee,0) as "
    "CheckOneFee,a.CheckRemark1,a.CheckDate1,a.CheckerCode1,a.CheckerName1,isnull(a.CheckFee,0) as "
    "CheckFee,a.CheckRemark2,a.CheckDate2,a.CheckerCode,a.CheckerName,a.HospitalCode,a.HospitalName,a."
    "IllCode,a."
    "IllName,a.DoctorName,a.InputerCode,a.InputerName,a.InputDate,a.Remark,(case a.InterfaceIn when '1' then "
    "'是' "
    "else '否' end) as InterfaceIn  from s_CbMzbxdj a where a.BillCode='";

/// The head for the connection style: style 1 spells the text length "len(", the others "length(".
std::string ForConnStyle(std::string head, int connStyle) {
  if (connStyle == 1) return head;
  // The search resumes 7 characters on, the length of "length(", so it continues just behind the
  // text it inserted. For example "len(a.CheckerCode) >0" becomes "length(a.CheckerCode) >0", and
  // the second occurrence in the head is found next.
  for (std::size_t at = head.find("len("); at != std::string::npos; at = head.find("len(", at + 7))
    head.replace(at, 4, "length(");
  return head;
}

/// The head, then the bill key as the bill node holds it, each inside its quotes.
std::string ClaimSql(const std::string& head, const dx::TdxTreeList& bills, const dx::TdxTreeListNode& bill,
                     const std::string& codeColumn, const std::string& noColumn) {
  // Both column names must exist in the list passed in, because the looked-up column is
  // dereferenced at once. A name from another page's list would not do.
  const std::string& code = bill.Values(bills.ColumnByName(codeColumn)->Index());
  const std::string& no = bill.Values(bills.ColumnByName(noColumn)->Index());
  // The head supplies the quote before the code. With code A1 and number 7 the text ends in
  // a.BillCode='A1' and a.BillNo='7' order by a.InputDate.
  return head + host::EscapeQuotes(code) + "' and a.BillNo='" + host::EscapeQuotes(no) +
         "' order by a.InputDate";
}

/// Copies the claims into the list with repainting suspended.
void FillClaimList(dx::TdxTreeList* list, vcl::TClientDataSet& claims) {
  list->BeginUpdate();
  try {
    DataSetToTreeList(*list, claims);
  } catch (...) {
    // Each BeginUpdate needs exactly one EndUpdate, on failure too, or the list would stay
    // suspended. The exception then travels on to the caller.
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

}  // namespace

void TFrmMzCheck::TLstXzqhChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  if (node == nullptr) return;
  TModuleParams& params = ModuleParams();
  // Emptied before the query runs, so a failing query leaves no claims of the previous bill under
  // the new one.
  DTLCheckOne->Clear();
  OpenSqlData(*params.DataCtl,
              ClaimSql(ForConnStyle(kFirstLevelHead, params.ConnStyle), *TLstXzqh, *node, "TLstXzqh_BillCode",
                       "TLstXzqh_BillNo"),
              *CdsTmp);
  FillClaimList(DTLCheckOne, *CdsTmp);
  // A bill without claims has no top node, and then there is no row to set locks for.
  if (dx::TdxTreeListNode* first = DTLCheckOne->TopNode()) {
    DTLCheckOneChangeNode(DTLCheckOne, nullptr, first);
    CalcTotal(1);
  }
}

// Follows the same steps as the first page, but with the second-level head, CdsData and total set
// 2, so the two pages never share a dataset.
void TFrmMzCheck::DTLYljgChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  if (node == nullptr) return;
  TModuleParams& params = ModuleParams();
  DTLCheckTwo->Clear();
  OpenSqlData(*params.DataCtl,
              ClaimSql(ForConnStyle(kSecondLevelHead, params.ConnStyle), *DTLYljg, *node, "DTLYljg_BillCode",
                       "DTLYljg_BillNo"),
              *CdsData);
  FillClaimList(DTLCheckTwo, *CdsData);
  if (dx::TdxTreeListNode* first = DTLCheckTwo->TopNode()) {
    DTLCheckTwoChangeNode(DTLCheckTwo, nullptr, first);
    CalcTotal(2);
  }
}

void TFrmMzCheck::DTLYlfwdwChangeNode(vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
  if (node == nullptr) return;
  CdsQuery->Close();  // clears the grid, which shows the dataset
  // This head contains no "len(", so it goes to ClaimSql without passing through ForConnStyle.
  OpenSqlData(*ModuleParams().DataCtl, ClaimSql(kHistoryHead, *DTLYlfwdw, *node, "BillCode", "BillNo"),
              *CdsQuery);
}
