// The single-claim commands after a delete, when the reloaded list has no focused claim: an auditor
// clicking them again is asked nothing, and nothing is stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Page {
  const char* name;
  int index;  // page control index
  dx::TdxTreeList* TFrmMzCheck::*bills;
  dx::TdxTreeList* TFrmMzCheck::*claims;
  vcl::TBitBtn* TFrmMzCheck::*remove;
  vcl::TBitBtn* TFrmMzCheck::*upload;
  const char* bill;  // a pending bill whose claims this page can delete
};

const Page kPages[] = {
    {"first level", 0, &TFrmMzCheck::TLstXzqh, &TFrmMzCheck::DTLCheckOne, &TFrmMzCheck::BtnDel,
     &TFrmMzCheck::BtnUp, "1001"},
    {"second level", 1, &TFrmMzCheck::DTLYljg, &TFrmMzCheck::DTLCheckTwo, &TFrmMzCheck::BtnClear,
     &TFrmMzCheck::BtnTwoUp, "1002"},
};

class NoFocusedClaim : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(NoFocusedClaim);

TEST_P(NoFocusedClaim, AfterADeleteTheSingleClaimCommandsAskNothingAndDoNothing) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    wbtest::DemoWorkbench bench(GetParam());
    // Every claim open at this page's level, so that none locks the delete button.
    bench.demo.Sql("update o_CbMzBxDj set CheckerCode=null");
    TFrmMzCheck& w = bench.Open();
    w.PageControl1->UserSelect(page.index);
    dx::TdxTreeList& bills = *(w.*page.bills);
    dx::TdxTreeList& claims = *(w.*page.claims);
    bills.UserFocus(wbtest::BillNode(bills, page.bill, "1"));
    ASSERT_GE(claims.Count(), 2);
    claims.UserFocus(claims.Items(0));
    (w.*page.remove)->Click();
    ASSERT_THAT(bench.demo.host.log.ArgsOf("ShowHint"), ElementsAre("删除成功！"));
    ASSERT_EQ(claims.FocusedNode(), nullptr) << "the reload focuses no claim";
    const std::string sql = std::string("select count(*),sum(case If_Modified when '1' then 1 else 0 end) ") +
                            "from o_CbMzBxDj where BillCode='" + page.bill + "' and BillNo=1";
    const auto before = bench.demo.Query(sql);
    bench.demo.host.log.Clear();

    (w.*page.remove)->Click();
    (w.*page.upload)->Click();

    EXPECT_THAT(bench.demo.host.log.Operations(), IsEmpty());
    EXPECT_EQ(bench.demo.Query(sql), before);
  }
}

}  // namespace
