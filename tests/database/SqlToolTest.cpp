// quelvar-sql: rows as tab-separated text, procedure output, errors with a non-zero status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "database/SqlTool.h"
#include "database/support/DemoDatabase.h"

namespace {

using ::testing::HasSubstr;

struct Run {
  int status;
  std::string out, err;
};

Run Tool(std::vector<std::string> args, const std::string& input = {}) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = db::RunSqlTool(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(SqlTool, PrintsRowsAndProcedureOutput) {
  dbtest::TempDir dir;
  const std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  auto r = Tool({"--db", url, "-c",
                 "select UserCode 代码 , UserName 姓名, null as Empty from P_user where UserCode<'003' "
                 "order by UserCode"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "代码\t姓名\tEmpty\n001\t张三\t\n002\t李四\t\n");

  auto claim =
      Tool({"--db", url, "-c", "select top 1 OrgCode,CoopMedCode,IDNo,DiagNo,FreeFee from o_CbMzBxDj"});
  std::istringstream lines(claim.out);
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  std::vector<std::string> f;
  std::istringstream cells(row);
  for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
  ASSERT_EQ(f.size(), 5u);
  r = Tool({"--db", url, "-c",
            " Pro_MzTc_GetCanFee @OrgCode='" + f[0] + "',@CoopMedCode='" + f[1] + "',@IDNo='" + f[2] +
                "',@DiagNo='" + f[3] + "',@AreaCode='x',@FreeFeeOld=" + f[4] +
                ",@MzTcFlag='1',@Type=2,@dFee=:dFee OutPut "});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::StartsWith("dFee\n"));
}

TEST(SqlTool, PrintsEveryResultSetOfABatchInOrder) {
  dbtest::TempDir dir;
  const std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  auto r = Tool({"--db", url, "-c", "select 1 a; select 2 b"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a\n1\nb\n2\n");
  // Statements between the queries run where they stand.
  r = Tool({"--db", url, "-c",
            "create table #t (k int) insert into #t values (5) select k from #t; update #t set k=6 select k "
            "from #t"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "k\n5\nk\n6\n");
  r = Tool({"--db", url, "-c", "select 1 a; select x from nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a\n1\n");
  EXPECT_THAT(r.err, HasSubstr("nowhere"));
}

TEST(SqlTool, OneTransactionPerRunUnlessAutocommit) {
  dbtest::TempDir dir;
  const std::string url = "sqlite:" + dbtest::FreshDemoCopy(dir);
  const std::string update = "update P_user set PyCode='XX' where UserCode='001'";
  auto r = Tool({"--db", url}, update + "\n-- a comment\n\nselect frm\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("no such column: frm"));
  EXPECT_EQ(Tool({"--db", url, "-c", "select PyCode from P_user where UserCode='001'"}).out, "PyCode\nZS\n");

  r = Tool({"--db", url, "--autocommit", "-c", update, "-c", "select 'x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("unterminated string at position 8"));
  EXPECT_EQ(Tool({"--db", url, "-c", "select PyCode from P_user where UserCode='001'"}).out, "PyCode\nXX\n");
}

TEST(SqlTool, CreatesDemoDatabasesAndRejectsBadArguments) {
  dbtest::TempDir dir;
  auto r = Tool({"--create-demo", dir.File("new.db"), "--scale", "1", "--seed", "7"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Tool({"--db", "sqlite:" + dir.File("new.db"), "-c", "select count(*) as n from P_user"}).out,
            "n\n5\n");
  EXPECT_EQ(Tool({"--create-demo", dir.File("new.db")}).status, 1);  // exists already
  EXPECT_EQ(Tool({"--bogus"}).status, 2);
  EXPECT_EQ(Tool({"-c", "select 1"}).status, 2);
  EXPECT_THAT(Tool({"--db", "mysql://x"}).err, HasSubstr("unsupported database URL"));
}

}  // namespace
