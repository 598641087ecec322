/*
 * Runs the wrapper over a real demo database and reads the same row back after each injected
 * fault, which shows whether the failed update reached the engine.
 */
#include "database/support/FaultingDataCtl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/support/DemoDatabase.h"

namespace {

TEST(FaultingDataCtl, FailsTheChosenCallBeforeOrAfterForwardingIt) {
  dbtest::DemoDataCtl demo;
  db::FaultingDataCtl data(demo.data);
  std::string update = "update P_user set PyCode='A' where UserCode='001'";
  std::string query = "select PyCode from P_user where UserCode='001'";
  data.FailAt(2);
  data.BeginTran();
  EXPECT_THROW(data.ExecSql(update), db::InjectedFault);  // not run
  data.CommitTran();
  EXPECT_EQ(data.OpenSql(query).rows.at(0).at(0).Text(), "ZS");

  // Four calls have been counted by now, the failed one included, and FailAt does not reset the
  // count, so 5 means the very next call.
  data.FailAt(5, db::FaultingDataCtl::When::kAfter);
  EXPECT_THROW(data.ExecSql(update), db::InjectedFault);  // run, then reported as failed
  EXPECT_EQ(data.OpenSql(query).rows.at(0).at(0).Text(), "A");
  EXPECT_EQ(data.Calls(), 6);
  EXPECT_THAT(data.Log(), ::testing::ElementsAre("BeginTran", "ExecSql " + update, "CommitTran", "OpenSql " + query,
                                                 "ExecSql " + update, "OpenSql " + query));
}

}  // namespace
