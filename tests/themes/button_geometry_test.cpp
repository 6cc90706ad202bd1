// Tests of theme button bounds, the pop-up arrow rect and effect text.
#include "toolkit/themes/button_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/themes/theme_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"

namespace {

class ButtonGeometryTest : public ThemeLayer {
 protected:
  // The size function is shared state, so it is cleared here or a later test would measure its
  // boxes with the image of 16.
  void TearDown() override {
    KivoSetThemeImageSizeProc(nullptr);
    ThemeLayer::TearDown();
  }
  static std::string Str(const Rect& r) {
    return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
           std::to_string(r.right);
  }
};

// False for other ids stands for a missing image, and width and height are then left unwritten.
bool Image8705Width16(int16_t id, int16_t* width, int16_t* height) {
  if (id != 8705) return false;
  *width = 16;
  *height = 16;
  return true;
}

TEST_F(ButtonGeometryTest, ContentBoundsByKindWithoutThemeValues) {
  const Rect bounds{10, 20, 40, 120};
  const ThemeButtonDrawInfo info{1, 0, 0};
  struct Case {
    uint16_t kind;
    const char* content;
  } cases[] = {
      {1, "10 36 40 120"},   // box width 12: content 4 + 12 right of the left edge
      {13, "10 34 40 120"},  // box 12 - 2
      {19, "10 32 40 120"},  // box 12 - 4
      {0, "6 16 44 124"},    // push: 4 on every side, outwards
      {27, "6 16 44 124"},
      {5, "10 20 40 109"},   // pop-up: up to one left of the arrow at 120 - 11 + 1
      {8, "10 20 40 120"},   // others as given
      {40, "10 20 40 120"},
  };
  for (const Case& c : cases) {
    Rect r;
    KivoGetThemeButtonContentBounds(&bounds, c.kind, &info, &r);
    EXPECT_EQ(Str(r), c.content) << c.kind;
  }
  // A theme box image of 16 points moves the content of box kinds.
  KivoSetThemeImageSizeProc(Image8705Width16);
  Rect r;
  // 20 + 4 + 16 puts the content at 40; kind 1 without an image started at 36 with its box of 12.
  KivoGetThemeButtonContentBounds(&bounds, 2, &info, &r);
  EXPECT_EQ(r.left, 20 + 4 + 16);
}

TEST_F(ButtonGeometryTest, ADefaultPushButtonsBackgroundMovesOneRightAndDown) {
  const Rect bounds{10, 20, 40, 120};
  Rect r;
  // The fields that matter are the first, 1 for active, and the last, where 0x01 marks the default
  // button. The move needs both, as well as a push kind.
  const ThemeButtonDrawInfo plain{1, 0, 0}, byDefault{1, 0, 0x01}, inactiveDefault{0, 0, 0x01};
  KivoGetThemeButtonBackgroundBounds(&bounds, 0, &plain, &r);
  EXPECT_EQ(Str(r), "10 20 40 120");
  KivoGetThemeButtonBackgroundBounds(&bounds, 0, &byDefault, &r);
  EXPECT_EQ(Str(r), "11 21 41 121");
  KivoGetThemeButtonBackgroundBounds(&bounds, 0, &inactiveDefault, &r);
  EXPECT_EQ(Str(r), "10 20 40 120");
  KivoGetThemeButtonBackgroundBounds(&bounds, 1, &byDefault, &r);  // not a push kind
  EXPECT_EQ(Str(r), "10 20 40 120");
}

TEST_F(ButtonGeometryTest, APopUpArrowWithoutImageSitsTenToOneLeftOfTheRightEdge) {
  const Rect bounds{10, 20, 40, 120};
  Rect arrow;
  // Across, the arrow runs from 120 - 10 = 110 to 120 - 1 = 119; down, it is one in from each end,
  // 11 to 39.
  KivoGetThemePopupArrowRect(&bounds, 0, &arrow);
  EXPECT_EQ(Str(arrow), "11 110 39 119");
}

// The arguments of one callback, with the clip and fore colour of the port at that moment. Both
// change from entry to entry, so they cannot be read afterwards.
struct Call {
  Rect rect;
  uintptr_t a, b, c;
  Rect clip;
  RGBColor colour;
};
std::vector<Call> gCalls;
void Record(const Rect* r, uintptr_t a, uintptr_t b, uintptr_t c) {
  RgnHandle clip = NewRgn();
  GetClip(clip);
  RGBColor colour;
  GetForeColor(&colour);
  gCalls.push_back({*r, a, b, c, (**clip).rgnBBox, colour});
  DisposeRgn(clip);
}

TEST_F(ButtonGeometryTest, EffectTextCallsOncePerEntryClippedToItsMovedRect) {
  TestPort port(200, 100);
  const Rect outer{0, 0, 100, 200};
  ClipRect(&outer);
  KivoThemeTextEffect effect{};
  effect.count = 3;
  effect.vectors[0] = {{0xFFFF, 0, 0}, 1, 1};  // vertical 1, horizontal 1
  effect.vectors[1] = {{0, 0xFFFF, 0}, 0, -2};
  effect.vectors[2] = {{0, 0, 0xFFFF}, 0, 0};
  const Rect text{10, 20, 30, 80};
  gCalls.clear();
  // How many arguments follow the text depends on the vector type: one here, two for the justified
  // type and three for the plain one. The 77 comes out as the callback's last argument.
  KivoDrawEffectText(&effect, kEffectVectorTitle, Record, &text, uintptr_t{77});
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(Str(gCalls[0].rect), "11 21 31 81");
  EXPECT_EQ(Str(gCalls[0].clip), "11 21 31 81");
  EXPECT_EQ(gCalls[0].colour.red, 0xFFFF);
  EXPECT_EQ(Str(gCalls[1].rect), "10 18 30 78");
  EXPECT_EQ(gCalls[1].colour.green, 0xFFFF);
  EXPECT_EQ(gCalls[2].a, 24u);
  EXPECT_EQ(gCalls[2].b, 1u);
  EXPECT_EQ(gCalls[2].c, 77u);
  // The clip in force before is back.
  RgnHandle after = NewRgn();
  GetClip(after);
  EXPECT_EQ(Str((**after).rgnBBox), "0 0 100 200");
  DisposeRgn(after);
  // The other vector types pass their arguments as the table says.
  gCalls.clear();
  // The caller's 2 comes first here and pushes 24 and 1 back one place, which leaves no room for
  // the 5 among the three values.
  KivoDrawEffectText(&effect, kEffectVectorJustified, Record, &text, 2, uintptr_t{5});
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].a, 2u);
  EXPECT_EQ(gCalls[0].b, 24u);
  EXPECT_EQ(gCalls[0].c, 1u);
  gCalls.clear();
  KivoDrawEffectText(&effect, kEffectVectorPlain, Record, &text, uint32_t{3}, uint32_t{4}, uintptr_t{0});
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].c, 24u);
  // No entries, or an unknown type: nothing.
  gCalls.clear();
  // The effect still has three entries, so the empty result must come from the unknown type; the
  // count is cleared afterwards to test a known type with no entries.
  KivoDrawEffectText(&effect, 999, Record, &text, uintptr_t{0});
  effect.count = 0;
  KivoDrawEffectText(&effect, kEffectVectorTitle, Record, &text, uintptr_t{0});
  EXPECT_TRUE(gCalls.empty());
}

TEST(ControlTitle, AnIconTitleShowsWhatFollowsItsComma) {
  // Both the ICON: prefix and a comma are needed before anything is cut. "OK, then" has the comma
  // without the prefix, so it is shown whole.
  EXPECT_STREQ(KivoControlTitleText("ICON:128,Open"), "Open");
  EXPECT_STREQ(KivoControlTitleText("ICON:128"), "ICON:128");
  EXPECT_STREQ(KivoControlTitleText("ICON:"), "ICON:");  // not longer than 5
  EXPECT_STREQ(KivoControlTitleText("OK, then"), "OK, then");
  EXPECT_STREQ(KivoControlTitleText(nullptr), "");
}

}  // namespace
