// The four exports. Each body is an exception barrier: the host sees a status, never an error.
#include "module/ModuleExports.h"

#include <cstring>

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

// The module's window reference: set by CreateModule, cleared by FreeModule.
vcl::TForm* moduleWindow = nullptr;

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
    if (moduleWindow == nullptr) return 0;
    if (windowCell == nullptr) return kModuleFailed;
    vcl::TForm* window = *windowCell;
    // Cleared first: whatever the destruction does, a repeated call cannot destroy it again.
    moduleWindow = nullptr;
    delete window;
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
    moduleWindow = window;
    *windowCell = window;
    *resultCell = 0;
    return 0;
  });
}

}  // extern "C"
