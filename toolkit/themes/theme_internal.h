// What the theme layer's files share among themselves.
#pragma once

#include "toolkit/base/string_utils.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"

// Releases the current record and makes `theme` current under the name.
void KivoReplaceCurrentTheme(KivoTheme* theme, const char* name);
KivoAppearanceBodies KivoStubAppearanceBodies();
// Where KivoInstallThemes takes the toolkit's themes from; null or "" restores the
// default, the toolkit folder's "Themes" (tests point it elsewhere).
void KivoSetToolkitThemesFolder(const char* path);
