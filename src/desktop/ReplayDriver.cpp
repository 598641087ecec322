#include "desktop/ReplayDriver.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <charconv>
#include <cstdio>

#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace desktop {
namespace {

int ParseInt(const std::string& text, int line) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw ReplayError(line, "'" + text + "' is not a position counting from 0");
  }
  return value;
}

dx::TdxTreeListNode* NodeAtPath(dx::TdxTreeListControl& list, const std::string& path, int line) {
  const std::vector<int> positions = ParseNodePath(path, line);
  dx::TdxTreeListNode* node = nullptr;
  for (std::size_t depth = 0; depth < positions.size(); ++depth) {
    const int count = node == nullptr ? list.Count() : node->Count();
    if (positions[depth] >= count) {
      throw ReplayError(line, list.Name() + " has no row " + path + " (" + std::to_string(count) + " at that level)");
    }
    node = node == nullptr ? list.Items(positions[depth]) : node->Items(positions[depth]);
  }
  return node;
}

std::string PathOf(const dx::TdxTreeListNode* node) {
  std::string path;
  for (const dx::TdxTreeListNode* n = node; n != nullptr; n = n->Parent()) {
    path = std::to_string(n->Index()) + (path.empty() ? "" : "." + path);
  }
  return path;
}

dx::TdxTreeListColumn* ColumnOf(dx::TdxTreeListControl& list, const std::string& name, int line) {
  dx::TdxTreeListColumn* column = list.ColumnByName(name);
  if (column == nullptr) throw ReplayError(line, list.Name() + " has no column " + name);
  return column;
}

vcl::TMenuItem* FindItem(vcl::TMenuItem& parent, const std::string& name) {
  for (int i = 0; i < parent.Count(); ++i) {
    vcl::TMenuItem* item = parent.Items(i);
    if (vcl::SameText(item->Name(), name)) return item;
    if (vcl::TMenuItem* inner = FindItem(*item, name)) return inner;
  }
  return nullptr;
}

// A click on a menu command closes the menus that are open, as the real click would.
void CloseOpenMenus() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible()) menu->hide();
  }
}

}  // namespace

std::pair<vcl::TKey, vcl::TShiftState> ParseKeyName(const std::string& name, int line) {
  vcl::TShiftState shift;
  std::string rest = name;
  for (;;) {
    const std::size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string modifier = vcl::LowerAscii(rest.substr(0, plus));
    if (modifier == "shift") {
      shift = shift | vcl::ssShift;
    } else if (modifier == "ctrl") {
      shift = shift | vcl::ssCtrl;
    } else if (modifier == "alt") {
      shift = shift | vcl::ssAlt;
    } else {
      throw ReplayError(line, "unknown modifier '" + rest.substr(0, plus) + "'");
    }
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) return {vcl::KeyOf(rest[0]), shift};
  const std::string key = vcl::LowerAscii(rest);
  static const std::pair<const char*, vcl::TKey> named[] = {
      {"enter", vcl::VK_RETURN}, {"return", vcl::VK_RETURN}, {"esc", vcl::VK_ESCAPE},  {"escape", vcl::VK_ESCAPE},
      {"tab", vcl::VK_TAB},      {"space", vcl::VK_SPACE},   {"backspace", vcl::VK_BACK}, {"delete", vcl::VK_DELETE},
      {"up", vcl::VK_UP},        {"down", vcl::VK_DOWN},     {"left", vcl::VK_LEFT},    {"right", vcl::VK_RIGHT},
      {"home", vcl::VK_HOME},    {"end", vcl::VK_END},       {"pageup", vcl::VK_PRIOR}, {"pagedown", vcl::VK_NEXT},
  };
  for (const auto& [text, code] : named) {
    if (key == text) return {code, shift};
  }
  if (key.size() >= 2 && key[0] == 'f') {
    const int n = std::atoi(key.c_str() + 1);
    if (n >= 1 && n <= 12 && std::to_string(n) == key.substr(1)) return {static_cast<vcl::TKey>(vcl::VK_F1 + n - 1), shift};
  }
  throw ReplayError(line, "unknown key '" + name + "'");
}

ReplayDriver::ReplayDriver(vcl::TForm& form, ReplayMessages& messages) : form_(form), messages_(messages) {}

vcl::TComponent* ReplayDriver::Find(const std::string& name, int line) const {
  // A modal window in front (a fee detail window) is where the user acts.
  vcl::TForm* active = vcl::Application()->ActiveForm();
  for (vcl::TForm* form : {active, &form_}) {
    if (form == nullptr) continue;
    if (vcl::SameText(form->Name(), name)) return form;
    if (vcl::TComponent* found = form->FindComponent(name)) return found;
  }
  throw ReplayError(line, "no control named " + name);
}

template <class T>
T* ReplayDriver::FindAs(const std::string& name, int line, const char* kind) const {
  auto* found = dynamic_cast<T*>(Find(name, line));
  if (found == nullptr) throw ReplayError(line, name + " is not " + kind);
  return found;
}

void ReplayDriver::Run(const ReplayStep& step) {
  const int line = step.line;
  const auto& a = step.args;
  const std::string& verb = step.verb;
  if (verb == "answer") {
    const std::string answer = vcl::LowerAscii(a[0]);
    if (answer != "yes" && answer != "no") throw ReplayError(line, "answer is yes or no, not " + a[0]);
    messages_.QueueAnswer(answer == "yes");
  } else if (verb == "lookup") {
    messages_.QueueLookup(vcl::LowerAscii(a[0]) == "cancel" ? std::nullopt
                                                           : std::optional<std::size_t>(ParseInt(a[0], line)));
  } else if (verb == "page") {
    vcl::TForm* active = vcl::Application()->ActiveForm();
    vcl::TForm& form = active != nullptr ? *active : form_;
    vcl::TPageControl* pages = nullptr;
    for (int i = 0; i < form.ComponentCount() && pages == nullptr; ++i) {
      pages = dynamic_cast<vcl::TPageControl*>(form.Components(i));
    }
    if (pages == nullptr) throw ReplayError(line, form.Name() + " has no pages");
    const int page = ParseInt(a[0], line);
    if (page >= pages->PageCount()) throw ReplayError(line, "there is no page " + a[0]);
    pages->UserSelect(page);
  } else if (verb == "focus") {
    if (a.size() == 2) {
      auto* list = FindAs<dx::TdxTreeListControl>(a[0], line, "a list");
      list->UserFocus(NodeAtPath(*list, a[1], line));
    } else {
      FindAs<vcl::TWinControl>(a[0], line, "a control that takes the focus")->UserClickFocus();
    }
  } else if (verb == "toggle" || verb == "edit") {
    auto* list = FindAs<dx::TdxTreeListControl>(a[0], line, "a list");
    dx::TdxTreeListNode* node = NodeAtPath(*list, a[1], line);
    dx::TdxTreeListColumn* column = ColumnOf(*list, a[2], line);
    if (verb == "toggle") {
      list->UserToggle(node, column);
    } else {
      list->UserEdit(node, column, a.size() > 3 ? a[3] : std::string());
    }
  } else if (verb == "key") {
    const auto [key, shift] = ParseKeyName(a[1], line);
    FindAs<vcl::TWinControl>(a[0], line, "a control that takes keys")->UserKey(key, shift);
  } else if (verb == "type") {
    FindAs<vcl::TEdit>(a[0], line, "an edit box")->UserType(a.size() > 1 ? a[1] : std::string());
  } else if (verb == "rightclick" || verb == "dblclick") {
    auto* control = FindAs<vcl::TControl>(a[0], line, "a control");
    auto* list = dynamic_cast<dx::TdxTreeListControl*>(control);
    dx::TdxTreeListNode* node = a.size() > 1 && list != nullptr ? NodeAtPath(*list, a[1], line) : nullptr;
    if (a.size() > 1 && list == nullptr) throw ReplayError(line, a[0] + " has no rows");
    if (verb == "dblclick") {
      if (list != nullptr) {
        list->UserDblClick(node);
      } else {
        control->UserDblClick();
      }
    } else {
      control->UserMouseDown(vcl::TMouseButton::mbRight, vcl::ssRight, control->Width() / 2, control->Height() / 2);
      if (control->PopupMenu() != nullptr) control->UserContextPopup(control->Width() / 2, control->Height() / 2);
    }
  } else if (verb == "click") {
    vcl::TComponent* target = Find(a[0], line);
    if (auto* item = dynamic_cast<vcl::TMenuItem*>(target)) {
      CloseOpenMenus();
      item->Click();
    } else if (auto* bar = dynamic_cast<dx::TdxBarButton*>(target)) {
      CloseOpenMenus();
      bar->Click();
    } else if (auto* control = dynamic_cast<vcl::TControl*>(target)) {
      control->Click();
    } else {
      throw ReplayError(line, a[0] + " cannot be clicked");
    }
  } else if (verb == "menu") {
    auto* menu = FindAs<vcl::TPopupMenu>(a[0], line, "a popup menu");
    vcl::TMenuItem* item = FindItem(*menu->Items(), a[1]);
    if (item == nullptr) throw ReplayError(line, a[0] + " has no item " + a[1]);
    CloseOpenMenus();
    item->Click();
  } else if (verb == "show") {
    auto* control = FindAs<vcl::TControl>(a[0], line, "a control");
    auto* list = dynamic_cast<dx::TdxTreeListControl*>(control);
    if (list != nullptr && a.size() == 2) {
      dx::TdxTreeListNode* node = NodeAtPath(*list, a[1], line);
      std::string text = a[0] + " " + a[1] + ":";
      for (int i = 0; i < list->ColumnCount(); ++i) text += " " + list->Columns(i)->Name() + "=" + node->Values(i);
      messages_.Print(text);
    } else if (list != nullptr) {
      messages_.Print(a[0] + ": rows=" + std::to_string(list->AbsoluteCount()) +
                      " focused=" + (list->FocusedNode() != nullptr ? PathOf(list->FocusedNode()) : "-"));
    } else if (a.size() == 2) {
      throw ReplayError(line, a[0] + " has no rows");
    } else {
      messages_.Print(a[0] + ": text=" + control->Text() + " enabled=" + (control->Enabled() ? "1" : "0") +
                      " tag=" + std::to_string(control->Tag()));
    }
  }
  if (const std::string problem = messages_.TakeProblem(); !problem.empty()) throw ReplayError(line, problem);
}

void ReplayDriver::Start(std::vector<ReplayStep> steps, std::function<void(int status)> done) {
  steps_ = std::move(steps);
  next_ = 0;
  done_ = std::move(done);
  QTimer::singleShot(0, &queue_, [this] { RunNext(); });
}

void ReplayDriver::RunNext() {
  if (finished_) return;
  if (next_ >= steps_.size()) {
    finished_ = true;
    done_(0);
    return;
  }
  const ReplayStep& step = steps_[next_++];
  // The next step is queued first: if this one opens a modal window, it runs inside that window's loop.
  QTimer::singleShot(0, &queue_, [this] { RunNext(); });
  try {
    Run(step);
  } catch (const ReplayError& error) {
    finished_ = true;
    std::fprintf(stderr, "replay: %s\n", error.what());
    done_(error.Line());
  } catch (const std::exception& error) {
    // What the window framework does with an error a command raised: its default report, then on.
    vcl::Application()->HandleException(error);
    if (const std::string problem = messages_.TakeProblem(); !problem.empty()) {
      finished_ = true;
      std::fprintf(stderr, "replay: line %d: %s\n", step.line, problem.c_str());
      done_(step.line);
    }
  }
}

}  // namespace desktop
