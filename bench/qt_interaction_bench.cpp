// What one interaction costs in the real workbench window, through real Qt events and a paint, on a
// bill of 500 and of 10,000 claims: a click that moves the focus, a Down key, a tick, a page scroll, a
// full repaint. The floor is a stock QTreeView over a QStandardItemModel with as many rows and the
// same columns (widths, hidden ones), a check column among them, given the same clicks and keys.
// Tick all and cancel all (the popup's commands) are measured against a floor that sets the same
// cells of the same list. Runs offscreen unless a display is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModuleWindow.h"
#include "support/LoadDatabase.h"
#include "widgetset/qt/Backend.h"

namespace {

using qttest::CellOnScreen;
using qttest::CheckBoxOf;
using qttest::PeerOf;

/// Lets the views handle what the event queued, the repaint included.
void Settle() { QApplication::processEvents(); }

/// The workbench on a bill of `claims` claims, the bill chosen on page one by a click.
class Workbench {
 public:
  explicit Workbench(int claims)
      : window_("sqlite:" + benchdb::Database(100, claims).path),
        bills_(window_.Find<dx::TdxTreeList>("TLstXzqh")),
        list_(window_.Find<dx::TdxTreeList>("DTLCheckOne")) {
    QWidget* shown = qtws::Realize(window_.Form());
    if (!QTest::qWaitForWindowExposed(shown)) throw std::runtime_error("the workbench is not shown");
    dx::TdxTreeListNode* bill = BillNode("9999");
    const auto [view, rect] = CellOnScreen(bills_, bill, "TLstXzqh_WriteDate");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    Settle();
    if (list_.Count() != claims) throw std::runtime_error("the large bill did not load");
    // The popup's commands act on the list right-clicked last.
    list_.UserMouseDown(vcl::TMouseButton::mbRight, {vcl::ssRight}, 10, 10);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  dx::TdxTreeList& Claims() { return list_; }
  /// Clicks a cell of a claim.
  [[gnu::noinline]] void Click(int row, const char* column) {  // a frame of its own for profilers
    const auto [view, rect] = CellOnScreen(list_, list_.Items(row), column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    Settle();
  }
  [[gnu::noinline]] void Tick(int row) {
    const auto [view, rect] = CellOnScreen(list_, list_.Items(row), "DTLCheckOne_Choice");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CheckBoxOf(view, rect).center());
    Settle();
  }
  [[gnu::noinline]] void Key(Qt::Key key) {
    QTest::keyClick(PeerOf(list_).FrozenView(), key);
    Settle();
  }
  [[gnu::noinline]] void Repaint() {
    for (QTreeView* view : {PeerOf(list_).FrozenView(), PeerOf(list_).MainView()})
      view->viewport()->repaint();
  }
  /// The popup's 全部选定 then 全部取消, as its buttons run them.
  [[gnu::noinline]] void TickAllAndCancelAll() {
    window_.Find<dx::TdxBarButton>("dxBarButton1").Click();
    Settle();
    window_.Find<dx::TdxBarButton>("dxBarButton2").Click();
    Settle();
  }
  /// The floor of the same: the cells those commands set, set on the same list, no handlers.
  [[gnu::noinline]] void SetTheSameCells() {
    auto column = [&](const char* name) {
      return list_.ColumnByName(std::string("DTLCheckOne_") + name)->Index();
    };
    const int choice = column("Choice"), old = column("ChoiceOld"), bj = column("Bj"),
              fee = column("CheckOneFee"), freeFee = column("FreeFee"), remark = column("CheckRemark1");
    for (dx::TdxTreeListNode* row = list_.TopNode(); row != nullptr; row = row->GetNextSibling()) {
      if (row->Values(old) != "N") continue;
      row->SetValues(bj, "1");
      row->SetValues(choice, "Y");
      row->SetValues(fee, row->Values(freeFee));
    }
    Settle();
    for (dx::TdxTreeListNode* row = list_.TopNode(); row != nullptr; row = row->GetNextSibling()) {
      if (row->Values(old) != "N") continue;
      row->SetValues(choice, "N");
      row->SetValues(fee, "0.00");
      row->SetValues(remark, "");
    }
    Settle();
  }

 private:
  dx::TdxTreeListNode* BillNode(const std::string& code) {
    const int column = bills_.ColumnByName("TLstXzqh_BillCode")->Index();
    for (int i = 0; i < bills_.AbsoluteCount(); ++i) {
      dx::TdxTreeListNode* node = bills_.AbsoluteItems(i);
      if (node->Level() == 1 && node->Values(column) == code) return node;
    }
    throw std::runtime_error("no bill of institution " + code);
  }

  qttest::ModuleWindow window_;
  dx::TdxTreeList& bills_;
  dx::TdxTreeList& list_;
};

// Windows and views live until main ends them, before the application object goes.
std::map<int, std::unique_ptr<Workbench>> windows;

Workbench& WorkbenchOf(int claims) {
  auto& slot = windows[claims];
  if (!slot) slot = std::make_unique<Workbench>(claims);
  return *slot;
}

/// The floor: a stock view of the same size, a check column first, its columns as wide as the claim
/// list's (hidden where those are), so that it draws as many cells.
class StockView {
 public:
  StockView(int rows, dx::TdxTreeList& like) : model_(rows, like.ColumnCount()) {
    const int columns = like.ColumnCount();
    for (int r = 0; r < rows; ++r) {
      auto* tick = new QStandardItem;
      tick->setCheckable(true);
      tick->setCheckState(Qt::Unchecked);
      model_.setItem(r, 0, tick);
      for (int c = 1; c < columns; ++c) model_.setItem(r, c, new QStandardItem(QString::number(r * 31 + c)));
    }
    view_.setModel(&model_);
    for (int c = 0; c < columns; ++c) {
      const dx::TdxTreeListColumn* column = like.Columns(c);
      view_.setColumnHidden(c, !column->Visible());
      view_.setColumnWidth(c, column->Width());
    }
    view_.setRootIsDecorated(false);
    view_.setUniformRowHeights(true);
    view_.resize(PeerOf(like).Widget()->size());  // as large as the claim list's views together
    view_.show();
    if (!QTest::qWaitForWindowExposed(&view_)) throw std::runtime_error("the stock view is not shown");
    view_.setFocus();
    Settle();
  }
  [[gnu::noinline]] void Click(int row, int column) {
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {},
                      view_.visualRect(model_.index(row, column)).center());
    Settle();
  }
  [[gnu::noinline]] void Tick(int row) {
    const QRect cell = view_.visualRect(model_.index(row, 0));
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, CheckBoxOf(&view_, cell).center());
    Settle();
  }
  [[gnu::noinline]] void Key(Qt::Key key) {
    QTest::keyClick(&view_, key);
    Settle();
  }
  [[gnu::noinline]] void Repaint() { view_.viewport()->repaint(); }

 private:
  QStandardItemModel model_;
  QTreeView view_;
};

std::map<int, std::unique_ptr<StockView>> views;

StockView& StockOf(int rows) {
  auto& slot = views[rows];
  if (!slot) slot = std::make_unique<StockView>(rows, WorkbenchOf(500).Claims());
  return *slot;
}

int Size(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_FocusClick(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  int row = 4;  // rows in sight, away from row 0, which Qt measures again on every change
  for (auto _ : state) w.Click(row ^= 1, "DTLCheckOne_PatientName");
}
void BM_FocusClickStock(benchmark::State& state) {
  StockView& v = StockOf(Size(state));
  int row = 4;
  for (auto _ : state) v.Click(row ^= 1, 2);
}

void BM_DownUpKey(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  w.Click(2, "DTLCheckOne_PatientName");
  bool down = true;
  for (auto _ : state) w.Key((down = !down) ? Qt::Key_Down : Qt::Key_Up);
}
void BM_DownUpKeyStock(benchmark::State& state) {
  StockView& v = StockOf(Size(state));
  v.Click(2, 2);
  bool down = true;
  for (auto _ : state) v.Key((down = !down) ? Qt::Key_Down : Qt::Key_Up);
}

void BM_Tick(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  for (auto _ : state) w.Tick(4);  // ticks and unticks in turn
}
void BM_TickStock(benchmark::State& state) {
  StockView& v = StockOf(Size(state));
  for (auto _ : state) v.Tick(4);
}

void BM_PageDownUp(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  w.Click(2, "DTLCheckOne_PatientName");
  bool down = true;
  for (auto _ : state) w.Key((down = !down) ? Qt::Key_PageDown : Qt::Key_PageUp);
}
void BM_PageDownUpStock(benchmark::State& state) {
  StockView& v = StockOf(Size(state));
  v.Click(2, 2);
  bool down = true;
  for (auto _ : state) v.Key((down = !down) ? Qt::Key_PageDown : Qt::Key_PageUp);
}

void BM_Repaint(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  for (auto _ : state) w.Repaint();
}
void BM_RepaintStock(benchmark::State& state) {
  StockView& v = StockOf(Size(state));
  for (auto _ : state) v.Repaint();
}

void BM_TickAllCancelAll(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  for (auto _ : state) w.TickAllAndCancelAll();
}
void BM_TickAllCancelAllFloor(benchmark::State& state) {
  Workbench& w = WorkbenchOf(Size(state));
  for (auto _ : state) w.SetTheSameCells();
}

#define QUELVAR_SIZES ->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FocusClickStock) QUELVAR_SIZES;
BENCHMARK(BM_FocusClick) QUELVAR_SIZES;
BENCHMARK(BM_DownUpKeyStock) QUELVAR_SIZES;
BENCHMARK(BM_DownUpKey) QUELVAR_SIZES;
BENCHMARK(BM_TickStock) QUELVAR_SIZES;
BENCHMARK(BM_Tick) QUELVAR_SIZES;
BENCHMARK(BM_PageDownUpStock) QUELVAR_SIZES;
BENCHMARK(BM_PageDownUp) QUELVAR_SIZES;
BENCHMARK(BM_RepaintStock) QUELVAR_SIZES;
BENCHMARK(BM_Repaint) QUELVAR_SIZES;
BENCHMARK(BM_TickAllCancelAllFloor) QUELVAR_SIZES;
BENCHMARK(BM_TickAllCancelAll) QUELVAR_SIZES;

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  windows.clear();
  views.clear();
  return 0;
}
