#pragma once
// Qt's own texts (an edit box's context menu, standard dialogs) in Chinese, as the system's are.

namespace qtws {

/// Loads Qt's zh_CN translations into the application (once); false when they are not installed
/// (Debian's qt6-translations-l10n).
bool InstallChineseTranslations();

}  // namespace qtws
