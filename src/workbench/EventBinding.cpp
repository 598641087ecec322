// The handlers each control's events call, bound once when the window is built.
#include <functional>

#include "workbench/UnitMain.h"

// Connects the events of the window and its controls to the member functions that handle them.
// Handlers that need only the sender are wrapped in lambdas, while those with more arguments go
// through std::bind with one placeholder per argument. Both hold a bare pointer to the window, so
// no control may raise an event after the window is destroyed. Several controls share a handler,
// and loops assign it to them.
void TFrmMzCheck::BindEvents() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  using std::placeholders::_3;
  using std::placeholders::_4;
  using std::placeholders::_5;

  // OnCreate is itself assigned here, so this method has to run before the window raises that
  // event, or FormCreate would be missed.
  OnCreate = [this](vcl::TObject* sender) { FormCreate(sender); };
  OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
  // The lambda captures only the window, not the loop variable, so it stays valid after the loop
  // ends.
  for (vcl::TBitBtn* exit : {BtnExit, BitBtn1, BitBtn2})
    exit->OnClick = [this](vcl::TObject* sender) { BtnExitClick(sender); };

  // Placeholders forward the caller's own arguments, so an answer written into a by-reference
  // argument, as the VCL's CanClose and AllowChange are, gets back to the caller.
  OnCloseQuery = std::bind(&TFrmMzCheck::FormCloseQuery, this, _1, _2);
  PageControl1->OnChanging = std::bind(&TFrmMzCheck::PageControl1Changing, this, _1, _2);
  TLstXzqh->OnChanging = std::bind(&TFrmMzCheck::TLstXzqhChanging, this, _1, _2, _3);
  DTLYljg->OnChanging = std::bind(&TFrmMzCheck::DTLYljgChanging, this, _1, _2, _3);
  // These three start the loading of claims: each bill list has its own handler, because each
  // reads different key columns and fills a different target.
  TLstXzqh->OnChangeNode = std::bind(&TFrmMzCheck::TLstXzqhChangeNode, this, _1, _2, _3);
  DTLYljg->OnChangeNode = std::bind(&TFrmMzCheck::DTLYljgChangeNode, this, _1, _2, _3);
  DTLYlfwdw->OnChangeNode = std::bind(&TFrmMzCheck::DTLYlfwdwChangeNode, this, _1, _2, _3);

  // The bill list's handler also calls this one directly, with a null old node, after filling the
  // list. It must therefore not depend on a previous row.
  DTLCheckOne->OnChangeNode = std::bind(&TFrmMzCheck::DTLCheckOneChangeNode, this, _1, _2, _3);
  DTLCheckOne->OnEdited = std::bind(&TFrmMzCheck::DTLCheckOneEdited, this, _1, _2);
  DTLCheckOne->OnMouseDown = std::bind(&TFrmMzCheck::DTLCheckOneMouseDown, this, _1, _2, _3, _4, _5);
  // The toggle click delivers the new tick as text and settles amount and totals; the OnChange
  // bound next only flags the row. A tick needs both.
  DTLCheckOne_Choice->OnToggleClick = std::bind(&TFrmMzCheck::DTLCheckOne_ChoiceToggleClick, this, _1, _2);
  // These are the same three columns that DTLCheckOneChangeNode locks and unlocks. A further
  // editable column would have to be added in both places, or its edits would not be flagged. The
  // casts give the braced list the single element type it needs.
  for (dx::TdxTreeListColumn* column :
       {static_cast<dx::TdxTreeListColumn*>(DTLCheckOne_Choice),
        static_cast<dx::TdxTreeListColumn*>(DTLCheckOne_CheckOneFee), DTLCheckOne_CheckRemark1}) {
    column->OnChange = [this](vcl::TObject* sender) { DTLCheckOne_ChoiceChange(sender); };
  }

  // Opens the fee details of the focused claim, even for a locked one, which is then shown
  // read-only.
  DTLCheckOne->OnDblClick = [this](vcl::TObject* sender) { DTLCheckOneDblClick(sender); };
  DTLCheckTwo->OnChangeNode = std::bind(&TFrmMzCheck::DTLCheckTwoChangeNode, this, _1, _2, _3);
  DTLCheckTwo->OnDblClick = [this](vcl::TObject* sender) { DTLCheckTwoDblClick(sender); };
  DTLCheckTwo->OnEdited = std::bind(&TFrmMzCheck::DTLCheckTwoEdited, this, _1, _2);
  DTLCheckTwo->OnMouseDown = std::bind(&TFrmMzCheck::DTLCheckTwoMouseDown, this, _1, _2, _3, _4, _5);
  DTLCheckTwo_Choice->OnToggleClick = std::bind(&TFrmMzCheck::DTLCheckTwo_ChoiceToggleClick, this, _1, _2);
  // The second level flags its own remark and amount columns; CheckOneFee is left out because it
  // is only displayed there.
  for (dx::TdxTreeListColumn* column :
       {static_cast<dx::TdxTreeListColumn*>(DTLCheckTwo_Choice),
        static_cast<dx::TdxTreeListColumn*>(DTLCheckTwo_CheckFee), DTLCheckTwo_CheckRemark2}) {
    column->OnChange = [this](vcl::TObject* sender) { DTLCheckTwo_ChoiceChange(sender); };
  }

  // Ticks, and in the next line unticks, the claims not yet stored in the list that was last
  // right-clicked.
  dxBarButton1->OnClick = [this](vcl::TObject* sender) { dxBarButton1Click(sender); };
  dxBarButton2->OnClick = [this](vcl::TObject* sender) { dxBarButton2Click(sender); };
  BarExportXlsx->OnClick = [this](vcl::TObject* sender) { BarExportXlsxClick(sender); };
  BarPrintSheet->OnClick = [this](vcl::TObject* sender) { BarPrintSheetClick(sender); };
  MnuQueryExport->OnClick = [this](vcl::TObject* sender) { MnuQueryExportClick(sender); };
  MnuQueryPrint->OnClick = [this](vcl::TObject* sender) { MnuQueryPrintClick(sender); };
  BarAuditTrail->OnClick = [this](vcl::TObject* sender) { BarAuditTrailClick(sender); };
  MnuQueryTrail->OnClick = [this](vcl::TObject* sender) { MnuQueryTrailClick(sender); };
  BtnSave->OnClick = [this](vcl::TObject* sender) { BtnSaveClick(sender); };
  // DTLCheckTwoChangeNode can disable this button and BtnClear for a stored claim. A disabled
  // button raises no click, so that state governs whether these handlers are reached by mouse.
  BtnCheck->OnClick = [this](vcl::TObject* sender) { BtnCheckClick(sender); };
  BtnDel->OnClick = [this](vcl::TObject* sender) { BtnDelClick(sender); };
  BtnClear->OnClick = [this](vcl::TObject* sender) { BtnClearClick(sender); };
  BtnUp->OnClick = [this](vcl::TObject* sender) { BtnUpClick(sender); };
  BtnTwoUp->OnClick = [this](vcl::TObject* sender) { BtnTwoUpClick(sender); };
  MenuItem3->OnClick = [this](vcl::TObject* sender) { MenuItem3Click(sender); };
  N2->OnClick = [this](vcl::TObject* sender) { N2Click(sender); };
  N4->OnClick = [this](vcl::TObject* sender) { N4Click(sender); };
  MenuItem2->OnClick = [this](vcl::TObject* sender) { MenuItem2Click(sender); };
  N3->OnClick = [this](vcl::TObject* sender) { N3Click(sender); };
  N5->OnClick = [this](vcl::TObject* sender) { N5Click(sender); };
  MenuItem1->OnClick = [this](vcl::TObject* sender) { MenuItem1Click(sender); };

  using std::placeholders::_6;
  // One painter serves all three grids, so it must not assume which list called it. The element
  // type is spelled out because the lists are converted to their common base class.
  for (dx::TdxTreeListControl* list :
       std::initializer_list<dx::TdxTreeListControl*>{DTLCheckOne, DTLCheckTwo, DBG_Query})
    list->OnCustomDrawCell = std::bind(&TFrmMzCheck::DTLCheckOneCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  // The amount and remark columns get painters of their own besides the one set for the whole
  // list.
  DTLCheckOne_CheckOneFee->OnCustomDrawCell =
      std::bind(&TFrmMzCheck::DTLCheckOne_CheckOneFeeCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  DTLCheckOne_CheckRemark1->OnCustomDrawCell =
      std::bind(&TFrmMzCheck::DTLCheckOne_CheckRemark1CustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  // On the second page the tick, amount and remark share a single painter, so a change to it shows
  // in all three columns.
  for (dx::TdxTreeListColumn* column :
       {static_cast<dx::TdxTreeListColumn*>(DTLCheckTwo_Choice),
        static_cast<dx::TdxTreeListColumn*>(DTLCheckTwo_CheckFee), DTLCheckTwo_CheckRemark2}) {
    column->OnCustomDrawCell =
        std::bind(&TFrmMzCheck::DTLCheckTwo_ChoiceCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  }
  DTLCheckOne_ID->OnCustomDrawCell =
      std::bind(&TFrmMzCheck::DTLCheckOne_IDCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  DTLCheckTwo_ID->OnCustomDrawCell =
      std::bind(&TFrmMzCheck::DTLCheckTwo_IDCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  for (dx::TdxTreeList* list : {TLstXzqh, DTLYlfwdw})
    list->OnCustomDrawCell = std::bind(&TFrmMzCheck::TLstXzqhCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  Panel8->OnResize = [this](vcl::TObject* sender) { Panel8Resize(sender); };
  Panel14->OnResize = [this](vcl::TObject* sender) { Panel14Resize(sender); };
  Panel25->OnResize = [this](vcl::TObject* sender) { Panel25Resize(sender); };

  // In the VCL a form receives the keys typed into its controls only when KeyPreview is on, and
  // then before the control's own handler. A key handled at both levels can thus act twice unless
  // the form clears it.
  OnKeyDown = std::bind(&TFrmMzCheck::FormKeyDown, this, _1, _2, _3);
  Edit1->OnKeyDown = std::bind(&TFrmMzCheck::Edit1KeyDown, this, _1, _2, _3);
  Edit2->OnKeyDown = std::bind(&TFrmMzCheck::Edit2KeyDown, this, _1, _2, _3);
  Edit3->OnKeyDown = std::bind(&TFrmMzCheck::Edit3KeyDown, this, _1, _2, _3);
  DTLCheckOne->OnKeyDown = std::bind(&TFrmMzCheck::DTLCheckOneKeyDown, this, _1, _2, _3);
  DTLCheckTwo->OnKeyDown = std::bind(&TFrmMzCheck::DTLCheckTwoKeyDown, this, _1, _2, _3);
  DBG_Query->OnKeyDown = std::bind(&TFrmMzCheck::DBG_QueryKeyDown, this, _1, _2, _3);
  DBG_Query->OnDblClick = [this](vcl::TObject* sender) { DBG_QueryDblClick(sender); };
  // Both code boxes use the same three handlers, which can tell them apart only by the sender or
  // the focus.
  for (vcl::TEdit* code : {EdtViserCode, EdtCheckerCode}) {
    code->OnChange = [this](vcl::TObject* sender) { EdtViserCodeChange(sender); };
    code->OnKeyDown = std::bind(&TFrmMzCheck::EdtViserCodeKeyDown, this, _1, _2, _3);
    code->OnKeyPress = std::bind(&TFrmMzCheck::EdtViserCodeKeyPress, this, _1, _2);
  }
}

// Close raises OnCloseQuery first, so FormCloseQuery can still refuse, just as when the window is
// closed from its title bar.
void TFrmMzCheck::BtnExitClick(vcl::TObject*) { Close(); }
