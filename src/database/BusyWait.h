#pragma once
// While a statement waits for another program's lock the caller's thread is blocked; the program
// hears of the wait here, so that it can show a wait notice and keep its windows painted instead of
// freezing. Engines report their waits; the host's DataCtl ends the wait when the call returns.
#include <functional>

namespace db {

/// What the program does while a statement of its thread waits for a lock. Every member may be empty.
struct BusyWaitHandlers {
  std::function<void()> started;  ///< the first time a call waits
  std::function<void()> waiting;  ///< now and then while it waits (repaint, no user input)
  std::function<void()> ended;    ///< the call that waited returned or failed
};

/// Sets the process's handlers (the desktop program's wait notice); empty handlers do nothing.
void SetBusyWaitHandlers(BusyWaitHandlers handlers);
/// Called by an engine each time a statement is about to wait again for a lock.
void BusyWaiting();
/// Called when the host call that may have waited is over; tells `ended` once after a wait.
void BusyWaitOver();
/// Whether a call of this thread is waiting for a lock now (no user input may start a command).
bool BusyWaitActive();

}  // namespace db
