// The history fee detail viewer's controls: the fee type pane, the read-only item list, the filter
// buttons and the exit button; the handlers are bound here.
#include <functional>
#include <string>

#include "detail/UDjOld.h"
#include "platform/vcl/Graphics.h"

namespace {

// The value is 0xAAAAAA, a mid grey whose three channels are equal, so it reads the same in RGB
// and in VCL's BGR byte order.
constexpr vcl::TColor kGridLineColor = 11184810;
// The part before the semicolon formats positive amounts and the part after it negative ones:
// 1234.5 shows as ￥1,234.5000 and -1234.5 as -￥1,234.5000.
constexpr const char* kAmountFormat = "￥,0.0000;-￥,0.0000";

// Owner and parent play different roles: the owner frees the control, so callers keep the returned
// pointer without deleting it, while the parent is the window it is drawn in. A null parent leaves
// the control without a place on screen.
template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name) {
  T* control = new T(owner);
  control->SetName(name);
  if (parent != nullptr) control->SetParent(parent);
  return control;
}

vcl::TPanel* Header(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, const char* caption) {
  auto* panel = Make<vcl::TPanel>(owner, parent, name);
  panel->SetAlign(vcl::TAlign::alTop);
  panel->SetHeight(20);
  panel->SetCaption(caption);
  return panel;
}

/// Every column of the viewer is read-only with its editor disabled.
template <class T>
T* Column(dx::TdxTreeList* list, const char* name, const char* caption, int band, int width,
          vcl::TAlignment alignment = vcl::TAlignment::taLeftJustify) {
  // The list creates the column itself, so columns bypass Make and take neither owner nor parent
  // from here. The band given by index has to be added to the list beforehand.
  T* column = list->CreateColumn<T>();
  column->SetName(name);
  column->SetCaption(caption);
  column->SetBandIndex(band);
  column->SetWidth(width);
  column->SetHeaderAlignment(vcl::TAlignment::taCenter);
  column->SetAlignment(alignment);
  column->SetReadOnly(true);
  column->SetDisableEditor(true);
  return column;
}

// Goes through Column for the shared settings and adds only the number format. A money column made
// with Column directly, as dxTLFeeTypeFee is, keeps the control's own default format instead.
dx::TdxTreeListCurrencyColumn* Amount(dx::TdxTreeList* list, const char* name, const char* caption, int band,
                                      int width, const char* format = kAmountFormat,
                                      vcl::TAlignment alignment = vcl::TAlignment::taRightJustify) {
  auto* column = Column<dx::TdxTreeListCurrencyColumn>(list, name, caption, band, width, alignment);
  column->SetDisplayFormat(format);
  return column;
}

vcl::TRadioButton* Radio(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                         const char* caption, int left, int width) {
  auto* button = Make<vcl::TRadioButton>(owner, parent, name);
  button->SetCaption(caption);
  // Top 16 and height 17 place the button midway in the 50 pixel bottom panel, with 16 pixels
  // above it and 17 below.
  button->SetBounds(left, 16, width, 17);
  return button;
}

// Works on a copy: nothing changes on screen until the caller hands the result to SetOptions.
// Options not named here keep the values the list already had.
dx::TdxTreeListOptions FlatGrid(dx::TdxTreeListOptions options) {
  options.showGrid = true;
  options.showRoot = false;
  options.showLines = false;
  options.flat = true;
  options.editing = false;
  return options;
}

}  // namespace

TFrmDjOld::TFrmDjOld(vcl::TComponent* owner) : vcl::TForm(owner) {
  // The order matters: the columns are added to dxTLFeeInfo, which BuildWindow creates, and
  // BindEvents dereferences the lists and buttons made before it.
  BuildWindow();
  BuildFeeInfoColumns();
  BindEvents();
}

void TFrmDjOld::BuildWindow() {
  SetName("FrmDjOld");
  SetCaption("历史明细");
  SetLeft(120);
  SetTop(79);
  SetClientWidth(854);
  SetClientHeight(490);
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetFont(vcl::TFont{});

  // Datasets are not visual, so they are created with an owner only and skip Make, which would
  // need a parent argument.
  CDSFeeType = new vcl::TClientDataSet(this);
  CDSFeeType->SetName("CDSFeeType");
  CDSFeeInfo = new vcl::TClientDataSet(this);
  CDSFeeInfo->SetName("CDSFeeInfo");

  PnlLeft = Make<vcl::TPanel>(this, this, "PnlLeft");
  PnlLeft->SetAlign(vcl::TAlign::alLeft);
  PnlLeft->SetWidth(181);
  PnlLeft->SetBevelOuter(vcl::TBevelCut::bvNone);
  PnlFeeTypeTitle = Header(this, PnlLeft, "PnlFeeTypeTitle", "费用分类信息");
  dxTLFeeType = Make<dx::TdxTreeList>(this, PnlLeft, "dxTLFeeType");
  dxTLFeeType->SetAlign(vcl::TAlign::alClient);
  dxTLFeeType->SetOptions(FlatGrid(dxTLFeeType->Options()));
  // The band must exist before the two columns refer to it as band 0. Their widths, 104 and 75,
  // add up to 179 and so fit the 181 pixel panel.
  dxTLFeeType->AddBand();
  dxTLFeeTypeName = Column<dx::TdxTreeListColumn>(dxTLFeeType, "dxTLFeeTypeName", "费用名称", 0, 104);
  dxTLFeeTypeFee = Column<dx::TdxTreeListCurrencyColumn>(dxTLFeeType, "dxTLFeeTypeFee", "金额", 0, 75,
                                                         vcl::TAlignment::taRightJustify);

  Splitter1 = Make<vcl::TSplitter>(this, this, "Splitter1");
  Splitter1->SetAlign(vcl::TAlign::alLeft);

  PnlRight = Make<vcl::TPanel>(this, this, "PnlRight");
  PnlRight->SetAlign(vcl::TAlign::alClient);
  PnlRight->SetBevelOuter(vcl::TBevelCut::bvNone);
  PnlFeeInfoTitle = Header(this, PnlRight, "PnlFeeInfoTitle", "费用项目信息");
  PnlBottom = Make<vcl::TPanel>(this, PnlRight, "PnlBottom");
  PnlBottom->SetAlign(vcl::TAlign::alBottom);
  PnlBottom->SetHeight(50);
  PnlBottom->SetBevelOuter(vcl::TBevelCut::bvLowered);
  // Sharing PnlBottom as parent is what makes the four buttons one exclusive group; a button moved
  // to another panel could be checked alongside them.
  rbAll = Radio(this, PnlBottom, "rbAll", "全部费用分类", 16, 97);
  rbLocal = Radio(this, PnlBottom, "rbLocal", "当前费用分类", 120, 97);
  rbPass = Radio(this, PnlBottom, "rbPass", "纳入补偿", 224, 89);
  rbUPass = Radio(this, PnlBottom, "rbUPass", "未纳入补偿", 312, 89);
  // Checked before BindEvents attaches the click handlers, so setting the initial choice cannot
  // start a refill while the window is still being built.
  rbAll->SetChecked(true);
  btnExit = Make<vcl::TButton>(this, PnlBottom, "btnExit");
  // The ampersand makes E the access key, so Alt+E presses the button.
  btnExit->SetCaption("退出(&E)");
  btnExit->SetBounds(559, 12, 75, 25);

  dxTLFeeInfo = Make<dx::TdxTreeList>(this, PnlRight, "dxTLFeeInfo");
  dxTLFeeInfo->SetAlign(vcl::TAlign::alClient);
  // Starts from the flat look of the left list and adds what only the item list has; the local
  // copy takes effect at SetOptions below.
  dx::TdxTreeListOptions options = FlatGrid(dxTLFeeInfo->Options());
  options.showBands = true;
  options.rowSelect = true;
  options.autoSort = true;
  options.gridLineColor = kGridLineColor;
  dxTLFeeInfo->SetOptions(options);
  // The two AddBand calls define the indexes used by BuildFeeInfoColumns: band 0 stays fixed at
  // the left while band 1 scrolls sideways beneath its own columns.
  dxTLFeeInfo->AddBand()->SetFixed(dx::TdxBandFixed::bfLeft);
  dxTLFeeInfo->AddBand();
}

void TFrmDjOld::BuildFeeInfoColumns() {
  dx::TdxTreeList* list = dxTLFeeInfo;
  constexpr vcl::TAlignment kCentre = vcl::TAlignment::taCenter;
  // A running number rather than money, so the format drops the currency sign and decimals: 12
  // shows as 12.
  dxTLFeeInfoFeeNo = Amount(list, "dxTLFeeInfoFeeNo", "序号", 0, 36, ",0;-,0", kCentre);
  dxTLFeeInfoItemCode = Column<dx::TdxTreeListColumn>(list, "dxTLFeeInfoItemCode", "项目编码", 0, 57);
  dxTLFeeInfoItemName = Column<dx::TdxTreeListColumn>(list, "dxTLFeeInfoItemName", "项目名称", 0, 92);
  dxTLFeeInfoIfPass = Column<dx::TdxTreeListCheckColumn>(list, "dxTLFeeInfoIfPass", "是否补偿", 0, 57);
  // The same codes the item filter compares IfPass with: "1" for included and "2" for excluded
  // items.
  dxTLFeeInfoIfPass->SetValueChecked("1");
  dxTLFeeInfoIfPass->SetValueUnchecked("2");
  dxTLFeeInfoUnit = Column<dx::TdxTreeListColumn>(list, "dxTLFeeInfoUnit", "单位", 0, 32, kCentre);
  dxTLFeeInfoPrice = Amount(list, "dxTLFeeInfoPrice", "单价", 0, 73);
  // Quantities carry no currency sign and two decimals, so 1234.5 shows as 1,234.50.
  dxTLFeeInfoNum = Amount(list, "dxTLFeeInfoNum", "数量", 0, 46, ",0.00;-,0.00");
  dxTLFeeInfoFee = Amount(list, "dxTLFeeInfoFee", "金额", 1, 71);
  dxTLFeeInfoCanFee = Amount(list, "dxTLFeeInfoCanFee", "可报销金额", 1, 71);
  dxTLFeeInfoOneFee = Amount(list, "dxTLFeeInfoOneFee", "一级剔除金额", 1, 84);
  dxTLFeeInfoTwoFee = Amount(list, "dxTLFeeInfoTwoFee", "县市剔除金额", 1, 90);
  dxTLFeeInfoYyDate = Column<dx::TdxTreeListColumn>(list, "dxTLFeeInfoYyDate", "用药时间", 1, 66);
  dxTLFeeInfoInputDate = Column<dx::TdxTreeListColumn>(list, "dxTLFeeInfoInputDate", "录入时间", 1, 68);
}

void TFrmDjOld::BindEvents() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  using std::placeholders::_3;
  using std::placeholders::_4;
  using std::placeholders::_5;
  using std::placeholders::_6;
  OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
  dxTLFeeType->OnClick = [this](vcl::TObject* sender) { dxTLFeeTypeClick(sender); };
  for (vcl::TRadioButton* button : {rbAll, rbLocal, rbPass, rbUPass})
    button->OnClick = [this](vcl::TObject* sender) { rbAllClick(sender); };
  btnExit->OnClick = [this](vcl::TObject* sender) { btnExitClick(sender); };
  // The placeholders hand the event's six arguments on in their original order, so the handler's
  // parameter list has to stay in step with the event's.
  dxTLFeeType->OnCustomDrawCell =
      std::bind(&TFrmDjOld::dxTLFeeTypeCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
  dxTLFeeInfo->OnCustomDrawCell =
      std::bind(&TFrmDjOld::dxTLFeeInfoCustomDrawCell, this, _1, _2, _3, _4, _5, _6);
}
