// Replays against a small window: the verbs reach the user actions, host messages and "show"
// lines are printed in order, a modal window is driven from inside its loop, failures name the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sstream>

#include "desktop/ReplayDriver.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/Backend.h"

namespace desktop {
namespace {

// A fee window in small: one button that closes it.
class DetailForm : public vcl::TForm {
 public:
  // The button has no OnClick: its modal result alone ends ShowModal, which then returns 1 (mrOk)
  // to the caller.
  DetailForm() : vcl::TForm(nullptr) {
    SetName("FrmDjDetail");
    SetClientWidth(200);
    SetClientHeight(100);
    auto* exit = new vcl::TButton(this);
    exit->SetName("BtnExit");
    exit->SetParent(this);
    exit->SetBounds(10, 10, 80, 25);
    exit->SetModalResult(vcl::mrOk);
  }
};

// A small audit window whose handlers report through the messages object. They capture it by
// reference, so it must outlive the form; Play declares it first for that reason.
class AuditForm : public vcl::TForm {
 public:
  AuditForm(HostMessages& messages) : vcl::TForm(nullptr) {
    SetName("FrmMzCheck");
    SetClientWidth(400);
    SetClientHeight(300);
    pages = new vcl::TPageControl(this);
    pages->SetName("PageControl1");
    pages->SetParent(this);
    pages->SetAlign(vcl::TAlign::alClient);
    for (const char* name : {"TabOne", "TabTwo"}) {
      auto* sheet = new vcl::TTabSheet(this);
      // Sheets are numbered in the order they join the page control, so TabOne is Pages(0), the
      // parent of the controls below, and the script's "page 0".
      sheet->SetName(name);
      sheet->SetPageControl(pages);
    }
    list = new dx::TdxTreeList(this);
    list->SetName("DTLCheckOne");
    list->SetParent(pages->Pages(0));
    list->SetBounds(0, 0, 300, 200);
    // Creation order fixes the value index: the patient name is value 0 and the tick is value 1,
    // as the SetValues calls below rely on.
    auto* name = list->CreateColumn<dx::TdxTreeListColumn>();
    name->SetName("DTLCheckOne_PatientName");
    auto* choice = list->CreateColumn<dx::TdxTreeListCheckColumn>();
    choice->SetName("DTLCheckOne_Choice");
    choice->SetValueChecked("Y");
    choice->SetValueUnchecked("N");
    for (const char* patient : {"王芳", "李明"}) {
      auto* node = list->Add();
      node->SetValues(0, patient);
      node->SetValues(1, "N");
    }
    edit = new vcl::TEdit(this);
    edit->SetName("Edit1");
    edit->SetParent(pages->Pages(0));
    edit->SetBounds(0, 210, 100, 20);
    edit->SetTag(3);
    auto* del = new vcl::TButton(this);
    del->SetName("BtnDel");
    del->SetParent(pages->Pages(0));
    del->SetBounds(110, 210, 80, 25);
    // The hint follows only a yes, so an answer of no leaves a single Confirm line in the output.
    del->OnClick = [&messages](vcl::TObject*) {
      if (messages.Confirm("确定删除吗?")) messages.ShowHint("删除成功");
    };
    auto* detail = new vcl::TButton(this);
    detail->SetName("BtnDetail");
    detail->SetParent(pages->Pages(0));
    detail->SetBounds(200, 210, 80, 25);
    // ShowModal runs a nested loop inside this click, so the script's next steps have to be played
    // from within that loop. The hint is printed only once the window has closed, and its number
    // tells how: 1 through BtnExit, 2 when the window was closed without it.
    detail->OnClick = [&messages](vcl::TObject*) {
      DetailForm form;
      const int result = form.ShowModal();
      messages.ShowHint("detail closed " + std::to_string(result));
    };
  }
  vcl::TPageControl* pages;
  dx::TdxTreeList* list;
  vcl::TEdit* edit;
};

// A status of -1 means that the driver never reported an end; no test expects it.
struct Played {
  int status = -1;
  std::string out;
};

// Plays a script against a fresh form and returns the final status with all that was printed. The
// driver works from the event loop, so the outer loop runs until the callback ends it.
Played Play(const std::string& script) {
  qtws::InstallBackend();
  std::ostringstream out;
  ReplayMessages messages(out);
  AuditForm form(messages);
  form.Show();
  ReplayDriver driver(form, messages);
  QEventLoop loop;
  Played played;
  driver.Start(ParseReplayScript(script), [&](int status) {
    played.status = status;
    // A script that stopped inside a modal window leaves it open: closing it ends its loop.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    // Comes after the modal window is told to close, as the outer loop can return only when the
    // nested one has unwound.
    loop.quit();
  });
  // Bounds the wait: without a callback in ten seconds the outer loop is told to quit, with the
  // status still at -1.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  // Read only after the loop has ended, because closing a leftover modal window prints one more
  // hint after the callback has set the status.
  played.out = out.str();
  return played;
}

// Answers are queued ahead of the click that asks for them: the first click on BtnDel uses up
// "no", the second "yes". Rows count from 0, so row 1 is 李明, whose tick goes from N to Y. BtnExit
// belongs to the window that BtnDetail opened.
TEST(ReplayDriver, PlaysTheVerbsThroughTheUserActions) {
  const Played played = Play(
      "page 1\n"
      "page 0\n"
      "focus DTLCheckOne 1\n"
      "toggle DTLCheckOne 1 DTLCheckOne_Choice\n"
      "type Edit1 41010001\n"
      "show DTLCheckOne 1\n"
      "show DTLCheckOne\n"
      "show Edit1\n"
      "answer no\n"
      "click BtnDel\n"
      "answer yes\n"
      "click BtnDel\n"
      "click BtnDetail\n"
      "click BtnExit\n");
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.out,
            "DTLCheckOne 1: DTLCheckOne_PatientName=李明 DTLCheckOne_Choice=Y\n"
            "DTLCheckOne: rows=2 focused=1\n"
            "Edit1: text=41010001 enabled=1 tag=3\n"
            "Confirm: 确定删除吗? -> no\n"
            "Confirm: 确定删除吗? -> yes\n"
            "ShowHint: 删除成功\n"
            "ShowHint: detail closed 1\n");
}

// The status is the number of the failing line, and 0 stands for a script played to its end.
TEST(ReplayDriver, StopsAtTheLineThatFails) {
  EXPECT_EQ(Play("page 0\nclick BtnMissing\npage 1\n").status, 2);
  EXPECT_EQ(Play("focus DTLCheckOne 5\n").status, 1);
  EXPECT_EQ(Play("toggle DTLCheckOne 0 NoSuchColumn\n").status, 1);
  const Played unanswered = Play("page 0\n\nclick BtnDel\n");
  EXPECT_EQ(unanswered.status, 3);  // a question with no answer waiting
  EXPECT_EQ(unanswered.out, "Confirm: 确定删除吗? -> no answer waiting\n");
}

TEST(ReplayDriver, AControlBehindAnOpenModalWindowIsOutOfReach) {
  // A person's click cannot reach 单笔删除 behind the fee window; nor can the script's.
  const Played played = Play("answer yes\nclick BtnDetail\nclick BtnDel\nclick BtnExit\n");
  EXPECT_EQ(played.status, 3);
  EXPECT_EQ(played.out, "ShowHint: detail closed 2\n");
}

// The second argument is the script line an error would name. Case does not matter in "ctrl+a",
// but a name must match as a whole: "Enterr" is refused, not read as Enter.
TEST(ReplayDriver, KeyNames) {
  EXPECT_EQ(ParseKeyName("Enter", 1), std::make_pair(vcl::VK_RETURN, vcl::TShiftState()));
  EXPECT_EQ(ParseKeyName("Shift+F3", 1), std::make_pair(vcl::VK_F3, vcl::TShiftState(vcl::ssShift)));
  EXPECT_EQ(ParseKeyName("ctrl+a", 1), std::make_pair(vcl::KeyOf('A'), vcl::TShiftState(vcl::ssCtrl)));
  EXPECT_EQ(ParseKeyName("7", 1).first, vcl::KeyOf('7'));
  for (const char* bad : {"F13", "Hyper+A", "Enterr", ""})
    EXPECT_THROW(ParseKeyName(bad, 4), ReplayError) << bad;
}

}  // namespace
}  // namespace desktop
