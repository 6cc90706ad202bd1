// The icons of alerts: the theme's ordered icon sources (image files "SysIcn<kind>.png", the platform's alert icons, icon resources).
#pragma once

#include "toolkit/graphics/offscreens.h"

// Kinds: 0 stop, 1 note, 2 caution, 3 question, 4 shield, 5 system, 6 the
// application, 7 its document, 8 title.
// The platform's alert icon drawn over a 32-bit off-screen: 1, or 0 when it
// has none for the kind (the GTK layer installs the icon theme's).
using KivoAlertIconDrawer = int16_t (*)(int16_t kind, int16_t ignored, KivoPort* offscreen);
void KivoSetAlertIconDrawer(KivoAlertIconDrawer drawer);

// The name part of a kind's icon file: "Error", "Info", "Warning", ...
const char* KivoSysIconName(int16_t kind);
// "<folder>SysIcn<name>.png" (a '/' added after the folder when it lacks one)
// drawn with its alpha into a new 32-bit off-screen of the rect's size at the
// backing scale: scaled to fit (not enlarged unless `enlarge`) and centred.
// Null when the file is missing or no image.
KivoOffscreen* KivoLoadSysIconFile(int16_t kind, const Rect* rect, int16_t scale, bool enlarge, const char* folder);
// The icon of a kind from the current theme's icon sources ('tstg' 3; when
// the theme has none: application folder, platform, toolkit folder,
// resources), the first source that gives one; null when none does.
KivoOffscreen* KivoGetAlertIcon(const Rect* rect, int16_t scale, int16_t kind);
