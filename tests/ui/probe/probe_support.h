// What the window probes share: the hand-drawn theme they start with, the quit request they end on, and the shut-down that leaves nothing for the leak checker.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/gtk_platform_ui.h"
#include "toolkit/gtk/toolkit_startup.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/ui/events.h"

// The toolkit in the light appearance with the hand-drawn look, as the frame
// references are drawn: without the platform's icons, so no document icon
// before the title.
inline void ProbeStartHandDrawn() {
  KivoForceDarkAppearance(0);
  KivoInitToolkit(0, 0);
  KivoSetAlertIconDrawer(nullptr);
  KivoTheme* theme = KivoNewPropertyList();
  const uint8_t one = 1;
  KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
  KivoSetCurrentTheme(theme, "Hand");
}

// A high-level event that asks the program to quit (its handle freed).
inline bool ProbeQuitRequest(const EventRecord& e) {
  if (e.what != kHighLevelEvent) return false;
  Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message));
  uint32_t code = 0;
  std::memcpy(&code, *h, 4);
  DisposeHandle(h);
  return code == kKivoQuitRequest;
}

// Once the probe's windows are disposed.
inline void ProbeShutDown() {
  KivoDisposeCurrentTheme();
  KivoResetToolkitStartup();
  KivoGtkStopEvents();
  // fontconfig keeps its inner pointers as offsets, which the leak checker
  // cannot follow: every configuration is really destroyed.
  KivoShutDownText();
  cairo_debug_reset_static_data();
  FcFini();
}
