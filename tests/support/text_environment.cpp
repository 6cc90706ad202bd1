// Test environment of the suites that use the text layer: everything it made is disposed of when the tests end.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

// fontconfig holds its inner pointers as offsets, which the leak checker
// cannot follow, so every configuration must really be destroyed at the end:
// the text layer's own, cairo's cached font faces (which hold fontconfig
// patterns) and the default configuration that Pango's font map loads.
class TextEnvironment : public ::testing::Environment {
 public:
  // Loaded here, on the main thread, so that Pango's start-up thread finds it
  // ready instead of loading it while the tests end.
  void SetUp() override { FcInit(); }
  void TearDown() override {
    KivoShutDownText();
    cairo_debug_reset_static_data();
    FcFini();
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
