// The window's controls: pages, bill lists, side strips, totals bars, command panels, menus, the bar
// popup, datasets and images. The claim list columns are in ClaimColumns.cpp.
#include <string>

#include "platform/vcl/Graphics.h"
#include "workbench/UnitMain.h"
#include "workbench/WorkbenchControls.h"

using workbench::Make;

namespace {

// Equals 0xAAAAAA: all three colour bytes are 170, so it is the same grey whether red or blue
// comes first.
constexpr vcl::TColor kGridLineColor = 11184810;

/// A panel that only arranges its children: no bevel, no caption.
vcl::TPanel* Container(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                       vcl::TAlign align) {
  auto* panel = Make<vcl::TPanel>(owner, parent, name);
  panel->SetBevelOuter(vcl::TBevelCut::bvNone);
  panel->SetAlign(align);
  return panel;
}

/// A title strip above a bill list.
vcl::TPanel* TitleStrip(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                        const char* caption) {
  auto* panel = Make<vcl::TPanel>(owner, parent, name);
  panel->SetAlign(vcl::TAlign::alTop);
  panel->SetHeight(22);
  panel->SetCaption(caption);
  return panel;
}

/// The 20-pixel strip at the left of a claim list with its one-character caption.
vcl::TPanel* SideStrip(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                       const char* labelName, const char* caption, vcl::TLabel*& label) {
  auto* panel = Make<vcl::TPanel>(owner, parent, name);
  panel->SetAlign(vcl::TAlign::alLeft);
  panel->SetWidth(20);
  // The return value is the strip itself, so the label goes back through the reference parameter
  // into its own member. It sits inside the strip but is owned by the window.
  label = Make<vcl::TLabel>(owner, panel, labelName);
  label->SetCaption(caption);
  label->SetLeft(4);
  label->SetTop(8);
  return panel;
}

// A list for choosing a bill, with the look the three pages share. The caller adds the images and
// calls BillColumns for the columns. Only page three passes `flat` as true, which also stops its
// columns from being resized or moved.
dx::TdxTreeList* BillList(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, bool flat) {
  auto* list = Make<dx::TdxTreeList>(owner, parent, name);
  // Takes what the other aligned children leave free. The title strip is docked to the top of the
  // same panel, so the list starts below its 22 pixels.
  list->SetAlign(vcl::TAlign::alClient);
  list->SetTabStop(true);
  // Works on a copy of the current options and sets it back whole at the end, so switches not
  // named here keep their values. A change to `options` has no effect until SetOptions runs.
  dx::TdxTreeListOptions options = list->Options();
  options.showHeader = false;
  options.rowSelect = true;
  options.autoWidth = true;
  options.showEllipsis = true;
  options.gridLineColor = kGridLineColor;
  options.editing = false;  // a bill list only chooses; nothing in it is written back
  options.columnSizing = !flat;
  options.columnMoving = !flat;
  options.flat = flat;
  list->SetOptions(options);
  return list;
}

/// The four bill columns (five on page three): only the write date is shown.
void BillColumns(dx::TdxTreeList* list, const std::string& prefix, int dateWidth, bool withPrincipal) {
  // Columns appear in the order they are created. Their names are the prefix plus a field name,
  // such as TLstXzqh_BillNo, so code that looks a column up by name depends on the prefix passed
  // here.
  auto* date = list->CreateColumn<dx::TdxTreeListColumn>();
  date->SetName(prefix + "WriteDate");
  date->SetWidth(dateWidth);
  auto* no = list->CreateColumn<dx::TdxTreeListColumn>();
  no->SetName(prefix + "BillNo");
  no->SetCaption("流水号");
  no->SetVisible(false);
  for (const char* field : {"BillCode", "BillName"}) {
    auto* column = list->CreateColumn<dx::TdxTreeListColumn>();
    column->SetName(prefix + field);
    column->SetVisible(false);
  }
  // This name takes no prefix, unlike the columns above. Only page three asks for the column; a
  // second list that did so would get a column of the same name.
  if (withPrincipal) {
    auto* principal = list->CreateColumn<dx::TdxTreeListColumn>();
    principal->SetName("PrincipalName");
    principal->SetVisible(false);
  }
}

/// The read-only, shaded boxes of a totals bar, each after its label, left to right.
/// The boxes are as wide as lets every label and box fit the bar beside the 252-pixel bill list.
void TotalsBar(vcl::TComponent* owner, vcl::TPanel* bar,
               std::initializer_list<std::pair<const char*, vcl::TEdit**>> boxes,
               std::initializer_list<const char*> names, int boxWidth) {
  // `x` is the left edge of the next control. With boxes 84 wide and a first label of 72 pixels,
  // the label stands at 6, its box at 6 + 72 + 4 = 82 and the next label at 82 + 84 + 10 = 176.
  int x = 6;
  // Walks `names` in step with `boxes` without checking its end, so both lists need the same
  // length and order. A box added to one must be added to the other.
  auto name = names.begin();
  for (const auto& [caption, box] : boxes) {
    auto* label = Make<vcl::TLabel>(owner, bar, "");
    label->SetCaption(caption);
    label->SetLeft(x);
    label->SetTop(5);
    // Read only after the caption is set, because the label's width follows its text. A longer
    // caption therefore pushes everything to its right further along.
    x += label->Width() + 4;
    *box = Make<vcl::TEdit>(owner, bar, *name++);
    (*box)->SetBounds(x, 1, boxWidth, 20);
    (*box)->SetReadOnly(true);
    (*box)->SetEnabled(false);
    (*box)->SetColor(vcl::cl3DLight);
    x += boxWidth + 10;
  }
}

// A 120 by 25 button. Pages one and two place theirs 126 pixels apart (12, 138, 264, 390), which
// leaves gaps of 6, and at top 38 they end at 63 inside a 70-pixel panel.
vcl::TBitBtn* CommandButton(vcl::TComponent* owner, vcl::TPanel* panel, const char* name, const char* caption,
                            int tag, int left, int top) {
  auto* button = Make<vcl::TBitBtn>(owner, panel, name);
  button->SetCaption(caption);
  button->SetTag(tag);
  button->SetBounds(left, top, 120, 25);
  return button;
}

/// The auditor code box (code lookup) and its disabled name box.
void AuditorBoxes(vcl::TComponent* owner, vcl::TPanel* panel, const char* codeName, const char* nameName,
                  vcl::TEdit*& code, vcl::TEdit*& name) {
  // The fixed places form one row with their neighbours: the caller's label starts at 12, the code
  // box covers 76 to 156, the name box 160 to 250, and the search row begins at 270. Widening one
  // means moving those after it.
  code = Make<vcl::TEdit>(owner, panel, codeName);
  code->SetBounds(76, 8, 80, 20);
  code->SetMaxLength(12);
  // Closes the input method while the box has the focus, so that a code is typed as plain
  // characters and not composed into Chinese.
  code->SetImeMode(vcl::TImeMode::imClose);
  code->SetHint("TLstNhGr_ViserCode");
  name = Make<vcl::TEdit>(owner, panel, nameName);
  name->SetBounds(160, 8, 90, 20);
  name->SetEnabled(false);
  name->SetTabStop(false);
  name->SetColor(vcl::clBtnFace);
  name->SetMaxLength(20);
  name->SetHint("TLstNhGr_ViserName");
}

/// "查    找", the search box and its explanation.
void SearchRow(vcl::TComponent* owner, vcl::TPanel* panel, const char* before, const char* box,
               const char* after, vcl::TLabel*& label1, vcl::TEdit*& edit, vcl::TLabel*& label2, int left,
               int top) {
  // Each part is placed from the measured width of the one before. With `left` 270 and a label 48
  // pixels wide, the box covers 322 to 452 and the explanation starts at 456. The labels sit 4
  // pixels lower than the box so that their text lines up with the text in it.
  label1 = Make<vcl::TLabel>(owner, panel, before);
  label1->SetCaption("查    找");
  label1->SetLeft(left);
  label1->SetTop(top + 4);
  edit = Make<vcl::TEdit>(owner, panel, box);
  edit->SetBounds(left + label1->Width() + 4, top, 130, 20);
  edit->SetHint("录入合作医疗证号或姓名");
  edit->SetShowHint(true);
  label2 = Make<vcl::TLabel>(owner, panel, after);
  label2->SetCaption("(合作医疗证号或患者姓名,按F3继续查找)");
  label2->SetLeft(edit->Left() + edit->Width() + 4);
  label2->SetTop(top + 4);
}

// An edit that is never shown, so it gets no bounds, colour or read-only state. The caller keeps
// the pointer to reach its text.
vcl::TEdit* HiddenSumBox(vcl::TComponent* owner, vcl::TPanel* panel, const char* name) {
  auto* box = Make<vcl::TEdit>(owner, panel, name);
  box->SetVisible(false);
  return box;
}

}  // namespace

// The order matters. BuildWindow makes the tabs, the image list and the data source the pages use,
// and the pages make the lists to which BuildMenus attaches its popups. BindEvents comes after
// them all, when each control it may need exists and building can no longer set off a handler.
TFrmMzCheck::TFrmMzCheck(vcl::TComponent* owner) : vcl::TForm(owner) {
  BuildWindow();
  BuildPageOne();
  BuildPageTwo();
  BuildPageThree();
  BuildMenus();
  BindEvents();
  // The side strips got their sizes before their handlers were bound; a window's controls are
  // sized once more when it is created, so their vertical captions are set from the start.
  Panel8Resize(Panel8);
  Panel14Resize(Panel14);
  Panel25Resize(Panel25);
}

// Nothing is deleted by hand: the controls, datasets and menus built below have the window as
// their owner, and an owner destroys its components.
TFrmMzCheck::~TFrmMzCheck() = default;

void TFrmMzCheck::BuildWindow() {
  // A second window under the same owner gets a numbered name, as the form loader does.
  std::string name = "FrmMzCheck";
  // Tries FrmMzCheck, then FrmMzCheck_1, FrmMzCheck_2 and so on until the owner has no component
  // of that name. A name freed by a closed window is used again. Without an owner the loop ends at
  // once and the plain name stays.
  for (int n = 1; Owner() != nullptr && Owner()->FindComponent(name) != nullptr; ++n)
    name = "FrmMzCheck_" + std::to_string(n);
  SetName(name);
  SetCaption("门诊统筹审核(个人)");
  // A single border and no maximize button keep the window at one size, and the fixed pixel
  // positions on the pages count on that.
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetBorderIcons(vcl::biSystemMenu | vcl::biMinimize);
  // With the 252-pixel bill list, the 3-pixel splitter and the 20-pixel side strip taken off,
  // about 741 pixels remain for a claim list and its totals bar until the splitter is moved.
  SetClientWidth(1016);
  SetClientHeight(611);
  vcl::TFont font;
  font.name = "宋体";
  font.height = 12;
  font.charset = vcl::GB2312_CHARSET;
  // Set before any page is built, because TotalsBar and SearchRow measure label widths in this
  // font to place the boxes. A larger font moves the boxes and can push the last one out of its
  // bar.
  SetFont(font);
  // The form receives keys before the focused control does, so a handler on the form can serve F3,
  // Ctrl+E and Ctrl+P wherever the focus is.
  SetKeyPreview(true);

  ImageList1 = new vcl::TImageList(this);
  ImageList1->SetName("ImageList1");
  // The position in this list is the image index: institution is 0, bill 5 and bill-open 6. Add
  // new images at the end, since one put in between shifts the indexes after it.
  for (const char* image : {"institution", "area", "village", "household", "person", "bill", "bill-open"})
    ImageList1->Add(image);

  // Created without Make, whose body calls SetParent and so compiles only for visual controls.
  // Components such as datasets have an owner but no parent.
  CDSXzqh1 = new vcl::TClientDataSet(this);
  CDSXzqh1->SetName("CDSXzqh1");
  CdsTmp = new vcl::TClientDataSet(this);
  CdsTmp->SetName("CdsTmp");
  CdsData = new vcl::TClientDataSet(this);
  CdsData->SetName("CdsData");
  CdsQuery = new vcl::TClientDataSet(this);
  CdsQuery->SetName("CdsQuery");
  DSQuery = new vcl::TDataSource(this);
  DSQuery->SetName("DSQuery");
  // The middle link for page three: the history grid reads from DSQuery, which passes on the rows
  // of CdsQuery.
  DSQuery->SetDataSet(CdsQuery);

  PageControl1 = Make<vcl::TPageControl>(this, this, "PageControl1");
  PageControl1->SetAlign(vcl::TAlign::alClient);
  // Made without a parent, because SetPageControl below both places the sheet and adds it as a
  // page. The order of those calls is the order of the tabs.
  TabOne = Make<vcl::TTabSheet>(this, nullptr, "TabOne");
  TabOne->SetCaption("一级审核");
  TabOne->SetPageControl(PageControl1);
  TabTwo = Make<vcl::TTabSheet>(this, nullptr, "TabTwo");
  TabTwo->SetCaption("二级审核");
  TabTwo->SetPageControl(PageControl1);
  TabThree = Make<vcl::TTabSheet>(this, nullptr, "TabThree");
  TabThree->SetCaption("历史审核数据");
  TabThree->SetPageControl(PageControl1);
  PageControl1->SetActivePage(TabOne);
}

void TFrmMzCheck::BuildPageOne() {
  Panel5 = Container(this, TabOne, "Panel5", vcl::TAlign::alLeft);
  Panel5->SetWidth(252);
  Panel9 = TitleStrip(this, Panel5, "Panel9", "医疗机构");
  TLstXzqh = BillList(this, Panel5, "TLstXzqh", false);
  TLstXzqh->SetImages(ImageList1);
  BillColumns(TLstXzqh, "TLstXzqh_", 200, false);
  // Has the same alignment as Panel5 and is created after it, so that it docks at the panel's
  // right edge and dragging it resizes that panel.
  Splitter1 = Make<vcl::TSplitter>(this, TabOne, "Splitter1");
  Splitter1->SetAlign(vcl::TAlign::alLeft);
  Splitter1->SetWidth(3);

  auto* right = Container(this, TabOne, "PnlRightOne", vcl::TAlign::alClient);
  PnlBtn = Make<vcl::TPanel>(this, right, "PnlBtn");
  PnlBtn->SetAlign(vcl::TAlign::alBottom);
  PnlBtn->SetHeight(70);
  Panel8 = SideStrip(this, right, "Panel8", "LbNhGr", "农", LbNhGr);
  // A container of its own for the list and its totals bar. It keeps the bar beside the side
  // strip, while the command panel below runs under both.
  auto* claims = Container(this, right, "PnlClaimsOne", vcl::TAlign::alClient);
  PnlFee = Make<vcl::TPanel>(this, claims, "PnlFee");
  PnlFee->SetAlign(vcl::TAlign::alBottom);
  PnlFee->SetHeight(22);
  // At 12 pixels a character the four captions take 324 pixels, so the last box ends at 6 + 324 +
  // 4 * 88 + 3 * 10 = 712, within the 741 available. Check this sum before lengthening a caption
  // or adding a box.
  TotalsBar(this, PnlFee,
            {{"一级审核人次", &EdtCount},
             {"一级审核总费用", &EdtTotalFee},
             {"一级审核报销费用", &EdtFreeFee},
             {"一级核销费用", &EdtCheckFeeOne}},
            {"EdtCount", "EdtTotalFee", "EdtFreeFee", "EdtCheckFeeOne"}, 84);
  // HasUnsavedRows looks for the tick column under this list's name plus _Bj, so the list and that
  // column have to be renamed together.
  DTLCheckOne = Make<dx::TdxTreeList>(this, claims, "DTLCheckOne");
  DTLCheckOne->SetAlign(vcl::TAlign::alClient);
  BuildClaimColumnsOne();

  Label9 = Make<vcl::TLabel>(this, PnlBtn, "Label9");
  Label9->SetCaption("一级审核人");
  Label9->SetLeft(12);
  Label9->SetTop(12);
  AuditorBoxes(this, PnlBtn, "EdtViserCode", "EdtViserName", EdtViserCode, EdtViserName);
  SearchRow(this, PnlBtn, "Label15", "Edit1", "Label16", Label15, Edit1, Label16, 270, 8);
  // BtnDel shares tag 2 with the menu item N2, as BtnClear on page two shares 5 with N3. Code that
  // reads only the tag cannot tell the button from the menu item.
  BtnSave = CommandButton(this, PnlBtn, "BtnSave", "一级审核(&S)", 1, 12, 38);
  BtnDel = CommandButton(this, PnlBtn, "BtnDel", "单笔删除(&D)", 2, 138, 38);
  BtnUp = CommandButton(this, PnlBtn, "BtnUp", "单笔数据上传(&U)", 0, 264, 38);
  BtnExit = CommandButton(this, PnlBtn, "BtnExit", "退出(&X)", 0, 390, 38);
  EdtCheckOne = HiddenSumBox(this, PnlBtn, "EdtCheckOne");
}

// Nested like page one, with controls and tags of its own. A change to the layout of one page
// usually belongs in the other as well.
void TFrmMzCheck::BuildPageTwo() {
  Panel18 = Container(this, TabTwo, "Panel18", vcl::TAlign::alLeft);
  Panel18->SetWidth(252);
  Panel19 = TitleStrip(this, Panel18, "Panel19", "医疗机构");
  DTLYljg = BillList(this, Panel18, "DTLYljg", false);
  DTLYljg->SetImages(ImageList1);
  BillColumns(DTLYljg, "DTLYljg_", 200, false);
  Splitter2 = Make<vcl::TSplitter>(this, TabTwo, "Splitter2");
  Splitter2->SetAlign(vcl::TAlign::alLeft);
  Splitter2->SetWidth(3);

  auto* right = Container(this, TabTwo, "PnlRightTwo", vcl::TAlign::alClient);
  PnlBtnTwo = Make<vcl::TPanel>(this, right, "PnlBtnTwo");
  PnlBtnTwo->SetAlign(vcl::TAlign::alBottom);
  PnlBtnTwo->SetHeight(70);
  Panel14 = SideStrip(this, right, "Panel14", "Label5", "农", Label5);
  auto* claims = Container(this, right, "PnlClaimsTwo", vcl::TAlign::alClient);
  Panel16 = Make<vcl::TPanel>(this, claims, "Panel16");
  Panel16->SetAlign(vcl::TAlign::alBottom);
  Panel16->SetHeight(22);
  // Five boxes need the narrower 64 pixels: the captions again take 324, and the last box ends at
  // 6 + 324 + 5 * 68 + 4 * 10 = 710. At 84 it would end at 810, outside the bar.
  TotalsBar(this, Panel16,
            {{"审核人次", &EdtCount2},
             {"审核总费用", &EdtTotalfee2},
             {"审核报销费用", &EdtFreefee2},
             {"一级审核费用", &EdtCheckfeeOne2},
             {"二级审核费用", &EdtCheckfeeTwo}},
            {"EdtCount2", "EdtTotalfee2", "EdtFreefee2", "EdtCheckfeeOne2", "EdtCheckfeeTwo"}, 64);
  DTLCheckTwo = Make<dx::TdxTreeList>(this, claims, "DTLCheckTwo");
  DTLCheckTwo->SetAlign(vcl::TAlign::alClient);
  BuildClaimColumnsTwo();

  Label11 = Make<vcl::TLabel>(this, PnlBtnTwo, "Label11");
  Label11->SetCaption("二级审核人");
  Label11->SetLeft(12);
  Label11->SetTop(12);
  AuditorBoxes(this, PnlBtnTwo, "EdtCheckerCode", "EdtCheckerName", EdtCheckerCode, EdtCheckerName);
  SearchRow(this, PnlBtnTwo, "Label13", "Edit2", "Label14", Label13, Edit2, Label14, 270, 8);
  BtnCheck = CommandButton(this, PnlBtnTwo, "BtnCheck", "二级审核(&C)", 4, 12, 38);
  BtnClear = CommandButton(this, PnlBtnTwo, "BtnClear", "单笔删除(&D)", 5, 138, 38);
  BtnTwoUp = CommandButton(this, PnlBtnTwo, "BtnTwoUp", "单笔数据上传(&U)", 3, 264, 38);
  BitBtn1 = CommandButton(this, PnlBtnTwo, "BitBtn1", "退出(&X)", 0, 390, 38);
  EdtCheckTwo = HiddenSumBox(this, PnlBtnTwo, "EdtCheckTwo");
}

// History is only looked up here, so there are no auditor boxes and no totals bar. The grid and
// its side strip sit directly in the right-hand container, and the bottom panel needs just one
// row.
void TFrmMzCheck::BuildPageThree() {
  Panel20 = Container(this, TabThree, "Panel20", vcl::TAlign::alLeft);
  Panel20->SetWidth(263);
  Panel21 = TitleStrip(this, Panel20, "Panel21", "医疗服务单位");
  DTLYlfwdw = BillList(this, Panel20, "DTLYlfwdw", true);
  DTLYlfwdw->SetImages(ImageList1);
  BillColumns(DTLYlfwdw, "", 180, true);
  Splitter3 = Make<vcl::TSplitter>(this, TabThree, "Splitter3");
  Splitter3->SetAlign(vcl::TAlign::alLeft);
  Splitter3->SetWidth(3);

  auto* right = Container(this, TabThree, "PnlRightThree", vcl::TAlign::alClient);
  Panel27 = Make<vcl::TPanel>(this, right, "Panel27");
  Panel27->SetAlign(vcl::TAlign::alBottom);
  Panel27->SetHeight(50);
  Panel25 = SideStrip(this, right, "Panel25", "Label19", "门", Label19);
  DBG_Query = Make<dx::TdxDBGrid>(this, right, "DBG_Query");
  DBG_Query->SetAlign(vcl::TAlign::alClient);
  DBG_Query->SetKeyField("KeyID");
  BuildHistoryColumns();
  // Attached once the key field and the columns are in place, so the grid meets its data with its
  // own columns already defined.
  DBG_Query->SetDataSource(DSQuery);

  SearchRow(this, Panel27, "Label17", "Edit3", "Label18", Label17, Edit3, Label18, 12, 14);
  // The search row ends near 420 at 12 pixels a Chinese character and 6 for the rest, so the
  // button at 560 stands clear of it.
  BitBtn2 = CommandButton(this, Panel27, "BitBtn2", "退出(&X)", 0, 560, 12);
}

void TFrmMzCheck::BuildMenus() {
  // Attaches the new popup to the list at once, which is why the lists must exist before
  // BuildMenus runs.
  auto menu = [this](const char* name, dx::TdxTreeList* list) {
    auto* popup = new vcl::TPopupMenu(this);
    popup->SetName(name);
    list->SetPopupMenu(popup);
    return popup;
  };
  // Entries appear in the order of these calls. The window owns each entry, while the popup only
  // displays it.
  auto item = [this](vcl::TPopupMenu* popup, const char* name, const char* caption, int tag) {
    auto* entry = new vcl::TMenuItem(this);
    entry->SetName(name);
    entry->SetCaption(caption);
    entry->SetTag(tag);
    popup->Items()->Add(entry);
    return entry;
  };
  PMOne = menu("PMOne", TLstXzqh);
  MenuItem3 = item(PMOne, "MenuItem3", "整批退单", 3);
  N2 = item(PMOne, "N2", "整批删除", 2);
  N4 = item(PMOne, "N4", "整批数据上传", 0);
  PMTwo = menu("PMTwo", DTLYljg);
  MenuItem2 = item(PMTwo, "MenuItem2", "整批退单", 6);
  N3 = item(PMTwo, "N3", "整批删除", 5);
  N5 = item(PMTwo, "N5", "整批数据上传", 0);
  PMHos = menu("PMHos", DTLYlfwdw);
  MenuItem1 = item(PMHos, "MenuItem1", "整批退单", 7);

  dxBarManager1 = new dx::TdxBarManager(this);
  dxBarManager1->SetName("dxBarManager1");
  // Registers the button with the bar manager but shows it nowhere. It appears in PMnu1 only
  // through AddItem, and the order of those calls is the menu order.
  auto barButton = [this](const char* name, const char* caption, const char* hint) {
    auto* button = new dx::TdxBarButton(this);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetBarManager(dxBarManager1);
    return button;
  };
  // The letter after & picks an entry by key, so it has to differ within a menu: A, C, E, P and L
  // are taken in this one.
  dxBarButton1 = barButton("dxBarButton1", "全部选定(&A)", "全部选定(A)");
  dxBarButton2 = barButton("dxBarButton2", "全部取消(&C)", "全部取消(C)");
  PMnu1 = new dx::TdxBarPopupMenu(this);
  PMnu1->SetName("PMnu1");
  PMnu1->SetBarManager(dxBarManager1);
  PMnu1->AddItem(dxBarButton1);
  PMnu1->AddItem(dxBarButton2);

  BarExportXlsx = barButton("BarExportXlsx", "导出Excel(&E)", "导出当前单据(Ctrl+E)");
  BarPrintSheet = barButton("BarPrintSheet", "打印审核单(&P)", "打印当前单据的审核单(Ctrl+P)");
  PMnu1->AddItem(BarExportXlsx);
  PMnu1->AddItem(BarPrintSheet);
  BarAuditTrail = barButton("BarAuditTrail", "审核记录(&L)", "当前记录的审核记录");
  PMnu1->AddItem(BarAuditTrail);
  // Built by hand because the `menu` helper accepts only a tree list and DBG_Query is a grid. The
  // `item` helper still fits, as it needs only the popup.
  PMQuery = new vcl::TPopupMenu(this);
  PMQuery->SetName("PMQuery");
  DBG_Query->SetPopupMenu(PMQuery);
  MnuQueryExport = item(PMQuery, "MnuQueryExport", "导出Excel(&E)", 0);
  MnuQueryPrint = item(PMQuery, "MnuQueryPrint", "打印审核单(&P)", 0);
  MnuQueryTrail = item(PMQuery, "MnuQueryTrail", "审核记录(&L)", 0);
}
