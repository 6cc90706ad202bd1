// SANE's test backend kept in the process until its end: sane_exit unloads
// the backends, and the leak checker, which reports at the process's end,
// could then no longer name the backend's own allocations.
#pragma once

#include <dlfcn.h>

#include <string>

// Loads the test backend once more, never to be unloaded; false when it is
// not installed.
inline bool KeepSaneTestBackendLoaded() {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/sane", "/usr/lib/sane", "/usr/lib64/sane"}) {
    const std::string path = std::string(folder) + "/libsane-test.so.1";
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return true;
  }
  return false;
}
