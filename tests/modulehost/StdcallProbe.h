#pragma once
// Calls a function the way a 32-bit Windows host does (arguments pushed right to left) and reports
// what the callee did to the caller's stack and registers, so a wrong calling convention or a wrong
// argument size shows as a number instead of a crash further on.
#include <cstdint>
#include <initializer_list>

namespace modulehost {

struct StdcallOutcome {
  std::int32_t status = 0;        ///< EAX after the call
  std::uint32_t bytesPopped = 0;  ///< argument bytes the callee removed (stdcall: all of them)
  bool calleeSavedKept = false;   ///< EBX, ESI and EDI as they were before the call
};

/// Pushes the 32-bit arguments (the first one last), calls fn and measures ESP before and after.
StdcallOutcome CallAndMeasure(const void* fn, std::initializer_list<std::uint32_t> args);

/// A pointer as one 32-bit stack argument.
template <class T>
std::uint32_t Arg(T* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace modulehost
