// What translated T-SQL computes on SQLite: the functions and operators the module relies on,
// with the original engine's results and refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/Session.h"
#include "database/schema/Schema.h"
#include "database/tsql/Runtime.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class TsqlSemanticsTest : public ::testing::Test {
 protected:
  TsqlSemanticsTest() : connection_(db::OpenDatabase("sqlite::memory:")), session_(*connection_) {
    // The value tables need no stored rows, but the subquery, storage and index tests below work
    // on the scheme's own tables and their declared column types.
    db::CreateSchema(session_);
  }
  /// The text form of the one value "select <expression>" yields.
  std::string Value(const std::string& expression) {
    auto packet = session_.Query("select " + expression);
    // A null comes back as empty text, as the expected "" for len(null) shows, so a comparison
    // with "" cannot tell null from an empty string.
    return packet.rows.at(0).at(0).Text();
  }

  std::unique_ptr<db::Connection> connection_;
  db::Session session_;
};

struct Case {
  const char* expression;
  const char* text;
};

// Str pads on the left to its width: 7.0000 has 6 characters, so a width of 15 adds 9 blanks.
// Decimals give way first: 123456789012.5 takes 13 characters up to and including the point, which
// leaves 2 of the 4 decimals asked for. If the whole digits do not fit, the field is filled with
// asterisks, whereas a number too long for varchar(2) gives a single one. substring('abc',0,2)
// covers positions 0 and 1, and just position 1 exists, hence "a".
const Case kValues[] = {
    {"len('ab  ')", "2"},
    {"len('  ab')", "4"},
    {"len(null)", ""},
    {"Str(7,15,4)", "         7.0000"},
    {"Str(2.675,6,2)", "  2.68"},
    {"Str(-1.5,5,0)", "   -2"},
    {"Str(-0.00001,8,2)", "    0.00"},
    {"Str(123456789012.5,15,4)", "123456789012.50"},
    {"Str(1234567,5,2)", "*****"},
    {"Str(null,15,4)", ""},
    {"convert(varchar(10),convert(datetime,'2024-03-05 14:30:00'),126)", "2024-03-05"},
    {"convert(varchar(30),convert(datetime,'2024-03-05 14:30:00'),126)", "2024-03-05T14:30:00"},
    {"convert(varchar(30),convert(datetime,'2024-03-05 14:30:00.250'),121)", "2024-03-05 14:30:00.250"},
    {"convert(varchar(8),convert(datetime,'20240305'),112)", "20240305"},
    {"convert(varchar(2),123)", "*"},
    {"convert(varchar(2),12)", "12"},
    {"convert(varchar(5),'abcdefg')", "abcde"},
    {"convert(varchar(10),12.5)", "12.5"},
    {"convert(char(4),'ab')+'|'", "ab  |"},
    {"'a'+'b'", "ab"},
    {"'12'+'3'", "123"},
    {"12+3", "15"},
    {"convert(int,'12')+3", "15"},
    {"convert(int,12.9)", "12"},
    {"convert(numeric(8,2),2.675)", "2.68"},
    {"convert(numeric(8,2),'-2.675')", "-2.68"},
    {"0.1+0.2", "0.3"},
    {"substring('王五六',2,5)", "五六"},
    {"substring('abc',0,2)", "a"},
    {"7/2", "3"},
    {"isnull(null,'x')", "x"},
    {"(case when 1=1 then 'Y' else 'N' end)", "Y"},
    {"upper('zs')+lower('LS')", "ZSls"},
};

TEST_F(TsqlSemanticsTest, ComputesAsTheOriginalEngine) {
  for (const auto& c : kValues) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Value(c.expression), c.text);
  }
}

// The limits are chosen close to the rule: numeric(4,2) leaves two digits before the point, so
// 123.4 overflows. In 'abc'+1 the number decides the type, so the text is converted to int and
// fails instead of being concatenated.
const Case kRefusals[] = {
    {"convert(numeric(4,2),123.4)", "Arithmetic overflow error converting"},
    {"convert(int,'x1')", "Conversion failed when converting the varchar value 'x1' to data type int."},
    {"convert(int,'12.5')", "Conversion failed when converting the varchar value '12.5'"},
    {"convert(datetime,'2024-02-30')", "Conversion failed when converting date and/or time"},
    {"1/0", "Divide by zero error encountered."},
    {"1/0e5", "Divide by zero error encountered."},  // a zero written with an exponent
    {"'abc'+1", "Conversion failed when converting the varchar value 'abc' to data type int."},
    {"substring('abc',1,-1)", "Invalid length parameter"},
    {"convert(varchar(10),getdate(),999)", "999 is not a valid style number"},
};

TEST_F(TsqlSemanticsTest, RefusesWhatTheOriginalEngineRefuses) {
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.expression);
    try {
      Value(c.expression);
      ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError& e) {
      // Matches a part of the message, since several entries in the table hold just its beginning
      // or middle.
      EXPECT_THAT(e.what(), HasSubstr(c.text));
    }
  }
}

TEST_F(TsqlSemanticsTest, ScalarSubqueryWithTwoRowsIsAnError) {
  // Both rows share CoopMedCode 'c1' but differ in name, so the subquery finds two rows with and
  // without distinct.
  session_.Execute(
      "insert into p_cbnhgrxx (CoopMedCode,IDNo,name,ishouseholder) values ('c1',1,'王一','1');"
      "insert into p_cbnhgrxx (CoopMedCode,IDNo,name,ishouseholder) values ('c1',2,'王二','1')");
  EXPECT_THAT([&] { Value("(select name from p_cbnhgrxx where CoopMedCode='c1')"); },
              ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("Subquery returned more than 1 value")));
  EXPECT_EQ(Value("(select name from p_cbnhgrxx where CoopMedCode='c1' and IDNo=2)"), "王二");
  // No matching row is not an error: the subquery yields null, which Value returns as empty text.
  EXPECT_EQ(Value("(select name from p_cbnhgrxx where CoopMedCode='none')"), "");
  EXPECT_THAT([&] { Value("(select distinct name from p_cbnhgrxx)"); },
              ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr("Subquery returned more than 1 value")));
}

TEST_F(TsqlSemanticsTest, StoredValuesFollowTheColumnTypes) {
  session_.Execute(
      "insert into p_XzQh (AreaCode,AreaName,AreaLevel,MzTcCheckFee) values ('1','x','2',10.005)");
  auto row = session_.Query("select AreaLevel, MzTcCheckFee from p_XzQh").rows.at(0);
  EXPECT_EQ(row[0], vcl::Variant(2));      // the text '2' became a whole number
  EXPECT_EQ(row[1], vcl::Variant(10.01));  // rounded to numeric(14,2)

  // Each value is just past its column: 1000000000000 has 13 whole digits where numeric(14,2)
  // holds 12, and the area code has 13 characters where the column takes 12.
  const char* refused[][2] = {
      {"update p_XzQh set MzTcCheckFee=1000000000000", "Arithmetic overflow"},
      {"update p_XzQh set AreaLevel='two'", "Conversion failed"},
      {"update p_XzQh set AreaCode='4107210101010'", "String or binary data would be truncated."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r[0]);
    EXPECT_THAT([&] { session_.Execute(r[0]); },
                ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr(r[1])));
  }
  // Blanks beyond the column's length are dropped, as the original engine does.
  session_.Execute("update p_XzQh set AreaCode='410721000000   '");
  // Uses length and not len, because len ignores trailing blanks and would give 12 even if the
  // three extra blanks had been stored.
  EXPECT_EQ(session_.Query("select length(AreaCode) from p_XzQh").rows.at(0).at(0), vcl::Variant(12));
}

// The collation of text columns is declared with the column, so a comparison with a literal still
// searches the column's index instead of reading every row.
TEST_F(TsqlSemanticsTest, TextComparisonsWithColumnsUseTheirIndexes) {
  const char* statements[] = {
      "select UserName from P_user where UserCode='001 '",
      "select PatientName from o_CbMzBxDj a where a.BillCode='T01' and a.BillNo='1'",
      "select count(*) from o_CbMzBxDj a, o_CbMzZdb b where b.BillCode='t01' and a.BillCode=b.BillCode and "
      "a.BillNo=b.BillNo",
  };
  for (const char* statement : statements) {
    SCOPED_TRACE(statement);
    // The EXPLAIN goes straight to the connection, since the text after it is already SQLite's.
    // The statement is planned and not run, so the empty tables do not matter.
    const auto plan = connection_->Query("EXPLAIN QUERY PLAN " + session_.Translate(statement).sql);
    std::string details;
    // The last column of each plan row holds the readable step. SQLite writes SCAN for a step that
    // reads a whole table or index and SEARCH for one that looks rows up by key.
    for (const auto& row : plan.rows) details += row.back().Text() + "\n";
    EXPECT_THAT(details, Not(HasSubstr("SCAN"))) << details;
  }
}

TEST(TsqlRuntime, RoundsDecimalsHalfAwayFromZero) {
  using db::tsql::runtime::RoundHalfAway;
  // 2.675 and 1.005 are stored in binary slightly below the written value, so rounding the raw
  // double would give 2.67 and 1.00. The decimal value as written must decide, yet 2.674999 below
  // must still round down.
  EXPECT_DOUBLE_EQ(RoundHalfAway(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundHalfAway(-2.675, 2), -2.68);
  EXPECT_DOUBLE_EQ(RoundHalfAway(1.005, 2), 1.01);
  EXPECT_DOUBLE_EQ(RoundHalfAway(0.125, 2), 0.13);
  EXPECT_DOUBLE_EQ(RoundHalfAway(2.674999, 2), 2.67);
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(db::tsql::runtime::FormatScaled(-0.001, 2), "0.00");
}

}  // namespace
