// Test helper: runs what GTK would run once idle, without a display.
#pragma once

#include <glib.h>

// Dispatches the default main context's pending sources (100 at most); the
// number dispatched.
inline int RunIdleSources() {
  int runs = 0;
  while (runs < 100 && g_main_context_pending(nullptr)) {
    g_main_context_iteration(nullptr, FALSE);
    ++runs;
  }
  return runs;
}
