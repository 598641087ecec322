#pragma once
// TFrmDjDetail: the fee items of one outpatient claim, with the deductions of one audit level that
// the auditor types and saves. Layout in DjDetailLayout.cpp, behaviour in UDjDetail.cpp.
#include <string>

#include "platform/dx/DBGrid.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

/// The fee detail window. The opener sets the claim key and CheckLevel, shows it modally and frees it.
class TFrmDjDetail : public vcl::TForm {
 public:
  /// Builds every control and binds the handlers; nothing is loaded before the window is shown.
  explicit TFrmDjDetail(vcl::TComponent* owner);

  // The claim (from the workbench's claim row) and the audit level: 0 first level, 1 second level.
  std::string OrgCode;
  std::string CoopMedCode;
  std::string IDNo;
  std::string DiagNo;
  int CheckLevel = 0;
  /// Set by the opener when the user's rights disable the level's audit command: nothing can be
  /// ticked, typed or saved.
  bool ReadOnly = false;
  /// The statement being sent.
  std::string SqlText;

  vcl::TPanel* PnlLeft = nullptr;
  vcl::TPanel* PnlFeeTypeTitle = nullptr;
  dx::TdxDBGrid* DBGFeeType = nullptr;
  dx::TdxTreeListColumn* DBGFeeType_FeeTypeCode = nullptr;
  dx::TdxTreeListColumn* DBGFeeType_FeeTypeName = nullptr;
  dx::TdxTreeListCurrencyColumn* DBGFeeType_Fee = nullptr;
  vcl::TSplitter* Splitter1 = nullptr;
  vcl::TPanel* PnlRight = nullptr;
  vcl::TPanel* PnlFeeInfoTitle = nullptr;
  dx::TdxTreeList* dxTLFeeInfo = nullptr;
  dx::TdxTreeListCheckColumn* dxTLFeeInfoCheck = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoFeeNo = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoItemCode = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoItemName = nullptr;
  dx::TdxTreeListCheckColumn* dxTLFeeInfoIfPass = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoUnit = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoPrice = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoNum = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoFee = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoCanFee = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoOneFee = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoTwoFee = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoYyDate = nullptr;
  dx::TdxTreeListColumn* dxTLFeeInfoInputDate = nullptr;
  vcl::TPanel* PnlBottom = nullptr;
  vcl::TRadioButton* rbAll = nullptr;
  vcl::TRadioButton* rbLocal = nullptr;
  vcl::TRadioButton* rbPass = nullptr;
  vcl::TRadioButton* rbUPass = nullptr;
  vcl::TButton* btnSave = nullptr;
  vcl::TButton* btnExit = nullptr;
  vcl::TPopupMenu* pMCheck = nullptr;
  vcl::TMenuItem* N1 = nullptr;
  vcl::TMenuItem* N2 = nullptr;
  vcl::TClientDataSet* CDSFeeType = nullptr;
  vcl::TClientDataSet* CDSFeeInfo = nullptr;
  vcl::TDataSource* DS_FeeType = nullptr;

  /// Loads the fee type summary and the items of the claim, then fills the item list.
  void FormShow(vcl::TObject* sender);
  /// A click in the fee type grid refills the items while "当前费用分类" is selected.
  void DBGFeeTypeClick(vcl::TObject* sender);
  /// Any of the four filter buttons refills the items.
  void rbAllClick(vcl::TObject* sender);
  /// The tick and deduction columns are editable for items included in compensation only.
  void dxTLFeeInfoChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  /// A tick is refused for an item not included in compensation, and every entry in a read-only window.
  bool dxTLFeeInfoCheckValidate(dx::TdxTreeListNode* node, const std::string& value);
  /// A deduction lies between 0 and the item's reimbursable amount; another is refused with a message.
  bool dxTLFeeInfoFeeValidate(dx::TdxTreeListNode* node, const std::string& value);
  void dxTLFeeInfoFeeRefused(dx::TdxTreeListNode* node, const std::string& typed);
  /// "全部选择" / "全部取消": ticks or unticks every item included in compensation.
  void N1Click(vcl::TObject* sender);
  void N2Click(vcl::TObject* sender);
  /// Writes the level's deduction of every listed item included in compensation, in one transaction.
  void btnSaveClick(vcl::TObject* sender);
  void btnExitClick(vcl::TObject* sender);
  /// Stripes, deducted items in the host's colour and the focused row.
  void DBGFeeTypeCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                dx::TdxTreeListColumn* column, bool selected, bool focused,
                                dx::TdxCellStyle& style);
  void dxTLFeeInfoCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                 dx::TdxTreeListColumn* column, bool selected, bool focused,
                                 dx::TdxCellStyle& style);
  /// The level's deduction cell of an item included in compensation in the tooltip colour.
  void dxTLFeeInfoOneFeeCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                       dx::TdxTreeListColumn* column, bool selected, bool focused,
                                       dx::TdxCellStyle& style);
  void dxTLFeeInfoTwoFeeCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                       dx::TdxTreeListColumn* column, bool selected, bool focused,
                                       dx::TdxCellStyle& style);

 private:
  void BuildWindow();
  void BuildFeeInfoColumns();
  void BindEvents();
  /// Rebuilds the item rows from CDSFeeInfo under the selected filter button.
  void FillFeeInfoList();
  /// Ticks (true) or unticks every item included in compensation.
  void SetAllTicks(bool tick);
  /// " where OrgCode=... and DiagNo=..." with the given column prefix ("" or "a.").
  std::string ClaimCondition(const std::string& prefix) const;
  /// The item statement, sent, loaded and closed.
  void LoadFeeInfo();
  /// Inside the save's transaction, before it writes: locks the claim's bill and raises EBillChanged
  /// unless the claim is pending in an audit state with its fee items' deductions as loaded.
  void CheckItemsAsLoaded();
  dx::TdxTreeListCurrencyColumn* LevelFeeColumn() const {
    return CheckLevel == 1 ? dxTLFeeInfoTwoFee : dxTLFeeInfoOneFee;
  }
};
