// Test environment of the ui suite: the fonts that the menu tests load are released when the tests end.
//
// Unlike the text suites' environment, fontconfig is not loaded up front: the
// suite's death tests fork before any font is used, and a child that exits
// must not hold a configuration it never released.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

class TextCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    KivoShutDownText();
    cairo_debug_reset_static_data();
    FcFini();
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextCleanup);

}  // namespace
