// Tests of the classic string entry points, font-name checks, text boxes and theme strings under a normalised drawing state, and the TextEdit frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/text/text_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text_edit.h"

// The edit record as these tests fake it: the fields of the themed frame.
struct FakeFrameRecord {
  KivoPort* caller;
  KivoPort* own;
  // Set while an update or a key runs, and null again once the saved state has been put back.
  Ptr themeState;
};
// A handle is a pointer to a master pointer, so two dereferences reach the record. The tests build
// one from the address of a local pointer.
FakeFrameRecord& Fake(TEHandle h) { return **reinterpret_cast<FakeFrameRecord**>(h); }

namespace {

class ThemedText : public TextLayer {
 protected:
  // The slots are reached through a shared reference, so the functions a test installs must be
  // removed here or a later test could call them with its own records.
  void TearDown() override {
    KivoResetTextEditSlots();
    TextLayer::TearDown();
  }
};

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Ink: pixels of the rect that are neither white nor the ground.
InkBox InkIn(const TestPort& port, const Rect& r, uint32_t ground) {
  // The box starts inside out, so the first ink pixel sets all four sides. A right side still at
  // -1 after the loops means that no ink was found.
  InkBox box{1 << 30, 1 << 30, -1, -1};
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) {
      const uint32_t v = port.Pixel(x, y);
      // Anything other than these two values counts, so the blended pixels at the edge of a glyph
      // are ink too.
      if (v == ground || v == 0xFFFFFFFFu) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box.right < 0 ? InkBox{} : box;
}

TEST_F(ThemedText, CStringsAreMeasuredAndDrawnAsClassicText) {
  TestPort port(120, 40);
  TextSize(14);
  const char* text = "Allegro";
  EXPECT_EQ(CStringWidth(text), TextWidth(text, 0, 7));
  EXPECT_GT(CStringWidth(text), 20);
  EXPECT_EQ(CStringWidth(""), 0);
  EXPECT_EQ(CStringWidth(nullptr), 0);
  FontInfo info;
  GetFontInfo(&info);
  // The pen sits on the baseline: ink may reach the ascent above 30 and the descent below it, with
  // one pixel of slack for smoothed edges.
  PenAt(port.port(), 10, 30);
  DrawCString(text);
  // Must not move the pen: the check on pnLoc below allows for one width only.
  DrawCString(nullptr);
  const InkBox box = InkOf(port);
  ASSERT_FALSE(box.Empty());
  EXPECT_GE(box.left, 9);
  EXPECT_LE(box.right, 10 + CStringWidth(text) + 1);
  EXPECT_GE(box.top, 30 - info.ascent - 1);
  EXPECT_LE(box.bottom, 30 + info.descent + 1);
  EXPECT_EQ(port.port()->pnLoc.h, 10 + CStringWidth(text)) << "the pen moves by the width";
}

TEST_F(ThemedText, FontNamesExistOnlyWhenSpelledExactly) {
  int16_t number = -1;
  EXPECT_TRUE(KivoFontNameExists("STambrel", &number));
  EXPECT_EQ(number, KivoGetFontNumber("STambrel"));
  EXPECT_NE(number, 0);
  number = -1;
  EXPECT_FALSE(KivoFontNameExists("stambrel", &number)) << "a name that differs in case";
  EXPECT_EQ(number, KivoGetFontNumber("STambrel")) << "the font it maps to is still given";
  EXPECT_FALSE(KivoFontNameExists(nullptr, &number));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(KivoFontNameExists("No Such Font Zq", &number));
}

TEST_F(ThemedText, TextBoxErasesInTheColourAndDrawsInsideTheInsetBox) {
  const uint32_t blue = 0xFF0000FFu;
  const RGBColor red{65535, 0, 0};
  const Rect rect{10, 10, 40, 150};
  for (const RGBColor* colour : {&red, static_cast<const RGBColor*>(nullptr)}) {
    TestPort port(160, 50);
    port.Clear(blue);
    // Unusual colours are set first so that the checks at the end can tell a restored port from
    // one left normalised.
    KivoBackColorRGB(100, 200, 300);
    ForeColor(greenColor);
    KivoTextBoxNormal("Fine", 4, &rect, 0, colour, 5, 4);
    if (colour) {
      // This pixel lies in the rect but outside the box inset by 5, which ends at 145 across and
      // 35 down, so it shows that the erase covers more than the text box.
      EXPECT_EQ(port.Pixel(148, 38), 0xFFFF0000u) << "the whole rect is erased in the colour";
      EXPECT_EQ(port.Pixel(9, 9), blue) << "outside the rect";
    } else {
      EXPECT_EQ(port.Pixel(148, 38), blue) << "without a colour nothing is erased";
    }
    const InkBox ink = InkIn(port, rect, colour ? 0xFFFF0000u : blue);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 15) << "inset box";
    EXPECT_GE(ink.top, 15);
    EXPECT_LE(ink.bottom, 35);
    EXPECT_LE(ink.left, 17);
    EXPECT_TRUE(Same(port.port()->rgbBkColor, RGBColor{100, 200, 300})) << "colours put back";
    EXPECT_TRUE(Same(port.port()->rgbFgColor, RGBColor{0, 65535, 0}));
    if (colour) port.WritePng("text-box-normal");
  }
}

TEST_F(ThemedText, ThemeStringsDrawActiveInTheForeColourAndInactiveInGrey) {
  const Rect rect{4, 4, 30, 156};
  uint32_t darkest[2] = {0, 0};
  for (int16_t state : {1, 0}) {
    TestPort port(160, 34);
    port.Clear(0xFF00FF00u);
    KivoDrawThemeString("Tempo", &rect, 0, state, 0, false, true, false);
    EXPECT_EQ(port.Pixel(2, 2), 0xFF00FF00u) << "outside the erased rect";
    EXPECT_EQ(port.Pixel(150, 28), 0xFFFFFFFFu) << "the rect is erased in the back colour";
    const InkBox ink = InkIn(port, rect, 0xFFFFFFFFu);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.left, 6) << "left-justified";
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_LE(ink.bottom, 4 + info.ascent + info.descent) << "one line from the top";
    // Bits 8 to 15 of a pixel are green. The text is black or grey, so one channel is enough, and
    // its minimum comes from the most fully covered pixel.
    uint32_t low = 255;
    for (int32_t y = ink.top; y <= ink.bottom; ++y)
      for (int32_t x = ink.left; x <= ink.right; ++x) low = std::min(low, (port.Pixel(x, y) >> 8) & 0xFF);
    darkest[state] = low;
    EXPECT_TRUE(Same(port.port()->rgbFgColor, RGBColor{0, 0, 0})) << "fore colour put back";
    port.WritePng(state ? "theme-string-active" : "theme-string-inactive");
  }
  EXPECT_LE(darkest[1], 0x10u) << "active text is black";
  // 49152 is 0xC000, whose high byte is 0xC0; the eight levels up to 0xC8 leave room for strokes
  // that never cover a pixel fully.
  EXPECT_GE(darkest[0], 0xC0u) << "inactive text is grey 49152";
  EXPECT_LE(darkest[0], 0xC8u);
}

TEST_F(ThemedText, ThemeStringsJustifyRight) {
  TestPort port(160, 30);
  const Rect rect{0, 0, 30, 150};
  KivoDrawThemeString("Fin", &rect, 0, 1, -1, false, false, false);
  const InkBox ink = InkOf(port);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.right, 146);
  EXPECT_LE(ink.right, 150);
  KivoDrawThemeString(nullptr, &rect, 0, 1, 0, false, false, false);  // nothing
}

struct FrameSeen {
  KivoPort* port = nullptr;
  bool whitePen = false;
  bool blackOnWhite = false;
  bool stateHeld = false;
  int calls = 0;
} gSeen;

// Looks at the port from inside a slot, because the normal state has been undone by the time the
// call returns to the test.
void Observe(TEHandle te) {
  KivoPort* p = qd.thePort;
  gSeen.port = p;
  gSeen.whitePen = std::memcmp(p->pnPat.pat, qd.white.pat, 8) == 0;
  gSeen.blackOnWhite = Same(p->rgbFgColor, RGBColor{0, 0, 0}) && Same(p->rgbBkColor, RGBColor{65535, 65535, 65535});
  gSeen.stateHeld = Fake(te).themeState != nullptr && Fake(te).caller != nullptr;
  ++gSeen.calls;
}

TEST_F(ThemedText, UpdatesAndKeysRunInTheRecordsPortUnderTheNormalState) {
  // Creating a TestPort makes it current, so the colours and pattern set next belong to this port,
  // and the caller's port, made after them, is the current one when the calls start.
  TestPort own(8, 8);
  KivoForeColorRGB(1, 2, 3);
  PenPat(&qd.gray);
  TestPort caller(8, 8);
  FakeFrameRecord record{nullptr, own.port(), nullptr};
  FakeFrameRecord* master = &record;
  auto te = reinterpret_cast<TEHandle>(&master);
  KivoTextEditSlots& slots = KivoGetTextEditSlots();
  // Gives the record's port by value but the other two fields by address, so that the toolkit can
  // write them.
  slots.frameFields = [](TEHandle h) { return KivoTEFrameFields{Fake(h).own, &Fake(h).caller, &Fake(h).themeState}; };
  slots.update = [](const Rect*, TEHandle h) { Observe(h); };
  slots.keyCore = [](int16_t key, TEHandle h) -> int16_t {
    Observe(h);
    return static_cast<int16_t>(key + 1);
  };
  gSeen = {};
  const Rect r{0, 0, 8, 8};
  KivoTEUpdateNormal(&r, te);
  EXPECT_EQ(TEKey(40, te), 41);
  EXPECT_EQ(gSeen.calls, 2);
  EXPECT_EQ(gSeen.port, own.port());
  EXPECT_TRUE(gSeen.whitePen);
  EXPECT_TRUE(gSeen.blackOnWhite);
  EXPECT_TRUE(gSeen.stateHeld);
  EXPECT_EQ(qd.thePort, caller.port()) << "the caller's port is current again";
  EXPECT_EQ(record.caller, caller.port());
  EXPECT_EQ(record.themeState, nullptr) << "the saved state is freed";
  EXPECT_TRUE(Same(own.port()->rgbFgColor, RGBColor{1, 2, 3})) << "the record's port gets its state back";
  EXPECT_EQ(std::memcmp(own.port()->pnPat.pat, qd.gray.pat, 8), 0);
  EXPECT_EQ(TEKey(1, nullptr), 0);
  KivoTEUpdateNormal(&r, nullptr);
  EXPECT_EQ(gSeen.calls, 2) << "no record: nothing runs";

  // When the state cannot be saved the update still runs, unnormalised.
  KivoGetGraphicsHooks().getThemeDrawingState = [](Ptr* state) -> OSErr {
    *state = nullptr;
    // The error comes with a null state, so there is nothing to restore: the update sees the
    // record's own gray pattern, yet the caller's port must still come back.
    return memFullErr;
  };
  KivoTEUpdateNormal(&r, te);
  EXPECT_EQ(gSeen.calls, 3);
  EXPECT_FALSE(gSeen.whitePen);
  EXPECT_EQ(qd.thePort, caller.port());
}

}  // namespace
