// The floor of the desktop program's start-up to its first picture: a stock Qt program that opens the
// same SQLite database, runs the same three bill list queries (both pending pages and the history),
// shows each grouped by institution in a stock tree view on a tab of its own, and saves a picture of
// the window once it has been painted. Compare with `quelvar-desktop --screenshot` on the same file.
// With a user and password it first checks the password against the user's stored hash, as a login
// must (the slow hash is most of a start-up).
//   usage: stock_window DATABASE PICTURE [USER PASSWORD]
#include <sodium.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

const char* const kPending =
    "SELECT DISTINCT a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname FROM o_cbmzzdb a, o_cbmzbxdj "
    "b "
    "WHERE a.BillCode=b.BillCode AND a.BillNo=b.BillNo AND (a.CheckStatus='2' OR a.CheckStatus='3') AND "
    "b.MzFlag='2' ORDER BY a.BillCode,a.WriteDate";
const char* const kHistory =
    "SELECT DISTINCT a.BillCode,a.BillName,a.BillNo,a.WriteDate,a.principalname FROM s_cbmzzdb a, s_cbmzbxdj "
    "b "
    "WHERE a.BillCode=b.BillCode AND a.BillNo=b.BillNo AND a.CheckStatus='4' AND b.MzFlag='2' "
    "ORDER BY a.BillCode,a.WriteDate";

QString Text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return QString::fromUtf8(text != nullptr ? text : "");
}

/// The scheme database's text columns compare as the office database does (case and trailing blanks
/// aside); a plain program must name that collation to read them.
int CompareText(void*, int aSize, const void* a, int bSize, const void* b) {
  auto trimmed = [](const char* text, int size) {
    while (size > 0 && text[size - 1] == ' ') --size;
    return size;
  };
  const auto* x = static_cast<const char*>(a);
  const auto* y = static_cast<const char*>(b);
  const int n = trimmed(x, aSize), m = trimmed(y, bSize);
  for (int i = 0; i < n && i < m; ++i) {
    const int cx = std::tolower(static_cast<unsigned char>(x[i])),
              cy = std::tolower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return n == m ? 0 : (n < m ? -1 : 1);
}

bool PasswordMatches(sqlite3* db, const char* user, const char* password) {
  if (sodium_init() < 0) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT PassHash FROM P_user WHERE UserCode=?", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    return false;
  }
  sqlite3_bind_text(stmt, 1, user, -1, SQLITE_STATIC);
  bool matches = false;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    matches = hash != nullptr && crypto_pwhash_str_verify(hash, password, std::strlen(password)) == 0;
  }
  sqlite3_finalize(stmt);
  return matches;
}

/// The bills of a query under one node per institution.
QTreeWidget* BillTree(sqlite3* db, const char* sql) {
  auto* tree = new QTreeWidget;
  tree->setHeaderLabels({"医疗机构", "单据号", "录入时间", "负责人"});
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "stock_window: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  std::map<QString, QTreeWidgetItem*> institutions;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    QTreeWidgetItem*& group = institutions[Text(stmt, 0)];
    if (group == nullptr) group = new QTreeWidgetItem(tree, {Text(stmt, 1)});
    new QTreeWidgetItem(group, {Text(stmt, 1), Text(stmt, 2), Text(stmt, 3), Text(stmt, 4)});
  }
  sqlite3_finalize(stmt);
  tree->expandAll();
  return tree;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: stock_window DATABASE PICTURE [USER PASSWORD]\n");
    return 2;
  }
  QApplication app(argc, argv);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
  sqlite3_create_collation(db, "tsql", SQLITE_UTF8, nullptr, CompareText);
  if (argc == 5 && !PasswordMatches(db, argv[3], argv[4])) return 1;
  QTabWidget window;
  window.addTab(BillTree(db, kPending), "一级审核");
  window.addTab(BillTree(db, kPending), "二级审核");
  window.addTab(BillTree(db, kHistory), "历史审核数据");
  sqlite3_close(db);
  window.resize(1024, 700);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
