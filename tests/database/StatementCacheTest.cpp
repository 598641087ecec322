// Statements of one shape share a translated, prepared statement: every text must still give what its
// own translation gives, when tables change between two texts and when a literal's value matters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Session.h"

namespace {

using ::testing::HasSubstr;

class StatementCacheTest : public ::testing::Test {
 protected:
  StatementCacheTest() : connection_(db::OpenDatabase("sqlite::memory:")), session_(*connection_) {}

  /// The rows of the text's own translation, run by the engine as printed (no parameters).
  std::string Reference(const std::string& text) {
    const auto t = session_.Translate(text);
    return Rows(db::MakeDataPacket(connection_->Query(t.sql), t.columns));
  }
  static std::string Rows(const vcl::DataPacket& p) {
    std::string out;
    for (const auto& f : p.fields) out += f.name + ":" + std::to_string(static_cast<int>(f.type)) + " ";
    for (const auto& r : p.rows) {
      out += "\n";
      for (const auto& v : r) out += (v.IsNull() ? "NULL" : v.Text()) + "|";
    }
    return out;
  }
  std::string Query(const std::string& text) { return Rows(session_.Query(text)); }
  /// The message of the error the text raises, or "" when it runs.
  std::string Error(const std::string& text) {
    try {
      session_.Execute(text);
    } catch (const db::DatabaseError& e) {
      return e.what();
    }
    return "";
  }

  std::unique_ptr<db::Connection> connection_;
  db::Session session_;
};

TEST_F(StatementCacheTest, TextsOfOneShapeGiveWhatTheirOwnTranslationGives) {
  session_.Execute("CREATE TABLE #T (k int, a varchar(6), n numeric(8,2), f float)");
  session_.Execute("insert into #T values (1, 'x', 1.25, 0.5)");
  session_.Execute("insert into #T values (2, 'yy', 2.5, 1.5)");
  session_.Execute("insert into #T values (3, 'zzz', 10, 2.25)");
  // Pairs of texts of one shape, the second reusing the first's statement; where a literal's value
  // steers the translation (position, length, divisor) it must not.
  const char* texts[] = {
      "select k, a + 'b' as ab, n * 2 as twice from #T where k > 1 order by k",
      "select k, a + 'c' as ab, n * 3 as twice from #T where k > 0 order by k",
      "select k, n * 1.5 from #T order by k",
      "select k, n * 1.555 from #T order by k",  // another scale: rounded otherwise
      "select k, a from #T order by 1",
      "select k, a from #T order by 2 desc",
      "select k, str(n, 6, 1), str(f, 3, 1) from #T order by k",
      "select k, str(n, 9, 2), str(f, 2, 1) from #T order by k",
      "select k, n / 2, substring(a, 2, 2) from #T order by k",
      "select k, n / 4, substring(a, 1, 1) from #T order by k",
      "select top 1 k from #T order by k desc",
      "select top 2 k from #T order by k desc",
      "select k from #T where a like 'y%' or a in ('x', 'q')",
      "select k from #T where a like 'z%' or a in ('yy', 'q')",
      "select 7150138.291524, 9.06043018, 123456789012, 1234567890123456789",
      "select 4868291.26823632, 742545.00023392, 987654321098, 8765432109876543210",
      "select convert(varchar(10), getdate(), 23) as d, 'O''Neil' as n, N'张三' as z",
      "select convert(varchar(10), getdate(), 112) as d, 'a''b' as n, N'李四' as z",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Query(text), Reference(text));
  }
  EXPECT_LT(session_.CachedShapes(), std::size(texts));  // shapes were shared
}

TEST_F(StatementCacheTest, NumbersAreBoundAsTheEngineReadsThemInTheText) {
  // SQLite's own reading of a decimal differs from a correctly rounded one for some values.
  const char* values[] = {
      "7150138.291524", "4868291.26823632", "9.06043018", "8633012.239298", "0.1", "12.5"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const double bound = session_.Query(std::string("select ") + value).rows.at(0).at(0).AsFloat();
    const double written = connection_->Query(std::string("SELECT ") + value).rows.at(0).at(0).AsFloat();
    EXPECT_EQ(std::memcmp(&bound, &written, sizeof bound), 0);
  }
}

TEST_F(StatementCacheTest, GetdateIsReadAgainOnEveryRunOfAKeptStatement) {
  const std::string text = "select convert(varchar(23), getdate(), 121)";
  const std::string first = session_.Query(text).rows.at(0).at(0).Text();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(session_.Query(text).rows.at(0).at(0).Text(), first);
  EXPECT_EQ(session_.CachedShapes(), 1u);
}

TEST_F(StatementCacheTest, TableCreatedAgainWithOtherTypesIsTranslatedAgain) {
  session_.Execute("CREATE TABLE #W (a varchar(3), n numeric(8,2))");
  session_.Execute("insert into #W (a, n) values ('ab', 1.5)");
  EXPECT_EQ(session_.CachedShapes(), 1u);
  session_.Execute("DROP TABLE #W");
  EXPECT_EQ(session_.CachedShapes(), 0u);
  session_.Execute("CREATE TABLE #W (a varchar(1), n int)");
  EXPECT_THAT(Error("insert into #W (a, n) values ('cd', 2.5)"), HasSubstr("would be truncated"));
  EXPECT_THAT(Error("insert into #W (a, n) values ('c', 2.5)"), ::testing::IsEmpty());
  EXPECT_EQ(Query("select a, n from #W"), Reference("select a, n from #W"));
  EXPECT_THAT(Query("select a, n from #W"), HasSubstr("c|2|"));  // stored as int
}

TEST_F(StatementCacheTest, LongerTextOrMorePlacesAreCheckedAgainstTheColumn) {
  session_.Execute("CREATE TABLE #W (a varchar(3), n numeric(8,2), i int)");
  session_.Execute("insert into #W (a, n, i) values ('abc', 1.5, 1)");
  EXPECT_THAT(Error("insert into #W (a, n, i) values ('abcd', 1.5, 1)"), HasSubstr("would be truncated"));
  session_.Execute("insert into #W (a, n, i) values ('abc', 1.255, 1)");  // rounded to 1.26
  session_.Execute("insert into #W (a, n, i) values ('abc', 1.5, '7')");  // a text into int
  EXPECT_THAT(Error("insert into #W (a, n, i) values ('abc', 1.5, 'x')"), HasSubstr("Conversion failed"));
  EXPECT_THAT(Error("insert into #W (a, n, i) values ('abc', 12345678.5, 1)"),
              HasSubstr("Arithmetic overflow"));
  EXPECT_THAT(Query("select n, i from #W"), ::testing::EndsWith("\n1.5|1|\n1.26|1|\n1.5|7|"));
  EXPECT_THAT(Error("select 1 / 2"), ::testing::IsEmpty());  // a divisor other than 0 cannot fail
  EXPECT_THAT(Error("select 1 / 0"), HasSubstr("Divide by zero"));
}

TEST_F(StatementCacheTest, ErrorsShowTheStatementWithItsValues) {
  session_.Execute("CREATE TABLE #W (i int)");
  const std::string text = "insert into #W (i) values ('x')";
  const std::string expected = "[" + session_.Translate(text).sql + "]";
  EXPECT_THAT(Error(text), HasSubstr(expected));
  EXPECT_THAT(Error("insert into #W (i) values ('y')"), HasSubstr("'y'"));
  EXPECT_THAT(Error("select zz from #W where i = 5"),
              HasSubstr("no such column: zz [SELECT zz FROM \"#W\" WHERE i = 5]"));
}

TEST_F(StatementCacheTest, RollbackForgetsTablesOfTheTransaction) {
  session_.Begin();
  session_.Execute("CREATE TABLE #W (i int)");
  session_.Execute("insert into #W (i) values ('7')");  // converted: the table says int
  session_.Rollback();
  EXPECT_EQ(session_.CachedShapes(), 0u);
  // The table is gone: the text is translated as one over an unknown table.
  const std::string text = "insert into #W (i) values ('8')";
  EXPECT_EQ(Error(text), "no such table: #W [" + session_.Translate(text).sql + "]");
  session_.Execute("CREATE TABLE #W (i varchar(1))");
  EXPECT_THAT(Error("insert into #W (i) values ('89')"), HasSubstr("would be truncated"));
}

TEST_F(StatementCacheTest, AQueryTextOfAnotherKindIsStillRefused) {
  session_.Execute("CREATE TABLE #W (a int)");
  session_.Execute("delete from #W where a = 1");
  EXPECT_THAT([&] { session_.Query("delete from #W where a = 2"); },
              ::testing::ThrowsMessage<db::SqlError>(HasSubstr("a query (SELECT) is expected")));
}

}  // namespace
