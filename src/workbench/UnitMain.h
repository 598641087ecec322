#pragma once
// TFrmMzCheck: the outpatient claim audit workbench window. Its methods are defined across the
// files of this folder, one job each: layout (WorkbenchLayout.cpp, ClaimColumns.cpp), creation
// (FormCreate.cpp), show step (FormShow.cpp), bill lists (BillLists.cpp), claim lists
// (ClaimLists.cpp), selection and locks (ClaimSelection.cpp), totals (ClaimTotals.cpp).
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "platform/dx/Bar.h"
#include "platform/dx/DBGrid.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "workbench/BillGroupIndex.h"
#include "workbench/TickedSums.h"

/// The audit workbench; the module creates it owned by the application object. Controls are public
/// members named as the window's form names them; all are owned by the window.
class TFrmMzCheck : public vcl::TForm {
 public:
  /// Builds every control and binds the handlers; the creation step runs from OnCreate.
  explicit TFrmMzCheck(vcl::TComponent* owner);
  ~TFrmMzCheck() override;

  /// Bill list kinds of LoadBillList.
  static constexpr int kPendingBills = 1;
  static constexpr int kHistoryBills = 2;

  // Pages.
  vcl::TPageControl* PageControl1 = nullptr;
  vcl::TTabSheet* TabOne = nullptr;
  vcl::TTabSheet* TabTwo = nullptr;
  vcl::TTabSheet* TabThree = nullptr;

  // Page one: first-level audit.
  vcl::TPanel* Panel5 = nullptr;
  vcl::TPanel* Panel9 = nullptr;
  dx::TdxTreeList* TLstXzqh = nullptr;
  vcl::TSplitter* Splitter1 = nullptr;
  vcl::TPanel* Panel8 = nullptr;
  vcl::TLabel* LbNhGr = nullptr;
  dx::TdxTreeList* DTLCheckOne = nullptr;
  vcl::TPanel* PnlFee = nullptr;
  vcl::TEdit* EdtCount = nullptr;
  vcl::TEdit* EdtTotalFee = nullptr;
  vcl::TEdit* EdtFreeFee = nullptr;
  vcl::TEdit* EdtCheckFeeOne = nullptr;
  vcl::TPanel* PnlBtn = nullptr;
  vcl::TLabel* Label9 = nullptr;
  vcl::TEdit* EdtViserCode = nullptr;
  vcl::TEdit* EdtViserName = nullptr;
  vcl::TLabel* Label15 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TLabel* Label16 = nullptr;
  vcl::TBitBtn* BtnSave = nullptr;
  vcl::TBitBtn* BtnDel = nullptr;
  vcl::TBitBtn* BtnUp = nullptr;
  vcl::TBitBtn* BtnExit = nullptr;
  vcl::TEdit* EdtCheckOne = nullptr;

  // Page two: second-level audit.
  vcl::TPanel* Panel18 = nullptr;
  vcl::TPanel* Panel19 = nullptr;
  dx::TdxTreeList* DTLYljg = nullptr;
  vcl::TSplitter* Splitter2 = nullptr;
  vcl::TPanel* Panel14 = nullptr;
  vcl::TLabel* Label5 = nullptr;
  dx::TdxTreeList* DTLCheckTwo = nullptr;
  vcl::TPanel* Panel16 = nullptr;
  vcl::TEdit* EdtCount2 = nullptr;
  vcl::TEdit* EdtTotalfee2 = nullptr;
  vcl::TEdit* EdtFreefee2 = nullptr;
  vcl::TEdit* EdtCheckfeeOne2 = nullptr;
  vcl::TEdit* EdtCheckfeeTwo = nullptr;
  vcl::TPanel* PnlBtnTwo = nullptr;
  vcl::TLabel* Label11 = nullptr;
  vcl::TEdit* EdtCheckerCode = nullptr;
  vcl::TEdit* EdtCheckerName = nullptr;
  vcl::TLabel* Label13 = nullptr;
  vcl::TEdit* Edit2 = nullptr;
  vcl::TLabel* Label14 = nullptr;
  vcl::TBitBtn* BtnCheck = nullptr;
  vcl::TBitBtn* BtnClear = nullptr;
  vcl::TBitBtn* BtnTwoUp = nullptr;
  vcl::TBitBtn* BitBtn1 = nullptr;
  vcl::TEdit* EdtCheckTwo = nullptr;

  // Page three: audited history.
  vcl::TPanel* Panel20 = nullptr;
  vcl::TPanel* Panel21 = nullptr;
  dx::TdxTreeList* DTLYlfwdw = nullptr;
  vcl::TSplitter* Splitter3 = nullptr;
  vcl::TPanel* Panel25 = nullptr;
  vcl::TLabel* Label19 = nullptr;
  dx::TdxDBGrid* DBG_Query = nullptr;
  vcl::TPanel* Panel27 = nullptr;
  vcl::TLabel* Label17 = nullptr;
  vcl::TEdit* Edit3 = nullptr;
  vcl::TLabel* Label18 = nullptr;
  vcl::TBitBtn* BitBtn2 = nullptr;

  // Claim columns the workbench reads and writes (all columns are found by name as well).
  dx::TdxTreeListColumn* DTLCheckOne_ID = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_CoopMedCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_IDNo = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_PatientName = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckOne_TotalFee = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckOne_FreeFee = nullptr;
  dx::TdxTreeListCheckColumn* DTLCheckOne_Choice = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_ChoiceOld = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_Bj = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckOne_CheckOneFee = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_CheckRemark1 = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_AreaCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_OrgCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_DiagNo = nullptr;
  dx::TdxTreeListColumn* DTLCheckOne_CheckerCode = nullptr;

  dx::TdxTreeListColumn* DTLCheckTwo_ID = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_CoopMedCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_IDNo = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_PatientName = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckTwo_TotalFee = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckTwo_FreeFee = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckTwo_CheckOneFee = nullptr;
  dx::TdxTreeListCheckColumn* DTLCheckTwo_Choice = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_ChoiceOld = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_Bj = nullptr;
  dx::TdxTreeListCurrencyColumn* DTLCheckTwo_CheckFee = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_CheckRemark2 = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_AreaCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_OrgCode = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_DiagNo = nullptr;
  dx::TdxTreeListColumn* DTLCheckTwo_CheckerCode = nullptr;

  // Menus and the claim lists' bar popup.
  vcl::TPopupMenu* PMOne = nullptr;
  vcl::TMenuItem* MenuItem3 = nullptr;
  vcl::TMenuItem* N2 = nullptr;
  vcl::TMenuItem* N4 = nullptr;
  vcl::TPopupMenu* PMTwo = nullptr;
  vcl::TMenuItem* MenuItem2 = nullptr;
  vcl::TMenuItem* N3 = nullptr;
  vcl::TMenuItem* N5 = nullptr;
  vcl::TPopupMenu* PMHos = nullptr;
  vcl::TMenuItem* MenuItem1 = nullptr;
  dx::TdxBarManager* dxBarManager1 = nullptr;
  dx::TdxBarButton* dxBarButton1 = nullptr;
  dx::TdxBarButton* dxBarButton2 = nullptr;
  dx::TdxBarPopupMenu* PMnu1 = nullptr;
  // The module's own commands: export and print of the shown bill (ReportCommands.cpp).
  dx::TdxBarButton* BarExportXlsx = nullptr;
  dx::TdxBarButton* BarPrintSheet = nullptr;
  dx::TdxBarButton* BarAuditTrail = nullptr;  ///< the focused claim's audit trail (AuditTrailCommands.cpp)
  vcl::TPopupMenu* PMQuery = nullptr;  ///< the history grid's popup
  vcl::TMenuItem* MnuQueryExport = nullptr;
  vcl::TMenuItem* MnuQueryPrint = nullptr;
  vcl::TMenuItem* MnuQueryTrail = nullptr;

  // Datasets and images.
  vcl::TClientDataSet* CDSXzqh1 = nullptr;
  vcl::TClientDataSet* CdsTmp = nullptr;
  vcl::TClientDataSet* CdsData = nullptr;
  vcl::TClientDataSet* CdsQuery = nullptr;
  vcl::TDataSource* DSQuery = nullptr;
  vcl::TImageList* ImageList1 = nullptr;

  // Handlers bound by the constructor.
  /// Creation step: host objects, login context, connection style, auditor boxes.
  void FormCreate(vcl::TObject* sender);
  /// Show step: colours, upload commands, organisation filter, the three bill lists.
  void FormShow(vcl::TObject* sender);
  /// The three exit buttons: the window hides; FreeModule destroys it.
  void BtnExitClick(vcl::TObject* sender);
  void TLstXzqhChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  void DTLYljgChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  void DTLYlfwdwChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  void DTLCheckOneChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  void DTLCheckTwoChangeNode(vcl::TObject* sender, dx::TdxTreeListNode* oldNode, dx::TdxTreeListNode* node);
  void DTLCheckOne_ChoiceToggleClick(vcl::TObject* sender, const std::string& text);
  void DTLCheckTwo_ChoiceToggleClick(vcl::TObject* sender, const std::string& text);
  void DTLCheckOne_ChoiceChange(vcl::TObject* sender);
  void DTLCheckTwo_ChoiceChange(vcl::TObject* sender);
  void DTLCheckOneEdited(vcl::TObject* sender, dx::TdxTreeListNode* node);
  void DTLCheckTwoEdited(vcl::TObject* sender, dx::TdxTreeListNode* node);
  void DTLCheckOneMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x,
                            int y);
  void DTLCheckTwoMouseDown(vcl::TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x,
                            int y);
  /// "全部选定(&A)" on the list PopupListNo names.
  void dxBarButton1Click(vcl::TObject* sender);
  /// "全部取消(&C)" on the list PopupListNo names.
  void dxBarButton2Click(vcl::TObject* sender);
  /// "一级审核(&S)": commits the first-level audit of the changed claims (AuditCommitHandlers.cpp).
  void BtnSaveClick(vcl::TObject* sender);
  /// "二级审核(&C)": commits the second-level audit of the changed claims (AuditCommitHandlers.cpp).
  void BtnCheckClick(vcl::TObject* sender);
  /// "单笔删除(&D)" on page one: deletes the focused claim (SingleClaimHandlers.cpp).
  void BtnDelClick(vcl::TObject* sender);
  /// "单笔删除(&D)" on page two: deletes the focused claim (SingleClaimHandlers.cpp).
  void BtnClearClick(vcl::TObject* sender);
  /// "单笔数据上传(&U)" on page one: flags the focused claim and its bill for upload.
  void BtnUpClick(vcl::TObject* sender);
  /// "单笔数据上传(&U)" on page two: flags the focused claim and its bill for upload.
  void BtnTwoUpClick(vcl::TObject* sender);
  /// A double-click on a claim of page one or two opens its fee details at the page's level, then
  /// writes the recalculated audited amount into the row and ticks it (DrillDown.cpp).
  void DTLCheckOneDblClick(vcl::TObject* sender);
  void DTLCheckTwoDblClick(vcl::TObject* sender);

  // Whole-bill commands of the bill lists' popup menus (BillCommandHandlers.cpp).
  /// PMOne "整批退单" / "整批删除" / "整批数据上传" on the bill focused in TLstXzqh.
  void MenuItem3Click(vcl::TObject* sender);
  void N2Click(vcl::TObject* sender);
  void N4Click(vcl::TObject* sender);
  /// PMTwo "整批退单" / "整批删除" / "整批数据上传" on the bill focused in DTLYljg.
  void MenuItem2Click(vcl::TObject* sender);
  void N3Click(vcl::TObject* sender);
  void N5Click(vcl::TObject* sender);
  /// PMHos "整批退单" on the bill focused in DTLYlfwdw.
  void MenuItem1Click(vcl::TObject* sender);

  // Cell painting and side captions (CellPainting.cpp, SideCaptions.cpp).
  /// Claim lists and history grid: stripes, the host's colours of audited claims, the focus colour.
  void DTLCheckOneCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                 dx::TdxTreeListColumn* column, bool selected, bool focused,
                                 dx::TdxCellStyle& style);
  /// Page one's amount and remark, page two's tick, amount and remark: the tooltip colour while the
  /// claim is not audited at the page's level.
  void DTLCheckOne_CheckOneFeeCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                             dx::TdxTreeListColumn* column, bool selected, bool focused,
                                             dx::TdxCellStyle& style);
  void DTLCheckOne_CheckRemark1CustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                              dx::TdxTreeListColumn* column, bool selected, bool focused,
                                              dx::TdxCellStyle& style);
  void DTLCheckTwo_ChoiceCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                        dx::TdxTreeListColumn* column, bool selected, bool focused,
                                        dx::TdxCellStyle& style);
  /// The "序" columns show the row's position in the current order, from 1.
  void DTLCheckOne_IDCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                    dx::TdxTreeListColumn* column, bool selected, bool focused,
                                    dx::TdxCellStyle& style);
  void DTLCheckTwo_IDCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node,
                                    dx::TdxTreeListColumn* column, bool selected, bool focused,
                                    dx::TdxCellStyle& style);
  /// Bill lists TLstXzqh and DTLYlfwdw: the focus colour on the focused row only.
  void TLstXzqhCustomDrawCell(vcl::TObject* sender, dx::TdxTreeListNode* node, dx::TdxTreeListColumn* column,
                              bool selected, bool focused, dx::TdxCellStyle& style);
  /// The side panels set their label's vertical caption and centre it at every size change.
  void Panel8Resize(vcl::TObject* sender);
  void Panel14Resize(vcl::TObject* sender);
  void Panel25Resize(vcl::TObject* sender);

  // Search boxes and keys (SearchKeys.cpp).
  /// Enter (no Shift, Ctrl or Alt) in a search box focuses the first claim of the page's list whose
  /// card number, else patient name, equals the trimmed text; no match alerts and refocuses the box.
  void Edit1KeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  void Edit2KeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  void Edit3KeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  /// F3 (any modifiers) in a list continues the search of the page's box after the focused row.
  void DTLCheckOneKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  void DTLCheckTwoKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  void DBG_QueryKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  /// A double-click on a claim of the history grid shows its fee items read-only (HistoryDrillDown.cpp).
  void DBG_QueryDblClick(vcl::TObject* sender);
  /// F1 anywhere in the window (the form previews keys) opens the module's help topic.
  void FormKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);

  // Auditor code boxes EdtViserCode and EdtCheckerCode, both served by these (AuditorCode.cpp).
  /// Any change of a code box's text clears its confirmation (Tag 0).
  void EdtViserCodeChange(vcl::TObject* sender);
  /// A plain letter or space, or Enter while unconfirmed, looks the user up; a chosen user fills the
  /// code and name boxes and confirms the code (Tag 1), else the box is emptied with a message.
  void EdtViserCodeKeyDown(vcl::TObject* sender, vcl::TKey& key, vcl::TShiftState shift);
  /// Enter moves on to the next control; other characters pass.
  void EdtViserCodeKeyPress(vcl::TObject* sender, char32_t& key);

  // Export and print (ReportCommands.cpp): the claim list the bar popup was opened over, or the
  // history grid; Ctrl+E and Ctrl+P do the same for the page in front.
  /// The claims and the bill's fee items to a workbook the host writes.
  void BarExportXlsxClick(vcl::TObject* sender);
  /// A one-page audit sheet of the bill (claims, totals, auditors) to the host's printer or PDF.
  void BarPrintSheetClick(vcl::TObject* sender);
  void MnuQueryExportClick(vcl::TObject* sender);
  void MnuQueryPrintClick(vcl::TObject* sender);
  /// "审核记录(&L)": the focused claim's audit trail in a read-only window (AuditTrailCommands.cpp).
  void BarAuditTrailClick(vcl::TObject* sender);
  void MnuQueryTrailClick(vcl::TObject* sender);

  // Uncommitted changes (rows with Bj "1") are dropped only after the auditor agrees (UnsavedWork.cpp).
  /// Another bill chosen in TLstXzqh / DTLYljg while the page's claims have uncommitted changes.
  void TLstXzqhChanging(vcl::TObject* sender, dx::TdxTreeListNode* node, bool& allow);
  void DTLYljgChanging(vcl::TObject* sender, dx::TdxTreeListNode* node, bool& allow);
  /// Leaving an audit page with uncommitted changes; agreeing reloads that page's claims.
  void PageControl1Changing(vcl::TObject* sender, bool& allow);
  /// Closing the window with uncommitted changes on either audit page.
  void FormCloseQuery(vcl::TObject* sender, bool& canClose);

 private:
  // Layout (WorkbenchLayout.cpp, ClaimColumns.cpp).
  void BuildWindow();
  void BuildPageOne();
  void BuildPageTwo();
  void BuildPageThree();
  void BuildMenus();
  void BuildClaimColumnsOne();
  void BuildClaimColumnsTwo();
  void BuildHistoryColumns();
  void BindEvents();

  /// Clears the list and fills it with the pending (kind 1) or history (kind 2) bills, grouped under
  /// their institutions; then gates the page's commands. A restricted user with no institution
  /// assigned is left with the empty list and no gating.
  void LoadBillList(dx::TdxTreeList* list, int kind);
  /// One node per bill of CDSXzqh1 under its institution's node, indexed as they are added.
  void AddBillNodes(dx::TdxTreeList* list, BillGroupIndex& groups);
  /// The last node in tree order whose column-0 text equals the label, as the loads built the list
  /// (nothing else adds or removes bill nodes); null when none.
  dx::TdxTreeListNode* FindBillGroupNode(dx::TdxTreeList* list, const std::string& label);
  /// Rights gating of one container, keeping the uploads off when the connection style has no upload.
  void ApplyPageRights(vcl::TComponent* container);

  /// Fills (choice "Y") or clears (choice "N") the audited amount and remark of one claim row of the
  /// list named listName ("DTLCheckOne" or "DTLCheckTwo"; any other name changes nothing).
  void SetCheckFee(dx::TdxTreeListNode* node, const std::string& choice, const std::string& listName);
  /// Recomputes the totals boxes of page listNo (1 or 2) from the ticked rows; a list without rows
  /// leaves the boxes as they are.
  void CalcTotal(int listNo);
  /// The claim list the popup commands act on (PopupListNo), with its page number; null when none.
  dx::TdxTreeList* PopupList(int& listNo) const;
  /// After a command refused because another user changed its bill: every bill list is loaded again
  /// and both claim lists and the history grid are emptied, so that the auditor chooses the bill anew.
  void ReloadChangedBills();
  /// Runs a whole-bill command on the bill list of page 1, 2 or 3; `reloads` for returns and deletes.
  void RunPageBillCommand(const struct BillCommand& command, int page, bool reloads);
  /// Exports (print false) or prints the bill shown on page 1, 2 or 3; an empty page does nothing.
  void OutputBill(int page, bool print);
  /// Ctrl+E / Ctrl+P: export or print the page in front; true when the key was one of them.
  bool ReportKey(vcl::TKey key, vcl::TShiftState shift);
  /// True when none of the lists has uncommitted rows, else the auditor's answer to dropping them.
  bool MayDropUnsaved(std::initializer_list<const dx::TdxTreeList*> claimLists);
  /// The fee detail drill-down of one audit page.
  void DrillDown(const struct DrillDownPage& page);

  std::unordered_map<const dx::TdxTreeList*, BillGroupIndex> billGroups_;  // column-0 texts of each bill list
  bool uploadsLocked_ = false;  // set by the show step when the connection style has no upload
  workbench::TickedSums ticksOne_, ticksTwo_;  // the totals of the two claim lists (CalcTotal)
};
