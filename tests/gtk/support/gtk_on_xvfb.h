// Test helper: GTK started in the test's own process on an Xvfb of its own.
#pragma once

#include <gtk/gtk.h>

#include <cstdlib>

#include "tests/gtk/support/xvfb_server.h"

// Points the process at the server and starts GTK on X11; false when it
// cannot.
inline bool StartGtkOn(const Xvfb& server) {
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus in tests
  return gtk_init_check(nullptr, nullptr);
}
