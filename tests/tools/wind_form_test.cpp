// The resource compiler's 'WIND' form: the window template's bytes, and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/support/compiler_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "tools/resource_source.h"

namespace fs = std::filesystem;

namespace {

class WindForm : public CompilerFixture {};

// Two resources are compiled, so the count returned is 2. The 24 bytes are four 2-byte bounds (300
// is 01 2C), 2 each for procID (1059 is 04 23), visible and goAway, 4 for refCon (-2 is FF FF FF
// FE), then a length byte and "Score".
TEST_F(WindForm, WritesTheTemplateInItsByteOrder) {
  ASSERT_EQ(Compile("WIND 128 \"Doc\" { title \"Score\" bounds 40 50 300 500 procID 1059 visible 1 goAway 1\n"
                    "  refCon -2 }\n"
                    "WIND 129 { }\n"),
            2)
      << error_;
  // The length 24 is passed because the literal holds zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(Bytes(GetResource(FourCC("WIND"), 128)),
            std::string("\x00\x28\x00\x32\x01\x2C\x01\xF4\x04\x23\x00\x01\x00\x01\xFF\xFF\xFF\xFE\x05Score", 24));
  // Left out: zeros and an empty title.
  EXPECT_EQ(Bytes(GetResource(FourCC("WIND"), 129)), std::string(19, '\0'));
}

TEST_F(WindForm, ErrorsNameTheField) {
  struct Case {
    const char* what;
    const char* source;
    const char* error;
  } cases[] = {
      {"unknown field", "WIND 1 { colour 3 }", "test.r:1: expected bounds, procID, visible, goAway, refCon, title or '}'"},
      {"short bounds", "WIND 1 { bounds 1 2 3 }", "test.r:1: expected a number"},
      {"title not a string", "WIND 1 { title 3 }", "test.r:1: expected a string"},
      {"procID out of range", "WIND 1 { procID 70000 }", "test.r:1: number out of range"},
  };
  // A failed compile returns -1 and leaves the message in error_. 70000 is refused because procID
  // has only two bytes in the template.
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.source), -1) << c.what;
    EXPECT_EQ(error_, c.error) << c.what;
  }
}

}  // namespace
