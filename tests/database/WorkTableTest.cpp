// Applying the audit work tables (Pro_MzTcCheck '1' and '2'): audit and withdrawal rows together,
// every refusal naming the first offending row, nothing applied when one row is refused, and the
// work values stored as the claim columns store them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/DatabaseError.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::HasSubstr;

// Amount and remark are followed by the auditor's code and name. There is no date column, so the
// check date of a claim does not come from the work row.
const std::string kCreateOne =
    "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
    "CheckOneFee numeric(8,2),CheckRemark1 varchar(60),CheckerCode1 varchar(12),CheckerName1 varchar(20))";
const std::string kCreateTwo =
    "CREATE TABLE #O_CheckTwo_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
    "CheckFee numeric(8,2),CheckRemark2 varchar(60),CheckerCode varchar(12),CheckerName varchar(20))";

// The key of one claim, kept as the text a query returned. The two numbers go into SQL without
// quotes and the two codes with them.
struct Claim {
  std::string org, card;
  std::string idNo, diagNo;
  /// "'org',diag,'card',id": the key values in the order of the work table's columns.
  std::string Values() const { return "'" + org + "'," + diagNo + ",'" + card + "'," + idNo; }
  std::string Where() const {
    return "OrgCode='" + org + "' and CoopMedCode='" + card + "' and IDNo=" + idNo + " and DiagNo=" + diagNo;
  }
  // The order is org, card, idNo, diagNo, unlike Values(), which puts diagNo second. The refusal
  // messages are compared exactly with this form.
  std::string Describe() const { return "claim " + org + "/" + card + "/" + idNo + "/" + diagNo; }
};

class WorkTableTest : public dbtest::EngineTest {
 protected:
  vcl::DataPacket Open(std::string sql) { return Data().OpenSql(sql); }
  void Exec(std::string sql) { Data().ExecSql(sql); }
  void Proc(std::string sql) { Data().ExecProc(sql); }

  /// Pending claims of bills in the state that satisfy the condition on the claim (alias a).
  std::vector<Claim> Claims(const char* state, const std::string& condition, std::size_t count = 1) {
    // The fixed order makes calls repeatable: with the same state and condition, a call for one
    // claim returns the first of those a call for two returns. The refusal test uses this to get a
    // second claim with back() that follows its good one.
    auto p = Open(
        "select a.OrgCode,a.CoopMedCode,a.IDNo,a.DiagNo from o_CbMzBxDj a,o_CbMzZdb b where "
        "a.BillCode=b.BillCode and a.BillNo=b.BillNo and b.CheckStatus='" +
        std::string(state) + "' and " + condition + " order by a.OrgCode,a.DiagNo");
    std::vector<Claim> claims;
    for (const auto& r : p.rows) {
      if (claims.size() == count) break;
      claims.push_back({r[0].Text(), r[1].Text(), r[2].Text(), r[3].Text()});
    }
    // Too few claims is a fault of the demo data, so it ends the test here with the condition
    // named, before front() or an index reads a claim that is not there.
    if (claims.size() != count) throw std::runtime_error("the demo lacks claims for " + condition);
    return claims;
  }

  /// The audit fields of both levels of a claim, as one text ("date" for a date that is set).
  std::string Audit(const Claim& c) {
    auto r =
        Open(
            "select CheckerCode1,CheckerName1,CheckOneFee,CheckRemark1,CheckDate1,CheckerCode,CheckerName,"
            "CheckFee,CheckRemark2,CheckDate2 from o_CbMzBxDj where " +
            c.Where())
            .rows.at(0);
    std::string text;
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i) text += "|";
      // Fields 4 and 9 are CheckDate1 and CheckDate2. Their values are not known to the test, so a
      // set date is reduced to one word. Ten fields give nine bars: a claim audited at the first
      // level reads "001|张三|12.5|同意|date|||||", and one without any audit is nine bars alone.
      text += (i == 4 || i == 9) && !r[i].IsNull() ? "date" : r[i].Text();
    }
    return text;
  }

  // A snapshot of every column of every claim, for proving that a refused call changed nothing.
  // The rows are sorted by the four key columns so that two snapshots can be compared as text.
  std::string AllClaims() {
    std::string text;
    for (const auto& r : Open("select * from o_CbMzBxDj order by OrgCode,CoopMedCode,IDNo,DiagNo").rows) {
      for (const auto& v : r) text += v.Text() + "|";
      text += "\n";
    }
    return text;
  }

  // Expects Claim::Values() for the first four columns, followed by amount, remark, auditor code
  // and name. The work table must have been created before.
  void OneRow(const std::string& values) {
    Exec(
        "insert into #O_CheckOne_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckOneFee,CheckRemark1,CheckerCode1,"
        "CheckerName1) values(" +
        values + ")");
  }
  void TwoRow(const std::string& values) {
    Exec(
        "insert into #O_CheckTwo_Mz (OrgCode,DiagNo,CoopMedCode,IDNo,CheckFee,CheckRemark2,CheckerCode,"
        "CheckerName) values(" +
        values + ")");
  }

};

TEST_P(WorkTableTest, FirstLevelAppliesAuditAndWithdrawalRowsAndTouchesNothingElse) {
  const auto open = Claims("2", "a.CheckerCode1 is null", 2);
  const auto audited = Claims("3", "a.CheckerCode is null").front();
  // Taken before the call and repeated after it with the same filter and order, so a change to a
  // claim outside the three work rows shows up as a difference.
  const std::string others = [&] {
    std::string text;
    for (const auto& r : Open("select * from o_CbMzBxDj where not (" + open[0].Where() + ") and not (" +
                              open[1].Where() + ") and not (" + audited.Where() + ") order by OrgCode,DiagNo")
                             .rows) {
      for (const auto& v : r) text += v.Text() + "|";
    }
    return text;
  }();
  Exec(kCreateOne);
  OneRow(open[0].Values() + ",12.5,'同意','001','张三'");
  // A null auditor code marks the row as a withdrawal: the five first-level fields of the claim
  // are cleared, and the amount 0 in the row is not stored.
  OneRow(audited.Values() + ",0,null,null,null");
  OneRow(open[1].Values() + ",7,'','002',null");
  Proc("Pro_MzTcCheck '1','','' ");
  EXPECT_EQ(Audit(open[0]), "001|张三|12.5|同意|date|||||");
  EXPECT_EQ(Audit(audited), "|||||||||");
  EXPECT_EQ(Audit(open[1]), "002||7||date|||||");
  std::string after;
  for (const auto& r : Open("select * from o_CbMzBxDj where not (" + open[0].Where() + ") and not (" +
                            open[1].Where() + ") and not (" + audited.Where() + ") order by OrgCode,DiagNo")
                           .rows) {
    for (const auto& v : r) after += v.Text() + "|";
  }
  EXPECT_EQ(after, others);
}

TEST_P(WorkTableTest, SecondLevelAppliesAuditAndWithdrawalRows) {
  const auto open = Claims("3", "a.CheckerCode is null").front();
  const auto done = Claims("3", "a.CheckerCode is not null").front();
  const std::string before = Audit(open);
  // Of the nine bars, four lie within the first level's fields and five follow them. Cutting the
  // last five characters leaves the first level's text, to which the expected second level is
  // appended.
  const std::string firstLevel = before.substr(0, before.size() - 5);  // the second level's five are empty
  Exec(kCreateTwo);
  TwoRow(open.Values() + ",3.25,'ok','003','王五'");
  TwoRow(done.Values() + ",0,null,'  ',null");  // a blank auditor code withdraws as well
  Proc("Pro_MzTcCheck '2','','' ");
  EXPECT_EQ(Audit(open), firstLevel + "|003|王五|3.25|ok|date");
  EXPECT_THAT(Audit(done), ::testing::EndsWith("|date|||||"));
  // Withdrawing the second level must leave the first level in place, so its auditor code is still
  // set.
  EXPECT_FALSE(Open("select CheckerCode1 from o_CbMzBxDj where " + done.Where()).rows.at(0).at(0).IsNull());
  // Audit rows only: the withdrawn claim is audited again.
  Exec("DROP TABLE #O_CheckTwo_Mz");
  // The table is created anew so that the withdrawal row of the first call is not applied again
  // together with the new audit row.
  Exec(kCreateTwo);
  TwoRow(done.Values() + ",4,null,'004','赵六'");
  Proc("Pro_MzTcCheck '2','','' ");
  EXPECT_THAT(Audit(done), ::testing::EndsWith("|date|004|赵六|4||date"));
}

TEST_P(WorkTableTest, OfTwoRowsForOneClaimTheLastWins) {
  const auto claims = Claims("2", "a.CheckerCode1 is null", 2);
  Exec(kCreateOne);
  OneRow(claims[0].Values() + ",1,'first','001','张三'");
  OneRow(claims[1].Values() + ",2,'other','001','张三'");
  // The later row for the same claim replaces all of the earlier one: code, name, amount and
  // remark come from here, although a row for another claim lies between them.
  OneRow(claims[0].Values() + ",3,'last','002','李四'");
  Proc("Pro_MzTcCheck '1','','' ");
  EXPECT_EQ(Audit(claims[0]), "002|李四|3|last|date|||||");
  EXPECT_EQ(Audit(claims[1]), "001|张三|2|other|date|||||");
  Exec("DROP TABLE #O_CheckOne_Mz");
  Exec(kCreateOne);
  OneRow(claims[1].Values() + ",4,'again','001','张三'");
  // The rule also holds between kinds of rows. The withdrawal is written last, so it wins over the
  // audit before it and also clears what the first call stored.
  OneRow(claims[1].Values() + ",0,null,null,null");
  Proc("Pro_MzTcCheck '1','','' ");
  EXPECT_EQ(Audit(claims[1]), "|||||||||");
}

TEST_P(WorkTableTest, RefusalNamesTheFirstOffendingRowAndAppliesNothing) {
  const auto good = Claims("2", "a.CheckerCode1 is null").front();
  const auto passed = Claims("3", "a.CheckerCode is not null", 2);
  const auto noFirst = Claims("2", "a.CheckerCode1 is null", 2).back();
  // Shares three key parts with an existing claim and differs in the diagnosis number alone, so a
  // lookup that ignored DiagNo would find a claim and miss the refusal.
  const Claim missing{good.org, good.card, good.idNo, "999999"};
  struct Case {
    const char* name;
    bool second;
    std::vector<std::string> rows;  // after a good row
    std::string message;
  };
  // The last case has three offending rows after the good one. passed[1] is written first and must
  // be named, although passed[0] comes earlier in claim order and the missing claim fails for
  // another reason. A check that went by key or by kind of refusal would name a different row.
  const Case cases[] = {
      {"key without its diagnosis",
       false,
       {"'" + good.org + "',null,'" + good.card + "'," + good.idNo + ",1,'','001','张三'"},
       "Pro_MzTcCheck '1': a work row without its full claim key"},
      {"no such claim",
       false,
       {missing.Values() + ",1,'','001','张三'"},
       "Pro_MzTcCheck '1': no pending " + missing.Describe()},
      {"past the second level, even to withdraw",
       false,
       {passed[0].Values() + ",0,null,null,null"},
       "Pro_MzTcCheck '1': the " + passed[0].Describe() + " has passed the second-level audit already"},
      {"second level without the first",
       true,
       {noFirst.Values() + ",1,'','003','王五'"},
       "Pro_MzTcCheck '2': the " + noFirst.Describe() + " has not passed the first-level audit"},
      {"the first of two in the order written",
       false,
       {passed[1].Values() + ",1,'','001','张三'", missing.Values() + ",1,'','001','张三'",
        passed[0].Values() + ",1,'','001','张三'"},
       "Pro_MzTcCheck '1': the " + passed[1].Describe() + " has passed the second-level audit already"},
  };
  const std::string before = AllClaims();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(c.second ? kCreateTwo : kCreateOne);
    const std::string goodRow = good.Values() + ",1,'','001','张三'";
    if (c.second) {
      // The good row of the second level has to be a claim that passed the first level and is
      // still open at the second; the good claim of state 2 would itself be refused.
      const auto ready = Claims("3", "a.CheckerCode is null").front();
      TwoRow(ready.Values() + ",1,'','003','王五'");
    } else {
      OneRow(goodRow);
    }
    for (const auto& row : c.rows) c.second ? TwoRow(row) : OneRow(row);
    EXPECT_THAT([&] { Proc(c.second ? "Pro_MzTcCheck '2','','' " : "Pro_MzTcCheck '1','','' "); },
                ::testing::ThrowsMessage<db::ProcedureError>(::testing::StrEq(c.message)));
    // The good row was written before the offending ones, so an unchanged snapshot shows that it
    // was not applied either.
    EXPECT_EQ(AllClaims(), before);
    // The work table outlives the refused call, so it has to go before the next case creates it
    // again.
    Exec(c.second ? "DROP TABLE #O_CheckTwo_Mz" : "DROP TABLE #O_CheckOne_Mz");
  }
}

TEST_P(WorkTableTest, WorkValuesAreStoredAsTheClaimColumnsStoreThem) {
  // A work table of wider columns than the module's: amounts are rounded to the claim's cents and
  // refused beyond its precision, remarks refused beyond its length.
  const auto claims = Claims("2", "a.CheckerCode1 is null", 2);
  const std::string wide =
      "CREATE TABLE #O_CheckOne_Mz (OrgCode varchar(12),DiagNo int,CoopMedCode varchar(12),IDNo int,"
      "CheckOneFee numeric(20,4),CheckRemark1 varchar(100),CheckerCode1 varchar(12),CheckerName1 "
      "varchar(20))";
  Exec(wide);
  // Rounded to two decimals, 12.3456 becomes 12.35, and the exact half 0.005 in the next row goes
  // up to 0.01.
  OneRow(claims[0].Values() + ",12.3456,'ok','001','张三'");
  OneRow(claims[1].Values() + ",0.005,'ok','001','张三'");
  Proc("Pro_MzTcCheck '1','','' ");
  EXPECT_EQ(Audit(claims[0]), "001|张三|12.35|ok|date|||||");
  EXPECT_EQ(Audit(claims[1]), "001|张三|0.01|ok|date|||||");
  Exec("DROP TABLE #O_CheckOne_Mz");

  // Taken after the successful call above, so it already holds the amounts 12.35 and 0.01.
  const std::string before = AllClaims();
  struct Case {
    const char* name;
    std::string values;
    const char* message;
  };
  // Both values fit the wide work table and fail when they reach the claim: 12345678901.5 has 11
  // whole digits where numeric(12,2) holds 10, and the remark has 61 characters for a column of
  // 60.
  const Case cases[] = {
      {"amount beyond numeric(12,2)", ",12345678901.5,'ok','001','张三'", "Arithmetic overflow"},
      {"remark beyond 60 characters", ",1,'" + std::string(61, 'x') + "','001','张三'", "would be truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(wide);
    OneRow(claims[0].Values() + ",1,'ok','001','张三'");
    OneRow(claims[1].Values() + c.values);
    EXPECT_THAT([&] { Proc("Pro_MzTcCheck '1','','' "); },
                ::testing::ThrowsMessage<db::DatabaseError>(HasSubstr(c.message)));
    EXPECT_EQ(AllClaims(), before);
    Exec("DROP TABLE #O_CheckOne_Mz");
  }
}

QUELVAR_ON_EVERY_ENGINE(WorkTableTest);

}  // namespace
