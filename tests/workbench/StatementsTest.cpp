// The texts the window sends for the rights query, the bill lists and the claims, on recording
// doubles, for both connection styles; values from rows go in with their quotes doubled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbench/support/ExpectedStatements.h"
#include "workbench/support/Workbench.h"

namespace {

using hosttest::Packet;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A single bill row, enough to give a list one institution node with one bill under it. BillNo
// goes in as a number here, while the tree test below passes it as text.
const vcl::DataPacket kOneBill =
    Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
           {{"1001", "城关镇卫生院", vcl::Variant(1), "2024-03-01 16:22:00", "张医生"}});

// Derives the connection style "2" text from the style "1" text, so "len(x)" becomes "length(x)".
// The search resumes at + 7, the size of "length(", so it continues just past the replacement.
// Text without "len(" comes back unchanged.
std::string WithLength(std::string head) {
  for (std::size_t at = head.find("len("); at != std::string::npos; at = head.find("len(", at + 7))
    head.replace(at, 4, "length(");
  return head;
}

// Each case answers the rights query with a set of institution codes and follows them into the
// filter. No rows means the rights query is the only statement; otherwise the codes are joined
// with "or" inside one pair of parentheses.
TEST(ShowStep, RestrictedUserFiltersTheBillListsByTheInstitutionsOfTheRightsQuery) {
  struct Case {
    const char* name;
    std::vector<std::vector<vcl::Variant>> institutions;
    std::string filter;  // empty: no bill statement is sent at all
  };
  const std::vector<Case> cases = {
      {"none", {}, ""},
      {"one", {{"1001"}}, " ( a.BillCode ='1001') "},
      {"two", {{"1001"}, {"1002"}}, " ( a.BillCode ='1001' or  a.BillCode ='1002') "},
      {"a quote in a code stays inside its literal", {{"10'1"}}, " ( a.BillCode ='10''1') "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hosttest::RecordingHost host;
    wbtest::StandardContext(host, "2");
    host.funcs->userid = "002";
    host.Param("RightCode", "HChk'Hosp");
    // Queued before the show, because the rights query is the first statement sent and has to
    // receive this answer.
    host.data->QueueOpenSql(Packet({"OrgCode"}, c.institutions));
    auto window = wbtest::CreateWorkbench("1");
    // Drops whatever creating the window logged, so the comparison below covers the show step
    // alone.
    host.log.Clear();
    window->Show();

    std::vector<std::string> expected = {wbtest::RightsQuery("HChk''Hosp", "002")};
    if (!c.filter.empty()) {
      // The pending text is expected twice and the history text once, in this order, since the
      // vectors are compared element by element.
      expected.push_back(wbtest::kPendingBillsFilteredHead + c.filter + wbtest::kBillFilterTail);
      expected.push_back(wbtest::kPendingBillsFilteredHead + c.filter + wbtest::kBillFilterTail);
      expected.push_back(wbtest::kHistoryBillsFilteredHead + c.filter + wbtest::kBillFilterTail);
    }
    EXPECT_EQ(host.log.ArgsOf("OpenSql"), expected);
    EXPECT_EQ(ModuleParams().OrgFilter, c.filter);
  }
}

// The window is shown twice so that the second show starts with a leftover filter, which must
// neither reach the statements nor survive in OrgFilter.
TEST(ShowStep, UserOfEveryInstitutionSendsNoRightsQueryAndTheUnfilteredStatements) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host, "1");
  auto window = wbtest::CreateWorkbench("2");
  window->Show();
  ModuleParams().OrgFilter = " ( a.BillCode ='x') ";  // whatever it holds, "1" lists every institution
  window->Hide();
  host.log.Clear();
  window->Show();

  EXPECT_THAT(host.log.ArgsOf("OpenSql"),
              ElementsAre(wbtest::kPendingBillsAll, wbtest::kPendingBillsAll, wbtest::kHistoryBillsAll));
  EXPECT_THAT(ModuleParams().OrgFilter, IsEmpty());
}

// The style changes only the first two claim heads; the history head is the same for both. Exactly
// three statements are expected, so switching pages may not send one of its own.
TEST(ClaimStatements, HeadsFollowTheConnectionStyleAndTheBillKeyIsQuoted) {
  for (const char* style : {"1", "2"}) {
    SCOPED_TRACE(std::string("connStyle ") + style);
    const bool len = std::string(style) == "1";
    hosttest::RecordingHost host;
    wbtest::StandardContext(host);
    const vcl::DataPacket bill = Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                        {{"10'01", "城关镇卫生院", vcl::Variant(7), "2024-03-01", ""}});
    host.data->AnswerWhen("o_cbmzzdb", bill);
    host.data->AnswerWhen("s_cbmzzdb", bill);
    auto window = wbtest::CreateWorkbench(style);
    window->Show();
    host.log.Clear();

    window->TLstXzqh->UserFocus(wbtest::BillNode(*window->TLstXzqh, "10'01", "7"));
    window->PageControl1->UserSelect(1);
    window->DTLYljg->UserFocus(wbtest::BillNode(*window->DTLYljg, "10'01", "7"));
    window->PageControl1->UserSelect(2);
    window->DTLYlfwdw->UserFocus(wbtest::BillNode(*window->DTLYlfwdw, "10'01", "7"));

    // The heads end inside an open quote, so the key starts with the bare code and closes the
    // literal itself. Code 10'01 becomes 10''01, and the numeric BillNo 7 is sent as '7'.
    const std::string key = "10''01' and a.BillNo='7' order by a.InputDate";
    const std::string one = len ? wbtest::kFirstLevelClaimHead : WithLength(wbtest::kFirstLevelClaimHead);
    const std::string two = len ? wbtest::kSecondLevelClaimHead : WithLength(wbtest::kSecondLevelClaimHead);
    EXPECT_THAT(host.log.ArgsOf("OpenSql"),
                ElementsAre(one + key, two + key, wbtest::kHistoryClaimHead + key));
  }
}

// An institution node carries no bill, yet focusing it still sends the claim statement, with both
// code and number as empty literals.
TEST(ClaimStatements, InstitutionNodeAsksForAnEmptyKeyAndLeavesTheClaimListEmpty) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  host.data->AnswerWhen("o_cbmzzdb", kOneBill);
  auto window = wbtest::CreateWorkbench("1");
  window->Show();
  host.log.Clear();

  window->TLstXzqh->UserFocus(window->TLstXzqh->Items(0));

  EXPECT_THAT(host.log.ArgsOf("OpenSql"),
              ElementsAre(wbtest::kFirstLevelClaimHead + "' and a.BillNo='' order by a.InputDate"));
  EXPECT_EQ(window->DTLCheckOne->Count(), 0);
}

// Nodes are matched by the whole label, code and name together, so the third row returns to the
// first node although the second row opened another.
TEST(BillLists, ABillJoinsTheLastNodeWithItsInstitutionsLabel) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  // One code under two names, interleaved: each name keeps one node, and bills go under it.
  host.data->AnswerWhen("o_cbmzzdb", Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                            {{"01", "东河乡卫生院", "1", "2024-03-01", ""},
                                             {"01", "东河乡卫生院(新)", "2", "2024-03-02", ""},
                                             {"01", "东河乡卫生院", "3", "2024-03-03", ""},
                                             {"02", "西山乡卫生院", "1", "2024-03-01", ""}}));
  auto window = wbtest::CreateWorkbench("1");
  window->Show();

  EXPECT_THAT(
      wbtest::BillTree(*window->TLstXzqh),
      ElementsAre("+(01)东河乡卫生院", "  2024-03-01|1|01|东河乡卫生院", "  2024-03-03|3|01|东河乡卫生院",
                  "(01)东河乡卫生院(新)", "  2024-03-02|2|01|东河乡卫生院(新)", "(02)西山乡卫生院",
                  "  2024-03-01|1|02|西山乡卫生院"));
  // A second load starts from a clear list: nothing is added to the nodes of the first.
  window->Hide();
  window->Show();
  // Three institution nodes plus four bills make 7; adding the bills again under the old nodes
  // would give 11.
  EXPECT_EQ(window->TLstXzqh->AbsoluteCount(), 7);
}

}  // namespace
