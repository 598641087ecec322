/*
 * Keeps a process-wide table of factories keyed by lower-cased ProgID and creates objects by
 * calling the factory found there. The registry functions and the lookup share one mutex; an
 * unknown ProgID or a factory that returns null ends in EOleError.
 */
#include "platform/ole/ComObj.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/vcl/SysUtils.h"

namespace ole {

AutomationObject::~AutomationObject() = default;

namespace {
// Folds only ASCII A to Z, so keys do not depend on the locale and other bytes stay as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, Factory> factories;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void RegisterProgId(std::string_view progId, Factory factory) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories[Lower(progId)] = std::move(factory);
}

void UnregisterProgId(std::string_view progId) {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories.erase(Lower(progId));
}

void ClearRegistry() {
  auto& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories.clear();
}

std::shared_ptr<AutomationObject> CreateOleObject(std::string_view progId) {
  // Copied out under the lock and called after its release: a factory may then register ProgIDs or
  // create further objects without deadlocking on the non-recursive mutex.
  Factory factory;
  {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(Lower(progId));
    if (it == r.factories.end()) throw vcl::EOleError("无效的类字符串: " + std::string(progId));
    factory = it->second;
  }
  auto object = factory();
  if (!object) throw vcl::EOleError("无法创建对象: " + std::string(progId));
  return object;
}

void ThrowNoInterface(std::string_view progId) {
  throw vcl::EOleError("不支持此接口: " + std::string(progId));
}

}  // namespace ole
