// The four exports. Each body is an exception barrier: the host sees a status, never an error.
#include "module/ModuleExports.h"

#include <cstring>
#include <unordered_set>

#include "platform/vcl/Forms.h"
#include "workbench/UnitMain.h"

namespace {

// "MMzCheck,Logic(业务管理),HChkHosp(参合门诊报销审核),2(6),P1" in GBK: 59 bytes and the NUL.
constexpr char kModuleInfo[] =
    "MMzCheck,Logic("
    "\xD2\xB5\xCE\xF1\xB9\xDC\xC0\xED"
    "),HChkHosp("
    "\xB2\xCE\xBA\xCF\xC3\xC5\xD5\xEF\xB1\xA8\xCF\xFA\xC9\xF3\xBA\xCB"
    "),2(6),P1";
static_assert(sizeof kModuleInfo == 60, "59 text bytes and the NUL");

/// The windows CreateModule made that are still alive. It watches each one, so that a window
/// destroyed by anyone (FreeModule, the application at its end, the host itself) leaves the list,
/// and FreeModule never touches a stale or foreign pointer.
class LiveWindows : public vcl::TComponent {
 public:
  LiveWindows() : vcl::TComponent(nullptr) {}
  void Add(vcl::TForm* window) {
    windows_.insert(window);
    FreeNotification(window);
  }
  bool Contains(const vcl::TForm* window) const { return windows_.count(window) != 0; }

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override {
    if (operation == vcl::TOperation::opRemove) windows_.erase(component);
  }

 private:
  std::unordered_set<const vcl::TComponent*> windows_;
};

LiveWindows& ModuleWindows() {
  static LiveWindows windows;
  return windows;
}

template <class Body>
std::int32_t Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return kModuleFailed;
  }
}

}  // namespace

extern "C" {

QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL GetModuleInfo(std::intptr_t, char** infoCell) {
  return Guarded([&] {
    if (infoCell == nullptr || *infoCell == nullptr) return kModuleFailed;
    std::memcpy(*infoCell, kModuleInfo, sizeof kModuleInfo);
    return 0;
  });
}

QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL RefreshModule(std::intptr_t, std::intptr_t) { return 0; }

QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL FreeModule(vcl::TForm** windowCell) {
  return Guarded([&] {
    // Only a live window of this module is destroyed; anything else (a null cell, a window freed
    // already, a foreign pointer) is a failure that touches nothing.
    if (windowCell == nullptr || !ModuleWindows().Contains(*windowCell)) return kModuleFailed;
    delete *windowCell;  // leaves the live windows through the free notification
    return 0;
  });
}

QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL CreateModule(vcl::TForm** windowCell, std::intptr_t,
                                                         std::intptr_t, std::intptr_t, std::intptr_t,
                                                         std::intptr_t, std::int32_t* resultCell) {
  return Guarded([&] {
    if (windowCell == nullptr || resultCell == nullptr) return kModuleFailed;
    // CreateForm runs the window's creation step; its errors go to the application's error report.
    vcl::TForm* window = vcl::Application()->CreateForm<TFrmMzCheck>();
    ModuleWindows().Add(window);
    *windowCell = window;
    *resultCell = 0;
    return 0;
  });
}

}  // extern "C"
