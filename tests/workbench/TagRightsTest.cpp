// Rights gating by tag: the tables of rights lists on the window's own panel and menu, and the
// callers that gate again after loads and claim focus.
#include "workbench/TagRights.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbench/support/Workbench.h"

namespace {

using hosttest::Packet;

const vcl::DataPacket kBill = Packet({"BillCode", "BillName", "BillNo", "WriteDate", "principalname"},
                                     {{"1001", "城关镇卫生院", "1", "2024-03-01", ""}});

/// Enabled state of each command, as "name" for enabled commands, in panel and menu order.
std::vector<std::string> EnabledCommands(const TFrmMzCheck& w) {
  std::vector<std::string> on;
  for (vcl::TBitBtn* b : {w.BtnSave, w.BtnDel, w.BtnUp, w.BtnExit, w.BtnCheck, w.BtnClear, w.BtnTwoUp})
    if (b->Enabled()) on.push_back(b->Name());
  for (vcl::TMenuItem* m : {w.MenuItem3, w.N2, w.N4, w.MenuItem2, w.N3, w.N5, w.MenuItem1})
    if (m->Enabled()) on.push_back(m->Name());
  return on;
}

TEST(ApplyTagRights, RightsListTable) {
  struct Case {
    const char* rights;
    std::vector<std::string> enabled;  // of BtnSave, BtnDel, BtnUp, BtnExit, MenuItem3, N2, N4
    bool malformed;
  };
  // BtnUp (tag 0) starts disabled and BtnExit (tag 0) enabled, N4 (tag 0) disabled: the gating
  // never touches them.
  const std::vector<Case> cases = {
      {"", {"BtnExit"}, false},
      {"1", {"BtnSave", "BtnExit"}, false},
      {"1&&1", {"BtnSave", "BtnExit"}, false},
      {"9&&0", {"BtnExit"}, false},
      {"3&&2", {"BtnDel", "BtnExit", "MenuItem3", "N2"}, false},
      {"1&&", {"BtnSave", "BtnExit"}, true},  // the empty last item stops it after right 1
      {"x&&1", {"BtnExit"}, true},
      {"&&1", {"BtnExit"}, true},
  };
  hosttest::RecordingHost host;
  wbtest::StandardContext(host);
  auto window = wbtest::CreateWorkbench("1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("rights \"") + c.rights + "\"");
    window->BtnUp->SetEnabled(false);
    window->N4->SetEnabled(false);
    for (vcl::TBitBtn* b : {window->BtnSave, window->BtnDel}) b->SetEnabled(true);
    for (vcl::TMenuItem* m : {window->MenuItem3, window->N2}) m->SetEnabled(true);
    host.funcs->rights = c.rights;

    for (vcl::TComponent* container :
         std::initializer_list<vcl::TComponent*>{window->PnlBtn, window->PMOne}) {
      if (c.malformed) {
        EXPECT_THROW(ApplyTagRights(*host.funcs, container), vcl::EConvertError);
      } else {
        ApplyTagRights(*host.funcs, container);
      }
    }

    std::vector<std::string> enabled;
    for (vcl::TBitBtn* b : {window->BtnSave, window->BtnDel, window->BtnUp, window->BtnExit})
      if (b->Enabled()) enabled.push_back(b->Name());
    for (vcl::TMenuItem* m : {window->MenuItem3, window->N2, window->N4})
      if (m->Enabled()) enabled.push_back(m->Name());
    EXPECT_EQ(enabled, c.enabled);
  }
}

TEST(ApplyTagRights, GatesOnlyBitmapButtonsOnThePanelAndTopLevelMenuItems) {
  hosttest::RecordingHost host;
  host.funcs->rights = "";
  vcl::TForm form(nullptr);
  auto* panel = new vcl::TPanel(&form);
  auto* edit = new vcl::TEdit(&form);
  edit->SetParent(panel);
  edit->SetTag(1);
  auto* inner = new vcl::TPanel(&form);
  inner->SetParent(panel);
  auto* nested = new vcl::TBitBtn(&form);
  nested->SetParent(inner);
  nested->SetTag(1);
  vcl::TPopupMenu menu(nullptr);
  auto* top = new vcl::TMenuItem(&form);
  top->SetTag(2);
  menu.Items()->Add(top);
  auto* sub = new vcl::TMenuItem(&form);
  sub->SetTag(2);
  top->Add(sub);

  ApplyTagRights(*host.funcs, panel);
  ApplyTagRights(*host.funcs, &menu);
  ApplyTagRights(*host.funcs, edit);  // neither a panel nor a menu: left alone, rights not read

  EXPECT_TRUE(edit->Enabled());
  EXPECT_TRUE(nested->Enabled());
  EXPECT_FALSE(top->Enabled());
  EXPECT_TRUE(sub->Enabled());
  EXPECT_EQ(host.log.Count("rightparam"), 2u);
}

/// A bitmap button that counts the switches of its enabled state.
class CountingButton : public vcl::TBitBtn {
 public:
  using vcl::TBitBtn::TBitBtn;
  int switches = 0;

 protected:
  void EnabledChanged() override { ++switches; }
};

TEST(ApplyTagRights, SwitchesACommandOnlyWhenItsStateChanges) {
  // A claim focus gates again: a command the rights leave as it is must not go off and on again
  // (each switch repaints the button and rebuilds the menu), also when a malformed item stops the list.
  hosttest::RecordingHost host;
  vcl::TForm form(nullptr);
  auto* panel = new vcl::TPanel(&form);
  auto* granted = new CountingButton(&form);
  auto* refused = new CountingButton(&form);
  for (auto [button, tag] : {std::pair{granted, 1}, std::pair{refused, 2}}) {
    button->SetParent(panel);
    button->SetTag(tag);
  }
  host.funcs->rights = "1";
  ApplyTagRights(*host.funcs, panel);
  const int grantedBefore = granted->switches, refusedBefore = refused->switches;

  for (const char* rights : {"1", "1&&x"}) {
    SCOPED_TRACE(rights);
    host.funcs->rights = rights;
    if (std::string(rights) == "1") {
      ApplyTagRights(*host.funcs, panel);
    } else {
      EXPECT_THROW(ApplyTagRights(*host.funcs, panel), vcl::EConvertError);
    }
    EXPECT_TRUE(granted->Enabled());
    EXPECT_FALSE(refused->Enabled());
    EXPECT_EQ(granted->switches, grantedBefore);
    EXPECT_EQ(refused->switches, refusedBefore);
  }

  host.funcs->rights = "2";
  ApplyTagRights(*host.funcs, panel);
  EXPECT_FALSE(granted->Enabled());
  EXPECT_TRUE(refused->Enabled());
  EXPECT_EQ(granted->switches, grantedBefore + 1);
  EXPECT_EQ(refused->switches, refusedBefore + 1);
}

TEST(RightsGating, LoadsAndClaimFocusGateAgainWithTheRightsTheHostHasNow) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host, "1", "1&&4");
  host.data->AnswerWhen("o_cbmzzdb", kBill);
  host.data->AnswerWhen("from o_cbmzbxdj", wbtest::ClaimPacket({{{"DiagNo", "1"}}, {{"DiagNo", "2"}}}));
  auto window = wbtest::CreateWorkbench("1");
  window->Show();
  EXPECT_EQ(EnabledCommands(*window),
            (std::vector<std::string>{"BtnSave", "BtnUp", "BtnExit", "BtnCheck", "N4", "N5"}));

  host.funcs->rights = "2&&3&&5&&7";
  window->TLstXzqh->UserFocus(wbtest::BillNode(*window->TLstXzqh, "1001", "1"));
  // Page one follows at once; page two and the history menu keep what their last gating gave them.
  EXPECT_EQ(EnabledCommands(*window), (std::vector<std::string>{"BtnDel", "BtnUp", "BtnExit", "BtnCheck",
                                                                "MenuItem3", "N2", "N4", "N5"}));
  window->PageControl1->UserSelect(1);
  window->DTLYljg->UserFocus(wbtest::BillNode(*window->DTLYljg, "1001", "1"));
  window->DTLCheckTwo->UserFocus(window->DTLCheckTwo->Items(1));
  EXPECT_EQ(EnabledCommands(*window),
            (std::vector<std::string>{"BtnDel", "BtnUp", "BtnExit", "BtnClear", "BtnTwoUp", "MenuItem3", "N2",
                                      "N4", "N3", "N5"}));
}

TEST(RightsGating, WithoutUploadsTheUploadCommandsStayOffWhateverTheRights) {
  for (const char* style : {"1", "2"}) {
    SCOPED_TRACE(std::string("connStyle ") + style);
    const bool uploads = std::string(style) == "1";
    hosttest::RecordingHost host;
    wbtest::StandardContext(host, "1", "3");
    host.data->AnswerWhen("o_cbmzzdb", kBill);
    host.data->AnswerWhen("from o_cbmzbxdj", wbtest::ClaimPacket({{{"DiagNo", "1"}}}));
    auto window = wbtest::CreateWorkbench(style);
    window->Show();
    window->PageControl1->UserSelect(1);
    window->DTLYljg->UserFocus(wbtest::BillNode(*window->DTLYljg, "1001", "1"));
    window->DTLCheckTwo->UserFocus(window->DTLCheckTwo->Items(0));

    EXPECT_EQ(window->BtnTwoUp->Enabled(), uploads);
    EXPECT_EQ(window->BtnUp->Enabled(), uploads);
    EXPECT_EQ(window->N4->Enabled(), uploads);
    EXPECT_EQ(window->N5->Enabled(), uploads);
    EXPECT_TRUE(window->MenuItem3->Enabled());  // right 3 on page one's menu
  }
}

TEST(RightsGating, MalformedRightsListReachesTheCallerOfTheUserAction) {
  hosttest::RecordingHost host;
  wbtest::StandardContext(host, "1", "1&&4");
  host.data->AnswerWhen("o_cbmzzdb", kBill);
  host.data->AnswerWhen("from o_cbmzbxdj", wbtest::ClaimPacket({{{"DiagNo", "1"}}}));
  auto window = wbtest::CreateWorkbench("1");
  window->Show();

  host.funcs->rights = "4&&";
  EXPECT_THROW(window->TLstXzqh->UserFocus(wbtest::BillNode(*window->TLstXzqh, "1001", "1")),
               vcl::EConvertError);
  EXPECT_FALSE(window->BtnSave->Enabled());
  EXPECT_EQ(window->DTLCheckOne->Count(), 1) << "the claims were loaded before the gating failed";

  window->Hide();
  EXPECT_THROW(window->Show(), vcl::EConvertError) << "the show step reports it too";
}

}  // namespace
