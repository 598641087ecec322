#include "database/BusyWait.h"

namespace db {
namespace {

// The module and the host run their database calls on the user-interface thread; a wait belongs
// to the thread that waits.
thread_local bool waiting = false;

BusyWaitHandlers& Handlers() {
  static BusyWaitHandlers handlers;
  return handlers;
}

/// A handler that fails must not turn a wait into a failed command.
void Call(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
  }
}

}  // namespace

void SetBusyWaitHandlers(BusyWaitHandlers handlers) { Handlers() = std::move(handlers); }

void BusyWaiting() {
  if (!waiting) {
    waiting = true;
    Call(Handlers().started);
  }
  Call(Handlers().waiting);
}

bool BusyWaitActive() { return waiting; }

void BusyWaitOver() {
  if (!waiting) return;
  waiting = false;
  Call(Handlers().ended);
}

}  // namespace db
