// Ticking, editing, locks, select all and cancel all, and the totals, on a demo database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "workbench/support/Workbench.h"

namespace {

using wbtest::Cell;

/// Bill 1001/1 with six claims set up for the first level (rows by DiagNo):
///   audited20   audited, amount 20, remark "复核"          auditedZero audited, amount 0, remark "x"
///   fresh       not audited, no amount, fee 35.5           kept20      not audited, amount 20
///   passedTwo   audited at both levels, amount 40          small       not audited, no amount, fee 12.25
class FirstLevel : public wbtest::OnEachEngine {
 protected:
  void SetUp() override {
    wbtest::OnEachEngine::SetUp();
    if (IsSkipped()) return;
    bench = std::make_unique<wbtest::DemoWorkbench>(GetParam());
    const auto diag = bench->DiagNos("1001", "1");
    EXPECT_EQ(diag.size(), 6u);
    auto set = [&](int i, const std::string& values) {
      bench->demo.Sql("update o_CbMzBxDj set " + values +
                     " where BillCode='1001' and BillNo=1 and DiagNo=" + diag[i]);
    };
    // Gives all six claims the same starting values; the calls below then change single rows. It
    // has to run first, since it would wipe out their checkers, amounts and remarks.
    bench->demo.Sql(
        "update o_CbMzBxDj set CheckerCode1=null, CheckOneFee=null, CheckRemark1=null, CheckerCode=null, "
        "TotalFee=100, FreeFee=50 where BillCode='1001' and BillNo=1");
    set(0, "CheckerCode1='002', CheckOneFee=20, CheckRemark1='复核'");
    set(1, "CheckerCode1='002', CheckOneFee=0, CheckRemark1='x'");
    set(2, "FreeFee=35.5");
    set(3, "CheckOneFee=20");
    set(4, "CheckerCode1='002', CheckerCode='003', CheckOneFee=40");
    set(5, "FreeFee=12.25");
    TFrmMzCheck& w = bench->Open();
    w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
    // Rows are looked up by DiagNo, so their index here does not depend on the order in which the
    // list shows them.
    for (int i = 0; i < 6; ++i) rows.push_back(wbtest::ClaimRow(list(), diag[static_cast<std::size_t>(i)]));
  }

  std::string Amount(int row) const { return Cell(list(), rows[row], "CheckOneFee"); }
  // Three marks in one text: ticked now, ticked at load, and changed since load. "YN1" is a claim
  // ticked by the auditor that was not audited when the bill was loaded.
  std::string Flags(int row) const {
    return Cell(list(), rows[row], "Choice") + Cell(list(), rows[row], "ChoiceOld") +
           Cell(list(), rows[row], "Bj");
  }
  // Returns false when the cell refuses the click, as it does for a locked claim.
  bool Toggle(int row) { return list().UserToggle(rows[row], Column("Choice")); }
  dx::TdxTreeListColumn* Column(const std::string& field) const { return wbtest::Column(list(), field); }
  /// Count and first-level sum as the totals bar shows them, and the plain sum.
  std::string Totals() const {
    return w().EdtCount->Text() + " " + w().EdtCheckFeeOne->Text() + " " + w().EdtCheckOne->Text();
  }
  const TFrmMzCheck& w() const { return *bench->window; }

  dx::TdxTreeList& list() const { return *bench->window->DTLCheckOne; }

  std::unique_ptr<wbtest::DemoWorkbench> bench;
  std::vector<dx::TdxTreeListNode*> rows;
};

QUELVAR_ON_EVERY_ENGINE(FirstLevel);

// The values index the rows, so their order must stay that of the set() calls in SetUp.
enum Row { audited20, auditedZero, fresh, kept20, passedTwo, small };

TEST_P(FirstLevel, TickingAndUntickingFollowTheAmountRule) {
  // Three claims are ticked at load: 20 + 0 + 40 = 60. Each has a total fee of 100 and a
  // reimbursement fee of 50, which gives the 300 and 150 below.
  EXPECT_EQ(Totals(), "3 ￥60.00 60");
  EXPECT_EQ(w().EdtTotalFee->Text(), "￥300.00");
  EXPECT_EQ(w().EdtFreeFee->Text(), "￥150.00");

  ASSERT_TRUE(Toggle(fresh));
  EXPECT_EQ(Amount(fresh), "35.5") << "a zero amount takes the reimbursement fee";
  EXPECT_EQ(Flags(fresh), "YN1");
  EXPECT_EQ(Totals(), "4 ￥95.50 95.5");

  // Unticking takes the 35.5 out of the totals but leaves it in the cell. The change mark stays 1
  // although the tick is back to its state at load.
  ASSERT_TRUE(Toggle(fresh));
  EXPECT_EQ(Amount(fresh), "35.5") << "unticking keeps a non-zero amount";
  EXPECT_EQ(Flags(fresh), "NN1") << "the row is written at the next commit";
  EXPECT_EQ(Totals(), "3 ￥60.00 60");

  // The amount of 20 is not zero, so the fee of 50 does not replace it: 60 + 20 = 80.
  ASSERT_TRUE(Toggle(kept20));
  EXPECT_EQ(Amount(kept20), "20");
  EXPECT_EQ(Totals(), "4 ￥80.00 80");

  // A claim with an amount keeps both amount and remark when unticked. The total falls from 80 to
  // 60, and the old mark Y still shows that it was audited at load.
  ASSERT_TRUE(Toggle(audited20));
  EXPECT_EQ(Amount(audited20), "20");
  EXPECT_EQ(Cell(list(), rows[audited20], "CheckRemark1"), "复核");
  EXPECT_EQ(Flags(audited20), "NY1");
  EXPECT_EQ(Totals(), "3 ￥60.00 60");

  // With a zero amount, unticking also empties the remark and writes the amount as "0.00". The
  // claim above kept its remark because its amount was 20.
  ASSERT_TRUE(Toggle(auditedZero));
  EXPECT_EQ(Amount(auditedZero), "0.00");
  EXPECT_EQ(Cell(list(), rows[auditedZero], "CheckRemark1"), "");
  EXPECT_EQ(Flags(auditedZero), "NY1");
}

TEST_P(FirstLevel, ClaimPassedAtTheSecondLevelIsLockedWhileFocused) {
  dx::TdxTreeList& editable = *bench->window->DTLCheckOne;
  editable.UserFocus(rows[passedTwo]);
  // All three editable cells refuse, and the claim's marks and amount stay as loaded. The lock
  // lies on the columns while this claim is focused, which is why another row can be changed right
  // after.
  EXPECT_FALSE(Toggle(passedTwo));
  EXPECT_FALSE(editable.UserEdit(rows[passedTwo], Column("CheckOneFee"), "1"));
  EXPECT_FALSE(editable.UserEdit(rows[passedTwo], Column("CheckRemark1"), "改"));
  EXPECT_EQ(Flags(passedTwo), "YY0");
  EXPECT_EQ(Amount(passedTwo), "40");

  EXPECT_TRUE(Toggle(small)) << "focusing another claim unlocks the columns";
  EXPECT_EQ(Amount(small), "12.25");
}

TEST_P(FirstLevel, EditingTheAmountRecomputesTheTotalsAndTheEditorsKeepToWhatACommitStores) {
  dx::TdxTreeList& editable = *bench->window->DTLCheckOne;
  // The new amount replaces the old one in the sum: 60 - 20 + 25.5 = 65.5. Editing also sets the
  // change mark.
  ASSERT_TRUE(editable.UserEdit(rows[audited20], Column("CheckOneFee"), "25.5"));
  EXPECT_EQ(Flags(audited20), "YY1");
  EXPECT_EQ(Totals(), "3 ￥65.50 65.5");

  // A remark that is too long is cut to 60 characters and still accepted, whereas an amount out of
  // range is refused as a whole.
  ASSERT_TRUE(editable.UserEdit(rows[auditedZero], Column("CheckRemark1"), std::string(61, 'a')));
  EXPECT_EQ(Cell(list(), rows[auditedZero], "CheckRemark1"), std::string(60, 'a'));
  EXPECT_EQ(Flags(auditedZero), "YY1");

  EXPECT_FALSE(editable.UserEdit(rows[audited20], Column("CheckOneFee"), "1000000"));
  EXPECT_TRUE(editable.UserEdit(rows[audited20], Column("CheckOneFee"), "999999.99"));
  // 999999.99 + 0 + 40. The limit applies to a single claim's amount, so the sum may exceed it.
  EXPECT_EQ(w().EdtCheckOne->Text(), "1000039.99");
}

TEST_P(FirstLevel, AmountsAreCentsNeverNegativeAndTheCommitStoresWhatTheListShows) {
  dx::TdxTreeList& editable = *bench->window->DTLCheckOne;
  for (Row row : {fresh, kept20, small}) {
    ASSERT_TRUE(Toggle(row));
    // 10.005 lies halfway between two cents and becomes 10.01 in the cell itself, not only in the
    // displayed text. The totals and the commit therefore work with the same rounded value.
    ASSERT_TRUE(editable.UserEdit(rows[row], Column("CheckOneFee"), "10.005"));
    EXPECT_EQ(Amount(row), "10.01") << "rounded half away from zero at entry";
    EXPECT_EQ(editable.CellStyle(rows[row], Column("CheckOneFee")).text, "￥10.01");
  }
  // Negative amounts, an empty text, letters and a decimal comma. Each refusal must leave the
  // 10.01 in place and raise exactly one alert, which the size check below counts.
  const std::vector<const char*> refusedEntries = {"-5", "-0.01", "", "abc", "12,5"};
  for (const char* refused : refusedEntries) {
    EXPECT_FALSE(editable.UserEdit(rows[fresh], Column("CheckOneFee"), refused)) << refused;
  }
  // Each refusal is said, not only undone.
  EXPECT_THAT(bench->demo.host.log.ArgsOf("Alert"),
              testing::AllOf(testing::SizeIs(refusedEntries.size()),
                             testing::Each(testing::StrEq("请输入0至999999.99之间的金额！"))));
  EXPECT_EQ(Amount(fresh), "10.01");
  // 20 + 0 + 40 from the claims audited at load, plus three times 10.01.
  EXPECT_EQ(Totals(), "6 ￥90.03 90.03");

  bench->window->BtnSave->Click();

  EXPECT_THAT(bench->demo.host.log.ArgsOf("ShowHint"), testing::ElementsAre("一级审核成功"));
  const auto stored = bench->demo.Query(
      "select CheckOneFee from o_CbMzBxDj where BillCode='1001' and BillNo=1 and CheckOneFee=10.01");
  EXPECT_EQ(stored.size(), 3u);
  // The commit also writes the bill's header, whose first-level sum must equal the sum of the
  // amounts stored in its claims.
  EXPECT_EQ(bench->demo.Query("select CheckFee1 from o_CbMzZdb where BillCode='1001' and BillNo=1"),
            bench->demo.Query("select sum(CheckOneFee) from o_CbMzBxDj where BillCode='1001' and BillNo=1"));
}

TEST_P(FirstLevel, TotalsAfterEveryChangeAreWhatAWalkOverTheRowsAddsUp) {
  // The walk the totals must match: ticked rows in list order, their texts read now.
  auto walked = [&] {
    int count = 0;
    double sum = 0;
    // Claims are top-level nodes, so following the siblings from the top node reaches them all in
    // the order shown.
    for (dx::TdxTreeListNode* row = list().TopNode(); row != nullptr; row = row->GetNextSibling()) {
      if (Cell(list(), row, "Choice") != "Y") continue;
      ++count;
      sum += vcl::StrToFloatDef(vcl::Trim(Cell(list(), row, "CheckOneFee")), 0);
    }
    return std::to_string(count) + " " + vcl::FloatToStr(sum);
  };
  auto shown = [&] { return w().EdtCount->Text() + " " + w().EdtCheckOne->Text(); };
  // Amounts such as 0.1, 0.2 and 7.35 have no exact binary form. A total kept by adding and
  // subtracting could drift from a fresh sum, so the two are compared after each step.
  const std::vector<std::function<void()>> steps = {
      [&] { Toggle(fresh); },
      [&] { list().UserEdit(rows[kept20], Column("CheckOneFee"), "0.1"); },
      [&] { list().UserEdit(rows[fresh], Column("CheckOneFee"), "0.2"); },
      [&] { Toggle(small); },
      [&] { list().UserSortBy(Column("CheckOneFee")); },  // the same rows in another order
      [&] { Toggle(audited20); },
      [&] { list().UserEdit(rows[small], Column("CheckOneFee"), "7.35"); },
      [&] { bench->window->dxBarButton1->Click(); },
      [&] { Toggle(small); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    EXPECT_EQ(shown(), walked()) << "after step " << i;
  }
  // A reload builds new rows: nothing of the old rows' amounts may survive in the totals.
  dx::TdxTreeList& bills = *bench->window->TLstXzqh;
  dx::TdxTreeListNode* bill = wbtest::BillNode(bills, "1001", "1");
  // Going to the bill's parent and back makes the list load the claims again, since the bill is
  // already the focused node.
  bills.UserFocus(bill->Parent());
  bills.UserFocus(bill);
  EXPECT_EQ(shown(), walked());
}

TEST_P(FirstLevel, SelectAllThenCancelAllTouchOnlyClaimsUnauditedAtLoad) {
  // The right click also decides which claim list the two popup commands act on, so it has to come
  // before them.
  bench->window->DTLCheckOne->UserMouseDown(vcl::TMouseButton::mbRight, {}, 40, 30);
  EXPECT_EQ(bench->window->PMnu1->PopupCount(), 1);
  bench->window->dxBarButton1->Click();

  EXPECT_EQ(Flags(fresh) + Flags(kept20) + Flags(small), "YN1YN1YN1");
  EXPECT_EQ(Amount(fresh) + " " + Amount(kept20) + " " + Amount(small), "35.5 20 12.25");
  EXPECT_EQ(Flags(audited20) + Flags(auditedZero) + Flags(passedTwo), "YY0YY0YY0");
  // The 60 ticked at load plus 35.5, 20 and 12.25. Select all follows the same amount rule as a
  // single tick.
  EXPECT_EQ(Totals(), "6 ￥127.75 127.75");

  ASSERT_TRUE(Toggle(audited20));  // audited at load: cancel all leaves it as the auditor set it
  bench->window->dxBarButton2->Click();

  EXPECT_EQ(Flags(fresh) + Flags(kept20) + Flags(small), "NN1NN1NN1");
  // Cancel all sets the amounts to zero, even the 20 that was stored before the bill was opened.
  // Unticking by hand would have kept it.
  EXPECT_EQ(Amount(fresh) + " " + Amount(kept20) + " " + Amount(small), "0.00 0.00 0.00");
  EXPECT_EQ(Flags(audited20) + Flags(auditedZero) + Flags(passedTwo), "NY1YY0YY0");
  // Only the zero claim and the 40 passed at the second level are still ticked, because the claim
  // of 20 was unticked by hand.
  EXPECT_EQ(Totals(), "2 ￥40.00 40");
}

TEST_P(FirstLevel, OnlyTheRightButtonOpensThePopup) {
  bench->window->DTLCheckOne->UserMouseDown(vcl::TMouseButton::mbLeft, {}, 40, 30);
  EXPECT_EQ(bench->window->PMnu1->PopupCount(), 0);
}

/// Bill 1002/1 on the second level (rows by DiagNo):
///   stored    second-level audited, amount 50              withFirst not audited, first-level 80
///   noFirst   not audited, no first-level amount, fee 33   the other three stored as audited
class SecondLevel : public wbtest::OnEachEngine {
 protected:
  void SetUp() override {
    wbtest::OnEachEngine::SetUp();
    if (IsSkipped()) return;
    bench = std::make_unique<wbtest::DemoWorkbench>(GetParam());
    const auto diag = bench->DiagNos("1002", "1");
    EXPECT_EQ(diag.size(), 6u);
    auto set = [&](int i, const std::string& values) {
      bench->demo.Sql("update o_CbMzBxDj set " + values +
                     " where BillCode='1002' and BillNo=1 and DiagNo=" + diag[i]);
    };
    // Makes every claim audited at the second level with an amount of 10. The three calls below
    // then change single rows, and the other three claims keep these values.
    bench->demo.Sql(
        "update o_CbMzBxDj set CheckerCode='003', CheckFee=10, CheckOneFee=10, TotalFee=60, FreeFee=30 "
        "where BillCode='1002' and BillNo=1");
    set(0, "CheckFee=50");
    set(1, "CheckerCode=null, CheckFee=null, CheckOneFee=80");
    set(2, "CheckerCode=null, CheckFee=null, CheckOneFee=null, FreeFee=33");
    TFrmMzCheck& w = bench->Open();
    w.PageControl1->UserSelect(1);
    w.DTLYljg->UserFocus(wbtest::BillNode(*w.DTLYljg, "1002", "1"));
    for (int i = 0; i < 3; ++i) rows.push_back(wbtest::ClaimRow(list(), diag[static_cast<std::size_t>(i)]));
  }
  dx::TdxTreeList& list() { return *bench->window->DTLCheckTwo; }
  std::string Fee(int row) { return Cell(list(), rows[row], "CheckFee"); }
  bool Toggle(int row) { return list().UserToggle(rows[row], wbtest::Column(list(), "Choice")); }

  std::unique_ptr<wbtest::DemoWorkbench> bench;
  std::vector<dx::TdxTreeListNode*> rows;
};

QUELVAR_ON_EVERY_ENGINE(SecondLevel);

// The order must match the set() calls in SetUp, because the values index the rows.
enum RowTwo { stored, withFirst, noFirst };

TEST_P(SecondLevel, TickingProposesTheFirstLevelAmountElseTheReimbursementFee) {
  TFrmMzCheck& w = *bench->window;
  // The stored claim and the three untouched ones are ticked: 50 + 3 × 10 = 80 at the second level
  // and 4 × 10 = 40 at the first.
  EXPECT_EQ(w.EdtCount2->Text(), "4");
  EXPECT_EQ(w.EdtCheckfeeTwo->Text(), "￥80.00");
  EXPECT_EQ(w.EdtCheckfeeOne2->Text(), "￥40.00");

  ASSERT_TRUE(Toggle(withFirst));
  EXPECT_EQ(Fee(withFirst), "80");
  // The missing first-level amount is shown as "0" in the list. The tick therefore falls back to
  // the reimbursement fee of 33.
  ASSERT_TRUE(Toggle(noFirst));
  EXPECT_EQ(Fee(noFirst), "33") << "a first-level amount of \"0\" is no amount";

  // With all six ticked, the total fee is 6 × 60 = 360 and the reimbursement 5 × 30 + 33 = 183.
  // The first level gives 40 + 80 + 0 = 120 and the second 80 + 80 + 33 = 193.
  EXPECT_EQ(w.EdtCount2->Text(), "6");
  EXPECT_EQ(w.EdtTotalfee2->Text(), "￥360.00");
  EXPECT_EQ(w.EdtFreefee2->Text(), "￥183.00");
  EXPECT_EQ(w.EdtCheckfeeOne2->Text(), "￥120.00");
  EXPECT_EQ(w.EdtCheckfeeTwo->Text(), "￥193.00");
  EXPECT_EQ(w.EdtCheckTwo->Text(), "193");
}

TEST_P(SecondLevel, StoredClaimLocksItsCellsAndTheCommitAndDeleteButtons) {
  TFrmMzCheck& w = *bench->window;
  list().UserFocus(rows[stored]);
  EXPECT_FALSE(w.BtnCheck->Enabled());
  EXPECT_FALSE(w.BtnClear->Enabled());
  EXPECT_FALSE(Toggle(stored));
  EXPECT_FALSE(list().UserEdit(rows[stored], wbtest::Column(list(), "CheckFee"), "1"));

  // The lock follows the focused claim: moving to one not yet audited at this level enables both
  // buttons and the cells again.
  list().UserFocus(rows[withFirst]);
  EXPECT_TRUE(w.BtnCheck->Enabled());
  EXPECT_TRUE(w.BtnClear->Enabled());
  EXPECT_TRUE(list().UserEdit(rows[withFirst], wbtest::Column(list(), "CheckRemark2"), "同意"));
  EXPECT_EQ(Cell(list(), rows[withFirst], "Bj"), "1");
}

TEST_P(SecondLevel, PopupCommandsActOnTheListRightClickedLast) {
  TFrmMzCheck& w = *bench->window;
  w.PageControl1->UserSelect(0);
  // Loads claims on page one as well, so a command that acted on the visible page would change
  // rows there. The last right click is on page two, while page one is shown when the command
  // runs.
  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "2"));
  w.PageControl1->UserSelect(1);
  list().UserMouseDown(vcl::TMouseButton::mbRight, {}, 10, 10);
  w.PageControl1->UserSelect(0);

  w.dxBarButton1->Click();

  EXPECT_EQ(Fee(withFirst) + " " + Fee(noFirst), "80 33");
  // The claim without an audit is marked as changed, the one stored as audited is left alone.
  EXPECT_EQ(Cell(list(), rows[withFirst], "Bj") + Cell(list(), rows[stored], "Bj"), "10");
  for (int i = 0; i < w.DTLCheckOne->Count(); ++i)
    EXPECT_EQ(Cell(*w.DTLCheckOne, w.DTLCheckOne->Items(i), "Bj"), "0");

  // With every claim audited at load, select all changes no row.
  bench->demo.Sql("update o_CbMzBxDj set CheckerCode='003' where BillCode='1002' and BillNo=1");
  w.PageControl1->UserSelect(1);
  // Leaves the bill and returns to it, so that the checker codes just written are read. No new
  // right click is needed, since the list chosen earlier stays the target.
  w.DTLYljg->UserFocus(w.DTLYljg->Items(0));
  w.DTLYljg->UserFocus(wbtest::BillNode(*w.DTLYljg, "1002", "1"));
  w.dxBarButton1->Click();
  for (int i = 0; i < list().Count(); ++i) EXPECT_EQ(Cell(list(), list().Items(i), "Bj"), "0");
  EXPECT_EQ(w.EdtCount2->Text(), "6");
}

}  // namespace
