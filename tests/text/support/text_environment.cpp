// Test environment of the text layer: everything it made is disposed of when the tests end.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

// fontconfig keeps its inner pointers as offsets, which the leak checker
// cannot follow: the configuration must be destroyed, not left to the exit.
class TextEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    KivoShutDownText();
    FcFini();  // the default configuration Pango's start-up thread loads
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

}  // namespace
