// Tests of the image bodies of widgets: framed rectangles, push buttons, check boxes and radio buttons, and reference images of widgets of the generated theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "tests/support/reference_png.h"
#include "tests/support/staged_themes.h"
#include "tests/themes/theme_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_image_buttons.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_frames.h"
#include "toolkit/themes/theme_images.h"

namespace {

// Builds an image in the theme's byte layout: width and height as two 16-bit values, then w * h
// colour words, then w * h mask words. For 2 by 2 pixels the colours fill bytes 4 to 19 and the
// mask bytes 20 to 35. The values are copied in the machine's own byte order.
std::vector<uint8_t> Flat(int16_t w, int16_t h, uint32_t c) {
  std::vector<uint8_t> b(static_cast<size_t>(KivoThemeImageSize(w, h)));
  std::memcpy(b.data(), &w, 2);
  std::memcpy(b.data() + 2, &h, 2);
  for (int32_t i = 0; i < w * h; ++i) {
    std::memcpy(b.data() + 4 + i * 4, &c, 4);
    // A mask word of 0xFFFFFF makes its pixel fully opaque, so tests see the plain colour.
    const uint32_t opaque = 0xFFFFFF;
    std::memcpy(b.data() + 4 + (w * h + i) * 4, &opaque, 4);
  }
  return b;
}

void Put(KivoTheme* theme, OSType type, uint32_t index, const std::vector<uint8_t>& image) {
  KivoSetProperty(theme, type, index, static_cast<uint32_t>(image.size()), image.data());
}

// Packs the kind into the upper 16 bits and the part and state into one byte each: kind 1007, part
// 3, state 6 gives 0x03EF0306. A part or state above 255 would spill into the field above it.
uint32_t FrameKey(uint32_t kind, uint32_t part, uint32_t state) { return kind << 16 | part << 8 | state; }

// The image bodies behind the framed-rectangle dispatch, the image sizes of
// button geometry and the built-in frame look, as the toolkit installs them
// at start.
void InstallImageBodies() {
  // These hooks are process-wide, so every install needs the matching removal or later tests would
  // draw through them too.
  KivoSetImageFrameBodies(KivoDrawThemeImageFramedRect, KivoDrawThemeImageFrameLight);
  KivoInstallThemeControls();
}
void RemoveImageBodies() {
  KivoSetImageFrameBodies(nullptr, nullptr);
  KivoSetThemeImageSizeProc(nullptr);
  KivoSetThemeFrameBuiltInLook(nullptr);
}

class ImageWidgets : public ThemeLayer {
 protected:
  void SetUp() override {
    ThemeLayer::SetUp();
    InstallImageBodies();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: the hooks go first, then the base fixture.
    RemoveImageBodies();
    ThemeLayer::TearDown();
  }
};

TEST_F(ImageWidgets, FrameStateIndexesFollowTheAdornment) {
  ParsedTheme theme("");
  // This is the only piece in the theme. Because of it a pressed frame of kind 1007 under the
  // mouse gets index 6, while kind 1004, which has no such piece, falls back to the plain pressed
  // index 2.
  Put(theme.theme, kThemeFrameImageType, FrameKey(1007, 3, 6), Flat(2, 2, 0));
  theme.MakeCurrent();
  EXPECT_EQ(KivoThemeFrameStateIndex(1004, kThemeStateActive, 0x41), 4);  // under the mouse wins over default
  EXPECT_EQ(KivoThemeFrameStateIndex(1004, kThemeStateActive, 0x01), 5);
  EXPECT_EQ(KivoThemeFrameStateIndex(1004, kThemeStateActive, 0), 1);
  EXPECT_EQ(KivoThemeFrameStateIndex(1004, kThemeStatePressed, 0x40), 2);  // no index-6 piece
  EXPECT_EQ(KivoThemeFrameStateIndex(1007, kThemeStatePressed, 0x40), 6);
  // An inactive frame ignores the adornment: both bits are set and the index is still 0.
  EXPECT_EQ(KivoThemeFrameStateIndex(1004, kThemeStateInactive, 0x41), 0);
  EXPECT_EQ(KivoThemeButtonLabelIndex(kThemeStateActive, 0x41), 4);
  // A default button keeps the normal image index 1, unlike the frame above, which has an index of
  // its own, 5, for the default state.
  EXPECT_EQ(KivoThemeButtonImageIndex(kThemeStateActive, 0x01), 1);
}

TEST_F(ImageWidgets, AShortFrameSharesItsHeightBetweenTopAndBottomRows) {
  ParsedTheme theme("MARGIN PRIMARYGROUP 8 8 8 8\n");
  // The three rows get different colours so that a pixel tells which row it came from: red on top,
  // green in the middle, blue at the bottom. Each piece is 8 high, so the top and bottom rows
  // alone would need 16 pixels.
  for (uint32_t part : {3u, 1u, 5u}) Put(theme.theme, kThemeFrameImageType, FrameKey(1003, part, 1), Flat(8, 8, 0xFF0000));
  for (uint32_t part : {2u, 4u}) Put(theme.theme, kThemeFrameImageType, FrameKey(1003, part, 1), Flat(8, 8, 0x00FF00));
  for (uint32_t part : {10u, 8u, 12u}) Put(theme.theme, kThemeFrameImageType, FrameKey(1003, part, 1), Flat(8, 8, 0x0000FF));
  theme.MakeCurrent();
  TestPort port(80, 40);
  port.Clear(0xFFFFFFFF);
  // A Rect is top, left, bottom, right, so this one has its bottom 6 above its top. The margins
  // turn it into rows 12 to 21 and columns 12 to 67. The 10 rows are split 5 and 5, and nothing is
  // left for the middle row.
  const Rect r{20, 20, 14, 60};  // grown by 8 on each side: 10 high
  KivoDrawThemeFramedRect(false, false, &r, false, 1003, kThemeStateActive, 0);
  // Scaled pieces come through the resampler: each channel within 2.
  auto near = [&](int32_t y, uint32_t want) {
    const uint32_t p = port.Pixel(30, y);
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 2) return false;
    return true;
  };
  for (int32_t y = 12; y < 17; ++y) EXPECT_TRUE(near(y, 0xFF0000)) << y;
  for (int32_t y = 17; y < 22; ++y) EXPECT_TRUE(near(y, 0x0000FF)) << y;
  // Row 22 is the first one below the grown frame and must keep the cleared white.
  EXPECT_EQ(port.Pixel(30, 22) & 0xFFFFFF, 0xFFFFFFu);
  // Column 15 lies in the left 8 columns of the frame, where a green side piece would show if the
  // middle row were drawn.
  for (int32_t y = 0; y < 40; ++y) EXPECT_NE(port.Pixel(15, y) & 0xFFFFFF, 0x00FF00u) << y;
}

TEST_F(ImageWidgets, BuiltInWindowFramesNeedNoImages) {
  ParsedTheme theme("");
  theme.MakeCurrent();
  TestPort port(40, 40);
  port.Clear(0xFFFFFFFF);
  // Rows 24 to 35, columns 4 to 35. The black frame lies just outside: (3, 23) is its top left
  // corner and row 36 its bottom edge.
  const Rect r{24, 4, 36, 36};
  KivoDrawThemeFramedRect(false, false, &r, false, 5, kThemeStateActive, 0);  // plain box: framed in black
  EXPECT_EQ(port.Pixel(3, 23) & 0xFFFFFF, 0u);
  EXPECT_EQ(port.Pixel(20, 36) & 0xFFFFFF, 0u);
  EXPECT_EQ(port.Pixel(20, 30) & 0xFFFFFF, 0xFFFFFFu);
  port.Clear(0xFFFFFFFF);
  KivoDrawThemeFramedRect(false, false, &r, false, 0, kThemeStateActive, 0);  // title strip: start colour first
  // Row 10 is well above the rect's top of 24: the title strip is drawn over the content area, not
  // in it. Column 4 is its left end, where the colour run starts.
  EXPECT_EQ(port.Pixel(4, 10) & 0xFFFFFF, 0x0A246Au);
}

TEST_F(ImageWidgets, CheckBoxesAreSizedByTheThemeImage) {
  ParsedTheme theme("");
  theme.MakeCurrent();
  const Rect bounds{0, 5, 10, 80};
  // Without an image the box is 12 pixels square and centred in the height of the bounds, even
  // when it is taller than they are, which gives the negative top.
  Rect box = KivoThemeCheckBoxRect(&bounds, 1);
  EXPECT_EQ(box.top, -1);  // (10 - 12) / 2
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right - box.left, 12);
  // The image is added after the theme became current, so its size has to be looked up at each
  // call. Even with a 16 pixel image, kind 19 stays at 12 and kind 13 gets 14.
  Put(KivoGetCurrentTheme(), kThemeImageType, 0x2201, Flat(16, 16, 0x0000FF));
  box = KivoThemeCheckBoxRect(&bounds, 19);
  EXPECT_EQ(box.right - box.left, 12);
  EXPECT_EQ(box.bottom - box.top, 12);
  box = KivoThemeCheckBoxRect(&bounds, 13);
  EXPECT_EQ(box.right - box.left, 14);
}

int gLabels = 0;
void CountLabel(const Rect*, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) { ++gLabels; }

TEST_F(ImageWidgets, UnsupportedKindsAreLoggedAndStillLabelled) {
  ParsedTheme theme("");
  theme.MakeCurrent();
  TestPort port(60, 30);
  const Rect bounds{5, 5, 25, 55};
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0x04};
  // The label procedure is a plain function and counts in a global, which keeps its value between
  // tests unless it is cleared.
  gLabels = 0;
  KivoDrawThemeButton(&bounds, 7, &info, nullptr, nullptr, CountLabel, 0);
  EXPECT_EQ(gLabels, 1);
  // Without a label effect an inactive label is drawn in 0x606020.
  const ThemeButtonDrawInfo inactive{kThemeStateInactive, 0, 0};
  // This has to be static: a lambda that is passed as a plain function pointer cannot capture, but
  // it may use static variables.
  static RGBColor fore;
  KivoDrawThemeButton(&bounds, 0, &inactive, nullptr, nullptr,
                      [](const Rect*, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) {
                        fore = qd.thePort->rgbFgColor;
                      },
                      0);
  // The channels of an RGBColor are 16 bits wide; the upper byte holds the 8-bit value.
  EXPECT_EQ(fore.red >> 8, 0x60);
  EXPECT_EQ(fore.green >> 8, 0x60);
  EXPECT_EQ(fore.blue >> 8, 0x20);
}

// Records each label call: its rect and the fore colour it was drawn in.
struct LabelCall {
  Rect r;
  uint32_t colour;
};
std::vector<LabelCall> gLabelCalls;
// The colour is read from the port at the moment of the call, so it is the one the drawing code
// set just before this pass.
void RecordLabel(const Rect* r, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) {
  const RGBColor& c = qd.thePort->rgbFgColor;
  gLabelCalls.push_back({*r, static_cast<uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | c.blue >> 8)});
}

TEST_F(ImageWidgets, LabelsAreDrawnOncePerEntryOfTheThemeEffect) {
  // Each DISPLAY line is one pass: a colour, then a horizontal and a vertical offset. The passes
  // follow the order of the lines, so the unshifted blue text comes last and lies on top of the
  // two shifted ones.
  ParsedTheme theme(
      "EFFECT PUSHBUTTON UNDERMOUSE\nDISPLAY FF0000 0 1\nDISPLAY 00FF00 2 0\nDISPLAY 0000FF 0 0\n"
      "EFFECT CHECKBOX ACTIVE\nDISPLAY 112233 0 0\n"
      "EFFECT RADIOBUTTON PRESSED\nDISPLAY 445566 0 0\n");
  ASSERT_TRUE(theme.ok);
  theme.MakeCurrent();
  TestPort port(120, 40);
  const Rect bounds{10, 10, 30, 90};
  struct Case {
    uint16_t kind;
    ThemeButtonDrawInfo info;
    std::vector<uint32_t> colours;  // of the calls, in order
  };
  // Small and mini kinds have no effect lines of their own and use those of the full-sized widget:
  // 26 those of push buttons, 19 those of check boxes, 14 those of radio buttons. A state without
  // an effect still gets one pass, in black.
  const Case cases[] = {
      {0, {kThemeStateActive, 0, 0x41}, {0xFF0000, 0x00FF00, 0x0000FF}},  // under the mouse wins over default
      {26, {kThemeStateActive, 0, 0x40}, {0xFF0000, 0x00FF00, 0x0000FF}},  // small push: target 0
      {19, {kThemeStateActive, 1, 0}, {0x112233}},                          // mini check box: target 1
      {14, {kThemeStatePressed, 0, 0}, {0x445566}},                         // small radio: target 2
      {0, {kThemeStateActive, 0, 0x01}, {0x000000}},                        // default: no effect, black
      {2, {kThemeStateActive, 0, 0}, {0x000000}},
  };
  for (const Case& c : cases) {
    // The image path and the hand-drawn path must make the same label passes, so both are run
    // against the same table.
    for (bool byHand : {false, true}) {
      gLabelCalls.clear();
      if (byHand) KivoMacDrawThemeButton(&bounds, c.kind, &c.info, nullptr, nullptr, RecordLabel, 0);
      else KivoDrawThemeButton(&bounds, c.kind, &c.info, nullptr, nullptr, RecordLabel, 0);
      // This must be an ASSERT, because the loop below indexes the recorded calls by the expected
      // count.
      ASSERT_EQ(gLabelCalls.size(), c.colours.size()) << c.kind << (byHand ? " by hand" : "");
      for (size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(gLabelCalls[i].colour, c.colours[i]) << c.kind << " call " << i;
      if (c.colours.size() != 3) continue;
      // Each pass is the content rect moved by its entry's offsets (h, v).
      const Rect& plain = gLabelCalls[2].r;
      EXPECT_EQ(gLabelCalls[0].r.left - plain.left, 0);
      EXPECT_EQ(gLabelCalls[0].r.top - plain.top, 1);
      EXPECT_EQ(gLabelCalls[1].r.left - plain.left, 2);
      EXPECT_EQ(gLabelCalls[1].r.top - plain.top, 0);
    }
  }
}

TEST_F(ImageWidgets, WidgetFramesWithoutPiecesGetTheirBuiltInLook) {
  // No image pieces at all, only the margin that the default button case needs.
  ParsedTheme theme("EXTRAMARGIN DEFAULTBUTTON 1 1 1 1\n");
  ASSERT_TRUE(theme.ok);
  theme.MakeCurrent();
  struct Probe {
    int32_t x, y;
    uint32_t want;
  };
  // The rect used for all cases covers columns 10 to 49 and rows 10 to 29. An edit text frame
  // reaching 3 pixels out therefore starts at column and row 7 and ends at column 52 and row 32.
  // The probes read the edges from the outside in, so a swapped pair of lines fails. A pressed
  // button has the raised one's four edge colours in reverse order.
  struct Case {
    const char* name;
    uint16_t kind;
    ThemeDrawState state;
    uint16_t adornment;
    std::vector<Probe> probes;
  };
  // r = (10, 10, 30, 50); edit text reaches 3 pixels out, the focus ring 1.
  const Case cases[] = {
      {"edit text", 1000, kThemeStateActive, 0,
       {{7, 20, 0x808080}, {8, 20, 0x000000}, {52, 20, 0xD0D0D0}, {51, 20, 0xF0F0F0}, {30, 7, 0x808080},
        {30, 32, 0xD0D0D0}, {30, 20, 0xFFFFFF}}},
      {"list box", 1001, kThemeStateActive, 0, {{8, 20, 0x000000}, {51, 20, 0x707070}, {30, 31, 0x707070}}},
      {"group", 1003, kThemeStateActive, 0, {{10, 20, 0x707070}, {49, 20, 0x707070}, {30, 20, 0xFFFFFF}}},
      {"raised button", 1004, kThemeStateActive, 0,
       {{10, 20, 0xC0C0C0}, {11, 20, 0xFFFFFF}, {48, 20, 0x808080}, {49, 20, 0x000000}, {30, 20, 0xC0C0C0}}},
      {"pressed button", 1007, kThemeStatePressed, 0,
       {{10, 20, 0x000000}, {11, 20, 0x808080}, {48, 20, 0xFFFFFF}, {49, 20, 0xC0C0C0}}},
      // The default margin of 1 takes the bevel one pixel in: the ring is on r.
      {"default button", 1004, kThemeStateActive, 0x01,
       {{10, 20, 0x000000}, {49, 20, 0x000000}, {30, 10, 0x000000}, {11, 20, 0xC0C0C0}, {12, 20, 0xFFFFFF},
        {48, 20, 0x000000}}},
      {"pop-up", 1005, kThemeStateActive, 0,
       {{10, 20, 0xF0F0F0}, {11, 20, 0xD0D0D0}, {48, 20, 0x000000}, {49, 20, 0x808080}, {30, 20, 0xC0C0C0}}},
      {"front tab", 1009, kThemeStateActive, 0,
       {{30, 10, 0xB0B0B0}, {30, 15, 0xD8D8D8}, {30, 20, 0xE0E0E0}, {9, 20, 0x000000}, {30, 9, 0x000000},
        {51, 20, 0xA0A0A0}}},
      {"back tab", 1010, kThemeStateActive, 0,
       {{30, 29, 0x808080}, {30, 24, 0xA8A8A8}, {30, 15, 0xB0B0B0}, {10, 20, 0x000000}, {50, 20, 0xA0A0A0}}},
  };
  for (const Case& c : cases) {
    // Each case gets a port of its own, since frames differ in how far they reach out and old
    // pixels could satisfy a probe.
    TestPort port(60, 40);
    port.Clear(0xFFFFFFFF);
    const Rect r{10, 10, 30, 50};
    KivoDrawThemeFramedRect(false, true, &r, false, c.kind, c.state, c.adornment);
    for (const Probe& p : c.probes)
      EXPECT_EQ(port.Pixel(p.x, p.y) & 0xFFFFFF, p.want) << c.name << " at " << p.x << "," << p.y;
  }
  // The focus ring: r framed with the 50 % grey pattern.
  TestPort port(60, 40);
  port.Clear(0xFFFFFFFF);
  const Rect r{10, 10, 30, 50};
  KivoDrawThemeFramedRect(false, false, &r, false, 1002, kThemeStateActive, 0);
  int black = 0, white = 0;
  // Columns 12 to 47 are 36 pixels of the ring's top edge, away from its corners. A pattern with
  // every second pixel set gives 18 black and 18 others, whichever comes first.
  for (int32_t x = 12; x < 48; ++x) ((port.Pixel(x, 10) & 0xFFFFFF) == 0 ? black : white)++;
  EXPECT_EQ(black, 18);
  EXPECT_EQ(white, 18);
  EXPECT_EQ(port.Pixel(30, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ImageWidgets, PopUpArrowsComeFromTheThemeImage) {
  ParsedTheme theme("");
  Put(theme.theme, kThemeImageType, 0x2601, Flat(8, 6, 0xFF0000));
  theme.MakeCurrent();
  const Rect bounds{10, 10, 30, 90};
  Rect arrow;
  // The second argument selects the orientation, and only 1 has an image in this theme. With the
  // image 8 wide the left edge is 83, and the right edge stays one pixel short of the bounds.
  KivoGetThemePopupArrowRect(&bounds, 1, &arrow);  // the image's width, one pixel inside
  EXPECT_EQ(arrow.left, 90 - 8 + 1);
  EXPECT_EQ(arrow.right, 89);
  EXPECT_EQ(arrow.top, 11);
  KivoGetThemePopupArrowRect(&bounds, 0, &arrow);  // no image: 11 wide
  EXPECT_EQ(arrow.left, 90 - 11 + 1);

  TestPort port(100, 40);
  port.Clear(0xFFFFFFFF);
  // The rect is exactly the image's 8 by 6 pixels, so nothing is scaled and the colour must match
  // exactly. Column 17 is the last one drawn and 18 must stay white.
  const Rect r{10, 10, 16, 18};
  KivoDrawThemePopupArrow(&r, 1, 8, kThemeStateActive, nullptr, 0);
  EXPECT_EQ(port.Pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(port.Pixel(17, 15) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(port.Pixel(18, 15) & 0xFFFFFF, 0xFFFFFFu);
  // Without the image of the orientation: a black triangle in the middle.
  const Rect other{10, 40, 20, 60};
  KivoDrawThemePopupArrow(&other, 0, 11, kThemeStateActive, nullptr, 0);
  // Column 50 is the middle of the rect's 40 to 60, so it meets the triangle; the pixel near the
  // corner lies outside it.
  EXPECT_EQ(port.Pixel(50, 13) & 0xFFFFFF, 0u);
  EXPECT_EQ(port.Pixel(41, 11) & 0xFFFFFF, 0xFFFFFFu);
}

// The generated theme, loaded from the staged application folder.
class CobaltWidgets : public ThemeLayer {
 protected:
  void SetUp() override {
    ThemeLayer::SetUp();
    InstallImageBodies();
    // The staged themes have to be in place before a theme is selected by name.
    themes_ = new StagedThemes;
    ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  }
  void TearDown() override {
    // The current theme goes before the staged themes it was selected from, and the hooks are
    // removed after both. GoogleTest runs this even when the selection in SetUp failed.
    KivoDisposeCurrentTheme();
    delete themes_;
    RemoveImageBodies();
    ThemeLayer::TearDown();
  }
  StagedThemes* themes_ = nullptr;
};

// The last argument of the draw call arrives here as data: 0 draws "OK", anything else "Cancel".
void Label(const Rect* r, uint16_t, const ThemeButtonDrawInfo*, uint32_t data, int16_t, bool) {
  const char* text = data ? "Cancel" : "OK";
  // The font must be set first, because both the width and the font's heights are measured from
  // it.
  TextFont(0);
  const float w = KivoCStringWidth(text);
  FontInfo fi{};
  GetFontInfo(&fi);
  // The text is centred both ways, and the pen is placed on the baseline, not at the top. With
  // rows 8 to 28, ascent 12 and descent 4 the baseline is (8 + 28 - 16) / 2 + 12 = 22.
  MoveTo(static_cast<int16_t>((r->left + r->right - w) / 2),
         static_cast<int16_t>((r->top + r->bottom - fi.ascent - fi.descent) / 2 + fi.ascent));
  KivoDrawCString(text);
}

TEST_F(CobaltWidgets, PushButtonsInEveryState) {
  TestPort port(400, 36);
  port.Clear(0xFFECEDF0);
  // The order of the states is the order from left to right in the reference image, so a new state
  // belongs at the end.
  const ThemeButtonDrawInfo states[] = {{kThemeStateInactive, 0, 0}, {kThemeStateActive, 0, 0},
                                        {kThemeStatePressed, 0, 0},  {kThemeStateActive, 0, 0x40},
                                        {kThemeStateActive, 0, 0x01}, {kThemeStateActive, 0, 0x04}};
  int16_t x = 8;
  for (const ThemeButtonDrawInfo& info : states) {
    const Rect bounds{8, x, 28, static_cast<int16_t>(x + 52)};
    KivoDrawThemeButton(&bounds, 0, &info, nullptr, nullptr, Label, 0);
    // Buttons are 52 wide with gaps of 12. The sixth starts at 328 and ends at 380, inside the
    // port's 400.
    x = static_cast<int16_t>(x + 64);
  }
  EXPECT_TRUE(MatchesReferencePng(port.port(), "themes", "cobalt-push-buttons"));
}

TEST_F(CobaltWidgets, PopUpAndBevelButtons) {
  TestPort port(300, 64);
  port.Clear(0xFFECEDF0);
  int16_t x = 8;
  for (ThemeDrawState state : {kThemeStateInactive, kThemeStateActive, kThemeStatePressed}) {
    const ThemeButtonDrawInfo info{state, 0, 0};
    const Rect popup{8, x, 28, static_cast<int16_t>(x + 84)};
    KivoDrawThemeButton(&popup, 5, &info, nullptr, nullptr, Label, 1);
    const Rect bevel{38, x, 58, static_cast<int16_t>(x + 84)};
    KivoDrawThemeButton(&bevel, 3, &info, nullptr, nullptr, Label, 0);
    // Columns start at 8, 104 and 200, and the last ends at 284 of 300. Each state has its pop-up
    // above its bevel button.
    x = static_cast<int16_t>(x + 96);
  }
  EXPECT_TRUE(MatchesReferencePng(port.port(), "themes", "cobalt-popup-buttons"));
}

TEST_F(CobaltWidgets, CheckBoxesRadioButtonsAndFrames) {
  TestPort port(260, 60);
  port.Clear(0xFFECEDF0);
  int16_t x = 8;
  for (uint16_t kind : {1, 2})
    for (uint16_t value : {0, 1})
      for (ThemeDrawState state : {kThemeStateInactive, kThemeStateActive, kThemeStatePressed}) {
        const Rect bounds{6, x, 22, static_cast<int16_t>(x + 16)};
        const ThemeButtonDrawInfo info{state, value, 0};
        // No label procedure is given, so only the widget bodies reach the image. Two kinds, two
        // values and three states make twelve boxes, the last ending at column 244 of 260.
        KivoDrawThemeButton(&bounds, kind, &info, nullptr, nullptr, nullptr, 0);
        x = static_cast<int16_t>(x + 20);
      }
  // The row starts at 34, clear of the boxes that end at 22, because these frames are drawn
  // outside their rects.
  const Rect edit{34, 10, 50, 110}, list{34, 130, 50, 240};
  KivoDrawThemeEditTextFrame(&edit, kThemeStateActive);
  KivoDrawThemeListBoxFrame(&list, kThemeStateActive);
  EXPECT_TRUE(MatchesReferencePng(port.port(), "themes", "cobalt-check-boxes"));
}

// Draws the image id of the current theme into r.
void Draw(uint32_t id, const Rect& r) {
  // The slot is shared by all calls and filled again by each, so its bytes are used at once. An
  // image the theme lacks draws nothing, which shows up only in the comparison with the reference.
  static KivoThemeImageSlot slot;
  if (KivoFetchThemeImage(kThemeImageType, id, &slot)) KivoDrawThemeImage(slot.bytes, &r, false);
}

TEST_F(CobaltWidgets, AScrollBarFromItsImages) {
  // A column is drawn from three images at once, so each needs a slot of its own.
  static KivoThemeImageSlot a, b, c;
  TestPort port(60, 130);
  port.Clear(0xFFECEDF0);
  for (int16_t left : {10, 35}) {
    // The lowest bit of an image id picks the active form: the left bar is drawn inactive, the
    // right one active.
    const uint32_t active = left == 35 ? 1 : 0;
    Draw(0x0000 + active, Rect{5, left, 20, static_cast<int16_t>(left + 15)});
    Draw(0x0100 + active, Rect{110, left, 125, static_cast<int16_t>(left + 15)});
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x0F00 + active, &a));
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x1000 + active, &b));
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x1100 + active, &c));
    const Rect track{20, left, 110, static_cast<int16_t>(left + 15)};
    KivoDrawThemeImageColumn(a.bytes, b.bytes, c.bytes, &track, nullptr, false, false);
    // The inactive bar ends with its track; only the active one gets a thumb.
    if (!active) continue;
    // The slots can be reused here because the track has already been drawn from them.
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x0801, &a));
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x0901, &b));
    ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x0A01, &c));
    const Rect thumb{40, left, 76, static_cast<int16_t>(left + 15)};
    KivoDrawThemeImageColumn(a.bytes, b.bytes, c.bytes, &thumb, nullptr, true, false);
    // The grip is centred on the thumb: rows 54 to 62 and rows 40 to 76 share the middle 58.
    Draw(0x0B01, Rect{54, left, 62, static_cast<int16_t>(left + 15)});
  }
  EXPECT_TRUE(MatchesReferencePng(port.port(), "themes", "cobalt-scroll-bars"));
}

TEST_F(CobaltWidgets, AMenuFromItsImages) {
  static KivoThemeImageSlot bar, selected, highlight;
  TestPort port(200, 110);
  port.Clear(0xFFFFFFFF);
  ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x2700, &bar));
  ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x2701, &selected));
  ASSERT_TRUE(KivoFetchThemeImage(kThemeImageType, 0x2801, &highlight));
  const Rect barRect{0, 0, 22, 200}, title{0, 50, 22, 90};
  // Both end pieces are null, so the bar is made of its middle image alone.
  KivoDrawThemeImageRow(nullptr, bar.bytes, nullptr, &barRect, nullptr, true, false);
  KivoDrawThemeImageRow(nullptr, selected.bytes, nullptr, &title, nullptr, true, false);
  // The background must be set before EraseRect, which fills the pane with it.
  SetThemeBackground(kThemeBrushMenuPane, 24, true);
  const Rect pane{22, 50, 100, 150};
  EraseRect(&pane);
  ForeColor(blackColor);
  FrameRect(&pane);
  const Rect chosen{44, 52, 62, 148};
  // The highlight goes down before any text, or it would cover the item it marks.
  KivoDrawThemeImageStretched(highlight.bytes, &chosen);
  TextFont(0);
  MoveTo(10, 16);
  KivoDrawCString("File");
  // White is for the text on the selected title and the highlighted item only; black is set again
  // below for the other two items.
  ForeColor(whiteColor);
  MoveTo(56, 16);
  KivoDrawCString("Edit");
  MoveTo(58, 58);
  KivoDrawCString("Copy");
  ForeColor(blackColor);
  MoveTo(58, 38);
  KivoDrawCString("Cut");
  MoveTo(58, 78);
  KivoDrawCString("Paste");
  EXPECT_TRUE(MatchesReferencePng(port.port(), "themes", "cobalt-menu"));
}

}  // namespace
