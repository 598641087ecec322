// The auditor code boxes: the keys that open the host's user lookup, what the lookup is asked, what a
// chosen or missing user leaves in the boxes, and the audit commit signed by a looked-up user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/support/ScriptedApplication.h"
#include "workbench/support/Workbench.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The lookup's settings up to Show, as the recording host logs them (code type from GetSRM "SRM").
std::vector<std::string> LookupCalls(const std::string& code, bool codeTypeC = false,
                                     const std::string& where = " (OrgCode = '410721')") {
  // The order of these entries matters, because tests compare the whole trace. The list ends with
  // the request for 代码, which is logged whether or not a user was chosen; a successful lookup adds
  // one more entry for 姓名, which callers append with Plus.
  std::vector<std::string> calls = {"CodeSearch.Init",
                                    "CodeSearch.SetTable P_user",
                                    "CodeSearch.SetFieldList UserCode 代码 , UserName 姓名",
                                    "CodeSearch.SetWhere " + where,
                                    "CodeSearch.SetOrderBy UserCode ",
                                    "CodeSearch.SetCustomField UserCode",
                                    "FuncStorage.GetSRM",
                                    "CodeSearch.SetCodeType SRM"};
  // The second SetCodeType follows the one from GetSRM instead of replacing it, so a typed code
  // shows both entries, SRM and then C.
  if (codeTypeC) calls.push_back("CodeSearch.SetCodeType C");
  calls.push_back("CodeSearch.SetCode " + code);
  calls.push_back("CodeSearch.Show");
  calls.push_back("CodeSearch.GetCodeValue 代码");
  return calls;
}

// The list is taken by value, so the caller's expectation stays as it was and a temporary from
// LookupCalls can be passed straight in.
std::vector<std::string> Plus(std::vector<std::string> calls, const std::string& more) {
  calls.push_back(more);
  return calls;
}

/// The window on recording host objects, logged in as 001 张三; the lookup picks 002 李四 unless a
/// test empties the choice.
class AuditorCode : public ::testing::Test {
 protected:
  // The organisation must be fixed before the window is created and shown, so a derived fixture
  // can vary it only through this parameter and not in its own body.
  explicit AuditorCode(const std::string& orgCode = "410721") {
    wbtest::StandardContext(host);
    host.Param("OrgCode", orgCode);
    host.search->chosen = {{"代码", "002"}, {"姓名", "李四"}};
    window = wbtest::CreateWorkbench();
    window->Show();
  }

  // The page is the zero-based index that PageControl1 expects. The control pointers belong to the
  // window and must not outlive it.
  struct Box {
    int page;
    vcl::TEdit* code;
    vcl::TEdit* name;
  };
  std::vector<Box> Boxes() {
    return {{0, window->EdtViserCode, window->EdtViserName},
            {1, window->EdtCheckerCode, window->EdtCheckerName}};
  }
  /// The auditor clicks into the code box of its page; the log starts afresh.
  void FocusBox(const Box& box) {
    // The page comes first so that the box is on the visible page when clicked. The log is cleared
    // last, which keeps calls caused by the page change or the focus out of the exact traces.
    window->PageControl1->UserSelect(box.page);
    box.code->UserClickFocus();
    host.log.Clear();
  }

  // Members are destroyed in reverse order, so the window goes first while the application and the
  // recording host it uses still exist. Keep it declared last.
  vcltest::ScriptedApplication app;
  hosttest::RecordingHost host;
  std::unique_ptr<TFrmMzCheck> window;
};

TEST_F(AuditorCode, ALetterOpensTheLookupWithItsCapitalAndTheChosenUserFillsTheBoxesConfirmed) {
  for (const Box& box : Boxes()) {
    // Both tags are tried because a letter has to open the lookup whether the present code is
    // confirmed (1) or not (0); only Enter depends on that state.
    for (int tag : {0, 1}) {
      SCOPED_TRACE(box.code->Name() + " tag " + std::to_string(tag));
      FocusBox(box);
      box.code->SetTag(tag);

      box.code->UserKey(vcl::KeyOf('a'));

      // The lower-case 'a' reaches SetCode as "A", and no code type C follows, since the letter is
      // a search key and not a typed code.
      EXPECT_EQ(host.log.Trace(), Plus(LookupCalls("A"), "CodeSearch.GetCodeValue 姓名"));
      EXPECT_EQ(box.code->Text(), "002") << "the letter is not typed after the chosen code";
      EXPECT_EQ(box.name->Text(), "李四");
      EXPECT_EQ(box.code->Tag(), 1);
      EXPECT_TRUE(box.code->Focused());
      EXPECT_THAT(app.MessageBoxes(), IsEmpty());
    }
  }
  // Each box fills its own name box only.
  window->EdtViserCode->UserReplaceText("");
  // The second user is given to page one alone. The other page still holds 李四 from the loop, so a
  // lookup that wrote into both name boxes would show up here as 王五.
  host.search->chosen = {{"代码", "003"}, {"姓名", "王五"}};
  FocusBox(Boxes()[0]);
  window->EdtViserCode->UserKey(vcl::KeyOf('w'));
  EXPECT_EQ(window->EdtViserName->Text(), "王五");
  EXPECT_EQ(window->EdtCheckerName->Text(), "李四");
  EXPECT_EQ(window->EdtCheckerCode->Tag(), 1);
}

class AuditorCodeQuotedOrg : public AuditorCode {
 protected:
  // The quote inside the code tests escaping: 41'07 has to appear in the where clause as '41''07',
  // otherwise the literal would end after 41.
  AuditorCodeQuotedOrg() : AuditorCode("41'07") {}
};

TEST_F(AuditorCodeQuotedOrg, TheSpaceBarLooksUpWithABlankAndTheOrganisationStaysInsideItsQuotes) {
  FocusBox(Boxes()[0]);
  window->EdtViserCode->UserKey(vcl::VK_SPACE);

  EXPECT_EQ(host.log.Trace(),
            Plus(LookupCalls(" ", false, " (OrgCode = '41''07')"), "CodeSearch.GetCodeValue 姓名"));
  EXPECT_EQ(window->EdtViserCode->Text(), "002");
}

TEST_F(AuditorCode, EnterLooksUpAnUnconfirmedCodeThenMovesOnAConfirmedOneOnlyMoves) {
  for (const Box& box : Boxes()) {
    SCOPED_TRACE(box.code->Name());
    window->PageControl1->UserSelect(box.page);
    // The expected target is worked out before any key is sent and after the page is selected, so
    // each step below can compare the focus with the same control.
    vcl::TWinControl* next = window->FindNextControl(box.code, true, true);
    ASSERT_NE(next, nullptr);

    // Empty box: empty code, the host's code type.
    FocusBox(box);
    box.code->UserReplaceText("");
    host.log.Clear();
    box.code->UserKey(vcl::VK_RETURN);
    EXPECT_EQ(host.log.Trace(), Plus(LookupCalls(""), "CodeSearch.GetCodeValue 姓名"));
    EXPECT_EQ(box.code->Tag(), 1);
    EXPECT_TRUE(next->Focused());

    // Typed code: code type "C" with the text; the chosen user replaces it.
    FocusBox(box);
    // The box holds the confirmed 002 from the previous step, so typing 0 gives 0020 and drops the
    // tag to 0. That unconfirmed state is what makes the following Enter search again.
    box.code->UserType("0");
    EXPECT_EQ(box.code->Text(), "0020") << "digits are typed, without a lookup";
    EXPECT_EQ(box.code->Tag(), 0);
    EXPECT_EQ(host.log.Count("Init"), 0u);
    box.code->UserKey(vcl::VK_RETURN);
    EXPECT_EQ(host.log.Trace(), Plus(LookupCalls("0020", true), "CodeSearch.GetCodeValue 姓名"));
    EXPECT_EQ(box.code->Text(), "002");
    EXPECT_EQ(box.code->Tag(), 1);
    EXPECT_TRUE(next->Focused());

    // Confirmed: Enter only moves on.
    FocusBox(box);
    // The previous step left the tag at 1. An entirely empty trace shows that Enter neither
    // repeats the search nor makes another host call.
    box.code->UserKey(vcl::VK_RETURN);
    EXPECT_THAT(host.log.Trace(), IsEmpty());
    EXPECT_EQ(box.code->Text(), "002");
    EXPECT_EQ(box.code->Tag(), 1);
    EXPECT_TRUE(next->Focused());
  }
}

TEST_F(AuditorCode, DigitsModifiedLettersAndOtherKeysNeverOpenTheLookup) {
  struct Case {
    const char* what;
    vcl::TKey key;
    vcl::TShiftState shift;
    const char* text;  // the box's text afterwards, from "001"
  };
  for (const Box& box : Boxes()) {
    for (const Case& c :
         {Case{"digit", vcl::KeyOf('7'), {}, "0017"}, Case{"Ctrl+A", vcl::KeyOf('A'), vcl::ssCtrl, "001"},
          Case{"Alt+A", vcl::KeyOf('A'), vcl::ssAlt, "001"},
          Case{"Shift+A", vcl::KeyOf('A'), vcl::ssShift, "001A"},
          Case{"Shift+Enter", vcl::VK_RETURN, vcl::ssShift, "001"}, Case{"F2", vcl::VK_F2, {}, "001"},
          Case{"Backspace", vcl::VK_BACK, {}, "00"}}) {
      SCOPED_TRACE(box.code->Name() + " " + c.what);
      // The text is reset for each case because some keys change it: 7 leaves 0017, Shift+A leaves
      // 001A and Backspace leaves 00. The name stays 张三, the logged-in user, as long as no lookup
      // runs.
      box.code->UserReplaceText("001");
      FocusBox(box);
      box.code->UserKey(c.key, c.shift);
      EXPECT_EQ(host.log.Count("Init"), 0u);
      EXPECT_EQ(box.code->Text(), c.text);
      EXPECT_EQ(box.name->Text(), "张三");
    }
    // F1 is kept out of the table because it does call the host: it must ask for the help file and
    // then open it, in that order.
    SCOPED_TRACE(box.code->Name() + " F1");
    FocusBox(box);
    box.code->UserKey(vcl::VK_F1);
    EXPECT_THAT(host.log.Operations(), ElementsAre("FuncStorage.HelpFile", "FuncStorage.OpenHelp"));
  }
}

TEST_F(AuditorCode, ALookupWithoutAChoiceSaysSoAndEmptiesTheCodeButKeepsTheName) {
  for (const Box& box : Boxes()) {
    for (const vcl::TKey key : {vcl::KeyOf('Z'), vcl::VK_RETURN}) {
      SCOPED_TRACE(box.code->Name() + " key " + std::to_string(key));
      // The choice is restored on each pass, because the pass before emptied it and the preparing
      // lookup with L needs a user to confirm.
      host.search->chosen = {{"代码", "002"}, {"姓名", "李四"}};
      FocusBox(box);
      box.code->UserKey(vcl::KeyOf('L'));  // confirmed 002 李四
      ASSERT_EQ(box.code->Tag(), 1);
      // Without the extra digit the tag would still be 1 and Enter would only move on. Typing 9
      // after 002 gives 0029, the code expected in the trace below.
      if (key == vcl::VK_RETURN) box.code->UserType("9");  // unconfirmed again, so Enter looks up
      host.search->chosen.clear();
      // Message boxes accumulate over the whole test, so the count is taken just before the key
      // and exactly one more is expected.
      const std::size_t boxes = app.MessageBoxes().size();
      host.log.Clear();

      box.code->UserKey(key);

      const std::string code = key == vcl::VK_RETURN ? "0029" : "Z";
      // LookupCalls is used without Plus here: the trace must stop at the request for 代码.
      EXPECT_EQ(host.log.Trace(), LookupCalls(code, key == vcl::VK_RETURN)) << "no name is asked for";
      ASSERT_EQ(app.MessageBoxes().size(), boxes + 1);
      const auto& shown = app.MessageBoxes().back();
      EXPECT_EQ(shown.text, "请输入正确的代码");
      EXPECT_EQ(shown.caption, "提示");
      EXPECT_EQ(shown.flags, vcl::MB_OK | vcl::MB_ICONINFORMATION);
      EXPECT_EQ(shown.owner, window.get());
      EXPECT_EQ(box.code->Text(), "");
      EXPECT_EQ(box.code->Tag(), 0);
      EXPECT_TRUE(box.code->Focused()) << "Enter does not move on";
      // The name comes from the preparing lookup, so after a failed search the box pair is an
      // empty code beside 李四, and the name alone says nothing about a valid choice.
      EXPECT_EQ(box.name->Text(), "李四");
    }
  }
}

TEST_F(AuditorCode, TypingAfterALookupClearsTheConfirmationAndLeavesTheName) {
  const Box box = Boxes()[0];
  FocusBox(box);
  box.code->UserKey(vcl::KeyOf('L'));
  ASSERT_EQ(box.code->Tag(), 1);

  box.code->UserType("3");
  EXPECT_EQ(box.code->Tag(), 0);
  EXPECT_EQ(box.code->Text(), "0023");
  EXPECT_EQ(box.name->Text(), "李四");
}

// On the demo database: 1001/1 is in first-level audit with open claims; the logged-in user is 001.
class AuditorCodeCommit : public wbtest::OnEachEngine {
 protected:
  void SetUp() override {
    wbtest::OnEachEngine::SetUp();
    // A skip in the base SetUp returns from that function only, so this check stops the fixture
    // from opening a workbench for a skipped engine.
    if (IsSkipped()) return;
    bench = std::make_unique<wbtest::DemoWorkbench>(GetParam());
    TFrmMzCheck& w = bench->Open();
    bench->demo.host.search->chosen = {{"代码", "002"}, {"姓名", "李四"}};
    // These claims have no first-level signer yet. The first one is ticked below and the second is
    // left alone, so the tests need at least two; at() throws if there are fewer.
    for (const auto& row : bench->demo.Query(
             "select DiagNo from o_CbMzBxDj where BillCode='1001' and BillNo=1 and CheckerCode1 is null"))
      open.push_back(row[0]);
    w.PageControl1->UserSelect(0);
    w.TLstXzqh->UserFocus(wbtest::BillNode(*w.TLstXzqh, "1001", "1"));
    w.DTLCheckOne->UserToggle(wbtest::ClaimRow(*w.DTLCheckOne, open.at(0)),
                              w.DTLCheckOne->ColumnByName("DTLCheckOne_Choice"));
    // The auditor types a code and looks it up with Enter.
    w.EdtViserCode->UserClickFocus();
    // Typing appends to the present text, so the box is emptied first to make the searched code
    // exactly 002.
    w.EdtViserCode->UserReplaceText("");
    w.EdtViserCode->UserType("002");
    w.EdtViserCode->UserKey(vcl::VK_RETURN);
  }
  TFrmMzCheck& W() { return *bench->window; }
  hosttest::HostLog& Log() { return bench->demo.host.log; }
  std::string Signer(const std::string& diagNo) {
    const auto rows = bench->demo.Query(
        "select isnull(CheckerCode1,'-'),isnull(CheckerName1,'-') from o_CbMzBxDj where BillCode='1001' "
        "and BillNo=1 and DiagNo=" +
        diagNo);
    return rows.empty() ? "<none>" : rows[0][0] + "|" + rows[0][1];
  }

  std::unique_ptr<wbtest::DemoWorkbench> bench;
  std::vector<std::string> open;
};

QUELVAR_ON_EVERY_ENGINE(AuditorCodeCommit);

TEST_P(AuditorCodeCommit, TheLookedUpUserSignsTheFirstLevelAudit) {
  ASSERT_EQ(W().EdtViserName->Text(), "李四");
  W().BtnSave->Click();

  EXPECT_THAT(Log().ArgsOf("ShowHint"), ElementsAre("一级审核成功"));
  EXPECT_THAT(Log().ArgsOf("Alert"), IsEmpty());
  EXPECT_EQ(Signer(open.at(0)), "002|李四");
  // The unticked claim of the same bill must stay unsigned, which shows that saving works on
  // ticked rows and not on the whole bill.
  EXPECT_EQ(Signer(open.at(1)), "-|-");
}

TEST_P(AuditorCodeCommit, ACodeChangedAfterTheLookupSignsNothing) {
  W().EdtViserCode->UserKey(vcl::VK_BACK);  // "00": the name still says 李四
  // The code is now 001, which is the logged-in user's own code. It is still refused, because
  // editing cleared the confirmation and no lookup followed.
  W().EdtViserCode->UserType("1");
  W().BtnSave->Click();

  EXPECT_THAT(Log().ArgsOf("Alert"), ElementsAre("请输入正确的一级审核人代码"));
  EXPECT_EQ(Signer(open.at(0)), "-|-");
}

}  // namespace
