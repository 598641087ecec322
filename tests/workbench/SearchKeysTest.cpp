// The search boxes (Enter), continuing in the lists (F3) and help (F1), on a demo database, driven
// through the keys and typing an auditor uses; and the row search itself on small lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "workbench/FindByColumnValue.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using wbtest::Cell;

// Host calls are compared as recorded text: object, operation, then the arguments with " | "
// between them. The blank after the bar in the hide notice belongs to the text, because the
// expectations compare for equality.
constexpr const char* kWaitOn = "FuncStorage.ShowWait 1 | 正在检索数据，请稍候...";
constexpr const char* kWaitOff = "FuncStorage.ShowWait 0 | ";
constexpr const char* kNotFound = "FuncStorage.Alert 未找到相应记录!";

/// What the search told the auditor: wait notices, alerts and help, in order.
std::vector<std::string> Said(const hosttest::HostLog& log) {
  std::vector<std::string> out;
  // Keeps the log's order and drops the other host calls, such as database statements. A test can
  // therefore state that the wait notice is hidden before the alert without listing the queries in
  // between.
  for (const auto& call : log.Calls()) {
    if (call.operation == "ShowWait" || call.operation == "Alert" || call.operation == "HelpFile" ||
        call.operation == "OpenHelp")
      out.push_back(call.Text());
  }
  return out;
}

/// Gives the claims of a bill input dates in the order of their DiagNos, so the lists show them in that
/// order; returns the DiagNos.
std::vector<std::string> InDiagNoOrder(wbtest::DemoHost& demo, const std::string& table,
                                       const std::string& code) {
  std::vector<std::string> diag;
  for (const auto& row : demo.Query("select DiagNo from " + table + " where BillCode='" + code +
                                    "' and BillNo=1 order by DiagNo"))
    diag.push_back(row[0]);
  // The list sorts by input date, so claim i gets day 10 + i: six claims get 2024-03-10 to
  // 2024-03-15. Starting at 10 keeps the day at two digits, and the scheme holds up to 22 claims
  // (day 31).
  for (std::size_t i = 0; i < diag.size(); ++i)
    demo.Sql("update " + table + " set InputDate='2024-03-" + std::to_string(10 + i) +
             " 10:00:00' where BillCode='" + code + "' and BillNo=1 and DiagNo=" + diag[i]);
  return diag;
}

/// Bill 1001/1 on page one with its six claims given known card numbers and names (rows by DiagNo):
///   0 C100 张一   1 C200 C500 (a name equal to a later card)   2 C300 同名
///   3 C400 Wang   4 C500 (empty name)                         5 C600 同名
class SearchOne : public wbtest::OnEachEngine {
 protected:
  void SetUp() override {
    wbtest::OnEachEngine::SetUp();
    // A skip raised in the base SetUp only leaves that function. Without this check the fixture
    // would go on to build a workbench for an engine that is being skipped.
    if (IsSkipped()) return;
    bench = std::make_unique<wbtest::DemoWorkbench>(GetParam());
    const auto diag = InDiagNoOrder(bench->demo, "o_CbMzBxDj", "1001");
    EXPECT_EQ(diag.size(), 6u);
    // Each name carries its own SQL quotes because it is pasted into the statement as it stands.
    // Row 4 thus gets an empty text and not null.
    const char* names[] = {"'张一'", "'C500'", "'同名'", "'Wang'", "''", "'同名'"};
    // The card is built from i + 1, so i = 0 gives C100 and i = 5 gives C600. The bounds cover
    // both arrays because the size check above records a failure without stopping.
    for (std::size_t i = 0; i < diag.size() && i < 6; ++i)
      bench->demo.Sql("update o_CbMzBxDj set CoopMedCode='C" + std::to_string(i + 1) + "00', PatientName=" +
                     names[i] + " where BillCode='1001' and BillNo=1 and DiagNo=" + diag[i]);
    TFrmMzCheck& w = bench->Open();
    // Focusing the bill loads its claims, so the updates above have to come first. The nodes
    // collected next belong to the list and stay valid only until it is loaded again.
    w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
    for (const std::string& d : diag) rows.push_back(wbtest::ClaimRow(list(), d));
    log().Clear();
  }

  TFrmMzCheck& w() { return *bench->window; }
  dx::TdxTreeList& list() { return *bench->window->DTLCheckOne; }
  hosttest::HostLog& log() { return bench->demo.host.log; }
  /// Replaces the search box's text as the auditor types it.
  void Type(const std::string& text) {
    // The click puts the focus in the box. When a test later finds the list focused, it was the
    // search that moved the focus there.
    w().Edit1->UserClickFocus();
    w().Edit1->UserReplaceText("");
    w().Edit1->UserType(text);
  }
  void Enter(vcl::TShiftState shift = {}) { w().Edit1->UserKey(vcl::VK_RETURN, shift); }
  void F3(vcl::TShiftState shift = {}) { list().UserKeyDown(vcl::VK_F3, shift); }
  /// The focused row's position in the fixture, -1 when none or another.
  int Focused() {
    // Compares nodes and not cell texts, so rows 2 and 5, which share a name, stay distinct.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (list().FocusedNode() == rows[i]) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<wbtest::DemoWorkbench> bench;
  std::vector<dx::TdxTreeListNode*> rows;
};

QUELVAR_ON_EVERY_ENGINE(SearchOne);

TEST_P(SearchOne, EnterFindsTheTrimmedCardNumberBeforeAnyNameAndFocusesTheList) {
  struct Case {
    std::string typed;
    int row;
  };
  // C500 is the name in row 1 and the card number in row 4. Row 4 must win, so the card column is
  // searched through the whole list before any name is tried. The other cases cover trimming of
  // blanks and tabs and the fall back to names.
  for (const Case& c : {Case{"  C400 \t", 3}, Case{"张一", 0}, Case{"C500", 4}, Case{"Wang", 3}}) {
    SCOPED_TRACE(c.typed);
    // Starts on the last row, so every expected hit lies above the focus. Enter must search from
    // the top and not onward from the focused row.
    list().UserFocus(rows[5]);
    Type(c.typed);
    log().Clear();
    Enter();
    EXPECT_EQ(Focused(), c.row);
    EXPECT_TRUE(list().Focused());
    EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff));
  }
}

TEST_P(SearchOne, NoExactMatchAlertsAfterHidingTheWaitAndReturnsToTheBox) {
  // Near misses of stored values: the start and the end of C400, the first character of 张一, and
  // Wang in other letter cases or cut short. A match needs the whole value in the same case.
  for (const std::string typed : {"C40", "400", "张", "wang", "WANG", "Wan"}) {
    SCOPED_TRACE(typed);
    list().UserFocus(rows[2]);
    Type(typed);
    log().Clear();
    Enter();
    EXPECT_EQ(Focused(), 2);
    EXPECT_TRUE(w().Edit1->Focused());
    EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff, kNotFound));
  }
}

TEST_P(SearchOne, F3WalksThroughTheSameNameAndStopsAtTheEndWithoutWrapping) {
  Type("同名");
  Enter();
  EXPECT_EQ(Focused(), 2);

  log().Clear();
  F3();
  EXPECT_EQ(Focused(), 5);
  EXPECT_TRUE(list().Focused());
  EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff));

  log().Clear();
  // Row 5 is the last row, so nothing is left to search. The row stays focused while the keyboard
  // focus goes back to the box.
  F3();
  EXPECT_EQ(Focused(), 5) << "the search does not wrap to the top";
  EXPECT_TRUE(w().Edit1->Focused());
  EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff, kNotFound));

  // The last hit was row 5, yet F3 from row 0 finds row 2. The search continues from the row
  // focused now and keeps no memory of its previous hit.
  list().UserFocus(rows[0]);
  F3(vcl::ssShift);
  EXPECT_EQ(Focused(), 2) << "Shift+F3 continues too";
  // Modifier keys do not stop F3 in the list, unlike Enter in the box, which searches only without
  // them.
  F3(vcl::TShiftState(vcl::ssCtrl) | vcl::ssAlt);
  EXPECT_EQ(Focused(), 5);
}

TEST_P(SearchOne, F3AfterTheFocusedRowOnlyWithAnEmptyBoxFindingAnEmptyName) {
  // An empty box is searched for like any other value. Every claim has a card number, so the card
  // column gives no hit and the empty name in row 4 does.
  Type("");
  list().UserFocus(rows[1]);
  F3();
  EXPECT_EQ(Focused(), 4) << "the only claim without a name";

  log().Clear();
  F3();
  EXPECT_EQ(Focused(), 4);
  EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff, kNotFound));

  // C100 occurs in row 0 alone. F3 starts behind the focused row, so it reports no match although
  // the focused row holds the value.
  Type("C100");
  list().UserFocus(rows[0]);
  log().Clear();
  F3();
  EXPECT_EQ(Focused(), 0) << "the focused row itself is not searched";
  EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff, kNotFound));
}

TEST_P(SearchOne, OnlyPlainEnterInTheBoxAndOnlyF3InTheListSearch) {
  list().UserFocus(rows[0]);
  // Row 3 would match this text. A search started by any of the keys below would move the focus
  // from row 0 and log a wait notice.
  Type("Wang");
  for (vcl::TShiftState shift :
       {vcl::TShiftState(vcl::ssShift), vcl::TShiftState(vcl::ssCtrl), vcl::TShiftState(vcl::ssAlt)})
    Enter(shift);
  w().Edit1->UserKey(vcl::VK_F3);
  list().UserKeyDown(vcl::VK_F2, {});
  list().UserKeyDown(vcl::VK_F4, {});
  EXPECT_EQ(Focused(), 0);
  EXPECT_THAT(Said(log()), IsEmpty());
  EXPECT_EQ(w().Edit1->Text(), "Wang");
}

TEST_P(SearchOne, AnEmptyListFindsNothing) {
  // The first top-level node is not a bill, so focusing it empties the claim list. The assertion
  // makes sure the search really meets an empty list.
  w().TLstXzqh->UserFocus(w().TLstXzqh->Items(0));
  ASSERT_EQ(list().Count(), 0);
  Type("C100");
  log().Clear();
  Enter();
  EXPECT_THAT(Said(log()), ElementsAre(kWaitOn, kWaitOff, kNotFound));
  EXPECT_TRUE(w().Edit1->Focused());
}

class SearchPages : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(SearchPages);

TEST_P(SearchPages, SecondLevelListAndHistoryGridSearchWithTheirOwnBoxes) {
  wbtest::DemoWorkbench bench(GetParam());
  const auto diag = InDiagNoOrder(bench.demo, "o_CbMzBxDj", "1001");
  ASSERT_GE(diag.size(), 3u);
  // Claims 0 and 2 share the name and claim 1 does not, so F3 has to pass over a row to reach the
  // second hit. The history claims below are set up the same way.
  bench.demo.Sql(
      "update o_CbMzBxDj set PatientName='同名' where BillCode='1001' and BillNo=1 and DiagNo in (" +
      diag[0] + "," + diag[2] + ")");
  // Called for the input dates it sets. The query after it reads the card numbers as well, in the
  // same DiagNo order.
  InDiagNoOrder(bench.demo, "s_CbMzbxdj", "1003");
  const auto history = bench.demo.Query(
      "select CoopMedCode,DiagNo from s_CbMzbxdj where BillCode='1003' and BillNo=1 order by DiagNo");
  ASSERT_GE(history.size(), 3u);
  bench.demo.Sql(
      "update s_CbMzbxdj set PatientName='旧名' where BillCode='1003' and BillNo=1 and DiagNo in (" +
      history[0][1] + "," + history[2][1] + ")");
  TFrmMzCheck& w = bench.Open();
  hosttest::HostLog& log = bench.demo.host.log;

  w.PageControl1->UserSelect(1);
  w.DTLYljg->UserFocus(wbtest::BillNode(*w.DTLYljg, "1001", "1"));
  dx::TdxTreeList& two = *w.DTLCheckTwo;
  w.Edit2->UserType("同名");
  w.Edit2->UserKey(vcl::VK_RETURN);
  EXPECT_EQ(Cell(two, two.FocusedNode(), "DiagNo"), diag[0]);
  EXPECT_TRUE(two.Focused());
  two.UserKeyDown(vcl::VK_F3, {});
  EXPECT_EQ(Cell(two, two.FocusedNode(), "DiagNo"), diag[2]);

  w.PageControl1->UserSelect(2);
  w.DTLYlfwdw->UserFocus(wbtest::BillNode(*w.DTLYlfwdw, "1003", "1"));
  dx::TdxDBGrid& grid = *w.DBG_Query;
  // Grid nodes give their values by column index, so the column is looked up by field name instead
  // of assuming a position.
  const int diagColumn = grid.ColumnByName("DiagNo")->Index();
  w.Edit3->UserType(history[1][0]);
  w.Edit3->UserKey(vcl::VK_RETURN);
  ASSERT_NE(grid.FocusedNode(), nullptr);
  EXPECT_EQ(grid.FocusedNode()->Values(diagColumn), history[1][1]) << "found in the column Coopmedcode";
  // Record numbers count from 1, so the second claim, history[1], is record 2.
  EXPECT_EQ(w.CdsQuery->RecNo(), 2) << "the grid's dataset follows the found row";
  EXPECT_TRUE(grid.Focused());

  w.Edit3->UserReplaceText("旧名");
  // Row 0 holds the name too but is the focused row, so the first F3 must pass it and land on row
  // 2. The second finds nothing below and alerts, which gives the five notices expected at the
  // end.
  grid.UserFocus(grid.Items(0));
  log.Clear();
  grid.UserKeyDown(vcl::VK_F3, {});
  EXPECT_EQ(grid.FocusedNode()->Values(diagColumn), history[2][1]);
  grid.UserKeyDown(vcl::VK_F3, {});
  EXPECT_EQ(grid.FocusedNode()->Values(diagColumn), history[2][1]);
  EXPECT_TRUE(w.Edit3->Focused());
  EXPECT_THAT(Said(log), ElementsAre(kWaitOn, kWaitOff, kWaitOn, kWaitOff, kNotFound));
}

TEST(HelpKey, F1InAnyControlOpensTheHelpTopicOnce) {
  wbtest::DemoWorkbench bench;
  TFrmMzCheck& w = bench.Open();
  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
  hosttest::HostLog& log = bench.demo.host.log;
  bench.demo.host.funcs->helpFile = "帮助.chm";
  struct Case {
    int page;
    vcl::TWinControl* control;
    vcl::TShiftState shift;
  };
  for (const Case& c :
       {Case{0, w.Edit1, {}}, Case{0, w.EdtViserCode, {}}, Case{0, w.EdtViserCode, vcl::ssShift},
        Case{0, w.DTLCheckOne, vcl::ssCtrl}, Case{0, w.TLstXzqh, {}}, Case{0, w.BtnExit, vcl::ssAlt},
        Case{0, &w, {}}, Case{1, w.EdtCheckerCode, {}}, Case{1, w.Edit2, {}}, Case{2, w.Edit3, {}},
        Case{2, w.DBG_Query, {}}}) {
    SCOPED_TRACE(c.control->Name());
    // The page has to be shown before the key is sent, because each control sits on the page given
    // in its case.
    w.PageControl1->UserSelect(c.page);
    log.Clear();
    c.control->UserKey(vcl::VK_F1, c.shift);
    // Compares the whole trace and not just the help calls: the help file is read once, the topic
    // is opened once, and no other host call happens.
    EXPECT_THAT(log.Trace(),
                ElementsAre("FuncStorage.HelpFile", "FuncStorage.OpenHelp 帮助.chm | HospCheck_main.htm"));
  }
  log.Clear();
  w.Edit1->UserKey(vcl::VK_F2);
  EXPECT_THAT(Said(log), IsEmpty());
}

/// Small lists built in place: nodes in tree order, letter case, controls that hold no nodes.
TEST(FindByColumnValue, WalksTheTreeInShownOrderAndLeavesOtherControlsAlone) {
  vcl::TForm form(nullptr);
  dx::TdxTreeList list(&form);
  list.SetName("L");
  auto* code = list.CreateColumn<dx::TdxTreeListColumn>();
  code->SetName("L_Code");
  int changes = 0;
  list.OnChangeNode = [&](vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode*) { ++changes; };
  EXPECT_FALSE(FindByColumnValue("", &list, "L_Code", false)) << "an empty list";

  // The tree is a ("x") with its child ("x"), then b ("X"). The order walked is a, child, b,
  // although the child was added below a node that already had its place.
  dx::TdxTreeListNode* a = list.Add();
  dx::TdxTreeListNode* child = a->AddChild();
  dx::TdxTreeListNode* b = list.Add();
  a->SetValues(0, "x");
  child->SetValues(0, "x");
  b->SetValues(0, "X");

  EXPECT_TRUE(FindByColumnValue("x", &list, "l_code", false)) << "the column name ignores case";
  EXPECT_EQ(list.FocusedNode(), a);
  EXPECT_TRUE(FindByColumnValue("x", &list, "L_Code", true));
  EXPECT_EQ(list.FocusedNode(), child) << "a node's children come before the next node";
  // Only b is left after the child, and "X" is not "x". The failed search leaves the focus on the
  // child, so the next call can still find b.
  EXPECT_FALSE(FindByColumnValue("x", &list, "L_Code", true)) << "values compare with their case";
  EXPECT_TRUE(FindByColumnValue("X", &list, "L_Code", true));
  EXPECT_EQ(list.FocusedNode(), b);
  // The hits on a, child and b make three. The failed search in between must not raise the event.
  EXPECT_EQ(changes, 3) << "each find is a change of the focused row";

  EXPECT_FALSE(FindByColumnValue("x", &list, "L_Missing", false));
  vcl::TEdit edit(&form);
  // The edit holds the very text searched for, so a false result comes from its being no list and
  // not from a missing match.
  edit.SetText("x");
  EXPECT_FALSE(FindByColumnValue("x", &edit, "L_Code", false));
  EXPECT_FALSE(FindByColumnValue("x", nullptr, "L_Code", false));
  EXPECT_EQ(list.FocusedNode(), b);

  // The last argument asks to continue after the focused row. With no such row the search begins
  // at the top and takes a itself.
  list.SetFocusedNode(nullptr);
  EXPECT_TRUE(FindByColumnValue("x", &list, "L_Code", true)) << "with no row focused, from the top";
  EXPECT_EQ(list.FocusedNode(), a);
}

}  // namespace
