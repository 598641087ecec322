#pragma once
// Chinese text drawn the same on every machine: the forms ask for "宋体", which Linux lacks.
#include <QString>

namespace qtws {

/// The face that stands in for "宋体" (SimSun) and its aliases.
inline constexpr const char* kChineseFallbackFamily = "WenQuanYi Micro Hei";

/// Registers the fallback for "宋体", "SimSun", "新宋体" and "NSimSun" and makes it the
/// application's font family; returns false when the fallback face is not installed.
bool InstallChineseFonts();

/// The family a form's font name is drawn with after the substitution.
QString DrawnFamily(const QString& requested);

}  // namespace qtws
