/*
 * Plays a list of steps against a running form, each acting on the widget that draws the named
 * control. Start queues RunNext on the event loop; RunNext takes one step, queues its successor
 * and passes the step to Run, which branches on the verb. The helpers turn names and row paths
 * into controls and cells, and raise ReplayError for those a person could not reach. Such an
 * error, or a problem left in messages_, ends the replay with the step's line as status; running
 * out of steps ends it with 0.
 */
#include "desktop/ReplayDriver.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include <charconv>
#include <cstdio>

#include "database/BusyWait.h"
#include "desktop/RealInput.h"
#include "platform/dx/Bar.h"
#include "platform/dx/TreeList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "widgetset/qt/InputRouter.h"
#include "widgetset/qt/TreeListPeer.h"
#include "widgetset/qt/WidgetPeer.h"

namespace desktop {
namespace {

int ParseInt(const std::string& text, int line) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed: "12" gives 12, while "1x", "-1", an empty text and a number
  // too large for int raise.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw ReplayError(line, "'" + text + "' is not a position counting from 0");
  }
  return value;
}

dx::TdxTreeListNode* NodeAtPath(dx::TdxTreeListControl& list, const std::string& path, int line) {
  const std::vector<int> positions = ParseNodePath(path, line);
  // A null node stands for the list itself, so the first position picks a top-level row and later
  // ones pick children: positions 2 and 0 mean the first child of the third row.
  dx::TdxTreeListNode* node = nullptr;
  for (std::size_t depth = 0; depth < positions.size(); ++depth) {
    const int count = node == nullptr ? list.Count() : node->Count();
    if (positions[depth] >= count) {
      throw ReplayError(
          line, list.Name() + " has no row " + path + " (" + std::to_string(count) + " at that level)");
    }
    node = node == nullptr ? list.Items(positions[depth]) : node->Items(positions[depth]);
  }
  return node;
}

// Climbs from the node to its top-level row, putting each index in front: child 0 of row 2 gives
// "2.0". Null gives an empty text.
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

// Searches depth first, ignoring case; parent itself is not compared.
vcl::TMenuItem* FindItem(vcl::TMenuItem& parent, const std::string& name) {
  for (int i = 0; i < parent.Count(); ++i) {
    vcl::TMenuItem* item = parent.Items(i);
    if (vcl::SameText(item->Name(), name)) return item;
    if (vcl::TMenuItem* inner = FindItem(*item, name)) return inner;
  }
  return nullptr;
}

}  // namespace

std::pair<vcl::TKey, vcl::TShiftState> ParseKeyName(const std::string& name, int line) {
  vcl::TShiftState shift;
  std::string rest = name;
  // Peels modifiers off the front: "Ctrl+Shift+A" leaves "A" with both set. A plus in last place
  // is not taken as a separator.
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
  // Comes before the named keys, so a lone "f" is the letter and not the start of a function key.
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0])))
    return {vcl::KeyOf(rest[0]), shift};
  const std::string key = vcl::LowerAscii(rest);
  static const std::pair<const char*, vcl::TKey> named[] = {
      {"enter", vcl::VK_RETURN},   {"return", vcl::VK_RETURN}, {"esc", vcl::VK_ESCAPE},
      {"escape", vcl::VK_ESCAPE},  {"tab", vcl::VK_TAB},       {"space", vcl::VK_SPACE},
      {"backspace", vcl::VK_BACK}, {"delete", vcl::VK_DELETE}, {"up", vcl::VK_UP},
      {"down", vcl::VK_DOWN},      {"left", vcl::VK_LEFT},     {"right", vcl::VK_RIGHT},
      {"home", vcl::VK_HOME},      {"end", vcl::VK_END},       {"pageup", vcl::VK_PRIOR},
      {"pagedown", vcl::VK_NEXT},
  };
  for (const auto& [text, code] : named) {
    if (key == text) return {code, shift};
  }
  if (key.size() >= 2 && key[0] == 'f') {
    const int n = std::atoi(key.c_str() + 1);
    // Converting the number back refuses spellings such as "f05" or "f1x", which atoi would
    // accept. "f12" becomes VK_F1 + 11.
    if (n >= 1 && n <= 12 && std::to_string(n) == key.substr(1))
      return {static_cast<vcl::TKey>(vcl::VK_F1 + n - 1), shift};
  }
  throw ReplayError(line, "unknown key '" + name + "'");
}

ReplayDriver::ReplayDriver(vcl::TForm& form, ReplayMessages& messages) : form_(form), messages_(messages) {}

vcl::TComponent* ReplayDriver::Find(const std::string& name, int line) const {
  // A modal window in front (a fee detail window) is where the user acts.
  vcl::TForm* active = vcl::Application()->ActiveForm();
  // The active form comes first, so a name found on both forms means the one in front. A form's
  // own name also matches.
  for (vcl::TForm* form : {active, &form_}) {
    if (form == nullptr) continue;
    if (vcl::SameText(form->Name(), name)) return form;
    if (vcl::TComponent* found = form->FindComponent(name)) return found;
  }
  throw ReplayError(line, "no control named " + name);
}

// Raises instead of returning null, so callers use the result unchecked. kind only completes the
// error text.
template <class T>
T* ReplayDriver::FindAs(const std::string& name, int line, const char* kind) const {
  auto* found = dynamic_cast<T*>(Find(name, line));
  if (found == nullptr) throw ReplayError(line, name + " is not " + kind);
  return found;
}

namespace {

// The widget drawing a control, where a person could reach it: shown, and not behind an open modal
// window (whose keys and clicks stay in it).
QWidget& Reachable(const vcl::TControl& control, int line) {
  QWidget* widget = qtws::WidgetOf(&control);
  if (widget == nullptr || !widget->isVisible())
    throw ReplayError(line, control.Name() + " is not on screen");
  // Compares top-level windows: a control inside the modal dialog has that dialog as its window()
  // and passes.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && widget->window() != modal) {
    throw ReplayError(
        line, control.Name() + " is behind the open modal window " + modal->objectName().toStdString());
  }
  return *widget;
}

// The column a click on a row lands in: one that shows text and opens no editor, where there is one.
int RowClickColumn(const dx::TdxTreeListControl& list) {
  // Remembers the first visible column that is not a check box, in case none is read-only. With a
  // check column, an editable one and a read-only one the result is 2; without the last it is 1.
  int fallback = -1;
  for (int i = 0; i < list.ColumnCount(); ++i) {
    const dx::TdxTreeListColumn& column = *list.Columns(i);
    if (!column.Visible() || column.Kind() == dx::TdxColumnKind::ckCheck) continue;
    if (column.ReadOnly() || column.DisableEditor()) return i;
    if (fallback < 0) fallback = i;
  }
  return fallback < 0 ? 0 : fallback;
}

// Where a cell is drawn, scrolled into sight; the line fails when it cannot be seen.
std::pair<QTreeView*, QRect> VisibleCell(dx::TdxTreeListControl& list, dx::TdxTreeListNode* node, int column,
                                         int line) {
  // Called for its checks alone: it raises when the list is hidden or behind a modal window.
  Reachable(list, line);
  auto* peer = dynamic_cast<qtws::TreeListPeer*>(list.Peer());
  if (peer == nullptr) throw ReplayError(line, list.Name() + " is not on screen");
  const auto [view, rect] = peer->CellOnScreen(node, column);
  // The centre is what gets clicked, so a cell cut off at the edge still counts while its centre
  // is in view.
  if (!rect.isValid() || !view->viewport()->rect().contains(rect.center())) {
    throw ReplayError(line, list.Name() + " does not show that cell");
  }
  return {view, rect};
}

// The widget of a control that takes the keys: the one with the focus inside it, else its first
// focusable one, which takes the focus as a Tab would give it.
QWidget& KeyTarget(vcl::TWinControl& control, int line) {
  QWidget& widget = Reachable(control, line);
  QWidget* focus = QApplication::focusWidget();
  // Focus already inside the control is left alone, so keys reach an open cell editor and not the
  // list around it.
  if (focus != nullptr && (focus == &widget || widget.isAncestorOf(focus))) return *focus;
  QWidget* target = &widget;
  if (widget.focusPolicy() == Qt::NoFocus) {
    for (QWidget* child : widget.findChildren<QWidget*>()) {
      if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
        target = child;
        break;
      }
    }
  }
  // The reason matters to some widgets: a QLineEdit selects its whole text when focused by Tab.
  target->setFocus(Qt::TabFocusReason);
  return *target;
}

// The cell editor open in a view, nullptr when none.
QWidget* OpenEditor(const QTreeView& view) {
  // The property tells a cell editor from other children of the viewport.
  for (QWidget* child : view.viewport()->findChildren<QWidget*>()) {
    if (child->isVisible() && child->property(qtws::kCellEditorProperty).toBool()) return child;
  }
  return nullptr;
}

Qt::KeyboardModifiers ToQtModifiers(vcl::TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift.Contains(vcl::ssShift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(vcl::ssCtrl)) modifiers |= Qt::ControlModifier;
  if (shift.Contains(vcl::ssAlt)) modifiers |= Qt::AltModifier;
  return modifiers;
}

// A command of an open menu, clicked where it is drawn.
bool ClickOpenMenuItem(const std::string& name) {
  // An open QMenu is a top-level widget of its own, so it is looked for there and not below the
  // form. Actions are matched by object name, ignoring case.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(widget);
    if (menu == nullptr || !menu->isVisible()) continue;
    for (QAction* action : menu->actions()) {
      if (vcl::SameText(action->objectName().toStdString(), name)) {
        if (!action->isEnabled()) return true;  // a click on a greyed command does nothing
        // actionGeometry is in the menu's coordinates, as Click expects.
        Click(*menu, menu->actionGeometry(action).center());
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Carries out one step and raises ReplayError when it cannot. The args must already hold what the
// verb requires, since the branches read a[0] and, for some verbs, later ones directly; optional
// arguments are tested through a.size().
void ReplayDriver::Run(const ReplayStep& step) {
  const int line = step.line;
  const auto& a = step.args;
  const std::string& verb = step.verb;
  if (verb == "answer") {
    const std::string answer = vcl::LowerAscii(a[0]);
    if (answer != "yes" && answer != "no") throw ReplayError(line, "answer is yes or no, not " + a[0]);
    messages_.QueueAnswer(answer == "yes");
  } else if (verb == "lookup") {
    // "cancel" is passed on as nullopt; otherwise the argument is a position from 0, so "0" means
    // the first.
    messages_.QueueLookup(
        vcl::LowerAscii(a[0]) == "cancel" ? std::nullopt : std::optional<std::size_t>(ParseInt(a[0], line)));
  } else if (verb == "page") {
    vcl::TForm* active = vcl::Application()->ActiveForm();
    vcl::TForm& form = active != nullptr ? *active : form_;
    vcl::TPageControl* pages = nullptr;
    // Stops at the first page control in component order.
    for (int i = 0; i < form.ComponentCount() && pages == nullptr; ++i) {
      pages = dynamic_cast<vcl::TPageControl*>(form.Components(i));
    }
    if (pages == nullptr) throw ReplayError(line, form.Name() + " has no pages");
    const int page = ParseInt(a[0], line);
    if (page >= pages->PageCount()) throw ReplayError(line, "there is no page " + a[0]);
    auto* tabs = Reachable(*pages, line).findChild<QTabBar*>();
    // tabRect is a null rectangle for a hidden or missing tab, which leaves nothing to click.
    if (tabs == nullptr || !tabs->tabRect(page).isValid())
      throw ReplayError(line, "the tab of page " + a[0] + " is not on screen");
    Click(*tabs, tabs->tabRect(page).center());
  } else if (verb == "focus") {
    if (a.size() == 2) {
      auto* list = FindAs<dx::TdxTreeListControl>(a[0], line, "a list");
      // RowClickColumn prefers a column without an editor, so focusing a row does not start an
      // edit where that can be avoided.
      const auto [view, cell] =
          VisibleCell(*list, NodeAtPath(*list, a[1], line), RowClickColumn(*list), line);
      Click(*view->viewport(), cell.center());
    } else {
      auto* control = FindAs<vcl::TWinControl>(a[0], line, "a control that takes the focus");
      QWidget& widget = Reachable(*control, line);
      Click(widget, widget.rect().center());
    }
  } else if (verb == "toggle" || verb == "edit") {
    auto* list = FindAs<dx::TdxTreeListControl>(a[0], line, "a list");
    dx::TdxTreeListNode* node = NodeAtPath(*list, a[1], line);
    dx::TdxTreeListColumn* column = ColumnOf(*list, a[2], line);
    const auto [view, cell] = VisibleCell(*list, node, column->Index(), line);
    if (verb == "toggle") {
      // Aims at the box drawn inside the cell, not at the cell's centre.
      Click(*view->viewport(), qtws::TreeListPeer::CheckBoxOf(view, cell).center());
    } else {
      Click(*view->viewport(), cell.center());
      // A click on a cell of another row focuses it; F2 then edits it, as on the platform.
      if (OpenEditor(*view) == nullptr) PressKey(*view, Qt::Key_F2);
      // Looked up again because F2 may just have opened it; a cell that takes no editing still has
      // none, and the step fails.
      QWidget* editor = OpenEditor(*view);
      if (editor == nullptr) throw ReplayError(line, a[2] + " of " + a[0] + " cannot be edited there");
      // Selects the old text so that typing replaces it. Without a fourth argument Delete empties
      // the cell instead.
      PressKey(*editor, Qt::Key_A, Qt::ControlModifier);
      if (a.size() > 3) {
        TypeText(*editor, QString::fromStdString(a[3]));
      } else {
        PressKey(*editor, Qt::Key_Delete);
      }
      PressKey(*editor, Qt::Key_Return);
    }
  } else if (verb == "key") {
    const auto [key, shift] = ParseKeyName(a[1], line);
    const Qt::Key qtKey = qtws::ToQtKey(key);
    // ParseKeyName can accept a key for which ToQtKey has no counterpart.
    if (qtKey == Qt::Key_unknown) throw ReplayError(line, "no key for '" + a[1] + "'");
    PressKey(KeyTarget(*FindAs<vcl::TWinControl>(a[0], line, "a control that takes keys"), line), qtKey,
             ToQtModifiers(shift));
  } else if (verb == "type") {
    auto* edit = FindAs<vcl::TEdit>(a[0], line, "an edit box");
    QWidget& widget = Reachable(*edit, line);
    // At the end of the text, as the line promises: a click at the box's right end, then End.
    Click(widget, QPoint(widget.width() - 3, widget.height() / 2));
    PressKey(widget, Qt::Key_End);
    TypeText(widget, QString::fromStdString(a.size() > 1 ? a[1] : std::string()));
  } else if (verb == "rightclick" || verb == "dblclick") {
    auto* control = FindAs<vcl::TControl>(a[0], line, "a control");
    auto* list = dynamic_cast<dx::TdxTreeListControl*>(control);
    if (a.size() > 1 && list == nullptr) throw ReplayError(line, a[0] + " has no rows");
    QWidget* target = &Reachable(*control, line);
    QPoint at = target->rect().center();
    if (list != nullptr) {
      auto* peer = dynamic_cast<qtws::TreeListPeer*>(list->Peer());
      if (peer == nullptr) throw ReplayError(line, a[0] + " is not on screen");
      // Qt item views receive mouse events on their viewport. Without a row path the click goes to
      // its centre.
      target = peer->MainView()->viewport();
      at = target->rect().center();
      if (a.size() > 1) {
        const auto [view, cell] =
            VisibleCell(*list, NodeAtPath(*list, a[1], line), RowClickColumn(*list), line);
        // The viewport changes together with the point, because the cell's rectangle is only
        // meaningful in the view that draws it.
        target = view->viewport();
        at = cell.center();
      }
    }
    if (verb == "dblclick") {
      DoubleClick(*target, at);
    } else {
      RightClick(*target, at);
    }
  } else if (verb == "click" || verb == "menu") {
    const std::string& name = verb == "menu" ? a[1] : a[0];
    if (verb == "menu") {
      auto* menu = FindAs<vcl::TPopupMenu>(a[0], line, "a popup menu");
      // ClickOpenMenuItem searches every open menu by name alone, so this first makes sure that
      // the item belongs to the menu the step names.
      if (FindItem(*menu->Items(), name) == nullptr) throw ReplayError(line, a[0] + " has no item " + name);
    }
    vcl::TComponent* target = verb == "menu" ? nullptr : Find(name, line);
    // Menu items and bar buttons are clicked inside an open menu, so an earlier step has to have
    // opened it. Other targets are clicked at the centre of their widget.
    if (verb == "menu" || dynamic_cast<vcl::TMenuItem*>(target) != nullptr ||
        dynamic_cast<dx::TdxBarButton*>(target) != nullptr) {
      if (!ClickOpenMenuItem(name))
        throw ReplayError(line, name + " is in no open menu (right-click its list first)");
    } else if (auto* control = dynamic_cast<vcl::TControl*>(target)) {
      QWidget& widget = Reachable(*control, line);
      Click(widget, widget.rect().center());
    } else {
      throw ReplayError(line, name + " cannot be clicked");
    }
  } else if (verb == "show") {
    auto* control = FindAs<vcl::TControl>(a[0], line, "a control");
    auto* list = dynamic_cast<dx::TdxTreeListControl*>(control);
    if (list != nullptr && a.size() == 2) {
      dx::TdxTreeListNode* node = NodeAtPath(*list, a[1], line);
      std::string text = a[0] + " " + a[1] + ":";
      // Prints every column, shown or hidden, as name=value after the list's name and the row
      // path, for example "List 2.0: Code=A1 Name=B".
      for (int i = 0; i < list->ColumnCount(); ++i)
        text += " " + list->Columns(i)->Name() + "=" + node->Values(i);
      messages_.Print(text);
    } else if (list != nullptr) {
      // The focused row is printed as a path that other steps can use, or "-" when there is none.
      messages_.Print(a[0] + ": rows=" + std::to_string(list->AbsoluteCount()) +
                      " focused=" + (list->FocusedNode() != nullptr ? PathOf(list->FocusedNode()) : "-"));
    } else if (a.size() == 2) {
      throw ReplayError(line, a[0] + " has no rows");
    } else {
      messages_.Print(a[0] + ": text=" + control->Text() + " enabled=" + (control->Enabled() ? "1" : "0") +
                      " tag=" + std::to_string(control->Tag()));
    }
  }
  // Input handlers report through messages_ and not by raising here, so a problem noted while the
  // step ran is turned into its failure now.
  if (const std::string problem = messages_.TakeProblem(); !problem.empty()) throw ReplayError(line, problem);
}

void ReplayDriver::Start(std::vector<ReplayStep> steps, std::function<void(int status)> done) {
  steps_ = std::move(steps);
  next_ = 0;
  done_ = std::move(done);
  // Start returns at once; the first step runs when the event loop next turns. queue_ is the
  // timers' context object, so calls still pending lapse when it is destroyed.
  QTimer::singleShot(0, &queue_, [this] { RunNext(); });
}

void ReplayDriver::RunNext() {
  // The successor is queued before a step runs, so one more call arrives after a failure and has
  // to do nothing.
  if (finished_) return;
  // A step is the auditor's input: none is taken while a command waits for the database's lock.
  if (db::BusyWaitActive()) {
    // next_ has not moved, so the same step is tried again after 20 ms.
    QTimer::singleShot(20, &queue_, [this] { RunNext(); });
    return;
  }
  if (next_ >= steps_.size()) {
    finished_ = true;
    done_(0);
    return;
  }
  // next_ advances before Run: if step 3 opens a dialog and stays inside Run, the nested call
  // takes step 4 and not step 3 again. The reference needs steps_ to stay unchanged until Run
  // returns.
  const ReplayStep& step = steps_[next_++];
  // The next step is queued first: if this one opens a modal window, it runs inside that window's loop.
  QTimer::singleShot(0, &queue_, [this] { RunNext(); });
  try {
    Run(step);
  } catch (const ReplayError& error) {
    // Set before done_, so the RunNext already queued ends at once.
    finished_ = true;
    std::fprintf(stderr, "replay: %s\n", error.what());
    done_(error.Line());
  } catch (const std::exception& error) {
    // What the window framework does with an error a command raised: its default report, then on.
    vcl::Application()->HandleException(error);
    // Checked after the report, which may itself leave a problem. If there is none, the replay
    // goes on with the step already queued.
    if (const std::string problem = messages_.TakeProblem(); !problem.empty()) {
      finished_ = true;
      std::fprintf(stderr, "replay: line %d: %s\n", step.line, problem.c_str());
      done_(step.line);
    }
  }
}

}  // namespace desktop
