#include "workbench/TagRights.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "common/Common.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

namespace {

/// A gated command: its tag and how to switch it.
struct Command {
  int tag;
  std::function<void(bool)> setEnabled;
};

std::vector<Command> TaggedCommands(vcl::TComponent* container) {
  std::vector<Command> commands;
  if (auto* panel = dynamic_cast<vcl::TPanel*>(container)) {
    for (int i = 0; i < panel->ControlCount(); ++i) {
      auto* button = dynamic_cast<vcl::TBitBtn*>(panel->Controls(i));
      if (button != nullptr && button->Tag() != 0)
        commands.push_back({button->Tag(), [button](bool on) { button->SetEnabled(on); }});
    }
  } else if (auto* menu = dynamic_cast<vcl::TPopupMenu*>(container)) {
    for (int i = 0; i < menu->Count(); ++i) {
      vcl::TMenuItem* item = menu->Items(i);
      if (item->Tag() != 0) commands.push_back({item->Tag(), [item](bool on) { item->SetEnabled(on); }});
    }
  }
  return commands;
}

/// A rights list read item by item: the numbers up to the first item that does not read, and what
/// that item raised.
struct ReadRights {
  std::string text;
  std::vector<std::int64_t> numbers;
  std::exception_ptr failure;
};

ReadRights Read(const std::string& rights) {
  ReadRights read{rights, {}, nullptr};
  if (rights.empty()) return read;
  try {
    const int count = TCtrlFunc::SplitItemCount(rights, "&&");
    for (int i = 0; i < count; ++i)
      read.numbers.push_back(vcl::StrToInt(TCtrlFunc::GetAllSplitStr(rights, "&&", i)));
  } catch (...) {
    read.failure = std::current_exception();
  }
  return read;
}

/// Calls `each` with the rights of the host's list in order until it returns true; an item that is
/// not a whole number raises when it is reached. The host is asked every time (rights change while
/// the window is open); the list is read again only when its text changed, since splitting it
/// item by item costs as much as repainting a row, and every claim focus gates twice.
void ForEachRight(host::FuncStorage& funcStorage, const std::function<bool(std::int64_t)>& each) {
  static ReadRights last;
  const std::string rights = funcStorage.rightparam();
  if (rights != last.text) last = Read(rights);
  for (const std::int64_t right : last.numbers) {
    if (each(right)) return;
  }
  if (last.failure) std::rethrow_exception(last.failure);
}

}  // namespace

void ApplyTagRights(host::FuncStorage& funcStorage, vcl::TComponent* container) {
  if (dynamic_cast<vcl::TPanel*>(container) == nullptr &&
      dynamic_cast<vcl::TPopupMenu*>(container) == nullptr)
    return;
  const std::vector<Command> commands = TaggedCommands(container);
  // Each command is switched once, to where the rights leave it (also when a malformed item stops
  // the list): switching every command off and the granted ones on again repainted every button
  // and rebuilt the menu on each claim the focus moved to.
  std::vector<bool> granted(commands.size(), false);
  auto apply = [&] {
    for (std::size_t i = 0; i < commands.size(); ++i) commands[i].setEnabled(granted[i]);
  };
  try {
    ForEachRight(funcStorage, [&](std::int64_t right) {
      for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].tag == right) {
          granted[i] = true;
          break;
        }
      }
      return false;
    });
  } catch (...) {
    apply();
    throw;
  }
  apply();
}

bool HoldsRight(host::FuncStorage& funcStorage, int tag) {
  bool held = false;
  ForEachRight(funcStorage, [&](std::int64_t right) { return held = right == tag; });
  return held;
}
