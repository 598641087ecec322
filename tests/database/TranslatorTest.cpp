// The T-SQL translator: inputs with their SQLite text, and malformed inputs with their errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Session.h"
#include "database/schema/Schema.h"

namespace {

using ::testing::HasSubstr;

/// A session over an in-memory database with the scheme's tables, for their column types.
class TranslatorTest : public ::testing::Test {
 protected:
  TranslatorTest() : connection_(db::OpenDatabase("sqlite::memory:")), session_(*connection_) {
    // The schema has to exist before the first translation, because the expected texts depend on
    // column types. In the concatenation case a.OrgCode+a.coopmedcode prints as || since both are
    // known text columns, while a.x from the unknown table nowhere prints as tsql_add and leaves
    // the choice to run time.
    db::CreateSchema(session_);
  }
  // Returns the printed text without running it, so a case may name a table that does not exist,
  // and the CREATE and DROP cases change nothing in the database. An exception from Translate
  // passes through to the caller, which the malformed-input test relies on.
  std::string Sqlite(const std::string& tsql) { return session_.Translate(tsql).sql; }

  // Must stay declared above session_. Members are initialised in declaration order and destroyed
  // in reverse, so the connection is open when the session is constructed from it and is closed
  // after the session is gone.
  std::unique_ptr<db::Connection> connection_;
  db::Session session_;
};

struct Case {
  const char* name;
  // Spacing and keyword case in the input are free, and several cases use that on purpose: the sum
  // case starts with a blank and has double blanks inside, yet prints with single ones. Table and
  // column names keep the spelling of the source, so o_cbmzzdb stays in lower case.
  const char* tsql;
  // Compared character by character, including the arguments of the runtime functions. In
  // tsql_text the second argument is the target length, the third is 1 for char and 0 for varchar,
  // and the fourth is the style: convert(varchar(10),a.YyDate,126) gives 10, 0, 126, and
  // convert(char(8),BillCode) gives 8, 1, 0.
  const char* sqlite;
};

// Numeric results carry a scale. For 1+2.5 the larger scale is 1, hence round(..., 1). For
// BillNo/CheckFee1, a whole number over numeric(12,2), T-SQL's division rule max(6, s1 + p2 + 1)
// gives 0 + 12 + 1 = 13. A scalar subquery wraps its column in tsql_single, except where an
// aggregate yields one row anyway. With DISTINCT the wrapper must sit outside a nested select, so
// that duplicates are removed before the rows are counted.
const Case kCases[] = {
    {"comma join, where, order by",
     "select distinct a.BillCode,a.BillNo  from o_cbmzzdb a,o_cbmzbxdj b where a.BillCode=b.BillCode and "
     "(a.CheckStatus='2' or a.CheckStatus='3') order by a.BillCode,a.writedate",
     "SELECT DISTINCT a.BillCode, a.BillNo FROM o_cbmzzdb a, o_cbmzbxdj b WHERE a.BillCode = b.BillCode AND "
     "(a.CheckStatus = '2' OR a.CheckStatus = '3') ORDER BY a.BillCode, a.writedate"},
    {"isnull is renamed, since ISNULL is an operator in SQLite",
     "select isnull(a.TotalFee,0) as TotalFee from o_cbmzbxdj a",
     "SELECT ifnull(a.TotalFee, 0) AS TotalFee FROM o_cbmzbxdj a"},
    {"len ignores trailing blanks", "select len(CheckerCode1) from o_CbMzBxDj",
     "SELECT length(rtrim(CheckerCode1)) FROM o_CbMzBxDj"},
    {"length stays length", "select length(CheckerCode1) from o_CbMzBxDj",
     "SELECT length(CheckerCode1) FROM o_CbMzBxDj"},
    {"+ on text columns and converted numbers concatenates",
     "select (a.OrgCode+a.coopmedcode+convert(varchar(2),a.idno)+convert(varchar(10),a.DiagNo)) as KeyID "
     "from "
     "s_CbMzbxdj a",
     "SELECT (a.OrgCode || a.coopmedcode || tsql_text(a.idno, 2, 0, 0, 1, 0, 0) || tsql_text(a.DiagNo, 10, "
     "0, 0, 1, 0, 0)) "
     "AS KeyID FROM s_CbMzbxdj a"},
    {"+ on text literals concatenates", "select '12'+'3'", "SELECT '12' || '3'"},
    {"+ on numbers adds, rounded to the numeric scale", "select 1+2.5, 1+2",
     "SELECT round(1 + 2.5, 1), tsql_checked(1 + 2, 3)"},
    {"+ with an unknown operand decides at run time", "select a.x+'b' from nowhere a",
     "SELECT tsql_add(a.x, 'b') FROM nowhere a"},
    {"+ of text and number converts the text at run time", "select BillCode+1 from o_CbMzZdb",
     "SELECT tsql_add(BillCode, 1) FROM o_CbMzZdb"},
    {"temporary table names are quoted and live in temp",
     "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CheckOneFee numeric(8,2))",
     "CREATE TEMP TABLE \"#O_CheckOne_Mz\" (OrgCode varchar(12) COLLATE tsql, DiagNo int, CheckOneFee "
     "numeric(8,2))"},
    {"drop of a temporary table", "DROP TABLE #O_CheckOne_Mz ", "DROP TABLE temp.\"#O_CheckOne_Mz\""},
    {"Str", "select Str(a.Price,15,4) as Price from o_CbMzTcGrDjZb a",
     "SELECT tsql_str(a.Price, 15, 4) AS Price FROM o_CbMzTcGrDjZb a"},
    {"convert of a date with a style",
     "select convert(varchar(10),a.YyDate,126) as YyDate from o_CbMzTcGrDjZb a",
     "SELECT tsql_text(a.YyDate, 10, 0, 126, 4, 0, 0) AS YyDate FROM o_CbMzTcGrDjZb a"},
    {"convert to char pads and never reaches SQLite's char()",
     "select convert(char(8),BillCode) from o_CbMzZdb",
     "SELECT tsql_text(BillCode, 8, 1, 0, 5, 0, 0) FROM o_CbMzZdb"},
    {"convert of text to varchar cuts", "select convert(varchar(3),BillCode) from o_CbMzZdb",
     "SELECT tsql_text(BillCode, 3, 0, 0, 5, 0, 0) FROM o_CbMzZdb"},
    {"cast to int and numeric", "select cast(BillCode as int), convert(numeric(8,2), BillNo) from o_CbMzZdb",
     "SELECT tsql_int(BillCode, 3), tsql_numeric(BillNo, 8, 2) FROM o_CbMzZdb"},
    {"substring with constant bounds is native", "select substring('410721010101',1,6)",
     "SELECT substr('410721010101', 1, 6)"},
    {"substring from 0 follows T-SQL", "select substring(BillCode,0,2) from o_CbMzZdb",
     "SELECT tsql_substring(BillCode, 0, 2) FROM o_CbMzZdb"},
    {"scalar subquery refuses a second row",
     "select (select name from p_cbnhgrxx where coopmedcode=a.coopmedcode and ishouseholder='1') as "
     "HouseHolder "
     "from o_cbmzbxdj a",
     "SELECT (SELECT tsql_single(name) FROM p_cbnhgrxx WHERE coopmedcode = a.coopmedcode AND ishouseholder = "
     "'1') "
     "AS HouseHolder FROM o_cbmzbxdj a"},
    {"an aggregate subquery yields one row anyway", "select (select count(*) from p_XzQh) as n",
     "SELECT (SELECT count(*) FROM p_XzQh) AS n"},
    {"distinct subquery is checked over its rows", "select (select distinct sex from p_cbnhgrxx) as s",
     "SELECT (SELECT tsql_single(v) FROM (SELECT DISTINCT sex AS v FROM p_cbnhgrxx)) AS s"},
    {"sum of a numeric column is rounded to its scale",
     " select FeeTypeCode,FeeTypeName,sum(Fee) as Fee  from o_CbMzTcGrDjZb  where OrgCode='1' group by "
     "FeeTypeCode,FeeTypeName  order by FeeTypeCode ",
     "SELECT FeeTypeCode, FeeTypeName, round(sum(Fee), 2) AS Fee FROM o_CbMzTcGrDjZb WHERE OrgCode = '1' "
     "GROUP BY "
     "FeeTypeCode, FeeTypeName ORDER BY FeeTypeCode"},
    {"a stored amount is rounded and checked against the column",
     "update p_XzQh set MzTcCheckFee=isnull(MzTcCheckFee,0)-12.5 where "
     "AreaCode=substring('410721010101',1,6)",
     "UPDATE p_XzQh SET MzTcCheckFee = tsql_numeric(round(ifnull(MzTcCheckFee, 0) - 12.5, 2), 14, 2) WHERE "
     "AreaCode = substr('410721010101', 1, 6)"},
    {"update from further tables, values stored as the target column stores them",
     "update o_CbMzBxDj set CheckOneFee=w.Fee,CheckRemark1=h.CheckRemark1 from #W w join s_CbMzbxdj h on "
     "h.OrgCode=w.OrgCode where o_CbMzBxDj.OrgCode=w.OrgCode",
     "UPDATE o_CbMzBxDj SET CheckOneFee = tsql_numeric(w.Fee, 12, 2), CheckRemark1 = h.CheckRemark1 FROM "
     "\"#W\" w "
     "JOIN s_CbMzbxdj h ON h.OrgCode = w.OrgCode WHERE o_CbMzBxDj.OrgCode = w.OrgCode"},
    {"an index", "create index ix_bill on o_CbMzBxDj (BillCode, BillNo)",
     "CREATE INDEX ix_bill ON o_CbMzBxDj (BillCode, BillNo)"},
    {"values that fit their columns are stored as they are",
     "insert into o_CbMzZdb (BillCode,BillNo,BillName,CheckFee1) values ('1001',1,'x',12.5)",
     "INSERT INTO o_CbMzZdb (BillCode, BillNo, BillName, CheckFee1) VALUES ('1001', 1, 'x', 12.5)"},
    {"values that may not fit are converted as stored",
     "insert into o_CbMzZdb (BillCode,BillNo,WriteDate,CheckFee1) values (1001,'1','2024-03-01',12.345)",
     "INSERT INTO o_CbMzZdb (BillCode, BillNo, WriteDate, CheckFee1) VALUES (tsql_store_text(1001, 12, 0, "
     "0), "
     "tsql_int('1', 3), tsql_datetime('2024-03-01', 0), tsql_numeric(12.345, 12, 2))"},
    {"names that are SQLite keywords or not plain are quoted",
     "select [Order], \"group by\", UserCode 代码 , UserName 姓名 from P_user",
     "SELECT \"Order\", \"group by\", UserCode AS \"代码\", UserName AS \"姓名\" FROM P_user"},
    {"top becomes limit", "select top 1 BillCode from o_CbMzZdb order by BillNo desc",
     "SELECT BillCode FROM o_CbMzZdb ORDER BY BillNo DESC LIMIT 1"},
    {"predicates",
     "select 1 from P_user where not UserCode in ('1','2') and PyCode like 'Z%' and Year between 1 "
     "and 2 and PassHash is not null and UserName != 'x'",
     "SELECT 1 FROM P_user WHERE NOT UserCode IN ('1', '2') AND tsql_like(PyCode, 'Z%') AND tsql_int(Year, "
     "3) BETWEEN 1 AND 2 AND "
     "PassHash IS NOT NULL AND UserName <> 'x'"},
    {"division refuses zero unless the divisor is a constant",
     "select BillNo/CheckFee1, BillNo/2 from o_CbMzZdb",
     "SELECT round(tsql_div(BillNo, CheckFee1), 13), BillNo / 2 FROM o_CbMzZdb"},
    {"delete without from, exists",
     "delete o_CbMzZdb where not exists (select 1 from o_CbMzBxDj c where "
     "c.BillCode=o_CbMzZdb.BillCode)",
     "DELETE FROM o_CbMzZdb WHERE NOT EXISTS (SELECT 1 FROM o_CbMzBxDj c WHERE c.BillCode = "
     "o_CbMzZdb.BillCode)"},
    {"parentheses of the source stay, precedence is kept", "select (1+2)*3, 1-(2-3), 2*3+1",
     "SELECT tsql_checked((tsql_checked(1 + 2, 3)) * 3, 3), tsql_checked(1 - (tsql_checked(2 - 3, 3)), 3), "
     "tsql_checked(tsql_checked(2 * 3, 3) + 1, 3)"},
    {"case in both forms",
     "select (case a.InterfaceIn when '1' then '是' else '否' end) as InterfaceIn, (case when "
     "len(a.CheckerCode1) "
     ">0 then 'Y' else 'N' end  ) as Choice from o_cbmzbxdj a",
     "SELECT (CASE a.InterfaceIn WHEN '1' THEN '是' ELSE '否' END) AS InterfaceIn, (CASE WHEN "
     "length(rtrim(a.CheckerCode1)) > 0 THEN 'Y' ELSE 'N' END) AS Choice FROM o_cbmzbxdj a"},
    {"string literal quotes are doubled again", "select 'O''Neil'", "SELECT 'O''Neil'"},
};

TEST_F(TranslatorTest, PrintsSqliteText) {
  // The case that updates from #W needs this work table with known columns. Its Fee has four
  // decimals and the target CheckOneFee is numeric(12,2), so the expected text converts it with
  // tsql_numeric(w.Fee, 12, 2), while CheckRemark1 is copied without a conversion.
  session_.Execute("CREATE TABLE #W (OrgCode varchar(12), Fee numeric(14,4))");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A mismatch is recorded and the loop goes on, so one run reports every differing text. A
    // translation that throws leaves the loop instead, and the cases after it are not checked; the
    // trace then tells which case was in progress.
    EXPECT_EQ(Sqlite(c.tsql), c.sqlite);
  }
}

// One input that must be refused. Each tsql has to fail in translation itself, since the test does
// not execute it.
struct Malformed {
  const char* name;
  const char* tsql;
  const char* message;  // the whole error text: what, position and offending token
};

// Positions count from 1: in "select from o_CbMzZdb" the word from starts at 8. They count
// characters, so the second from after '王五' is at 18, where UTF-8 bytes would give 22. Position
// and token need not belong together: an unknown column of INSERT or CREATE INDEX is reported at
// the table's position (13 and 27) with the column as token. For a wrong value count the position
// is that of the first value, 49, and the quoted part is the number of values found.
const Malformed kMalformed[] = {
    {"no select list", "select from o_CbMzZdb", "expected an expression at position 8 near \"from\""},
    {"a misspelt keyword leaves a stray name", "select a.BillCode frm o_CbMzZdb a",
     "unexpected text after the statement at position 23 near \"o_CbMzZdb\""},
    {"unterminated string", "select 'abc from t", "unterminated string at position 8 near \"'abc from t\""},
    {"unclosed convert", "select convert(varchar(10), x, 126 from t",
     "expected \")\" at position 36 near \"from\""},
    {"unsupported type", "select convert(image, x)", "unsupported data type at position 16 near \"image\""},
    {"unknown function", "select foo(1)", "unknown function at position 8 near \"foo\""},
    {"wrong argument count", "select isnull(1)",
     "wrong number of arguments for isnull at position 8 near \"isnull\""},
    {"union", "select 1 union select 2", "UNION is not supported at position 10 near \"union\""},
    {"index of an unknown column", "create unique index ix on o_CbMzZdb (BillCode, Nope)",
     "no column Nope in table o_CbMzZdb at position 27 near \"Nope\""},
    {"updated table again in from", "update t set a=1 from u, T x",
     "the updated table cannot be listed again in FROM at position 26 near \"T\""},
    {"variable in a query", "select 1 + @x",
     "variables are only allowed as procedure arguments at position 12 near \"@x\""},
    {"expression as procedure argument", "Pro_MzTcCheck '1', a.b",
     "a procedure argument must be a constant or a variable at position 20 near \"a\""},
    {"unknown character", "select a ? b", "unexpected character at position 10 near \"?\""},
    {"positions count characters, not bytes", "select '王五' from from",
     "expected a table name at position 18 near \"from\""},
    {"value count", "insert into o_CbMzZdb (BillCode,BillNo) values ('1')",
     "the number of values does not match the columns at position 49 near \"1 values\""},
    {"unknown target column", "insert into o_CbMzZdb (Nope) values (1)",
     "no column Nope in table o_CbMzZdb at position 13 near \"Nope\""},
    {"date arithmetic", "select getdate() + 1",
     "adding to a date-time value is not supported at position 18 near \"+\""},
    {"star over an unknown table", "select * from nowhere",
     "'*' over a table the database does not know at position 8 near \"nowhere\""},
    {"two statements where one is expected", "select 1 select 2",
     "one statement expected at position 10 (end of text)"},
};

// The misspelt keyword shows why the reported token can come later than the actual mistake: in
// "a.BillCode frm o_CbMzZdb a" the word frm is accepted as a column alias, as in "UserCode 代码",
// and the first text that no longer fits is o_CbMzZdb at 23.
TEST_F(TranslatorTest, RejectsMalformedTextWithPositionAndToken) {
  for (const auto& m : kMalformed) {
    SCOPED_TRACE(m.name);
    try {
      Sqlite(m.tsql);
      // Reached when the translation succeeds, which is the failure here. Without this line an
      // input that is wrongly accepted would pass unnoticed, because the comparison of the message
      // sits in the handler.
      ADD_FAILURE() << "translated: " << m.tsql;
    } catch (const db::SqlError& e) {
      // The whole message is compared, so a change of wording, position or quoted token has to be
      // made in the table as well. An exception of a type unrelated to SqlError is not caught here
      // and fails the test.
      EXPECT_EQ(std::string(e.what()), m.message);
    }
  }
}

}  // namespace
