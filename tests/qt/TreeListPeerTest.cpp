// The grid adapters: QAbstractItemModelTester on the model, and clicks, ticks, edits, header
// clicks and right clicks on the real views reaching the list's user actions.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <set>

#include "platform/dx/TreeList.h"
#include "platform/vcl/Forms.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/TreeListPeer.h"

namespace qtws {
namespace {

// A claim list in small: two bands (band 0 fixed), a text, a check and a currency column.
class ClaimForm : public vcl::TForm {
 public:
  ClaimForm() : vcl::TForm(nullptr) {
    SetClientWidth(500);
    SetClientHeight(300);
    list = new dx::TdxTreeList(this);
    list->SetName("DTLCheckOne");
    list->SetParent(this);
    list->SetAlign(vcl::TAlign::alClient);
    list->SetTabStop(true);
    // The first band added gets index 0 and is the fixed one; the second gets index 1 and scrolls.
    // Column indexes run across both bands.
    list->AddBand()->SetFixed(dx::TdxBandFixed::bfLeft);
    list->AddBand();
    // `auto` makes a copy, so the changed options take effect only through SetOptions.
    auto options = list->Options();
    options.rowSelect = true;
    options.autoSort = true;
    options.showRoot = false;
    options.showLines = false;
    list->SetOptions(options);
    // The order of creation gives the columns indexes 0, 1 and 2. The rows below, the handlers and
    // the tests all use these numbers, so a new column belongs at the end.
    name = list->CreateColumn<dx::TdxTreeListColumn>();
    name->SetName("DTLCheckOne_PatientName");
    name->SetCaption("患者姓名");
    name->SetReadOnly(true);
    choice = list->CreateColumn<dx::TdxTreeListCheckColumn>();
    choice->SetName("DTLCheckOne_Choice");
    choice->SetCaption("选择");
    // The check column keeps its state as the text "Y" or "N" in the node. Tests therefore tick a
    // row either by a click or by writing "Y" to value 1.
    choice->SetValueChecked("Y");
    choice->SetValueUnchecked("N");
    fee = list->CreateColumn<dx::TdxTreeListCurrencyColumn>();
    fee->SetName("DTLCheckOne_CheckOneFee");
    fee->SetCaption("一级核销费用");
    fee->SetBandIndex(1);
    fee->SetWidth(100);
    for (const auto& [patient, amount] : {std::pair{"王芳", "30"}, {"李明", "12.5"}, {"张伟", "7"}}) {
      dx::TdxTreeListNode* node = list->Add();
      node->SetValues(0, patient);
      node->SetValues(1, "N");
      node->SetValues(2, amount);
    }
    // The handlers are attached after the rows are filled, so building the list leaves the log
    // empty. A focus that goes to no node is logged as "-".
    list->OnChangeNode = [this](vcl::TObject*, dx::TdxTreeListNode*, dx::TdxTreeListNode* node) {
      log.push_back("focus " + (node != nullptr ? node->Values(0) : std::string("-")));
    };
    choice->OnToggleClick = [this](vcl::TObject*, const std::string& text) {
      log.push_back("toggle " + text);
    };
    fee->OnChange = [this](vcl::TObject*) { log.push_back("change"); };
    list->OnEdited = [this](vcl::TObject*, dx::TdxTreeListNode* node) {
      log.push_back("edited " + node->Values(2));
    };
    list->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
      if (button == vcl::TMouseButton::mbRight) log.push_back("right");
    };
    // The handler ignores the column, so a tick colours every cell of its row. That lets tests see
    // a tick in the name column, away from the box itself.
    list->OnCustomDrawCell = [](vcl::TObject*, dx::TdxTreeListNode* node, dx::TdxTreeListColumn*, bool, bool,
                                dx::TdxCellStyle& style) {
      if (node->Values(1) == "Y") style.color = vcl::clYellow;
    };
  }
  dx::TdxTreeList* list;
  dx::TdxTreeListColumn* name;
  dx::TdxTreeListCheckColumn* choice;
  dx::TdxTreeListCurrencyColumn* fee;
  std::vector<std::string> log;
};

class TreeListPeerTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallBackend();
    form = std::make_unique<ClaimForm>();
    form->Show();
    // The peer is fetched only after Show, and the test body does not run if it is missing or of
    // another type.
    peer = dynamic_cast<TreeListPeer*>(form->list->Peer());
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(peer->Widget()->window()));
    // The tester stays connected for the whole test and checks the model's consistency as it
    // signals changes, so it also covers tests that never mention it.
    tester = std::make_unique<QAbstractItemModelTester>(
        &peer->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  }
  // The rectangle is in viewport coordinates, which is why clicks go to viewport() and not to the
  // view. It is empty for a column hidden in that view: columns 0 and 1 need the frozen view,
  // column 2 the main one.
  QRect Cell(QTreeView* view, int row, int column) {
    return view->visualRect(peer->Model().index(row, column));
  }
  std::unique_ptr<ClaimForm> form;
  TreeListPeer* peer = nullptr;
  // Declared after the form and so destroyed before it, while the model it watches still exists.
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TreeListPeerTest, ModelShowsTheCellStyles) {
  const TreeListModel& model = peer->Model();
  ASSERT_EQ(model.rowCount(), 3);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("李明"));
  // Compares with the list's own cell style instead of a literal, so the test does not fix how an
  // amount is formatted, only that the model shows the same text.
  EXPECT_EQ(model.index(1, 2).data().toString().toStdString(),
            form->list->CellStyle(form->list->Items(1), form->fee).text);
  EXPECT_EQ(model.index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("一级核销费用"));
  // Band 0 in the frozen view, band 1 in the scrolling one, one row height for both.
  ASSERT_NE(peer->FrozenView(), nullptr);
  EXPECT_FALSE(peer->FrozenView()->isColumnHidden(0));
  EXPECT_TRUE(peer->FrozenView()->isColumnHidden(2));
  EXPECT_TRUE(peer->MainView()->isColumnHidden(0));
  // Two separate views draw each row, so equal height and top are what make the halves line up as
  // one row.
  EXPECT_EQ(Cell(peer->FrozenView(), 2, 0).height(), Cell(peer->MainView(), 2, 2).height());
  EXPECT_EQ(Cell(peer->FrozenView(), 2, 0).top(), Cell(peer->MainView(), 2, 2).top());
}

TEST_F(TreeListPeerTest, TheFocusedCellIsFramedWhileTheListHasTheFocus) {
  QTreeView* frozen = peer->FrozenView();
  const QRect nameCell = Cell(frozen, 1, 0);
  // Grabs only the name cell, so the frame is the one thing that can differ between pictures while
  // the focused row stays the same.
  auto drawnName = [&] { return frozen->viewport()->grab(nameCell).toImage(); };
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, nameCell.center());
  ASSERT_EQ(form->list->FocusedNode(), form->list->Items(1));
  const QImage framed = drawnName();
  // The same row focused in another column: the name cell loses only its frame.
  QTest::mouseClick(peer->MainView()->viewport(), Qt::LeftButton, {}, Cell(peer->MainView(), 1, 2).center());
  ASSERT_EQ(form->list->FocusedNode(), form->list->Items(1));
  // The focus has moved to column 2 within the same row, so a difference in the next check cannot
  // come from the row's selection colour.
  ASSERT_EQ(form->list->FocusedColumn(), 2);
  EXPECT_NE(drawnName(), framed);
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, nameCell.center());
  EXPECT_EQ(drawnName(), framed);
}

TEST_F(TreeListPeerTest, ClickTickAndTypeGoThroughTheList) {
  QTreeView* frozen = peer->FrozenView();
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, Cell(frozen, 1, 0).center());
  EXPECT_EQ(form->list->FocusedNode(), form->list->Items(1));
  // The tick box of row 2.
  const QRect box = Cell(frozen, 2, 1);
  // Ten pixels from the left edge lies on the tick box; the centre of a wide cell would miss it.
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
  EXPECT_EQ(form->list->Items(2)->Values(1), "Y");
  EXPECT_EQ(peer->Model().index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  // Typing an amount into row 0 and pressing Enter.
  QTreeView* main = peer->MainView();
  QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, Cell(main, 0, 2).center());
  // A single click on an editable cell opens its editor and gives it the focus, so the editor is
  // found through the application's focus widget.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  // Selecting everything makes the typed text replace the old amount, 30, instead of being added
  // to it.
  editor->selectAll();
  QTest::keyClicks(editor, "45.5");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(form->list->Items(0)->Values(2), "45.5");
  // The click on the tick box first moves the focus to row 2 and then toggles. Four typed
  // characters give a single "change", and "edited" follows with the value already stored.
  EXPECT_EQ(form->log, (std::vector<std::string>{"focus 李明", "focus 张伟", "toggle Y", "focus 王芳",
                                                 "change", "edited 45.5"}));
}

TEST_F(TreeListPeerTest, HeaderClickSortsAndRightClickIsHeard) {
  QHeaderView* header = peer->FrozenView()->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, 5));
  EXPECT_EQ(form->list->SortedColumn(), form->name);
  const QString first = peer->Model().index(0, 0).data().toString();
  // The sort direction is left open. What counts is that model row 0 and list item 0 are the same
  // patient after sorting.
  EXPECT_EQ(first.toStdString(), form->list->Items(0)->Values(0));
  QTreeView* main = peer->MainView();
  QTest::mouseClick(main->viewport(), Qt::RightButton, {}, Cell(main, 1, 2).center());
  // Only the last entry is checked, as the right click may move the focus first and log that too.
  EXPECT_EQ(form->log.back(), "right");
}

TEST_F(TreeListPeerTest, FrozenBandScrollsToTheSameLastRow) {
  form->fee->SetWidth(600);  // wider than its view: the scrolling band has a horizontal scroll bar
  // With the three rows of the form this makes 63, so the last row has index 62.
  for (int i = 0; i < 60; ++i) form->list->Add()->SetValues(0, "行" + std::to_string(i));
  QApplication::processEvents();  // the views lay out their rows and scroll bars
  QTreeView* main = peer->MainView();
  ASSERT_TRUE(main->horizontalScrollBar()->isVisible());
  main->verticalScrollBar()->setValue(main->verticalScrollBar()->maximum());
  const int last = peer->Model().rowCount() - 1;
  // The horizontal scroll bar takes height from the main view only, so at its maximum the main
  // view can stand further down than the frozen view would by itself. The equal tops show that
  // both reach the same position.
  EXPECT_EQ(Cell(peer->FrozenView(), last, 0).top(), Cell(main, last, 2).top());
  EXPECT_LE(Cell(main, last, 2).bottom(), main->viewport()->height());  // the last row can be seen whole
}

TEST_F(TreeListPeerTest, ModelChangesReachTheViews) {
  form->list->Items(0)->SetValues(0, "赵强");
  EXPECT_EQ(peer->Model().index(0, 0).data().toString(), QStringLiteral("赵强"));
  // Clearing and refilling happen inside one update block. The model must show the five new rows
  // once it ends, with none of the old three left.
  form->list->BeginUpdate();
  form->list->Clear();
  for (int i = 0; i < 5; ++i) form->list->Add()->SetValues(0, std::to_string(i));
  form->list->EndUpdate();
  EXPECT_EQ(peer->Model().rowCount(), 5);
  form->list->Add()->SetValues(0, "new");
  EXPECT_EQ(peer->Model().rowCount(), 6);
  form->list->Items(2)->Delete();
  EXPECT_EQ(peer->Model().rowCount(), 5);
  // After row 2 is deleted the names are 0, 1, 3, 4 and new, so item 3 is the one named "4", as
  // the log below expects.
  form->list->SetFocusedNode(form->list->Items(3));
  EXPECT_EQ(peer->MainView()->currentIndex().row(), 3);
  EXPECT_EQ(form->log, (std::vector<std::string>{"focus 4"}));  // one event, no echo from the view
}

TEST_F(TreeListPeerTest, AChangedRowIsRepaintedOnScreenTheFirstRowToo) {
  // What the window shows, not a fresh rendering: a row the view was not told to repaint keeps its
  // old pixels there. A tick colours the row (the list's drawing handler).
  QTreeView* frozen = peer->FrozenView();
  // Pending events are processed first, so that any repaint that was asked for has reached the
  // screen. The cell is mapped to window coordinates, because the picture is taken from the whole
  // window.
  auto shown = [&](int row) {
    QApplication::processEvents();
    const QRect cell = Cell(frozen, row, 0);
    const QPoint at = frozen->viewport()->mapTo(frozen->window(), cell.topLeft());
    const QImage image =
        frozen->screen()->grabWindow(frozen->window()->winId(), at.x(), at.y(), cell.width(), cell.height()).toImage();
    return image.pixelColor(cell.width() / 2, 2);  // above the text, inside the focus frame
  };
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    dx::TdxTreeListNode* node = form->list->Items(row);
    const QColor plain = shown(row);
    node->SetValues(1, "Y");
    EXPECT_EQ(shown(row), QColor(Qt::yellow));
    node->SetValues(1, "N");
    EXPECT_EQ(shown(row), plain);
    // Row 2 is never changed here and serves as the measure: colouring a row must not alter its
    // height.
    EXPECT_EQ(Cell(frozen, row, 0).height(), Cell(peer->MainView(), 2, 2).height());
  }
}

/// The rows that the model told its views to repaint while `act` ran.
std::set<int> RepaintedRows(TreeListModel& model, const std::function<void()>& act) {
  // Collects row numbers from dataChanged, whose range includes its last row. A set hides repeated
  // signals for the same row. The connection must end before the function returns, because the
  // lambda refers to this local set.
  std::set<int> rows;
  auto connection = QObject::connect(&model, &QAbstractItemModel::dataChanged,
                                     [&rows](const QModelIndex& first, const QModelIndex& last) {
                                       for (int r = first.row(); r <= last.row(); ++r) rows.insert(r);
                                     });
  act();
  QObject::disconnect(connection);
  return rows;
}

TEST_F(TreeListPeerTest, AFocusMoveRepaintsOnlyTheRowsLeavingAndTakingTheFocus) {
  // Many extra rows make a repaint of the whole list show up as a large set instead of the two
  // expected rows.
  for (int i = 0; i < 40; ++i) form->list->Add()->SetValues(0, "行" + std::to_string(i));
  QApplication::processEvents();
  QTreeView* frozen = peer->FrozenView();
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, Cell(frozen, 2, 0).center());
  ASSERT_EQ(form->list->FocusedNode(), form->list->Items(2));
  auto click = [&](int row) {
    return RepaintedRows(peer->Model(), [&] {
      QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, Cell(frozen, row, 0).center());
    });
  };
  EXPECT_EQ(click(5), (std::set<int>{2, 5}));
  // The focused row removed: the next move repaints the new row, and nothing of the removed one.
  form->list->Items(5)->Delete();
  // Deleting the focused row leaves no focus instead of passing it to a neighbour, so the next
  // click has no old row to repaint.
  EXPECT_EQ(form->list->FocusedNode(), nullptr);
  EXPECT_EQ(click(1), (std::set<int>{1}));
  // Clicking the row that already has the focus moves nothing, so the set stays empty.
  EXPECT_EQ(click(1), (std::set<int>{}));
}

}  // namespace
}  // namespace qtws
