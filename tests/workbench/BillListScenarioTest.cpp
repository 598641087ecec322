// The bill lists and claim lists on a real demo database, driven as the auditor drives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using wbtest::Cell;

/// The tree a bill list must show for a header table and states, grouped by code and name.
std::vector<std::string> ExpectedTree(wbtest::DemoHost& demo, const std::string& headers,
                                      const std::string& claims, const std::string& states,
                                      const std::string& codes = "") {
  // Builds the flat text form that BillTree is compared with: one line per institution, then one
  // line per bill with two blanks, write date, number, code and name joined by bars. It asks the
  // database itself, so the expectation does not pass through the window's own loading.
  std::vector<std::string> lines;
  std::string group;
  // The join with MzFlag='2' drops a bill that has no such claim, and distinct folds a bill with
  // several of them into one row. states and codes are spliced in as quoted SQL lists such as
  // '2','3'; an empty codes means no filter by institution.
  const auto rows = demo.Query(
      "select distinct h.BillCode,h.BillName,h.BillNo,h.WriteDate from " + headers + " h, " + claims +
      " c where c.BillCode=h.BillCode and c.BillNo=h.BillNo and c.MzFlag='2' and h.CheckStatus in (" +
      states + ")" + (codes.empty() ? "" : " and h.BillCode in (" + codes + ")") +
      " order by h.BillCode,h.WriteDate");
  for (const auto& row : rows) {
    const std::string label = "(" + row[0] + ")" + row[1];
    // A heading is written only where the label differs from the previous row's, which works
    // because the query sorts by code first. The plus sign goes on the first heading alone: rows
    // 1001, 1001, 1002 give "+(1001)", two bills, "(1002)" and one bill.
    if (label != group) lines.push_back((lines.empty() ? "+" : "") + label);
    group = label;
    lines.push_back("  " + row[3] + "|" + row[2] + "|" + row[0] + "|" + row[1]);
  }
  return lines;
}

class BillLists : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(BillLists);

// Each inserted bill isolates one rule of the pending list. Bill 9 has a high number but an early
// date, so sorting by number would misplace it; bills 8 and 7 each fail exactly one of the two
// filters, status and claim flag.
TEST_P(BillLists, EveryInstitutionsBillsGroupedUnderItInWriteDateOrder) {
  wbtest::DemoWorkbench bench(GetParam());
  auto& demo = bench.demo;
  // An early bill added last, a returned bill, and a bill whose only claim is not an outpatient one.
  demo.Sql(
      "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
      "('1001',9,'城关镇卫生院','2024-02-01 08:00:00','2')");
  demo.Sql(
      "insert into o_CbMzBxDj (OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,MzFlag) values "
      "('1001','410721010101',1,901,'1001',9,'王建国','2')");
  demo.Sql(
      "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
      "('1001',8,'城关镇卫生院','2024-02-02 08:00:00','1')");
  // Bill 8 does get a claim with MzFlag '2', so only its CheckStatus '1' can keep it out of the
  // list.
  demo.Sql(
      "insert into o_CbMzBxDj (OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,MzFlag) values "
      "('1001','410721010101',1,902,'1001',8,'王建国','2')");
  demo.Sql(
      "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
      "('1001',7,'城关镇卫生院','2024-02-03 08:00:00','2')");
  // Here the status '2' would qualify, and the claim's MzFlag '1' is the sole reason for the
  // bill's absence.
  demo.Sql(
      "insert into o_CbMzBxDj (OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,MzFlag) values "
      "('1001','410721010101',1,903,'1001',7,'王建国','1')");
  TFrmMzCheck& w = bench.Open();

  const auto pending = wbtest::BillTree(*w.TLstXzqh);
  EXPECT_EQ(pending, ExpectedTree(demo, "o_CbMzZdb", "o_CbMzBxDj", "'2','3'"));
  ASSERT_GE(pending.size(), 4u);
  EXPECT_EQ(pending[0], "+(1001)城关镇卫生院");
  EXPECT_EQ(pending[1], "  2024-02-01 08:00:00|9|1001|城关镇卫生院");
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, "1001", "8"), nullptr);
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, "1001", "7"), nullptr);
  EXPECT_EQ(wbtest::BillTree(*w.DTLYljg), pending);
  EXPECT_EQ(wbtest::BillTree(*w.DTLYlfwdw), ExpectedTree(demo, "s_cbmzzdb", "s_CbMzbxdj", "'4'"));
  EXPECT_GT(w.DTLYlfwdw->Count(), 1);
  EXPECT_EQ(w.TLstXzqh->Items(0)->ImageIndex(), 0);
  EXPECT_EQ(w.TLstXzqh->Items(0)->Items(0)->ImageIndex(), 5);
  EXPECT_EQ(w.TLstXzqh->Items(0)->Items(0)->SelectedIndex(), 6);
  EXPECT_EQ(w.PageControl1->ActivePage(), w.TabOne);
  EXPECT_EQ(w.ActiveControl(), w.TLstXzqh);
}

TEST_P(BillLists, RestrictedUserSeesTheInstitutionsOfTheRole) {
  wbtest::DemoWorkbench bench(GetParam(), db::kDemoFirstLevel);  // rights 1-3; institutions 1001 and 1002
  TFrmMzCheck& w = bench.Open();

  EXPECT_EQ(wbtest::BillTree(*w.TLstXzqh),
            ExpectedTree(bench.demo, "o_CbMzZdb", "o_CbMzBxDj", "'2','3'", "'1001','1002'"));
  std::vector<std::string> groups;
  for (int i = 0; i < w.TLstXzqh->Count(); ++i) groups.push_back(w.TLstXzqh->Items(i)->Values(0));
  EXPECT_THAT(groups, ElementsAre("(1001)城关镇卫生院", "(1002)东河乡卫生院"));
  EXPECT_EQ(w.DTLYlfwdw->Count(), 0) << "neither institution has a completed bill";
  EXPECT_FALSE(w.MenuItem1->Enabled()) << "the history list was gated although it is empty";
  EXPECT_FALSE(w.BtnCheck->Enabled());
  EXPECT_TRUE(w.BtnSave->Enabled());
}

TEST_P(BillLists, TheOtherCountysAuditorSeesTheInstitutionsOfItsOwnCountyOnly) {
  wbtest::DemoWorkbench bench(GetParam(), db::kDemoOtherOrg);  // right 7 only
  TFrmMzCheck& w = bench.Open();

  auto groups = [](const dx::TdxTreeList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i)->Values(0));
    return out;
  };
  EXPECT_THAT(groups(*w.TLstXzqh), ElementsAre("(4001)柳林镇卫生院", "(4002)柳林县人民医院门诊部"));
  EXPECT_EQ(wbtest::BillTree(*w.DTLYljg), wbtest::BillTree(*w.TLstXzqh));
  EXPECT_THAT(groups(*w.DTLYlfwdw), ElementsAre("(4001)柳林镇卫生院"));
  // The filter names both institutions although only 4001 appears in the list, so 4002 is missing
  // because it has no completed bill and not because the expectation left it out.
  EXPECT_EQ(wbtest::BillTree(*w.DTLYlfwdw),
            ExpectedTree(bench.demo, "s_cbmzzdb", "s_CbMzbxdj", "'4'", "'4001','4002'"));
  EXPECT_TRUE(w.MenuItem1->Enabled()) << "the history return is its one right";
  EXPECT_FALSE(w.BtnSave->Enabled());
  EXPECT_FALSE(w.BtnCheck->Enabled());
}

TEST_P(BillLists, RestrictedUserWithoutInstitutionsSeesNothingAndNothingIsGated) {
  wbtest::DemoWorkbench bench(GetParam(), db::kDemoUnassigned);
  TFrmMzCheck& w = bench.Open();

  EXPECT_EQ(w.TLstXzqh->Count(), 0);
  EXPECT_EQ(w.DTLYljg->Count(), 0);
  EXPECT_EQ(w.DTLYlfwdw->Count(), 0);
  // The buttons cannot be tied to list contents: switching them off over empty lists would break
  // this test, and switching them on there would break RestrictedUserSeesTheInstitutionsOfTheRole,
  // where MenuItem1 is off although the history list is empty.
  for (vcl::TBitBtn* b : {w.BtnSave, w.BtnDel, w.BtnCheck, w.BtnClear})
    EXPECT_TRUE(b->Enabled()) << b->Name();
  EXPECT_TRUE(w.MenuItem1->Enabled());
}

class ClaimLists : public wbtest::OnEachEngine {};
QUELVAR_ON_EVERY_ENGINE(ClaimLists);

// Puts three claims of one bill into different audit states and reads them back on both pages.
// CheckerCode1 decides the tick on page one and CheckerCode on page two, so the same claim can be
// ticked on one page and open on the other.
TEST_P(ClaimLists, ABillsClaimsWithTheirFlagsOnBothPages) {
  wbtest::DemoWorkbench bench(GetParam());
  auto& demo = bench.demo;
  const auto diag = bench.DiagNos("1001", "1");
  ASSERT_GE(diag.size(), 3u);
  // Clears the bill's audit data first, so that the counts and sums checked later come only from
  // the claims changed below.
  demo.Sql(
      "update o_CbMzBxDj set CheckerCode1=null, CheckerCode=null, CheckOneFee=null where BillCode='1001' and "
      "BillNo=1");
  demo.Sql("update o_CbMzBxDj set CheckerCode1='002', CheckOneFee=30.5 where DiagNo=" + diag[0] +
           " and BillCode='1001'");
  // An empty code next to the nulls of the other claims: both must count as not audited.
  demo.Sql("update o_CbMzBxDj set CheckerCode1='' where DiagNo=" + diag[1] + " and BillCode='1001'");
  demo.Sql("update o_CbMzBxDj set CheckerCode='003' where DiagNo=" + diag[2] + " and BillCode='1001'");
  // HomeAccount is stored per card, so the card of this claim is looked up first to null the
  // account that the claim displays.
  const std::string card =
      demo.Query("select CoopMedCode from o_CbMzBxDj where BillCode='1001' and DiagNo=" + diag[1])[0][0];
  demo.Sql("update p_CbNhZhXx set HomeAccount=null where CoopMedCode='" + card + "'");
  TFrmMzCheck& w = bench.Open();

  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
  const dx::TdxTreeList& one = *w.DTLCheckOne;
  ASSERT_EQ(one.Count(), static_cast<int>(diag.size()));
  std::vector<std::string> inputDates;
  for (int i = 0; i < one.Count(); ++i) inputDates.push_back(Cell(one, one.Items(i), "InPutDate"));
  EXPECT_TRUE(std::is_sorted(inputDates.begin(), inputDates.end()));
  const dx::TdxTreeListNode* audited = wbtest::ClaimRow(one, diag[0]);
  const dx::TdxTreeListNode* emptyCode = wbtest::ClaimRow(one, diag[1]);
  // Three one-character cells are joined into one string: ticked now, ticked when loaded, and
  // changed since. A freshly loaded audited claim therefore reads YY0.
  EXPECT_EQ(Cell(one, audited, "Choice") + Cell(one, audited, "ChoiceOld") + Cell(one, audited, "Bj"), "YY0");
  EXPECT_EQ(Cell(one, emptyCode, "Choice") + Cell(one, emptyCode, "ChoiceOld") + Cell(one, emptyCode, "Bj"),
            "NN0");
  // Page one turns a null account or amount into 0, while page two, checked further down, leaves
  // the same null account blank.
  EXPECT_EQ(Cell(one, emptyCode, "HomeAccount"), "0");
  EXPECT_EQ(Cell(one, emptyCode, "CheckOneFee"), "0");
  EXPECT_EQ(Cell(one, audited, "CheckOneFee"), "30.5");
  EXPECT_EQ(Cell(one, audited, "CheckerCode1"), "002");
  // The ID cell holds no text even in a loaded row; the row number is supplied when the cell is
  // painted.
  EXPECT_THAT(Cell(one, audited, "ID"), IsEmpty());
  EXPECT_EQ(w.EdtCount->Text(), "1");
  EXPECT_EQ(w.EdtCheckFeeOne->Text(), "￥30.50");
  EXPECT_EQ(w.EdtCheckOne->Text(), "30.5");

  w.PageControl1->UserSelect(1);
  w.DTLYljg->UserFocus(wbtest::BillNode(*w.DTLYljg, "1001", "1"));
  const dx::TdxTreeList& two = *w.DTLCheckTwo;
  const dx::TdxTreeListNode* second = wbtest::ClaimRow(two, diag[2]);
  EXPECT_EQ(Cell(two, second, "Choice") + Cell(two, second, "ChoiceOld"), "YY");
  EXPECT_EQ(Cell(two, wbtest::ClaimRow(two, diag[0]), "Choice"), "N");
  EXPECT_THAT(Cell(two, wbtest::ClaimRow(two, diag[1]), "HomeAccount"), IsEmpty());
  EXPECT_EQ(Cell(two, wbtest::ClaimRow(two, diag[0]), "CheckOneFee"), "30.5");
  EXPECT_EQ(w.EdtCount2->Text(), "1");
}

TEST_P(ClaimLists, InstitutionNodeEmptiesTheListAndKeepsTheTotals) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1002", "1"));
  ASSERT_GT(w.DTLCheckOne->Count(), 0);
  const std::vector<std::string> totals = {w.EdtCount->Text(), w.EdtTotalFee->Text(), w.EdtFreeFee->Text(),
                                           w.EdtCheckFeeOne->Text(), w.EdtCheckOne->Text()};
  ASSERT_NE(totals[0], "");

  // A top-level node is an institution without claims of its own: the list is emptied, but the
  // totals of the last bill stay.
  w.TLstXzqh->UserFocus(w.TLstXzqh->Items(0));

  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
  EXPECT_EQ((std::vector<std::string>{w.EdtCount->Text(), w.EdtTotalFee->Text(), w.EdtFreeFee->Text(),
                                      w.EdtCheckFeeOne->Text(), w.EdtCheckOne->Text()}),
            totals);
}

TEST_P(ClaimLists, HistoryBillFillsTheGridWithItsKeysAndFooter) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  w.PageControl1->UserSelect(2);
  w.DTLYlfwdw->UserFocus(wbtest::BillNode(*w.DTLYlfwdw, "1003", "1"));

  const auto claims = bench.demo.Query(
      "select OrgCode,CoopMedCode,IDNo,DiagNo,FreeFee from s_CbMzbxdj where BillCode='1003' and BillNo=1 "
      "order by InputDate");
  ASSERT_EQ(w.DBG_Query->Count(), static_cast<int>(claims.size()));
  const int keyColumn = w.DBG_Query->ColumnByName("KeyID")->Index();
  const auto& first = claims.front();
  // KeyID is the four key columns joined without a separator: 1001, 410721010101, 1 and 901 would
  // give 10014107210101011901.
  EXPECT_EQ(w.DBG_Query->Items(0)->Values(keyColumn), first[0] + first[1] + first[2] + first[3]);
  EXPECT_EQ(w.DBG_Query->FooterText(w.DBG_Query->ColumnByName("Coopmedcode")), std::to_string(claims.size()));
  double freeFee = 0;
  for (const auto& claim : claims) freeFee += std::stod(claim[4]);
  EXPECT_NEAR(w.DBG_Query->FooterValue(w.DBG_Query->ColumnByName("FreeFee")), freeFee, 0.005);
}

TEST_P(ClaimLists, ShowingAgainReloadsTheBillListsAndEmptiesTheClaimLists) {
  wbtest::DemoWorkbench bench(GetParam());
  TFrmMzCheck& w = bench.Open();
  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
  w.PageControl1->UserSelect(1);
  w.DTLYljg->UserFocus(wbtest::BillNode(*w.DTLYljg, "1001", "1"));
  w.PageControl1->UserSelect(2);
  w.DTLYlfwdw->UserFocus(wbtest::BillNode(*w.DTLYlfwdw, "1003", "1"));
  // The product is positive only when none of the three lists is empty, which the emptiness checks
  // after the second Show need to mean anything.
  ASSERT_GT(w.DTLCheckOne->Count() * w.DTLCheckTwo->Count() * w.DBG_Query->Count(), 0);
  w.BitBtn2->Click();
  ASSERT_FALSE(w.Visible());
  // Changed while the window is hidden: only a fresh read at the next Show can drop bill 1, and
  // bill 2 remaining shows that the list was not just cleared.
  bench.demo.Sql("update o_CbMzZdb set CheckStatus='1' where BillCode='1001' and BillNo=1");

  w.Show();

  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
  EXPECT_EQ(w.DBG_Query->Count(), 0);
  EXPECT_EQ(wbtest::BillNode(*w.TLstXzqh, "1001", "1"), nullptr);
  EXPECT_EQ(wbtest::BillNode(*w.DTLYljg, "1001", "1"), nullptr);
  EXPECT_NE(wbtest::BillNode(*w.TLstXzqh, "1001", "2"), nullptr);
  EXPECT_EQ(w.PageControl1->ActivePage(), w.TabOne);
}

TEST_P(ClaimLists, AReShowAfterTheUsersInstitutionsWereTakenAwayEmptiesEveryList) {
  wbtest::DemoWorkbench bench(GetParam(), db::kDemoFirstLevel);
  TFrmMzCheck& w = bench.Open();
  w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
  ASSERT_GT(w.DTLCheckOne->Count(), 0);
  ASSERT_GT(w.DTLYljg->Count(), 0);
  w.BtnExit->Click();
  ASSERT_FALSE(w.Visible());
  // Removes what ties role 02 to its institutions while the window object, with its filled lists,
  // lives on. Having nothing to load must still clear the old rows.
  bench.demo.Sql("delete from r_billchecklist where RoleCode='02'");

  w.Show();

  EXPECT_EQ(w.TLstXzqh->Count(), 0);
  EXPECT_EQ(w.DTLYljg->Count(), 0);
  EXPECT_EQ(w.DTLYlfwdw->Count(), 0);
  EXPECT_EQ(w.DTLCheckOne->Count(), 0);
  EXPECT_EQ(w.DTLCheckTwo->Count(), 0);
}

TEST_P(ClaimLists, QuoteInABillCodeSelectsThatBillOnly) {
  wbtest::DemoWorkbench bench(GetParam());
  bench.demo.Sql(
      "insert into o_CbMzZdb (BillCode,BillNo,BillName,WriteDate,CheckStatus) values "
      "('10''01',1,'试点''诊所','2024-02-01 08:00:00','2')");
  bench.demo.Sql(
      "insert into o_CbMzBxDj (OrgCode,CoopMedCode,IDNo,DiagNo,BillCode,BillNo,PatientName,MzFlag) values "
      "('1001','410721010101',1,990,'10''01',1,'王建国','2')");
  TFrmMzCheck& w = bench.Open();
  // The SQL literal '10''01' stores 10'01, so the lookup uses the single quote. Selecting the bill
  // puts that code into the claims query, which needs the quote doubled again to find claim 990.
  dx::TdxTreeListNode* bill = wbtest::BillNode(*w.TLstXzqh, "10'01", "1");
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(bill->Parent()->Values(0), "(10'01)试点'诊所");

  w.TLstXzqh->UserFocus(bill);

  ASSERT_EQ(w.DTLCheckOne->Count(), 1);
  EXPECT_EQ(Cell(*w.DTLCheckOne, w.DTLCheckOne->Items(0), "DiagNo"), "990");
}

}  // namespace
