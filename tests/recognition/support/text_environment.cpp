// Test environment of the recognition suite: the text layer and fontconfig are disposed of when the tests end.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

// fontconfig keeps its pointers as offsets the leak checker cannot follow, so
// every configuration is destroyed at the end (as the text suite does).
class TextEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FcInit(); }
  void TearDown() override {
    KivoShutDownText();
    cairo_debug_reset_static_data();
    FcFini();
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
