// The bill lists of the three pages: bills grouped under their institutions.
#include <string>

#include "workbench/ModuleParams.h"
#include "workbench/PublicFun.h"
#include "workbench/TagRights.h"
#include "workbench/UnitMain.h"

namespace {

constexpr int kInstitutionImage = 0;
constexpr int kBillImage = 5;
constexpr int kBillSelectedImage = 6;

// Both heads end in "and ", so a condition must follow. The join yields a row per claim, and
// distinct folds these back to one row per bill.
constexpr const char* kPendingHead =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from o_cbmzzdb a,o_cbmzbxdj "
    "b "
    "where a.BillCode=b.BillCode and a.BillNo=b.BillNo and (a.CheckStatus='2' or a.CheckStatus='3') and ";
constexpr const char* kHistoryHead =
    "select distinct a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname  from s_cbmzzdb a,s_cbmzbxdj "
    "b "
    "where a.BillCode=b.BillCode and a.BillNo=b.BillNo and a.CheckStatus='4' and ";

// A kind other than kHistoryBills reads the pending tables. Unless isCheckAll is "1", OrgFilter
// goes in as it stands between two "and"s, so a blank filter would give malformed SQL;
// LoadBillList returns before it comes to that.
std::string BillListSql(int kind, const TModuleParams& params) {
  const std::string head = kind == TFrmMzCheck::kHistoryBills ? kHistoryHead : kPendingHead;
  if (params.isCheckAll == "1") return head + "b.MzFlag='2' order by a.BillCode,a.writedate";
  return head + params.OrgFilter + " and b.MzFlag='2' " + "order by a.BillCode,a.writedate";
}

/// Ends an update block however the fill ends.
class UpdateBlock {
 public:
  explicit UpdateBlock(dx::TdxTreeListControl* list) : list_(list) { list_->BeginUpdate(); }
  ~UpdateBlock() { list_->EndUpdate(); }
  // A copy would call EndUpdate a second time for one BeginUpdate.
  UpdateBlock(const UpdateBlock&) = delete;
  UpdateBlock& operator=(const UpdateBlock&) = delete;

 private:
  dx::TdxTreeListControl* list_;
};

}  // namespace

void TFrmMzCheck::LoadBillList(dx::TdxTreeList* list, int kind) {
  TModuleParams& params = ModuleParams();
  // The index holds raw pointers to the list's nodes, so both are emptied together. This comes
  // before the rights check, so that its early return leaves an empty list.
  list->Clear();
  BillGroupIndex& groups = billGroups_[list];
  groups.Clear();
  // A restricted user without assigned institutions sees nothing (the filtered statement needs one),
  // also when the rights were taken away since the list was last loaded.
  if (params.isCheckAll != "1" && vcl::Trim(params.OrgFilter).empty()) return;

  OpenSqlData(*params.DataCtl, BillListSql(kind, params), *CDSXzqh1);
  {
    UpdateBlock update(list);
    if (!CDSXzqh1->IsEmpty()) AddBillNodes(list, groups);
    // TopNode is null after an empty result, and then there is nothing to expand.
    if (dx::TdxTreeListNode* first = list->TopNode()) first->SetExpanded(true);
  }

  // The list passed in decides which page's controls are gated after the reload; the history list
  // has just its PMHos.
  if (list == TLstXzqh) {
    ApplyPageRights(PnlBtn);
    ApplyPageRights(PMOne);
  } else if (list == DTLYljg) {
    ApplyPageRights(PnlBtnTwo);
    ApplyPageRights(PMTwo);
  } else if (list == DTLYlfwdw) {
    ApplyPageRights(PMHos);
  }
}

void TFrmMzCheck::AddBillNodes(dx::TdxTreeList* list, BillGroupIndex& groups) {
  vcl::TField* billCode = CDSXzqh1->FieldByName("BillCode");
  vcl::TField* billName = CDSXzqh1->FieldByName("BillName");
  vcl::TField* billNo = CDSXzqh1->FieldByName("BillNo");
  vcl::TField* writeDate = CDSXzqh1->FieldByName("writedate");
  // The fields are fetched once and follow the cursor, so each pass reads the current record.
  // Groups are found through the index, so the grouping does not rely on the sort order.
  for (CDSXzqh1->First(); !CDSXzqh1->Eof(); CDSXzqh1->Next()) {
    const std::string code = billCode->AsString();
    const std::string name = billName->AsString();
    const std::string label = "(" + code + ")" + name;
    dx::TdxTreeListNode* group = FindBillGroupNode(list, label);
    if (group == nullptr) {
      group = list->Add();
      group->SetImageIndex(kInstitutionImage);
      group->SetSelectedIndex(kInstitutionImage);
      group->SetValues(0, label);
      // Recorded before the next record is read, so a second bill with code 12 and name A finds
      // "(12)A" instead of adding another group.
      groups.Added(group, label);
    }
    dx::TdxTreeListNode* bill = group->AddChild();
    bill->SetImageIndex(kBillImage);
    bill->SetSelectedIndex(kBillSelectedImage);
    const std::string date = writeDate->AsString();
    bill->SetValues(0, date);
    bill->SetValues(1, billNo->AsString());
    bill->SetValues(2, code);
    bill->SetValues(3, name);
    groups.Added(bill, date);
  }
}

// Uses find rather than operator[], so asking about a list that was never loaded creates no empty
// index for it.
dx::TdxTreeListNode* TFrmMzCheck::FindBillGroupNode(dx::TdxTreeList* list, const std::string& label) {
  auto it = billGroups_.find(list);
  return it == billGroups_.end() ? nullptr : it->second.Find(label);
}

void TFrmMzCheck::ApplyPageRights(vcl::TComponent* container) {
  // Without uploads in this connection style the upload button stays off whatever the rights say,
  // also when the gating stops at a malformed rights list.
  auto keepUploadsOff = [this] {
    if (uploadsLocked_) BtnTwoUp->SetEnabled(false);
  };
  try {
    ApplyTagRights(*ModuleParams().FuncStorage, container);
  } catch (...) {
    keepUploadsOff();
    throw;
  }
  keepUploadsOff();
}
