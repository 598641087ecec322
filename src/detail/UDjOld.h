#pragma once
// TFrmDjOld: the fee items of one claim of the history, read from s_CbMzTcGrDjZb and shown by fee
// type; nothing in it can be edited or saved. Layout in DjOldLayout.cpp, behaviour in UDjOld.cpp.
#include <string>

#include "platform/dx/TreeList.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

/// The history fee detail viewer. The opener sets the claim key, shows it modally and frees it.
class TFrmDjOld : public vcl::TForm {
 public:
  /// Builds every control and binds the handlers; nothing is loaded before the window is shown.
  explicit TFrmDjOld(vcl::TComponent* owner);

  // The claim, from the focused record of the history grid.
  std::string OrgCode;
  std::string CoopMedCode;
  std::string IDNo;
  std::string DiagNo;
  /// The statement being sent.
  std::string SqlText;

  vcl::TPanel* PnlLeft = nullptr;
  vcl::TPanel* PnlFeeTypeTitle = nullptr;
  dx::TdxTreeList* dxTLFeeType = nullptr;
  dx::TdxTreeListColumn* dxTLFeeTypeName = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeTypeFee = nullptr;
  vcl::TSplitter* Splitter1 = nullptr;
  vcl::TPanel* PnlRight = nullptr;
  vcl::TPanel* PnlFeeInfoTitle = nullptr;
  dx::TdxTreeList* dxTLFeeInfo = nullptr;
  dx::TdxTreeListCurrencyColumn* dxTLFeeInfoFeeNo = nullptr;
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
  vcl::TButton* btnExit = nullptr;
  vcl::TClientDataSet* CDSFeeType = nullptr;
  vcl::TClientDataSet* CDSFeeInfo = nullptr;

  /// Colours the lists, loads the fee type summary into dxTLFeeType and the items into CDSFeeInfo,
  /// then fills the item list.
  void FormShow(vcl::TObject* sender);
  /// A click in the fee type list refills the items while "当前费用分类" is selected.
  void dxTLFeeTypeClick(vcl::TObject* sender);
  /// Any of the four filter buttons refills the items.
  void rbAllClick(vcl::TObject* sender);
  void btnExitClick(vcl::TObject* sender);
  /// Stripes and the focused row.
  void dxTLFeeTypeCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                 dx::TdxTreeListColumn* column, bool selected, bool focused,
                                 dx::TdxCellStyle& style);
  /// Stripes, items with a county or city deduction in the host's colour, and the focused row.
  void dxTLFeeInfoCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                 dx::TdxTreeListColumn* column, bool selected, bool focused,
                                 dx::TdxCellStyle& style);

 private:
  void BuildWindow();
  void BuildFeeInfoColumns();
  void BindEvents();
  /// Rebuilds the item rows from CDSFeeInfo under the selected filter button.
  void FillFeeInfoList();
  /// " OrgCode=... and DiagNo=..." with the given column prefix ("" or "a.").
  std::string ClaimCondition(const std::string& prefix) const;
};

/// The viewer while a drill-down from the history shows it; empty otherwise.
extern TFrmDjOld* FrmDjOld;
