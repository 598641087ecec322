// Export and print from the real workbench window: the bar popup's 导出Excel writes a workbook
// (read back with unzip: cells, numbers, Chinese headers, the fee item sheet) and Ctrl+P on the
// history page prints the audit sheet to a PDF file (read back with pdftotext).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "database/support/DemoDatabase.h"
#include "platform/dx/Bar.h"
#include "platform/dx/DBGrid.h"
#include "platform/dx/TreeList.h"
#include "platform/text/FormatFloat.h"
#include "qt/support/GridOnScreen.h"
#include "qt/support/ModalSteps.h"
#include "qt/support/ModuleWindow.h"
#include "widgetset/qt/Backend.h"
#include "widgetset/qt/MenuPeer.h"

namespace desktop {
namespace {

using qttest::CellOnScreen;
using qttest::ModalSteps;
using qttest::ModuleWindow;

// Runs a shell command and returns its standard output. A command that cannot start gives an empty
// string, so callers notice a failure by the text they miss. The pipe is closed on every way out.
std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

/// The cells of one worksheet of an XLSX file: "B2" -> the shared string or the number's text.
std::map<std::string, std::string> SheetCells(const std::string& file, int sheet) {
  // Shared strings are referred to by position, so they are kept in file order. The pattern takes
  // entries made of one plain text run; an entry of another shape would be skipped and shift the
  // positions after it.
  std::vector<std::string> strings;
  const std::string shared = Output("unzip -p '" + file + "' xl/sharedStrings.xml");
  const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
    strings.push_back((*it)[1]);
  std::map<std::string, std::string> cells;
  const std::string xml = Output("unzip -p '" + file + "' xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
  // Only cells with a value match, so an empty cell has no key in the map; the tests use count()
  // to show that a cell is absent and at() to demand one.
  const std::regex c("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), c); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2];
    const std::string value = (*it)[3];
    // With t="s" the value is a position in the shared strings: a value of 7 means strings[7].
    // Without it the value is the number's own text. A position past the end throws and fails the
    // test.
    cells[(*it)[1]] = attributes.find("t=\"s\"") != std::string::npos ? strings.at(std::stoul(value)) : value;
  }
  return cells;
}

// For example 25 gives Z, 26 gives AA and 27 gives AB.
std::string ColumnLetter(int index) {  // 0 -> A; the lists have fewer than 52 visible columns
  return index < 26 ? std::string(1, static_cast<char>('A' + index))
                    : std::string{'A', static_cast<char>('A' + index - 26)};
}

// Clicks the middle of a cell, in the coordinates of the view's viewport. A failed ASSERT leaves
// only this function, not the test that called it, so the tests go on to check what the click
// should have brought about.
void Click(dx::TdxTreeListControl& list, dx::TdxTreeListNode* node, const std::string& column,
           Qt::MouseButton button = Qt::LeftButton) {
  const auto [view, rect] = CellOnScreen(list, node, column);
  ASSERT_TRUE(rect.isValid()) << column << " is not on screen";
  QTest::mouseClick(view->viewport(), button, {}, rect.center());
}

class ReportOutputTest : public testing::Test {
 protected:
  // Must stay declared before url, whose initializer puts the database copy into this directory.
  // The exported files go there as well.
  dbtest::TempDir dir;
  std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
};

TEST_F(ReportOutputTest, ExportFromTheClaimPopupWritesTheClaimsAndTheFeeItemsAsTheListShowsThem) {
  ModuleWindow window(url);
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  auto& bills = window.Find<dx::TdxTreeList>("TLstXzqh");
  auto& claims = window.Find<dx::TdxTreeList>("DTLCheckOne");
  dx::TdxTreeListNode* bill = bills.Items(0)->Items(0);
  // Selecting the bill is what fills the claim list, so the claims are read only after this click.
  Click(bills, bill, "TLstXzqh_WriteDate");
  ASSERT_GT(claims.Count(), 0);
  dx::TdxTreeListNode* first = claims.Items(0);
  // This index counts hidden columns too and serves to read node values; the column's letter in
  // the workbook is worked out separately below.
  const int feeColumn = claims.ColumnByName("DTLCheckOne_FreeFee")->Index();

  const std::string file = dir.File("first-level.xlsx");
  ModalSteps steps;
  // Queued before the menu is clicked, because the file dialog runs its own modal loop and has to
  // be answered from inside it.
  steps.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << ModalSteps::Describe(modal);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    // Removes any proposed name, so that the typed path stands alone.
    name->clear();
    QTest::keyClicks(name, QString::fromStdString(file));
    QTest::keyClick(name, Qt::Key_Return);
  });
  Click(claims, first, "DTLCheckOne_PatientName", Qt::RightButton);
  QMenu* menu = qtws::OpenMenuOf(&window.Find<dx::TdxBarPopupMenu>("PMnu1"));
  ASSERT_NE(menu, nullptr);
  // The entry is taken by position; checking its caption next makes a reordered menu fail here
  // instead of running another command.
  QAction* exportAction = menu->actions().at(2);
  EXPECT_EQ(exportAction->text(), QStringLiteral("导出Excel(&E)"));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exportAction).center());
  // The export goes on after the dialog has been answered, so the test waits until the step has
  // run and no modal window is left.
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(window.Messages(), std::vector<std::string>{"ShowHint 导出成功"});
  ASSERT_TRUE(std::filesystem::exists(file));

  // Sheet 1: one header row of the visible columns' captions, one row per claim.
  const auto cells = SheetCells(file, 1);
  std::vector<std::string> visible;
  // The letter moves on only for visible columns. If the second column were hidden, the third
  // would be expected under B. The -1 marks a column not yet found.
  int letter = 0, feeLetter = -1, nameLetter = -1;
  for (int i = 0; i < claims.ColumnCount(); ++i) {
    dx::TdxTreeListColumn* column = claims.Columns(i);
    if (!column->Visible()) continue;
    if (column->Index() == feeColumn) feeLetter = letter;
    if (column->Name() == "DTLCheckOne_PatientName") nameLetter = letter;
    EXPECT_EQ(cells.at(ColumnLetter(letter) + "1"), column->Caption()) << column->Name();
    ++letter;
  }
  EXPECT_EQ(cells.at("A1"), "序");
  EXPECT_EQ(cells.at(ColumnLetter(feeLetter) + "1"), "报销费用");
  EXPECT_EQ(cells.count(ColumnLetter(letter) + "1"), 0u);  // hidden columns are not exported
  for (int row = 0; row < claims.Count(); ++row) {
    // Row 1 holds the captions, so claim 0 is in row 2 with 1 in its first cell.
    const std::string r = std::to_string(row + 2);
    EXPECT_EQ(cells.at("A" + r), std::to_string(row + 1));  // the position the list draws
    EXPECT_EQ(cells.at(ColumnLetter(nameLetter) + r),
              claims.Items(row)->Values(claims.ColumnByName("DTLCheckOne_PatientName")->Index()));
    // Compared as numbers, since 12.5 and 12.50 are the same fee written differently.
    EXPECT_DOUBLE_EQ(std::stod(cells.at(ColumnLetter(feeLetter) + r)),
                     std::stod(claims.Items(row)->Values(feeColumn)));
  }
  // The row after the last claim must be absent: with 6 claims, rows 2 to 7 are filled and A8 does
  // not exist.
  EXPECT_EQ(cells.count("A" + std::to_string(claims.Count() + 2)), 0u);
  // The currency sign is in the cell style, which is why the fee cells above can be read as bare
  // numbers.
  EXPECT_NE(Output("unzip -p '" + file + "' xl/styles.xml").find("formatCode=\"￥#,##0.00;-￥#,##0.00\""),
            std::string::npos);

  // Sheet 2: the bill's fee items with both deductions, as many as the database holds.
  const auto items = SheetCells(file, 2);
  // The leading quote closes the BillCode text opened at the end of the join below; BillNo is
  // compared without quotes.
  const std::string key = "' and b.BillNo=" + bill->Values(1);
  const std::string join =
      " from o_CbMzTcGrDjZb a, o_CbMzBxDj b where a.OrgCode=b.OrgCode and a.CoopMedCode=b.CoopMedCode and "
      "a.IDNo=b.IDNo and a.DiagNo=b.DiagNo and b.BillCode='" +
      bill->Values(2) + key;
  // The four joined columns tie each fee item to its claim, so this counts the items of the whole
  // bill, not just those of the claim that was clicked.
  const int itemCount = std::stoi(window.Query("select count(*)" + join));
  ASSERT_GT(itemCount, 0);
  EXPECT_EQ(items.at("F1"), "项目名称");
  EXPECT_EQ(items.at("M1"), "一级剔除金额");
  EXPECT_EQ(items.at("N1"), "县市剔除金额");
  // With 3 items the last one is in row 4 and row 5 is absent.
  EXPECT_EQ(items.count("A" + std::to_string(itemCount + 1)), 1u);
  EXPECT_EQ(items.count("A" + std::to_string(itemCount + 2)), 0u);
  double fees = 0;
  for (int row = 2; row <= itemCount + 1; ++row) fees += std::stod(items.at("K" + std::to_string(row)));
  // The sum from the sheet is built up in floating point, so it may differ from the database's by
  // less than half a hundredth.
  EXPECT_NEAR(fees, std::stod(window.Query("select sum(a.Fee)" + join)), 0.005);
}

TEST_F(ReportOutputTest, CtrlPOnTheHistoryPagePrintsTheAuditSheetToAPdf) {
  ModuleWindow window(url);
  QWidget* shown = qtws::Realize(window.Form());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  ASSERT_TRUE(qttest::ModalSteps::TakeKeyboard(shown));  // clicks focus only a window with the keyboard
  QTabBar* tabs = shown->findChild<QTabBar*>("Tabs");
  ASSERT_NE(tabs, nullptr);
  // The third tab, index 2, is the history page; its lists are clicked only after it has been
  // brought to the front.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  auto& bills = window.Find<dx::TdxTreeList>("DTLYlfwdw");
  auto& grid = window.Find<dx::TdxDBGrid>("DBG_Query");
  ASSERT_GT(bills.Count(), 0);
  dx::TdxTreeListNode* bill = bills.Items(0)->Items(0);
  Click(bills, bill, "WriteDate");
  ASSERT_GT(grid.Count(), 0);

  const std::string pdf = dir.File("audit-sheet.pdf");
  ModalSteps steps;
  // As with the export, the step is queued first, because the print dialog keeps control until it
  // is answered.
  steps.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << ModalSteps::Describe(modal);
    // The PDF file choice with the file name typed in, then the dialog's own OK button.
    auto* printers = dialog->findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    // Chosen by position as the last entry, which holds however many printers the machine has;
    // with no printer it is index 0.
    printers->setCurrentIndex(printers->count() - 1);
    auto* name = dialog->findChild<QLineEdit*>("filename");
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, QString::fromStdString(pdf));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  // Puts the keyboard focus into the grid, since the shortcut below is sent to whichever widget
  // has the focus.
  Click(grid, grid.Items(0), "PatientName");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.Done() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(steps.Unexpected().empty()) << steps.Unexpected().front();
  EXPECT_EQ(window.Messages(), std::vector<std::string>{"ShowHint 打印完成"});
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // The option -layout keeps the words of a line together as on the page, and the final dash sends
  // the text to standard output, where Output collects it.
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("门诊统筹审核单(已审核)"), std::string::npos) << text;
  EXPECT_NE(text.find("流水号：" + bill->Values(1)), std::string::npos) << text;
  EXPECT_NE(text.find("人次：" + std::to_string(grid.Count())), std::string::npos) << text;
  EXPECT_NE(text.find("合计"), std::string::npos) << text;
  const auto column = [&](const char* name) { return grid.ColumnByName(name)->Index(); };
  // Added up from the grid's rows, so the printed total is checked against what the list holds and
  // not against the sheet itself.
  double total = 0;
  for (int row = 0; row < grid.Count(); ++row) {
    dx::TdxTreeListNode* node = grid.Items(row);
    EXPECT_NE(text.find(node->Values(column("PatientName"))), std::string::npos) << row;
    EXPECT_NE(text.find(node->Values(column("CheckerName"))), std::string::npos) << row;
    total += std::stod(node->Values(column("TotalFee")));
  }
  // The total fee of the bill, in the lists' money format.
  EXPECT_NE(text.find("总费用：" + vcl::FormatFloat("￥,0.00;-￥,0.00", total)), std::string::npos) << text;
  // The line break after the 1 matters: without it, 10 or more pages starting with that digit
  // would match too.
  EXPECT_TRUE(std::regex_search(Output("pdfinfo '" + pdf + "'"), std::regex("Pages: +1\n")));
}

}  // namespace
}  // namespace desktop
