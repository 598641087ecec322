#pragma once
// Automation objects by ProgID. The host program registers a factory per ProgID before it loads
// the module; the module creates its host objects by name, as with late-bound COM.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ole {

/// Base of every object CreateOleObject hands out; cast it to the interface the ProgID promises.
class AutomationObject {
 public:
  virtual ~AutomationObject();
};

using Factory = std::function<std::shared_ptr<AutomationObject>()>;

/// Registers (or replaces) the factory for a ProgID; ProgIDs match without regard to case.
void RegisterProgId(std::string_view progId, Factory factory);
void UnregisterProgId(std::string_view progId);
void ClearRegistry();
/// A new object for the ProgID; EOleError "无效的类字符串" (invalid class string) when none is registered.
std::shared_ptr<AutomationObject> CreateOleObject(std::string_view progId);

[[noreturn]] void ThrowNoInterface(std::string_view progId);

/// CreateOleObject cast to the interface T; EOleError when the object is not a T.
template <class T>
std::shared_ptr<T> CreateOleObjectAs(std::string_view progId) {
  auto object = std::dynamic_pointer_cast<T>(CreateOleObject(progId));
  if (!object) ThrowNoInterface(progId);
  return object;
}

}  // namespace ole
