// A SANE configuration of the test's own, in the build tree.
#include "tests/scanner/support/sane_test_device.h"

#include <sane/sane.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/scanner/support/sane_backend_keeper.h"

// The test backend does not free its image buffer when a scan is cancelled.
// It stays loaded for the process's life (below), so the leak checker can
// name it and pass over its own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test\n"; }

SaneTestDevice::SaneTestDevice(const std::string& extraOptions, bool withBackend) {
  // SANE keeps the configuration folders it found first for the life of the
  // process: every device of a process uses the same folder, written afresh.
  folder_ = std::string(ZINT_BUILD_DIR) + "/test-sane/" + std::to_string(getpid());
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ + "/dll.conf") << (withBackend ? "test\n" : "");
  std::ofstream(folder_ + "/test.conf") << "number_of_devices 1\n"
                                          "mode Gray\n"
                                          "depth 8\n"
                                          "resolution_min 1.0\n"
                                          "resolution_max 1200.0\n"
                                          "resolution_quant 1.0\n"
                                          "resolution 50.0\n"
                                          "test-picture \"Grid\"\n"
                                          "read-status-code \"Default\"\n"
                                          // The backend stays loaded between devices and keeps
                                          // what a configuration set: every option is given.
                                          "hand-scanner false\n"
                                          "three-pass false\n"
                                          "three-pass-order RGB\n"
                                          "invert-endianess false\n"
                                          "read-limit false\n"
                                          "read-limit-size 1\n"
                                          "read-delay false\n"
                                          "read-delay-duration 1000\n"
                                          "fuzzy-parameters false\n"
                                          "ppl-loss 0\n"
                                          "non-blocking false\n"
                                          "select-fd false\n"
                                          "enable-test-options false\n"
                                          "geometry_min 0.0\n"
                                          "geometry_max 51.0\n"
                                          "geometry_quant 0.0\n"
                                          "tl_x 0.0\n"
                                          "tl_y 0.0\n"
                                          "br_x 20.0\n"
                                          "br_y 20.0\n"
                                       << extraOptions << "\n";
  setenv("SANE_CONFIG_DIR", folder_.c_str(), 1);
}

SaneTestDevice::~SaneTestDevice() {
  if (started_) sane_exit();
  unsetenv("SANE_CONFIG_DIR");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool SaneTestDevice::Start() {
  static const bool kept = KeepSaneTestBackendLoaded();
  (void)kept;
  SANE_Int version = 0;
  started_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return started_;
}

std::string SaneTestBackendPreload() {
#ifdef ZINT_SANE_BACKEND_KEEPER
  const std::string runtime = ZINT_ASAN_RUNTIME;
  return (runtime.empty() ? "" : runtime + " ") + ZINT_SANE_BACKEND_KEEPER;
#else
  return "";
#endif
}
