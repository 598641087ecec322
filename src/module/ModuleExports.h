#pragma once
// The module's four exports, as the host loads them by name. Every export returns 0 on success and a
// non-zero status when anything failed inside it; no error leaves the library.
#include <cstdint>

namespace vcl {
class TForm;
}

// The standard calling convention of 32-bit Windows (callee pops); empty on every other target.
#if defined(_WIN32) && !defined(_WIN64)
#define QUELVAR_STDCALL __stdcall
#else
#define QUELVAR_STDCALL
#endif

// Windows exports by Quelvar.def (with ordinals); elsewhere the library is built with hidden
// visibility and only these four names are made visible.
#if defined(_WIN32)
#define QUELVAR_EXPORT
#else
#define QUELVAR_EXPORT __attribute__((visibility("default")))
#endif

/// Status an export returns when something failed inside it.
inline constexpr std::int32_t kModuleFailed = 1;

// The names are parenthesised so that a function-like macro of the same name (windows.h has
// FreeModule) cannot rewrite these declarations.
extern "C" {
/// Copies the 59-byte GBK module-information text and a NUL into the buffer *infoCell points to
/// (at least 60 bytes).
QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL(GetModuleInfo)(std::intptr_t ignored, char** infoCell);
/// Does nothing.
QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL(RefreshModule)(std::intptr_t ignored1, std::intptr_t ignored2);
/// Destroys the window *windowCell names when it is a live window CreateModule made; any other value
/// gives a failure status and touches nothing. The cell is left as it was.
QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL(FreeModule)(vcl::TForm** windowCell);
/// Creates the workbench window owned by the application object, stores it in *windowCell and
/// writes 0 into *resultCell. The window is not shown.
QUELVAR_EXPORT std::int32_t QUELVAR_STDCALL(CreateModule)(vcl::TForm** windowCell, std::intptr_t ignored2,
                                                          std::intptr_t ignored3, std::intptr_t ignored4,
                                                          std::intptr_t ignored5, std::intptr_t ignored6,
                                                          std::int32_t* resultCell);
}

namespace module {
using GetModuleInfoFn = std::int32_t(QUELVAR_STDCALL*)(std::intptr_t, char**);
using RefreshModuleFn = std::int32_t(QUELVAR_STDCALL*)(std::intptr_t, std::intptr_t);
using FreeModuleFn = std::int32_t(QUELVAR_STDCALL*)(vcl::TForm**);
using CreateModuleFn = std::int32_t(QUELVAR_STDCALL*)(vcl::TForm**, std::intptr_t, std::intptr_t,
                                                      std::intptr_t, std::intptr_t, std::intptr_t,
                                                      std::int32_t*);
}  // namespace module
