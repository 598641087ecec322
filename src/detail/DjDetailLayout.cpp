// The fee detail window's controls: the fee type pane, the item list with its columns, the filter
// buttons and commands, the tick menu and the datasets; the handlers are bound here.
#include <functional>
#include <string>

#include "detail/UDjDetail.h"
#include "platform/vcl/Graphics.h"

namespace {

constexpr vcl::TColor kGridLineColor = 11184810;
// The part after the semicolon formats negative amounts, with the minus sign before the currency
// sign.
constexpr const char* kAmountFormat = "￥,0.0000;-￥,0.0000";

// Creates a visual control. The owner goes to the constructor and answers for the control's
// lifetime, as in the VCL; the parent is the control it is shown in. The two differ for nearly
// everything here: the form owns, a panel holds.
template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name) {
  T* control = new T(owner);
  control->SetName(name);
  if (parent != nullptr) control->SetParent(parent);
  return control;
}

// The same for components that are not placed in a parent: datasets, the data source, the menu and
// its items.
template <class T>
T* Part(vcl::TComponent* owner, const std::string& name) {
  T* component = new T(owner);
  component->SetName(name);
  return component;
}

vcl::TPanel* Header(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const char* caption) {
  auto* panel = Make<vcl::TPanel>(owner, parent, name);
  panel->SetAlign(vcl::TAlign::alTop);
  panel->SetHeight(20);
  panel->SetCaption(caption);
  return panel;
}

// Adds a column at the end of the list, so the order of the calls is the order of the columns. A
// width of 0 keeps the control's default.
template <class T>
T* Column(dx::TdxTreeListControl* list, const char* name, const char* caption, int band, int width) {
  T* column = list->CreateColumn<T>();
  column->SetName(name);
  column->SetCaption(caption);
  column->SetBandIndex(band);
  if (width > 0) column->SetWidth(width);
  column->SetHeaderAlignment(vcl::TAlignment::taCenter);
  return column;
}

// Amount columns start read-only with their editor disabled, the deduction columns included, even
// though the list as a whole allows editing.
dx::TdxTreeListCurrencyColumn* Amount(dx::TdxTreeListControl* list, const char* name, const char* caption,
                                      int band, int width, const char* format = kAmountFormat) {
  auto* column = Column<dx::TdxTreeListCurrencyColumn>(list, name, caption, band, width);
  column->SetDisplayFormat(format);
  column->SetAlignment(vcl::TAlignment::taRightJustify);
  column->SetReadOnly(true);
  column->SetDisableEditor(true);
  return column;
}

dx::TdxTreeListColumn* TextColumn(dx::TdxTreeListControl* list, const char* name, const char* caption,
                                  int band, int width, bool centred = false) {
  auto* column = Column<dx::TdxTreeListColumn>(list, name, caption, band, width);
  if (centred) column->SetAlignment(vcl::TAlignment::taCenter);
  column->SetReadOnly(true);
  column->SetDisableEditor(true);
  return column;
}

// The filter buttons share one row: top 17 and height 17 lie about the middle of the 50 pixel
// bottom panel, so only left and width vary.
vcl::TRadioButton* Radio(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                         const char* caption, int left, int width) {
  auto* button = Make<vcl::TRadioButton>(owner, parent, name);
  button->SetCaption(caption);
  button->SetBounds(left, 17, width, 17);
  return button;
}

}  // namespace

// The order matters: the columns need the list and its two bands from BuildWindow, and BindEvents
// dereferences both controls and columns. Binding last also means that no handler can run on a
// half built form.
TFrmDjDetail::TFrmDjDetail(vcl::TComponent* owner) : vcl::TForm(owner) {
  BuildWindow();
  BuildFeeInfoColumns();
  BindEvents();
}

void TFrmDjDetail::BuildWindow() {
  SetName("FrmDjDetail");
  SetCaption("明细信息");
  SetClientWidth(957);
  SetClientHeight(561);
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetPosition(vcl::TPosition::poScreenCenter);
  SetFont(vcl::TFont{});

  // Only the fee types get a data source; the item list is a plain TdxTreeList that is not bound
  // to CDSFeeInfo here.
  CDSFeeType = Part<vcl::TClientDataSet>(this, "CDSFeeType");
  CDSFeeInfo = Part<vcl::TClientDataSet>(this, "CDSFeeInfo");
  DS_FeeType = Part<vcl::TDataSource>(this, "DS_FeeType");
  DS_FeeType->SetDataSet(CDSFeeType);

  PnlLeft = Make<vcl::TPanel>(this, this, "PnlLeft");
  PnlLeft->SetAlign(vcl::TAlign::alLeft);
  PnlLeft->SetWidth(190);
  PnlLeft->SetBevelOuter(vcl::TBevelCut::bvNone);
  PnlFeeTypeTitle = Header(this, PnlLeft, "PnlFeeTypeTitle", "费用分类信息");
  DBGFeeType = Make<dx::TdxDBGrid>(this, PnlLeft, "DBGFeeType");
  DBGFeeType->SetAlign(vcl::TAlign::alClient);
  DBGFeeType->SetKeyField("FeeTypeCode");
  // The options are a copy: changes to it take effect only through SetOptions below.
  dx::TdxTreeListOptions typeOptions = DBGFeeType->Options();
  typeOptions.rowSelect = true;
  typeOptions.showFooter = true;
  typeOptions.editing = false;
  typeOptions.gridLineColor = kGridLineColor;
  typeOptions.flat = true;
  DBGFeeType->SetOptions(typeOptions);
  DBGFeeType_FeeTypeCode = TextColumn(DBGFeeType, "DBGFeeType_FeeTypeCode", "费用编码", 0, 0, true);
  DBGFeeType_FeeTypeCode->SetFieldName("FeeTypeCode");
  // Hidden, but it carries the field that SetKeyField names as the key of the grid's rows.
  DBGFeeType_FeeTypeCode->SetVisible(false);
  DBGFeeType_FeeTypeName = TextColumn(DBGFeeType, "DBGFeeType_FeeTypeName", "费用名称", 0, 84);
  DBGFeeType_FeeTypeName->SetFieldName("FeeTypeName");
  DBGFeeType_Fee = Amount(DBGFeeType, "DBGFeeType_Fee", "金额", 0, 95);
  DBGFeeType_Fee->SetFieldName("Fee");
  DBGFeeType_Fee->SetNullable(false);
  // The sum appears in the footer, which showFooter turned on above.
  DBGFeeType_Fee->SetSummaryFooterType(dx::TdxSummaryType::cstSum);
  DBGFeeType->SetDataSource(DS_FeeType);

  Splitter1 = Make<vcl::TSplitter>(this, this, "Splitter1");
  Splitter1->SetAlign(vcl::TAlign::alLeft);

  PnlRight = Make<vcl::TPanel>(this, this, "PnlRight");
  // Takes what the left pane leaves: 957 - 190 = 767 pixels, less the splitter.
  PnlRight->SetAlign(vcl::TAlign::alClient);
  PnlRight->SetBevelOuter(vcl::TBevelCut::bvNone);
  PnlFeeInfoTitle = Header(this, PnlRight, "PnlFeeInfoTitle", "费用项目信息");
  PnlBottom = Make<vcl::TPanel>(this, PnlRight, "PnlBottom");
  PnlBottom->SetAlign(vcl::TAlign::alBottom);
  PnlBottom->SetHeight(50);
  PnlBottom->SetBevelOuter(vcl::TBevelCut::bvLowered);
  // The four buttons share PnlBottom as their parent, which makes them one group: checking one
  // clears the others.
  rbAll = Radio(this, PnlBottom, "rbAll", "全部费用分类", 16, 97);
  rbLocal = Radio(this, PnlBottom, "rbLocal", "当前费用分类", 120, 97);
  rbPass = Radio(this, PnlBottom, "rbPass", "纳入补偿", 224, 89);
  rbUPass = Radio(this, PnlBottom, "rbUPass", "未纳入补偿", 312, 89);
  // Set before BindEvents, so the initial choice does not reach rbAllClick.
  rbAll->SetChecked(true);
  btnSave = Make<vcl::TButton>(this, PnlBottom, "btnSave");
  // The ampersand makes the next letter the shortcut: Alt+S here, Alt+E for the exit button.
  btnSave->SetCaption("保存(&S)");
  btnSave->SetBounds(439, 14, 75, 25);
  btnExit = Make<vcl::TButton>(this, PnlBottom, "btnExit");
  btnExit->SetCaption("退出(&E)");
  btnExit->SetBounds(551, 14, 75, 25);

  dxTLFeeInfo = Make<dx::TdxTreeList>(this, PnlRight, "dxTLFeeInfo");
  dxTLFeeInfo->SetAlign(vcl::TAlign::alClient);
  dx::TdxTreeListOptions options = dxTLFeeInfo->Options();
  options.showBands = true;
  options.columnSizing = true;
  // Editing is open for the list as a whole; the read-only flags of the single columns decide what
  // can be changed.
  options.editing = true;
  options.immediateEditor = true;
  options.tabThrough = true;
  options.enterThrough = true;
  options.enterShowEditor = true;
  options.multiSelect = true;
  options.bandSizing = true;
  options.bandMoving = true;
  options.autoSort = true;
  options.showGrid = true;
  options.showRoot = false;
  options.showLines = false;
  options.gridLineColor = kGridLineColor;
  options.flat = true;
  dxTLFeeInfo->SetOptions(options);
  // The bands are numbered in the order they are added, and the columns refer to them by that
  // number: 0 is fixed at the left, 1 scrolls.
  dxTLFeeInfo->AddBand()->SetFixed(dx::TdxBandFixed::bfLeft);
  dxTLFeeInfo->AddBand();

  pMCheck = Part<vcl::TPopupMenu>(this, "pMCheck");
  N1 = Part<vcl::TMenuItem>(this, "N1");
  N1->SetCaption("全部选择");
  N2 = Part<vcl::TMenuItem>(this, "N2");
  N2->SetCaption("全部取消");
  pMCheck->Items()->Add(N1);
  pMCheck->Items()->Add(N2);
  // The menu belongs to the item list alone; the fee type grid has none.
  dxTLFeeInfo->SetPopupMenu(pMCheck);
}

void TFrmDjDetail::BuildFeeInfoColumns() {
  dx::TdxTreeList* list = dxTLFeeInfo;
  // The tick is stored as text, "1" for on and "2" for off; code that reads or sets this column
  // must use these values, not "0" or an empty string. It is the one column here that is not made
  // read-only.
  dxTLFeeInfoCheck = Column<dx::TdxTreeListCheckColumn>(list, "dxTLFeeInfoCheck", "选择", 0, 31);
  dxTLFeeInfoCheck->SetValueChecked("1");
  dxTLFeeInfoCheck->SetValueUnchecked("2");
  dxTLFeeInfoCheck->SetAlignment(vcl::TAlignment::taCenter);
  dxTLFeeInfoFeeNo = TextColumn(list, "dxTLFeeInfoFeeNo", "序", 0, 21, true);
  dxTLFeeInfoItemCode = TextColumn(list, "dxTLFeeInfoItemCode", "项目编码", 0, 57);
  dxTLFeeInfoItemName = TextColumn(list, "dxTLFeeInfoItemName", "项目名称", 0, 92);
  // Uses the same "1" and "2" as the tick column, but only shows the state: the user cannot click
  // it over.
  dxTLFeeInfoIfPass = Column<dx::TdxTreeListCheckColumn>(list, "dxTLFeeInfoIfPass", "是否补偿", 0, 57);
  dxTLFeeInfoIfPass->SetValueChecked("1");
  dxTLFeeInfoIfPass->SetValueUnchecked("2");
  dxTLFeeInfoIfPass->SetReadOnly(true);
  dxTLFeeInfoIfPass->SetDisableEditor(true);
  dxTLFeeInfoUnit = TextColumn(list, "dxTLFeeInfoUnit", "单位", 0, 32, true);
  dxTLFeeInfoPrice = Amount(list, "dxTLFeeInfoPrice", "单价", 0, 73);
  // Quantities show two decimals and no currency sign, unlike the four decimals of the price
  // beside them.
  dxTLFeeInfoNum = Amount(list, "dxTLFeeInfoNum", "数量", 0, 49, ",0.00;-,0.00");
  // From here on the columns go to the scrolling band. Band 0 takes 412 pixels and the visible
  // columns of band 1 another 375, together 787, more than the pane's 767; the fixed band keeps
  // the tick and the item name in view meanwhile.
  dxTLFeeInfoFee = Amount(list, "dxTLFeeInfoFee", "金额", 1, 82);
  dxTLFeeInfoCanFee = Amount(list, "dxTLFeeInfoCanFee", "可报销金额", 1, 79);
  dxTLFeeInfoOneFee = Amount(list, "dxTLFeeInfoOneFee", "一级剔除金额", 1, 80);
  dxTLFeeInfoTwoFee = Amount(list, "dxTLFeeInfoTwoFee", "县市剔除金额", 1, 90);
  // Hidden at first, yet fully set up: its decimals and its handlers are the same as those of
  // dxTLFeeInfoOneFee, so showing it needs no further step.
  dxTLFeeInfoTwoFee->SetVisible(false);
  // Deductions are stored in cents: a typed amount is rounded as the database rounds it.
  dxTLFeeInfoOneFee->SetDecimalPlaces(2);
  dxTLFeeInfoTwoFee->SetDecimalPlaces(2);
  dxTLFeeInfoYyDate = TextColumn(list, "dxTLFeeInfoYyDate", "用药时间", 1, 66);
  dxTLFeeInfoInputDate = TextColumn(list, "dxTLFeeInfoInputDate", "录入时间", 1, 68);
}

// The handlers hold a bare pointer to the form, so none of these controls may fire an event after
// the form is gone. The placeholders pass the event's arguments through in their order; their
// number must match the handler's parameters.
void TFrmDjDetail::BindEvents() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  using std::placeholders::_3;
  using std::placeholders::_4;
  using std::placeholders::_5;
  using std::placeholders::_6;
  OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
  DBGFeeType->OnClick = [this](vcl::TObject* sender) { DBGFeeTypeClick(sender); };
  // One handler serves the four filters, so a new filter button has to be added to this list as
  // well as to the bottom panel.
  for (vcl::TRadioButton* button : {rbAll, rbLocal, rbPass, rbUPass})
    button->OnClick = [this](vcl::TObject* sender) { rbAllClick(sender); };
  dxTLFeeInfo->OnChangeNode = std::bind(&TFrmDjDetail::dxTLFeeInfoChangeNode, this, _1, _2, _3);
  dxTLFeeInfoCheck->OnValidate = std::bind(&TFrmDjDetail::dxTLFeeInfoCheckValidate, this, _1, _2);
  // Both deduction columns share the validation and the refusal handler, so a change in either
  // handler affects both amounts.
  dxTLFeeInfoOneFee->OnValidate = std::bind(&TFrmDjDetail::dxTLFeeInfoFeeValidate, this, _1, _2);
  dxTLFeeInfoTwoFee->OnValidate = std::bind(&TFrmDjDetail::dxTLFeeInfoFeeValidate, this, _1, _2);
  dxTLFeeInfoOneFee->OnEditRefused = std::bind(&TFrmDjDetail::dxTLFeeInfoFeeRefused, this, _1, _2);
  dxTLFeeInfoTwoFee->OnEditRefused = std::bind(&TFrmDjDetail::dxTLFeeInfoFeeRefused, this, _1, _2);
  N1->OnClick = [this](vcl::TObject* sender) { N1Click(sender); };
  N2->OnClick = [this](vcl::TObject* sender) { N2Click(sender); };
  btnSave->OnClick = [this](vcl::TObject* sender) { btnSaveClick(sender); };
  btnExit->OnClick = [this](vcl::TObject* sender) { btnExitClick(sender); };
  // The grid and the list have a drawing handler each, and the two deduction columns one of their
  // own besides.
  DBGFeeType->OnCustomDrawCell =
      std::bind(&TFrmDjDetail::DBGFeeTypeCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  dxTLFeeInfo->OnCustomDrawCell =
      std::bind(&TFrmDjDetail::dxTLFeeInfoCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  dxTLFeeInfoOneFee->OnCustomDrawCell =
      std::bind(&TFrmDjDetail::dxTLFeeInfoOneFeeCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  dxTLFeeInfoTwoFee->OnCustomDrawCell =
      std::bind(&TFrmDjDetail::dxTLFeeInfoTwoFeeCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
}
