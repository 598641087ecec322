// What the workbench's lists paint, asked cell by cell as the backend asks, and the side captions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/text/Gbk.h"
#include "workbench/support/Workbench.h"

namespace {

using hosttest::Packet;
using wbtest::Cell;

constexpr vcl::TColor kStripe = 15921906;
constexpr vcl::TColor kFocus = 10962460;
constexpr vcl::TColor kAudited = vcl::RGB(200, 0, 0);     // "Color-3"
constexpr vcl::TColor kFirstLevel = vcl::RGB(0, 200, 0);  // "Color-4"
constexpr vcl::TColor kListColor = 15793151;              // "Color-5" of the standard context

const vcl::DataPacket kBill = Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                     {{"1001", "城关镇卫生院", "1", "2024-03-01", ""}});

/// Page one and page two each show these claims of bill 1001/1 (rows in this order):
///   0 audited at the page's level, first-level amount 40   1 not audited, first-level amount 40
///   2 not audited, first-level amount "0"                  3 not audited, first-level amount "0.00"
class Painting : public ::testing::Test {
 protected:
  Painting() {
    wbtest::StandardContext(host);
    host.Param("Color-3", std::to_string(kAudited));
    host.Param("Color-4", std::to_string(kFirstLevel));
    host.data->AnswerWhen("o_cbmzzdb", kBill);
    host.data->AnswerWhen(
        "from o_cbmzbxdj",
        wbtest::ClaimPacket({{{"DiagNo", "1"}, {"Choice", "Y"}, {"CheckOneFee", "40"}, {"PatientName", "丁"}},
                             {{"DiagNo", "2"}, {"CheckOneFee", "40"}, {"PatientName", "甲"}},
                             {{"DiagNo", "3"}, {"CheckOneFee", "0"}, {"PatientName", "丙"}},
                             {{"DiagNo", "4"}, {"CheckOneFee", "0.00"}, {"PatientName", "乙"}}}));
    window = wbtest::CreateWorkbench("1");
    window->Show();
    for (int page : {1, 2}) {
      window->PageControl1->UserSelect(page - 1);
      dx::TdxTreeList* bills = page == 1 ? window->TLstXzqh : window->DTLYljg;
      bills->UserFocus(wbtest::BillNode(*bills, "1001", "1"));
      List(page).SetFocusedNode(nullptr);  // no row focused unless a test focuses one
    }
  }

  dx::TdxTreeList& List(int page) const { return page == 1 ? *window->DTLCheckOne : *window->DTLCheckTwo; }
  /// The page's claim list, on the page shown so that the user can reach it.
  dx::TdxTreeList& OnPage(int page) const {
    window->PageControl1->UserSelect(page - 1);
    return List(page);
  }
  dx::TdxCellStyle Style(int page, int row, const std::string& field) const {
    dx::TdxTreeList& list = List(page);
    return list.CellStyle(list.Items(row), wbtest::Column(list, field));
  }

  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;
};

TEST_F(Painting, ClaimCellsByPageRowAndColumn) {
  struct Case {
    int page;
    int row;
    const char* field;
    vcl::TColor background;
  };
  const Case cases[] = {
      // Page one: audited claims in "Color-3"; the others striped, their amount and remark standing out.
      {1, 0, "PatientName", kAudited},
      {1, 0, "CheckOneFee", kAudited},
      {1, 0, "Choice", kAudited},  // the tick column's own colour is painted over
      {1, 1, "PatientName", kStripe},
      {1, 1, "Choice", kStripe},
      {1, 1, "CheckOneFee", vcl::clInfoBk},
      {1, 1, "CheckRemark1", vcl::clInfoBk},
      {1, 1, "TotalFee", kStripe},
      {1, 2, "PatientName", vcl::clWindow},
      {1, 2, "CheckOneFee", vcl::clInfoBk},
      // Page two: "Color-3" wins over a first-level amount; "0" alone is no amount.
      {2, 0, "PatientName", kAudited},
      {2, 0, "CheckFee", kAudited},
      {2, 1, "PatientName", kFirstLevel},
      {2, 1, "CheckOneFee", kFirstLevel},
      {2, 1, "Choice", vcl::clInfoBk},
      {2, 1, "CheckFee", vcl::clInfoBk},
      {2, 1, "CheckRemark2", vcl::clInfoBk},
      {2, 2, "PatientName", vcl::clWindow},
      {2, 2, "Choice", vcl::clInfoBk},
      {2, 3, "PatientName", kFirstLevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " row " + std::to_string(c.row) + " " + c.field);
    const dx::TdxCellStyle style = Style(c.page, c.row, c.field);
    EXPECT_EQ(style.color, c.background);
    EXPECT_EQ(style.fontColor, vcl::clNone);
  }
}

TEST_F(Painting, FocusedClaimRowIsDarkBlueButForTheCellsStillToAudit) {
  dx::TdxTreeList& two = OnPage(2);
  two.UserFocus(two.Items(1));
  for (const char* field : {"PatientName", "CheckOneFee", "ID"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(Style(2, 1, field).color, kFocus);
    EXPECT_EQ(Style(2, 1, field).fontColor, vcl::clWindow);
  }
  EXPECT_EQ(Style(2, 1, "CheckFee").color, vcl::clInfoBk);
  EXPECT_EQ(Style(2, 0, "PatientName").color, kAudited) << "only the focused row";

  dx::TdxTreeList& one = OnPage(1);
  one.UserFocus(one.Items(0));
  EXPECT_EQ(Style(1, 0, "CheckOneFee").color, kFocus) << "an audited claim has no cell standing out";
}

TEST_F(Painting, TickedClaimIsNotAuditedUntilCommitted) {
  dx::TdxTreeList& one = OnPage(1);
  ASSERT_TRUE(one.UserToggle(one.Items(1), wbtest::Column(one, "Choice")));
  one.SetFocusedNode(nullptr);
  ASSERT_EQ(Cell(one, one.Items(1), "Choice"), "Y");
  EXPECT_EQ(Style(1, 1, "PatientName").color, kStripe);
  EXPECT_EQ(Style(1, 1, "CheckOneFee").color, vcl::clInfoBk);
}

TEST_F(Painting, HostColoursAreReadAtEveryPaint) {
  host.Param("Color-3", std::to_string(vcl::clYellow));
  EXPECT_EQ(Style(1, 0, "PatientName").color, vcl::clYellow);
  host.Param("Color-4", "-2147483624");  // a system colour code: clInfoBk
  EXPECT_EQ(Style(2, 1, "PatientName").color, vcl::clInfoBk);

  // A setting that is no number cannot end the program from inside a paint: the row keeps its stripe.
  host.Param("Color-3", "red");
  host.Param("Color-4", "");
  EXPECT_EQ(Style(1, 0, "PatientName").color, vcl::clWindow);
  EXPECT_EQ(Style(2, 1, "PatientName").color, kStripe);
}

TEST_F(Painting, RowNumbersAndStripesFollowTheCurrentOrder) {
  for (int page : {1, 2}) {
    SCOPED_TRACE("page " + std::to_string(page));
    dx::TdxTreeList& list = OnPage(page);
    list.UserSortBy(wbtest::Column(list, "DiagNo"));
    list.UserSortBy(wbtest::Column(list, "DiagNo"));  // descending: 4, 3, 2, 1
    std::vector<std::string> order, numbers;
    std::vector<vcl::TColor> stripes;
    for (int row = 0; row < list.Count(); ++row) {
      order.push_back(Cell(list, list.Items(row), "DiagNo"));
      numbers.push_back(Style(page, row, "ID").text);
      stripes.push_back(Style(page, row, "IDNo").color);
    }
    EXPECT_THAT(order, ::testing::ElementsAre("4", "3", "2", "1"));
    EXPECT_THAT(numbers, ::testing::ElementsAre("1", "2", "3", "4"));
    // Page two paints DiagNo 4 ("0.00") and 2 (40) for their first-level amount, over the stripes.
    const vcl::TColor unstriped = page == 1 ? vcl::clWindow : kFirstLevel;
    EXPECT_THAT(stripes, ::testing::ElementsAre(unstriped, kStripe, unstriped, kAudited));
  }
}

TEST_F(Painting, BillListsShowOnlyTheFocusedRowInDarkBlue) {
  window->PageControl1->UserSelect(0);
  dx::TdxTreeList& bills = *window->TLstXzqh;
  dx::TdxTreeListNode* bill = wbtest::BillNode(bills, "1001", "1");
  bills.UserFocus(bill);
  const dx::TdxCellStyle focused = bills.CellStyle(bill, bills.Columns(0));
  EXPECT_EQ(focused.color, kFocus);
  EXPECT_EQ(focused.fontColor, vcl::clWindow);
  const dx::TdxCellStyle group = bills.CellStyle(bill->Parent(), bills.Columns(0));
  EXPECT_EQ(group.color, kListColor) << "no stripes in a bill list";
  EXPECT_EQ(group.fontColor, vcl::clNone);

  // Page two's bill list has no drawing rule: the list's own highlight.
  dx::TdxTreeList& second = *window->DTLYljg;
  dx::TdxTreeListNode* secondBill = wbtest::BillNode(second, "1001", "1");
  second.UserFocus(secondBill);
  EXPECT_EQ(second.CellStyle(secondBill, second.Columns(0)).color, vcl::clHighlight);
}

class HistoryPainting : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(HistoryPainting);

TEST_P(HistoryPainting, StripesAndFocusButNoAuditColours) {
  wbtest::DemoWorkbench bench(GetParam());
  bench.demo.host.Param("Color-3", std::to_string(kAudited));
  bench.demo.host.Param("Color-4", std::to_string(kFirstLevel));
  TFrmMzCheck& w = bench.Open();
  w.PageControl1->UserSelect(2);
  dx::TdxTreeList& bills = *w.DTLYlfwdw;
  ASSERT_GT(bills.Count(), 0);
  ASSERT_GT(bills.Items(0)->Count(), 0);
  dx::TdxTreeListNode* bill = bills.Items(0)->Items(0);
  bills.UserFocus(bill);
  EXPECT_EQ(bills.CellStyle(bill, bills.Columns(0)).color, kFocus);

  dx::TdxDBGrid& grid = *w.DBG_Query;
  ASSERT_GE(grid.Count(), 3) << "a history bill of the demo with a few claims";
  grid.UserFocus(grid.Items(1));
  for (int row = 0; row < grid.Count(); ++row) {
    for (int col = 0; col < grid.ColumnCount(); ++col) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + grid.Columns(col)->Name());
      const dx::TdxCellStyle style = grid.CellStyle(grid.Items(row), grid.Columns(col));
      const vcl::TColor expected = row == 1 ? kFocus : row % 2 == 1 ? kStripe : vcl::clWindow;
      ASSERT_EQ(style.color, expected);
      ASSERT_EQ(style.fontColor, row == 1 ? vcl::clWindow : vcl::clNone);
    }
  }
}

TEST(SideCaptions, SetAndCentredAtEverySizeChangeOfTheirPanel) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  std::unique_ptr<TFrmMzCheck> w = wbtest::CreateWorkbench("1");
  w->Show();
  const std::string caption = "报\n\r\n\r销\n\r\n\r明\n\r\n\r细\n\r\n\r信\n\r\n\r息";
  EXPECT_EQ(vcl::Utf8ToGbk(caption).size(), 32u);

  struct Side {
    vcl::TPanel* panel;
    vcl::TLabel* label;
  };
  const Side sides[] = {{w->Panel8, w->LbNhGr}, {w->Panel14, w->Label5}, {w->Panel25, w->Label19}};
  // A new window shows the caption on every page before any size change.
  for (const Side& side : sides) EXPECT_EQ(side.label->Caption(), caption) << side.label->Name();
  for (int page = 0; page < 3; ++page) {
    const Side& side = sides[page];
    w->PageControl1->UserSelect(page);
    int lastHeight = -1;
    for (int windowHeight : {701, 600, 333}) {
      SCOPED_TRACE(side.panel->Name() + " in a window " + std::to_string(windowHeight) + " high");
      side.label->SetCaption("农");
      w->SetBounds(0, 0, 900, windowHeight);
      ASSERT_NE(side.panel->Height(), lastHeight) << "the panel follows the window";
      lastHeight = side.panel->Height();
      EXPECT_EQ(side.label->Caption(), caption);
      // Six characters of the 12-pixel face on 16 lines (LF, CR LF, CR: three breaks between two).
      ASSERT_EQ(side.label->Width(), 12);
      ASSERT_EQ(side.label->Height(), 16 * 12);
      EXPECT_EQ(side.label->Left(), (20 - 12) / 2);
      EXPECT_EQ(side.label->Top(), (side.panel->Height() - side.label->Height()) / 2);
    }
  }
}

}  // namespace
