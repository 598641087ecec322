// Number texts through DataCtl under a decimal-comma process locale: what the lists show and what
// the module sends bare in SQL text read and write as under the C locale.
#include <gtest/gtest.h>

#include "database/DataCtlImpl.h"
#include "database/support/DemoDatabase.h"
#include "platform/support/DecimalCommaLocale.h"

namespace {

class DataCtlUnderDecimalComma : public platformtest::DecimalCommaLocale {
 protected:
  dbtest::TempDir dir;
  std::shared_ptr<db::EngineDataCtl> data = db::OpenDataCtl("sqlite:" + dbtest::FreshDemoCopy(dir));

  std::vector<std::string> Row(std::string sql) {
    const vcl::DataPacket packet = data->OpenSql(sql);
    data->CloseSql();
    std::vector<std::string> texts;
    if (!packet.rows.empty()) {
      for (const vcl::Variant& value : packet.rows.front()) texts.push_back(value.Text());
    }
    return texts;
  }
};

TEST_F(DataCtlUnderDecimalComma, NumbersShowAndTravelWithAPoint) {
  EXPECT_EQ(Row("select Str(14.8,15,4) as a, convert(varchar(20), 2.25) as b, 5.5 * 2 as c, "
                "convert(float, 1) / 4 as d, convert(varchar(20), convert(float, 1.5)) as e"),
            (std::vector<std::string>{"        14.8000", "2.25", "11", "0.25", "1.5"}));
  std::string update = "update P_user set Year=convert(varchar(10), 31.3 + 0.2) where UserCode='001'";
  data->ExecSql(update);
  EXPECT_EQ(Row("select Year from P_user where UserCode='001'"), std::vector<std::string>{"31.5"});

  // A decimal carried bare into a procedure call (the fee recalculation's @FreeFeeOld).
  const std::vector<std::string> claim =
      Row("select OrgCode, CoopMedCode, IDNo, DiagNo, FreeFee from o_CbMzBxDj where FreeFee > 0");
  ASSERT_EQ(claim.size(), 5u);
  std::string call = " Pro_MzTc_GetCanFee @OrgCode='" + claim[0] + "',@CoopMedCode='" + claim[1] +
                     "',@IDNo='" + claim[2] + "',@DiagNo='" + claim[3] +
                     "',@AreaCode='x',@FreeFeeOld=31.3,@MzTcFlag='1',@Type=2," + "@dFee=:dFee OutPut ";
  EXPECT_TRUE(data->ExecProc(call).has_value());
}

}  // namespace
