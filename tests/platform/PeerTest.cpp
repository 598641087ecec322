// What a backend sees: the replay on attach, one call per real change, one reset per update block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dx/TreeList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using namespace vcl;

// Writes each call as one line into a vector that belongs to the test. The edit takes ownership of
// the peer, so the log must live outside it to stay readable after the peer is given up.
struct EditLog : TEditPeer {
  explicit EditLog(std::vector<std::string>& out) : log(out) {}
  void SetVisible(bool v) override { log.push_back("visible " + std::to_string(v)); }
  void SetEnabled(bool v) override { log.push_back("enabled " + std::to_string(v)); }
  void SetBounds(int l, int t, int w, int h) override {
    log.push_back("bounds " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," + std::to_string(h));
  }
  void SetText(const std::string& text) override { log.push_back("text " + text); }
  void SetMaxLength(int n) override { log.push_back("max " + std::to_string(n)); }
  void SetReadOnly(bool v) override { log.push_back("readonly " + std::to_string(v)); }
  std::vector<std::string>& log;
};

// All state is set before a peer exists, so the lines found after attaching can only come from the
// replay. The log is then cleared, and setters called with the values already held must leave it
// empty.
TEST(Peers, AttachingReplaysTheStateAndSettersReportOnlyChanges) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 20, 100, 21);
  edit->SetText("abc");
  edit->SetMaxLength(12);
  edit->SetEnabled(false);
  std::vector<std::string> log;
  edit->SetPeer(std::make_unique<EditLog>(log));
  // Looks for each line anywhere in the log, so the order of the replay is left open. The later
  // check on two changes does fix their order.
  for (const char* expected : {"bounds 10,20,100,21", "text abc", "max 12", "readonly 0", "enabled 0", "visible 1"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << expected;
  }
  log.clear();
  edit->SetText("abc");
  edit->SetEnabled(false);
  edit->SetMaxLength(12);
  EXPECT_TRUE(log.empty());
  edit->SetText("abcd");
  edit->SetEnabled(true);
  EXPECT_EQ(log, (std::vector<std::string>{"text abcd", "enabled 1"}));
  edit->SetPeer(nullptr);
  edit->SetText("x");  // no peer: nothing to tell
  EXPECT_EQ(log.size(), 2u);
}

// Counts the calls by kind. Counters are enough here, because the test asks how often the backend
// is told, not what it is told.
struct ListLog : dx::TdxTreeListPeer {
  void NodeAdded(dx::TdxTreeListNode*) override { ++added; }
  void NodeValueChanged(dx::TdxTreeListNode*, int) override { ++values; }
  void NodesCleared() override { ++cleared; }
  void Reset() override { ++resets; }
  void FocusChanged(dx::TdxTreeListNode*, int) override { ++focus; }
  int added = 0, values = 0, cleared = 0, resets = 0, focus = 0;
};

TEST(Peers, AFillInsideAnUpdateBlockIsOneResetForTheBackend) {
  dx::TdxTreeList list(nullptr);
  // The columns come first, because the fill below writes cells 0 to 34 of every row.
  for (int c = 0; c < 35; ++c) (new dx::TdxTreeListColumn(&list))->SetTreeList(&list);
  auto owned = std::make_unique<ListLog>();
  // Ownership moves to the list on the next line, so a plain pointer is kept for reading the
  // counters. It is valid only while the list keeps this peer.
  ListLog* peer = owned.get();
  list.SetPeer(std::move(owned));
  // Attaching may itself report a reset or a focus change; zeroing leaves only what the update
  // block causes.
  peer->resets = peer->focus = 0;
  list.BeginUpdate();
  list.BeginUpdate();  // nested blocks count
  for (int r = 0; r < 10000; ++r) {
    dx::TdxTreeListNode* node = list.Add();
    // Every cell gets a different number, so a value stored in the wrong row or column shows. The
    // last one is 9999 * 35 + 34 = 349999.
    for (int c = 0; c < 35; ++c) node->SetValues(c, std::to_string(r * 35 + c));
  }
  // Closes only the inner block. The reset must wait until the outermost block ends.
  list.EndUpdate();
  EXPECT_EQ(peer->resets, 0);
  list.EndUpdate();
  EXPECT_EQ(peer->resets, 1);
  EXPECT_EQ(peer->added + peer->values, 0);
  EXPECT_EQ(list.AbsoluteCount(), 10000);
  EXPECT_EQ(list.LastNode()->AbsoluteIndex(), 9999);
  EXPECT_EQ(list.LastNode()->Values(34), std::to_string(9999 * 35 + 34));
  // Outside a block each change is reported at once.
  list.TopNode()->SetValues(0, "changed");
  list.Add();
  list.Clear();
  EXPECT_EQ(peer->values, 1);
  EXPECT_EQ(peer->added, 1);
  EXPECT_EQ(peer->cleared, 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.TopNode(), nullptr);
}

// The built-in metric gives 6 units to an ASCII letter, 12 to a Chinese character and 12 to the
// height of a line.
TEST(TextMetrics, AutoSizedLabelsFollowTheirLinesAndTheReplaceableMetric) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  label->SetCaption("ab农");
  EXPECT_EQ(label->Width(), 6 + 6 + 12);
  EXPECT_EQ(label->Height(), 12);
  // Six characters with LF, CR LF, CR between each two: two empty lines between them.
  const std::string br = "\n\r\n\r";
  // Each gap holds three breaks, since CR LF counts as one. Five gaps make 15 breaks and so 16
  // lines; the width is that of the widest line, one character.
  label->SetCaption("报" + br + "销" + br + "明" + br + "细" + br + "信" + br + "息");
  EXPECT_EQ(label->Width(), 12);
  EXPECT_EQ(label->Height(), 16 * 12);
  // The metric is shared by the whole process, so it has to be put back with nullptr below, or
  // later tests would measure with this one. The caption is set again after each switch, so that
  // the label is measured anew.
  SetTextMetrics([](const TFont&, std::string_view line) { return TSize{static_cast<int>(line.size()), 20}; });
  label->SetCaption("abcd");
  EXPECT_EQ(label->Width(), 4);
  EXPECT_EQ(label->Height(), 20);
  SetTextMetrics(nullptr);
  label->SetCaption("abc");
  EXPECT_EQ(label->Width(), 18);
}

TEST(Layout, AlignedChildrenFollowTheirParentAndResizeFiresOnSizeChangesOnly) {
  TForm form(nullptr);
  form.SetClientWidth(400);
  form.SetClientHeight(300);
  auto* left = new TPanel(&form);
  left->SetParent(&form);
  left->SetWidth(252);
  left->SetAlign(TAlign::alLeft);
  auto* splitter = new TSplitter(&form);
  splitter->SetParent(&form);
  // 260 lies to the right of the panel's edge at 252, so alignment places the splitter after the
  // panel and pulls it back to 252. It is 3 wide, which is why the client panel starts at 255.
  splitter->SetLeft(260);
  auto* right = new TPanel(&form);
  right->SetParent(&form);
  right->SetAlign(TAlign::alClient);
  auto* side = new TPanel(&form);
  side->SetParent(right);
  side->SetWidth(20);
  side->SetAlign(TAlign::alLeft);
  int resizes = 0;
  // Attached after the first layout, so only later size changes are counted: the height going from
  // 298 to 498 is the single one.
  side->OnResize = [&](TObject*) { ++resizes; };
  EXPECT_EQ(left->Height(), 300);
  EXPECT_EQ(splitter->Left(), 252);
  EXPECT_EQ(right->Left(), 255);
  EXPECT_EQ(right->Width(), 400 - 255);
  EXPECT_EQ(side->Height(), 300 - 2);  // inside the raised bevel of its panel
  form.SetClientHeight(500);
  EXPECT_EQ(side->Height(), 498);
  EXPECT_EQ(resizes, 1);
  form.Show();
  // The left panel goes from 252 to 200 and the splitter ends at 203, leaving 197 for the right
  // panel. The inner panel keeps its width and height, so its handler stays quiet.
  splitter->UserDrag(-52);  // the left panel shrinks, the right side grows
  EXPECT_EQ(left->Width(), 200);
  EXPECT_EQ(right->Width(), 400 - 203);
  EXPECT_EQ(resizes, 1);  // only moved, not resized
}

}  // namespace
