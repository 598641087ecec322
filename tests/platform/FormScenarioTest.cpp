// A form built like the audit windows, driven only through user actions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dx/Bar.h"
#include "platform/dx/DBGrid.h"
#include "platform/dx/TreeList.h"
#include "platform/support/ScriptedApplication.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using namespace vcl;
using namespace dx;

// The owner takes charge of the component's lifetime, the parent decides where a control is shown.
// The compile-time test lets non-visual types such as menus and datasets use the same helper,
// since SetParent is not even compiled for them. A control made with a null parent must be placed
// by other means, as the tab sheets are by SetPageControl.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const std::string& name) {
  T* c = new T(owner);
  c->SetName(name);
  if constexpr (std::is_base_of_v<TControl, T>) {
    if (parent != nullptr) c->SetParent(parent);
  }
  return c;
}

/// A small dialog run modally by the scenario.
class TFrmAsk : public TForm {
 public:
  explicit TFrmAsk(TComponent* owner) : TForm(owner) {
    SetCaption("明细信息");
    SetClientWidth(300);
    SetClientHeight(100);
    EdtValue = Make<TEdit>(this, this, "EdtValue");
    BtnOk = Make<TButton>(this, this, "btnSave");
    BtnOk->SetCaption("保存(&S)");
    // A click on a button with a modal result ends the ShowModal in progress and becomes its
    // return value, so no OnClick handler is needed.
    BtnOk->SetModalResult(mrOk);
    OnShow = [this](TObject*) { ++shows; };
  }
  TEdit* EdtValue;
  TButton* BtnOk;
  int shows = 0;
};

// The form under test. Its handlers append to one shared log, so a test can check which events ran
// and in which order by comparing a single vector. The raw pointers refer to components owned by
// the form and are valid as long as it lives.
class TFrmScenario : public TForm {
 public:
  explicit TFrmScenario(TComponent* owner) : TForm(owner) {
    SetCaption("门诊统筹审核(个人)");
    SetClientWidth(1016);
    SetClientHeight(611);
    SetBorderStyle(TBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, TKey& key, TShiftState) {
      log.push_back("form key " + std::to_string(key));
      // The key is passed by reference, and setting it to 0 consumes it: the focused control's own
      // handler then does not run. Other keys travel on to it, so F3 is logged twice and F1 once.
      if (key == VK_F1) key = 0;
    };

    PageControl1 = Make<TPageControl>(this, this, "PageControl1");
    PageControl1->SetAlign(TAlign::alClient);
    TabOne = Make<TTabSheet>(this, nullptr, "TabOne");
    TabOne->SetPageControl(PageControl1);
    TabTwo = Make<TTabSheet>(this, nullptr, "TabTwo");
    TabTwo->SetPageControl(PageControl1);

    PnlBtn = Make<TPanel>(this, TabOne, "PnlBtn");
    PnlBtn->SetAlign(TAlign::alBottom);
    PnlBtn->SetHeight(70);
    // The order in which the panel's children are created is their tab order, and the Tab test
    // depends on it: code box, name box, Edit1, save, exit.
    EdtViserCode = Make<TEdit>(this, PnlBtn, "EdtViserCode");
    EdtViserCode->SetMaxLength(12);
    EdtViserCode->OnKeyDown = [this](TObject*, TKey& key, TShiftState) { log.push_back("edit key " + std::to_string(key)); };
    // Clears the Tag on a change, so a test that first sets it to 1 can tell that the event ran.
    EdtViserCode->OnChange = [this](TObject* sender) { static_cast<TEdit*>(sender)->SetTag(0); };
    EdtViserName = Make<TEdit>(this, PnlBtn, "EdtViserName");
    EdtViserName->SetEnabled(false);
    EdtViserName->SetTabStop(false);
    Edit1 = Make<TEdit>(this, PnlBtn, "Edit1");
    BtnSave = Make<TBitBtn>(this, PnlBtn, "BtnSave");
    BtnSave->SetCaption("一级审核(&S)");
    BtnSave->SetTag(1);
    BtnSave->OnClick = [this](TObject*) { log.push_back("save"); };
    BtnExit = Make<TBitBtn>(this, PnlBtn, "BtnExit");
    BtnExit->SetCaption("退出(&X)");
    BtnExit->OnClick = [this](TObject*) { Close(); };

    DTLCheckOne = Make<TdxTreeList>(this, TabOne, "DTLCheckOne");
    // The panel takes 70 at the bottom of the page and the list fills what is left, so their
    // heights add up to that of the page.
    DTLCheckOne->SetAlign(TAlign::alClient);
    // Bands are numbered in the order they are added. The columns below refer to them as 0, the
    // one fixed at the left, and 1.
    DTLCheckOne->AddBand()->SetFixed(TdxBandFixed::bfLeft);
    DTLCheckOne->AddBand();
    // This is a local copy, so the changes have no effect until SetOptions hands it back.
    TdxTreeListOptions options = DTLCheckOne->Options();
    options.multiSelect = true;
    options.autoSort = true;
    options.tabThrough = true;
    options.enterThrough = true;
    options.showRoot = false;
    options.gridLineColor = 11184810;
    DTLCheckOne->SetOptions(options);
    // Columns get their index in the order they are attached, from 0 for ColId to 7 for
    // ColChecker. The tests rely on it: ColFee is the "3" in "edited column 3". A column inserted
    // before it would shift that number.
    ColId = Column<TdxTreeListColumn>("DTLCheckOne_ID", "序", 0);
    ColFreeFee = Column<TdxTreeListCurrencyColumn>("DTLCheckOne_FreeFee", "报销费用", 0);
    ColFreeFee->SetDisplayFormat("￥,0.00;-￥,0.00");
    ColFreeFee->SetReadOnly(true);
    ColChoice = Column<TdxTreeListCheckColumn>("DTLCheckOne_Choice", "选择", 0);
    // These are the texts stored in the cell for a ticked and an unticked box. AddClaim writes "N"
    // and the toggle test expects "Y", so the three must agree.
    ColChoice->SetValueChecked("Y");
    ColChoice->SetValueUnchecked("N");
    ColChoice->SetColor(clInfoBk);
    ColChoice->SetMinWidth(17);
    ColFee = Column<TdxTreeListCurrencyColumn>("DTLCheckOne_CheckOneFee", "一级核销费用", 1);
    // The part before the semicolon formats positive amounts and the part after it negative ones,
    // with grouped thousands and two decimals. It affects the shown text and not the stored value:
    // "35.5" is displayed as ￥35.50.
    ColFee->SetDisplayFormat("￥,0.00;-￥,0.00");
    ColFee->SetMinValue(0);
    ColFee->SetMaxValue(999999.99);
    ColRemark = Column<TdxTreeListColumn>("DTLCheckOne_CheckRemark1", "一级审核意见", 1);
    ColRemark->SetMaxLength(60);
    ColDate = Column<TdxTreeListTimeColumn>("DTLCheckOne_CheckDate1", "一级审核时间", 1);
    ColInput = Column<TdxTreeListDateColumn>("DTLCheckOne_InPutDate", "录入时间", 1);
    ColChecker = Column<TdxTreeListColumn>("DTLCheckOne_CheckerCode", "二级审核人代码", 1);
    // Hidden from the user, but its values can still be read through the node, and the lock rule
    // below needs them. Moving with Tab skips it.
    ColChecker->SetVisible(false);
    // The element type is spelled out because the pointers have different derived types, from
    // which a plain braced list could not deduce a common one.
    for (TdxTreeListColumn* c : std::vector<TdxTreeListColumn*>{ColId, ColFreeFee, ColDate, ColInput, ColChecker}) {
      c->SetDisableEditor(true);
    }

    // The lock rule: a row with a second-level auditor cannot be changed while it is focused.
    DTLCheckOne->OnChangeNode = [this](TObject*, TdxTreeListNode*, TdxTreeListNode* node) {
      log.push_back("change node");
      // Without a node the columns keep the flags that the last focused row gave them.
      if (node == nullptr) return;
      const bool locked = !node->Values(ColChecker->Index()).empty();
      // The flags belong to the columns and not to the row, so they have to be set both ways on
      // each change: moving from a row with checker "002" to one with an empty checker must unlock
      // them again.
      for (TdxTreeListColumn* c : std::vector<TdxTreeListColumn*>{ColChoice, ColFee, ColRemark}) {
        c->SetReadOnly(locked);
        c->SetDisableEditor(locked);
      }
    };
    ColChoice->OnChange = [this](TObject*) { log.push_back("choice change"); };
    ColChoice->OnToggleClick = [this](TObject*, const std::string& text) { log.push_back("toggle " + text); };
    ColFee->OnChange = [this](TObject*) { log.push_back("fee change"); };
    DTLCheckOne->OnEdited = [this](TObject*, TdxTreeListNode*) {
      log.push_back("edited column " + std::to_string(DTLCheckOne->FocusedColumn()));
    };
    // Odd positions get the stripe colour, and the focused row overrides it, which is why that
    // test comes last. The position is the current one, so stripes stay regular after a sort.
    DTLCheckOne->OnCustomDrawCell = [this](TObject*, TdxTreeListNode* node, TdxTreeListColumn*, bool, bool focused,
                                           TdxCellStyle& style) {
      style.color = node->AbsoluteIndex() % 2 == 1 ? TColor(15921906) : clWindow;
      style.fontColor = clNone;
      if (focused) {
        style.color = TColor(10962460);
        style.fontColor = clWindow;
      }
    };
    // The row number is worked out while drawing and never stored. A row at position 3 shows "4",
    // and after a sort it shows its new number without any update.
    ColId->OnCustomDrawCell = [](TObject*, TdxTreeListNode* node, TdxTreeListColumn*, bool, bool, TdxCellStyle& style) {
      style.text = std::to_string(node->AbsoluteIndex() + 1);
    };
    // Runs after the list's handler and replaces its colour, so this column keeps its background
    // even in the focused row.
    ColFee->OnCustomDrawCell = [](TObject*, TdxTreeListNode*, TdxTreeListColumn*, bool, bool, TdxCellStyle& style) {
      style.color = clInfoBk;
    };

    PMOne = Make<TPopupMenu>(this, nullptr, "PMOne");
    N2 = Make<TMenuItem>(this, nullptr, "N2");
    N2->SetCaption("整批删除");
    N2->SetTag(2);
    N2->OnClick = [this](TObject*) { log.push_back("batch delete"); };
    PMOne->Items()->Add(N2);
    DTLCheckOne->SetPopupMenu(PMOne);

    dxBarManager1 = Make<TdxBarManager>(this, nullptr, "dxBarManager1");
    dxBarButton1 = Make<TdxBarButton>(this, nullptr, "dxBarButton1");
    dxBarButton1->SetBarManager(dxBarManager1);
    dxBarButton1->SetCaption("全部选定(&A)");
    dxBarButton1->OnClick = [this](TObject*) { log.push_back("select all"); };
    PMnu1 = Make<TdxBarPopupMenu>(this, nullptr, "PMnu1");
    PMnu1->SetBarManager(dxBarManager1);
    PMnu1->AddItem(dxBarButton1);
    // This menu is opened by the mouse handler, apart from PMOne, which is attached to the list as
    // its context menu. The tests trigger the two separately.
    DTLCheckOne->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
      if (button == TMouseButton::mbRight) PMnu1->PopupFromCursorPos();
    };

    CdsQuery = Make<TClientDataSet>(this, nullptr, "CdsQuery");
    DSQuery = Make<TDataSource>(this, nullptr, "DSQuery");
    // Records reach the grid through the data source, so loading CdsQuery fills the grid, and
    // focusing a grid row moves the dataset's current record.
    DSQuery->SetDataSet(CdsQuery);
    DBG_Query = Make<TdxDBGrid>(this, TabTwo, "DBG_Query");
    DBG_Query->SetAlign(TAlign::alClient);
    DBG_Query->SetKeyField("KeyID");
    DBG_Query->SetDataSource(DSQuery);
    TdxTreeListOptions gridOptions = DBG_Query->Options();
    gridOptions.autoSort = true;
    gridOptions.rowSelect = true;
    gridOptions.showFooter = true;
    DBG_Query->SetOptions(gridOptions);
    auto* card = DBG_Query->CreateColumn<TdxDBGridColumn>();
    card->SetName("Coopmedcode");
    card->SetFieldName("Coopmedcode");
    // The footer counts rows here and adds up amounts in the next column. A NULL amount adds
    // nothing to the sum, yet its row is counted.
    card->SetSummaryFooterType(TdxSummaryType::cstCount);
    auto* total = DBG_Query->CreateColumn<TdxDBGridCurrencyColumn>();
    total->SetName("TotalFee");
    total->SetFieldName("TotalFee");
    total->SetDisplayFormat("￥,0.00;-￥,0.00");
    total->SetSummaryFooterType(TdxSummaryType::cstSum);
  }

  // Attaches a column to DTLCheckOne, so that list must exist before the first call. The derived
  // type is returned, which lets the caller set options that the base column lacks.
  template <class T>
  T* Column(const std::string& name, const std::string& caption, int band) {
    T* c = new T(this);
    c->SetName(name);
    c->SetCaption(caption);
    c->SetBandIndex(band);
    c->SetTreeList(DTLCheckOne);
    return c;
  }

  // Adds an unticked claim with a fee of "0". An empty checker gives a row that can be edited, any
  // other text one that locks when it is focused. Cells are addressed through Index() so that the
  // column order is not repeated here.
  TdxTreeListNode* AddClaim(const std::string& freeFee, const std::string& checker) {
    TdxTreeListNode* node = DTLCheckOne->Add();
    node->SetValues(ColFreeFee->Index(), freeFee);
    node->SetValues(ColChoice->Index(), "N");
    node->SetValues(ColFee->Index(), "0");
    node->SetValues(ColChecker->Index(), checker);
    return node;
  }

  std::vector<std::string> log;
  TPageControl* PageControl1;
  TTabSheet *TabOne, *TabTwo;
  TPanel* PnlBtn;
  TEdit *EdtViserCode, *EdtViserName, *Edit1;
  TBitBtn *BtnSave, *BtnExit;
  TdxTreeList* DTLCheckOne;
  TdxTreeListColumn *ColId, *ColRemark, *ColChecker;
  TdxTreeListCurrencyColumn *ColFreeFee, *ColFee;
  TdxTreeListCheckColumn* ColChoice;
  TdxTreeListTimeColumn* ColDate;
  TdxTreeListDateColumn* ColInput;
  TPopupMenu* PMOne;
  TMenuItem* N2;
  TdxBarManager* dxBarManager1;
  TdxBarButton* dxBarButton1;
  TdxBarPopupMenu* PMnu1;
  TClientDataSet* CdsQuery;
  TDataSource* DSQuery;
  TdxDBGrid* DBG_Query;
};

class FormScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(Application()->CreateForm<TFrmScenario>());
    form->Show();
  }
  // Declared before the form, so it is in place when SetUp creates the form and is destroyed after
  // it.
  vcltest::ScriptedApplication driver;
  std::unique_ptr<TFrmScenario> form;
};

TEST_F(FormScenario, LayoutFollowsAlignmentAndOnlyTheActivePageShows) {
  EXPECT_EQ(form->PageControl1->Width(), 1016);
  EXPECT_EQ(form->PnlBtn->Height(), 70);
  EXPECT_EQ(form->PnlBtn->Width(), form->TabOne->Width());
  EXPECT_EQ(form->DTLCheckOne->Height() + form->PnlBtn->Height(), form->TabOne->Height());
  EXPECT_TRUE(form->TabOne->Showing());
  EXPECT_FALSE(form->DBG_Query->Showing());
  EXPECT_EQ(form->DTLCheckOne->ColumnByName("dtlcheckone_checkonefee"), form->ColFee);
  EXPECT_EQ(form->ColFee->Index(), 3);
  EXPECT_EQ(form->DTLCheckOne->ColumnCount(), 8);
}

TEST_F(FormScenario, TabMovesTheFocusInTabOrderSkippingWhatCannotTakeIt) {
  // Shown without an active control: the first control in tab order has the focus.
  EXPECT_EQ(form->ActiveControl(), form->PageControl1);
  form->EdtViserCode->SetFocus();
  form->UserPressKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->Edit1);  // the disabled name box is skipped
  form->BtnSave->SetEnabled(false);
  form->UserPressKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->BtnExit);
  // Going backwards from the exit button also passes over the save button, which is disabled by
  // now.
  form->UserPressKey(VK_TAB, ssShift);
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
}

TEST_F(FormScenario, KeyPreviewRunsTheFormFirstAndItCanSwallowTheKey) {
  form->EdtViserCode->SetFocus();
  form->UserPressKey(VK_F3);
  form->UserPressKey(VK_F1);
  EXPECT_EQ(form->log, (std::vector<std::string>{"form key 114", "edit key 114", "form key 112"}));
}

TEST_F(FormScenario, TypingRespectsTheCharacterLimitAndFiresChange) {
  form->EdtViserCode->SetTag(1);
  form->EdtViserCode->SetFocus();
  form->EdtViserCode->UserType("张三ab1234567890");
  // Two Chinese characters, two letters and eight digits fill the limit of 12. The closing "90" is
  // dropped.
  EXPECT_EQ(form->EdtViserCode->Text(), "张三ab12345678");  // 12 characters, not bytes
  EXPECT_EQ(form->EdtViserCode->Tag(), 0);
  form->UserPressKey(VK_BACK);
  EXPECT_EQ(form->EdtViserCode->Text(), "张三ab1234567");
  form->EdtViserName->UserReplaceText("x");  // disabled: a user cannot reach it
  EXPECT_EQ(form->EdtViserName->Text(), "");
}

TEST_F(FormScenario, DisabledAndHiddenButtonsIgnoreClicksAndAccelerators) {
  form->BtnSave->Click();
  form->UserPressKey(KeyOf('S'), ssAlt);
  // The direct click logs just "save". Alt+S first passes through the form's key preview as 83,
  // the code of S, and then reaches the button through the &S in its caption.
  EXPECT_EQ(form->log, (std::vector<std::string>{"save", "form key 83", "save"}));
  form->log.clear();
  form->BtnSave->SetEnabled(false);
  form->BtnSave->Click();
  form->UserPressKey(KeyOf('S'), ssAlt);
  EXPECT_EQ(form->log, (std::vector<std::string>{"form key 83"}));
  form->BtnSave->SetEnabled(true);
  // The button itself is enabled and marked visible, but a control on a page that is not active
  // counts as not showing, and Click then does nothing.
  form->PageControl1->UserSelect(1);  // the button's page is no longer shown
  form->log.clear();
  form->BtnSave->Click();
  EXPECT_TRUE(form->log.empty());
  form->PageControl1->UserSelect(0);
  form->UserPressKey(KeyOf('X'), ssAlt);  // 退出(&X) closes (hides) the window
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormScenario, TogglesChangeEditableTicksAndLeaveLockedOnesAlone) {
  TdxTreeListNode* open = form->AddClaim("35.5", "");
  TdxTreeListNode* locked = form->AddClaim("20", "002");
  EXPECT_TRUE(form->DTLCheckOne->UserToggle(open, form->ColChoice));
  EXPECT_EQ(open->Values(form->ColChoice->Index()), "Y");
  // The click focuses the row first, then stores "Y" and fires OnChange, and OnToggleClick comes
  // last with the new text.
  EXPECT_EQ(form->log, (std::vector<std::string>{"change node", "choice change", "toggle Y"}));
  EXPECT_EQ(form->DTLCheckOne->FocusedColumn(), form->ColChoice->Index());
  form->log.clear();
  // Focusing the locked row runs the lock rule first; the click then changes nothing.
  EXPECT_FALSE(form->DTLCheckOne->UserToggle(locked, form->ColChoice));
  EXPECT_EQ(locked->Values(form->ColChoice->Index()), "N");
  EXPECT_EQ(form->log, (std::vector<std::string>{"change node"}));
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), locked);
  // The locked row already has the focus, so its columns are still disabled from the previous
  // focus change.
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(locked, form->ColFee, "5"));
  // A read-only column never toggles or edits, whatever row.
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(open, form->ColFreeFee, "1"));
  EXPECT_EQ(open->Values(form->ColFreeFee->Index()), "35.5");
}

TEST_F(FormScenario, EditsFireChangeThenEditedAndTheEditorRefusesNonNumbers) {
  TdxTreeListNode* row = form->AddClaim("35.5", "");
  EXPECT_TRUE(form->DTLCheckOne->UserEdit(row, form->ColFee, "35.50"));
  // The editor stores the number in its shortest form, so the typed "35.50" becomes "35.5". This
  // is also why typing "35.5" further down counts as the same value.
  EXPECT_EQ(row->Values(form->ColFee->Index()), "35.5");
  EXPECT_EQ(form->log, (std::vector<std::string>{"change node", "fee change", "edited column 3"}));
  form->log.clear();
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(row, form->ColFee, "abc"));
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(row, form->ColFee, "1000000"));  // above the column's range
  EXPECT_TRUE(form->log.empty());
  EXPECT_TRUE(form->DTLCheckOne->UserEdit(row, form->ColFee, "35.5"));  // same value: no change event
  EXPECT_EQ(form->log, (std::vector<std::string>{"edited column 3"}));
  EXPECT_TRUE(form->DTLCheckOne->UserEdit(row, form->ColRemark, std::string(70, 'a')));
  EXPECT_EQ(row->Values(form->ColRemark->Index()).size(), 60u);
  EXPECT_EQ(form->DTLCheckOne->CellStyle(row, form->ColFee).text, "￥35.50");
}

TEST_F(FormScenario, AnAmountEditorRoundsToItsPlacesAndAValidatorCanRefuseAnEntry) {
  TdxTreeListNode* row = form->AddClaim("35.5", "");
  form->ColFee->SetDecimalPlaces(2);
  // Rounded half away from zero on the decimal digits typed, not on the double below them.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"10.005", "10.01"}, {"2.675", "2.68"}, {"0.004", "0"}, {"12.3", "12.3"}, {"999999.994", "999999.99"}};
  for (const auto& [typed, stored] : cases) {
    EXPECT_TRUE(form->DTLCheckOne->UserEdit(row, form->ColFee, typed)) << typed;
    EXPECT_EQ(row->Values(form->ColFee->Index()), stored) << typed;
  }
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(row, form->ColFee, "999999.996"));  // rounds above the range
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(row, form->ColFee, "-0.01"));
  EXPECT_EQ(row->Values(form->ColFee->Index()), "999999.99");

  std::vector<std::string> asked;
  // The validator is given the value as it would be stored, not as typed, so "7.00" arrives as "7"
  // and a comparison with "7" is enough.
  form->ColFee->OnValidate = [&](TdxTreeListNode* node, const std::string& value) {
    asked.push_back(value);
    return node == row && value != "7";
  };
  // Refuses ticking but would allow unticking, because the value passed is the new one.
  form->ColChoice->OnValidate = [](TdxTreeListNode*, const std::string& value) { return value != "Y"; };
  // The edits above have filled the log. It must be empty here to show that the refused entries
  // add nothing.
  form->log.clear();
  EXPECT_FALSE(form->DTLCheckOne->UserEdit(row, form->ColFee, "7.00"));
  EXPECT_FALSE(form->DTLCheckOne->UserToggle(row, form->ColChoice));
  EXPECT_TRUE(form->log.empty()) << "a refused entry fires no change or edited event";
  EXPECT_EQ(row->Values(form->ColFee->Index()) + row->Values(form->ColChoice->Index()), "999999.99N");
  EXPECT_TRUE(form->DTLCheckOne->UserEdit(row, form->ColFee, "8"));
  EXPECT_EQ(asked, (std::vector<std::string>{"7", "8"}));
}

TEST_F(FormScenario, HeaderClicksSortStablyByKindAndMoveRowPositions) {
  TdxTreeListNode* hundred = form->AddClaim("100", "");
  TdxTreeListNode* nine = form->AddClaim("9.5", "");
  TdxTreeListNode* twenty = form->AddClaim("20", "");
  TdxTreeListNode* alsoTwenty = form->AddClaim("20.00", "");
  form->DTLCheckOne->UserFocus(hundred);
  form->DTLCheckOne->UserSortBy(form->ColFreeFee);  // numeric: 9.5 20 20.00 100 (text order would differ)
  EXPECT_EQ(nine->AbsoluteIndex(), 0);
  EXPECT_EQ(twenty->AbsoluteIndex(), 1);
  EXPECT_EQ(alsoTwenty->AbsoluteIndex(), 2);
  EXPECT_EQ(hundred->AbsoluteIndex(), 3);
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), hundred);  // the focus stays with the row
  EXPECT_EQ(form->ColFreeFee->Sorted(), TdxColumnSort::csUp);
  // A second click on the same header turns the order round: 100, 20, 20.00, 9.5. Simply reversing
  // the list would also swap the two equal amounts.
  form->DTLCheckOne->UserSortBy(form->ColFreeFee);
  EXPECT_EQ(hundred->AbsoluteIndex(), 0);
  EXPECT_EQ(twenty->AbsoluteIndex(), 1);  // equal keys keep their order when descending too
  EXPECT_EQ(alsoTwenty->AbsoluteIndex(), 2);
  EXPECT_EQ(form->DTLCheckOne->TopNode(), hundred);
  EXPECT_EQ(form->DTLCheckOne->TopNode()->GetNext(), twenty);
  EXPECT_EQ(form->DTLCheckOne->LastNode(), nine);
  // Row numbers and stripes follow the new positions; the column's handler runs after the list's.
  EXPECT_EQ(form->DTLCheckOne->CellStyle(nine, form->ColId).text, "4");
  // Position 1 is odd and the row is not focused, so it gets the stripe. The row of 100 still has
  // the focus from before the sorts and gets the highlight.
  EXPECT_EQ(form->DTLCheckOne->CellStyle(twenty, form->ColId).color, TColor(15921906));
  EXPECT_EQ(form->DTLCheckOne->CellStyle(hundred, form->ColId).color, TColor(10962460));
  EXPECT_EQ(form->DTLCheckOne->CellStyle(hundred, form->ColFee).color, clInfoBk);
}

TEST_F(FormScenario, TabAndEnterMoveTheFocusedCellThroughTheRows) {
  TdxTreeListNode* first = form->AddClaim("1", "");
  TdxTreeListNode* second = form->AddClaim("2", "");
  // ColInput has index 6 and is the last visible column, since index 7 is the hidden checker.
  form->DTLCheckOne->UserFocus(first, form->ColInput);
  form->UserPressKey(VK_TAB);  // the hidden checker column is skipped: next row, first column
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), second);
  EXPECT_EQ(form->DTLCheckOne->FocusedColumn(), form->ColId->Index());
  // Enter moves one cell on like Tab, because enterThrough is set in the list's options.
  form->UserPressKey(VK_RETURN);
  EXPECT_EQ(form->DTLCheckOne->FocusedColumn(), form->ColFreeFee->Index());
  form->UserPressKey(VK_TAB, ssShift);
  EXPECT_EQ(form->DTLCheckOne->FocusedColumn(), form->ColId->Index());
}

TEST_F(FormScenario, OnChangingCanKeepTheFocusAgainstClicksAndArrowKeysButNotAgainstTheProgram) {
  TdxTreeListNode* first = form->AddClaim("1", "");
  TdxTreeListNode* second = form->AddClaim("2", "");
  form->DTLCheckOne->UserFocus(first);
  std::vector<TdxTreeListNode*> asked;
  bool allow = false;
  // The list asks before it moves the focus, and the answer goes back through the reference.
  // Recording the node shows which row it was asked about.
  form->DTLCheckOne->OnChanging = [&](TObject*, TdxTreeListNode* node, bool& allowed) {
    asked.push_back(node);
    allowed = allow;
  };
  form->DTLCheckOne->UserFocus(second);
  form->UserPressKey(VK_DOWN);
  form->DTLCheckOne->UserFocus(first);  // the focused node again: nothing to ask
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), first);
  // The click and the arrow key each asked about the second row and were refused.
  EXPECT_EQ(asked, (std::vector<TdxTreeListNode*>{second, second}));
  // A change made by the program does not raise the question, so the count stays at 2 although the
  // handler would still refuse.
  form->DTLCheckOne->SetFocusedNode(second);
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), second);
  EXPECT_EQ(asked.size(), 2u);
  allow = true;
  form->UserPressKey(VK_UP);
  EXPECT_EQ(form->DTLCheckOne->FocusedNode(), first);
}

TEST_F(FormScenario, RightClickOpensTheBarPopupAtTheMouseAndTheContextMenu) {
  form->DTLCheckOne->UserMouseDown(TMouseButton::mbRight, {}, 10, 20);
  ASSERT_EQ(form->PMnu1->PopupCount(), 1);
  // The menu opens at the cursor in screen coordinates, while the mouse event carries client ones,
  // so the point has to be converted before comparing.
  EXPECT_EQ(form->PMnu1->LastPopupPoint(), form->DTLCheckOne->ClientToScreen({10, 20}));
  form->PMnu1->Items(0)->Click();
  form->DTLCheckOne->UserContextPopup(5, 5);
  EXPECT_EQ(form->PMOne->PopupCount(), 1);
  EXPECT_EQ(form->PMOne->PopupComponent(), form->DTLCheckOne);
  form->PMOne->Items(0)->Click();
  form->N2->SetEnabled(false);
  form->PMOne->Items(0)->Click();
  // The last click adds no entry because its item had been disabled.
  EXPECT_EQ(form->log, (std::vector<std::string>{"select all", "batch delete"}));
}

TEST_F(FormScenario, GridShowsTheDatasetWithFooterAndSortsItsRows) {
  DataPacket data;
  // The first name differs in letter case from the column's field name "Coopmedcode", and the grid
  // still has to find it.
  data.fields = {{"coopmedcode", TFieldType::ftString}, {"TotalFee", TFieldType::ftFloat}};
  data.rows = {{"C3", 50.0}, {"C1", 70.25}, {"C2", Variant()}};
  form->CdsQuery->SetData(data);
  ASSERT_EQ(form->DBG_Query->Count(), 3);
  TdxTreeListColumn* card = form->DBG_Query->ColumnByName("COOPMEDCODE");
  TdxTreeListColumn* total = form->DBG_Query->ColumnByName("TotalFee");
  EXPECT_EQ(form->DBG_Query->FooterText(card), "3");
  EXPECT_EQ(form->DBG_Query->FooterText(total), "￥120.25");
  EXPECT_EQ(form->DBG_Query->CellStyle(form->DBG_Query->Items(1), total).text, "￥70.25");
  EXPECT_EQ(form->DBG_Query->FocusedNode(), form->DBG_Query->Items(0));  // the current record
  form->PageControl1->UserSelect(1);
  form->DBG_Query->UserSortBy(card);
  EXPECT_EQ(form->DBG_Query->Items(0)->Values(card->Index()), "C1");
  // The rows are sorted as C1, C2, C3, so grid row 2 is record 0. Sorting reorders the grid's rows
  // and leaves the dataset as it was, and RecordIndexOf translates between the two.
  form->DBG_Query->UserFocus(form->DBG_Query->Items(2));  // C3: the first record
  EXPECT_EQ(form->CdsQuery->FieldByName("Coopmedcode")->AsString(), "C3");
  EXPECT_EQ(form->DBG_Query->RecordIndexOf(form->DBG_Query->FocusedNode()), 0);
  // Keeps the fields and drops the rows. The columns remain, and the sum of no rows is shown as
  // zero, not as an empty text.
  form->CdsQuery->SetData(DataPacket{data.fields, {}});
  EXPECT_EQ(form->DBG_Query->Count(), 0);
  EXPECT_EQ(form->DBG_Query->FooterText(total), "￥0.00");
}

TEST_F(FormScenario, ScriptedModalFormReturnsItsResult) {
  // Registered beforehand, because ShowModal does not return until the form is closed; the driver
  // runs the script inside that call. It serves a single run, so the second ShowModal below goes
  // unscripted.
  driver.OnModal<TFrmAsk>([](TFrmAsk& ask) {
    ask.EdtValue->UserType("5");
    ask.BtnOk->UserClickFocus();
  });
  std::unique_ptr<TFrmAsk> ask(CreateForm<TFrmAsk>(nullptr));
  EXPECT_EQ(ask->ShowModal(), mrOk);
  // Closing a modal form hides it without freeing it, so its controls can be read afterwards and
  // it can be shown again.
  EXPECT_EQ(ask->EdtValue->Text(), "5");
  EXPECT_FALSE(ask->Visible());
  EXPECT_EQ(ask->shows, 1);
  // Without a script the user closes it with the close box.
  EXPECT_EQ(ask->ShowModal(), mrCancel);
  EXPECT_EQ(ask->shows, 2);
  EXPECT_EQ(driver.UnscriptedModalRuns(), 1);
  // Stops the test on a wrong count, because indexing a shorter vector would be undefined.
  ASSERT_EQ(driver.ModalForms().size(), 2u);
  EXPECT_EQ(driver.ModalForms()[0], ask.get());
}

TEST_F(FormScenario, CloseQueryCanKeepAModalFormOpen) {
  std::unique_ptr<TFrmAsk> ask(CreateForm<TFrmAsk>(nullptr));
  bool allow = false;
  ask->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
  driver.OnModal<TFrmAsk>([&](TFrmAsk& f) {
    // The first click asks OnCloseQuery, which refuses, and the modal result goes back to mrNone.
    // Once allow is true the same click closes the form. Without that second click the script
    // would end with the form still open.
    f.BtnOk->Click();
    EXPECT_EQ(f.ModalResult(), mrNone);  // refused: still open
    allow = true;
    f.BtnOk->Click();
  });
  EXPECT_EQ(ask->ShowModal(), mrOk);
}

TEST_F(FormScenario, MessageBoxesAreAnsweredByTheDriver) {
  // Supplies the answer for the next box alone. The second box has no prepared answer and returns
  // IDOK.
  driver.AnswerMessageBox(IDNO);
  EXPECT_EQ(Application()->MessageBox("确定删除吗?", "提示", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox("请输入正确的代码", "提示", MB_OK | MB_ICONINFORMATION), IDOK);
  ASSERT_EQ(driver.MessageBoxes().size(), 2u);
  EXPECT_EQ(driver.MessageBoxes()[1].text, "请输入正确的代码");
  EXPECT_EQ(driver.MessageBoxes()[1].caption, "提示");
  EXPECT_EQ(driver.MessageBoxes()[1].flags, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(driver.MessageBoxes()[1].owner, form.get());
}

TEST_F(FormScenario, AnErrorInOnCreateGoesToTheDefaultErrorReport) {
  struct TFrmFails : TForm {
    explicit TFrmFails(TComponent* owner) : TForm(owner) {
      // Set in the constructor, so the event can fire only after the base form has been built. The
      // exception does not leave CreateForm; its text ends up in a message box with the stop icon.
      OnCreate = [](TObject*) { throw Exception("装载失败"); };
    }
  };
  std::unique_ptr<TFrmFails> failing(CreateForm<TFrmFails>(nullptr));
  ASSERT_EQ(driver.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver.MessageBoxes()[0].text, "装载失败");
  EXPECT_EQ(driver.MessageBoxes()[0].flags, MB_OK | MB_ICONSTOP);
}

}  // namespace
