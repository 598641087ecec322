// The data-bound grid's footer and the bar popup opened by a right click, on real widgets.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "platform/dx/Bar.h"
#include "platform/dx/DBGrid.h"
#include "platform/vcl/DBClient.h"
#include "platform/vcl/Forms.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/MenuPeer.h"
#include "widgetset/qt/TreeListPeer.h"

namespace qtws {
namespace {

// Builds a form whose grid is fed by an in-memory data set and whose right click opens a bar
// popup, then compares the real Qt widgets with the objects behind them. Rows go from the data set
// through the data source to the grid, and the grid's peer shows them as a Qt model, a tree view
// and footer labels that are found by column name. Each test installs the backend before it builds
// the form, and takes the peer only after the form is shown.
class HistoryForm : public vcl::TForm {
 public:
  HistoryForm() : vcl::TForm(nullptr) {
    SetClientWidth(500);
    SetClientHeight(300);
    data = new vcl::TClientDataSet(this);
    source = new vcl::TDataSource(this);
    source->SetDataSet(data);
    grid = new dx::TdxDBGrid(this);
    grid->SetName("DBG_Query");
    grid->SetParent(this);
    grid->SetAlign(vcl::TAlign::alClient);
    grid->SetDataSource(source);
    // This is a copy of the options, so the footer flag takes effect only when the copy is handed
    // back.
    auto options = grid->Options();
    options.showFooter = true;
    grid->SetOptions(options);
    auto* card = grid->CreateColumn<dx::TdxDBGridColumn>();
    card->SetName("Coopmedcode");
    card->SetFieldName("Coopmedcode");
    card->SetSummaryFooterType(dx::TdxSummaryType::cstCount);
    auto* fee = grid->CreateColumn<dx::TdxDBGridCurrencyColumn>();
    fee->SetName("TotalFee");
    fee->SetFieldName("TotalFee");
    fee->SetSummaryFooterType(dx::TdxSummaryType::cstSum);
    manager = new dx::TdxBarManager(this);
    selectAll = new dx::TdxBarButton(this);
    selectAll->SetName("dxBarButton1");
    selectAll->SetCaption("全部选定(&A)");
    selectAll->SetBarManager(manager);
    selectAll->OnClick = [this](vcl::TObject*) { ++selectAllClicks; };
    popup = new dx::TdxBarPopupMenu(this);
    popup->SetName("PMnu1");
    popup->SetBarManager(manager);
    popup->AddItem(selectAll);
    // The click position is ignored because the popup opens at the cursor; other buttons do
    // nothing here.
    grid->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
      if (button == vcl::TMouseButton::mbRight) popup->PopupFromCursorPos();
    };
    vcl::DataPacket packet;
    packet.fields = {{"Coopmedcode", vcl::TFieldType::ftString}, {"TotalFee", vcl::TFieldType::ftFloat}};
    // The last row has no fee, so the fees present add up to 42.5 while the code column still
    // counts three rows.
    packet.rows = {{"41010001", 30.0}, {"41010002", 12.5}, {"41010003", vcl::Variant()}};
    data->SetData(packet);
  }
  vcl::TClientDataSet* data;
  vcl::TDataSource* source;
  dx::TdxDBGrid* grid;
  dx::TdxBarManager* manager;
  dx::TdxBarButton* selectAll;
  dx::TdxBarPopupMenu* popup;
  int selectAllClicks = 0;
};

TEST(GridPeer, FooterShowsTheSummaries) {
  InstallBackend();
  HistoryForm form;
  form.Show();
  auto* peer = dynamic_cast<TreeListPeer*>(form.grid->Peer());
  ASSERT_NE(peer, nullptr);
  // The tester stays connected to the model until the test ends, so it also watches the change of
  // rows further down.
  QAbstractItemModelTester tester(&peer->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  EXPECT_EQ(peer->Model().rowCount(), 3);
  ASSERT_NE(peer->Footer(), nullptr);
  auto* count = peer->Footer()->findChild<QLabel*>("Coopmedcode");
  auto* sum = peer->Footer()->findChild<QLabel*>("TotalFee");
  ASSERT_NE(count, nullptr);
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(count->text().toStdString(), form.grid->FooterText(form.grid->Columns(0)));
  EXPECT_EQ(sum->text().toStdString(), form.grid->FooterText(form.grid->Columns(1)));
  // The two comparisons above show only that label and grid agree; this one pins the value itself.
  EXPECT_EQ(count->text(), QStringLiteral("3"));
  // A new record set: the rows and the footer follow.
  vcl::DataPacket fewer;
  fewer.fields = {{"Coopmedcode", vcl::TFieldType::ftString}, {"TotalFee", vcl::TFieldType::ftFloat}};
  fewer.rows = {{"41010009", 8.0}};
  form.data->SetData(fewer);
  EXPECT_EQ(peer->Model().rowCount(), 1);
  // The label is looked up again, so the check does not rely on the earlier one surviving the new
  // data.
  EXPECT_EQ(peer->Footer()->findChild<QLabel*>("Coopmedcode")->text(), QStringLiteral("1"));
}

// A footer cell's left edge and width in the grid's coordinates, and its header section's.
std::pair<QRect, QRect> FooterAndSection(TreeListPeer& peer, int column, const char* name) {
  QWidget* grid = peer.Widget();
  auto* cell = peer.Footer()->findChild<QLabel*>(name);
  // A missing cell gives two null rectangles, which equal each other; the caller's check of the
  // width tells this case apart.
  if (cell == nullptr) return {};
  QTreeView* view = peer.MainView();
  const QRect footer(cell->mapTo(grid, QPoint(0, 0)), cell->size());
  // The section position already allows for scrolling but counts from the viewport's edge, so the
  // viewport's own offset in the grid is added.
  const int left =
      view->viewport()->mapTo(grid, QPoint(0, 0)).x() + view->header()->sectionViewportPosition(column);
  // Top 0 and height 1 on both sides leave only the left edge and the width to compare.
  return {QRect(footer.left(), 0, footer.width(), 1), QRect(left, 0, view->header()->sectionSize(column), 1)};
}

TEST(GridPeer, FooterCellsStayUnderTheirColumnsWhenScrolled) {
  InstallBackend();
  HistoryForm form;
  // Two columns of 350 make 700 in a form 500 wide, which leaves at least 200 to scroll, so the
  // value set below is not cut short.
  for (int i = 0; i < form.grid->ColumnCount(); ++i) form.grid->Columns(i)->SetWidth(350);
  form.Show();
  auto* peer = dynamic_cast<TreeListPeer*>(form.grid->Peer());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(peer->Widget()->window()));
  ASSERT_NE(peer->Footer(), nullptr);
  auto [footer, section] = FooterAndSection(*peer, 1, "TotalFee");
  EXPECT_EQ(footer, section);
  EXPECT_EQ(footer.width(), 350);
  peer->MainView()->horizontalScrollBar()->setValue(200);
  std::tie(footer, section) = FooterAndSection(*peer, 1, "TotalFee");
  EXPECT_EQ(footer, section);
  // The second column starts at 350 and moves left by 200, to 150 from the viewport's edge.
  EXPECT_EQ(footer.left(), 350 - 200 + peer->MainView()->viewport()->mapTo(peer->Widget(), QPoint(0, 0)).x());
}

TEST(GridPeer, RightClickOpensTheBarPopupAndItsButtonClicks) {
  InstallBackend();
  HistoryForm form;
  form.Show();
  auto* peer = dynamic_cast<TreeListPeer*>(form.grid->Peer());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(peer->Widget()->window()));
  QTreeView* view = peer->MainView();
  // Item views receive mouse events on their viewport, so the click goes there and not to the
  // view.
  QTest::mouseClick(view->viewport(), Qt::RightButton, {},
                    view->visualRect(peer->Model().index(1, 0)).center());
  EXPECT_EQ(form.popup->PopupCount(), 1);
  QMenu* menu = OpenMenuOf(form.popup);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("全部选定(&A)"));
  menu->actions().front()->trigger();
  EXPECT_EQ(form.selectAllClicks, 1);
  // Triggering the action directly does not close the menu, so it is hidden before the form goes
  // away.
  menu->hide();
}

}  // namespace
}  // namespace qtws
