// The accessor layer: identity conversions, window bounds and frame insets, SizeWindow, the control definition registry and the refCon forward slots.
#include "toolkit/ui/window_accessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/fake_screens.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/screens.h"

namespace {

// Fixture for tests that touch the window layer, the control definition registry or the log. The
// temporary home is a member, so it exists before SetUp and lasts until after TearDown.
class WindowAccessors : public WindowLayer {
 protected:
  void TearDown() override {
    // The registry outlives a single test, so a record left in it would be found by the next one.
    KivoClearControlDefinitions();
    WindowLayer::TearDown();
  }
  // Opens the log afresh on each call and reads it to the end. A missing or empty log gives an
  // empty string, so a search for a message in it fails. Call it straight after the action tested,
  // before another line is logged.
  std::string LastLogLine() const {
    std::ifstream in(home_.preferences() / "LogKivo.txt");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
  TempHome home_;
};

TEST_F(WindowAccessors, WindowsDialogsAndPortsAreOneAddress) {
  WindowPtr w = Make(0, true);
  // The cast to void* lets pointers of different types be compared as plain addresses: the
  // conversions must not move the pointer.
  EXPECT_EQ(static_cast<void*>(GetWindowPort(w)), static_cast<void*>(w));
  EXPECT_EQ(static_cast<void*>(GetDialogFromWindow(w)), static_cast<void*>(w));
  EXPECT_EQ(GetWindowFromPort(GetWindowPort(w)), w);
  EXPECT_EQ(GetDialogWindow(GetDialogFromWindow(w)), w);
  EXPECT_EQ(GetWindowPort(nullptr), nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(KivoGetWindowPortBitMap(w), &w->port.portBits);
}

TEST_F(WindowAccessors, BoundsAndInsetsOfTheFrame) {
  // A Rect is given as top, left, bottom, right, so this window is 300 wide and 200 high.
  WindowPtr w = Make(0, true, Rect{100, 200, 300, 500});
  Rect port, content, structure, insets;
  GetWindowPortBounds(w, &port);
  EXPECT_EQ(port.right - port.left, 300);
  EXPECT_EQ(port.bottom - port.top, 200);
  GetWindowBounds(w, kWindowContentBounds, &content);
  EXPECT_EQ(content.left, 200);
  EXPECT_EQ(content.top, 100);
  CarboniseGetWindowStructureBounds(w, &structure);
  EXPECT_LE(structure.left, content.left);
  EXPECT_LT(structure.top, content.top) << "a document window has a title bar";
  KivoGetWindowFrameInsets(w, &insets);
  // An inset is the distance between a content edge and the matching structure edge, counted
  // outward, so it is not negative.
  EXPECT_EQ(insets.top, content.top - structure.top);
  EXPECT_EQ(insets.right, structure.right - content.right);
  EXPECT_GE(insets.left, 0);
  EXPECT_GE(insets.bottom, 0);
}

TEST_F(WindowAccessors, SizeWindowWithUpdateInvalidatesTheNewArea) {
  // The window starts 100 by 100; it then grows to 150 in width and shrinks to 80 in height.
  WindowPtr w = Make(0, true, Rect{100, 100, 200, 200});
  SizeWindow(w, 150, 80, true);
  Rect port;
  GetWindowPortBounds(w, &port);
  EXPECT_EQ(port.right - port.left, 150);
  EXPECT_EQ(port.bottom - port.top, 80);
  EXPECT_FALSE(EmptyRgn(w->updateRgn));
  SizeWindow(nullptr, 10, 10, true);  // ignored
}

TEST_F(WindowAccessors, WindowRegionsVisibleRegionAndClipBounds) {
  WindowPtr w = Make(0, true, Rect{100, 200, 300, 500});
  // The caller supplies the region, and the same one is filled again for each kind of bounds.
  RgnHandle r = NewRgn();
  ASSERT_EQ(GetWindowRegion(w, kWindowContentBounds, r), noErr);
  Rect b;
  GetRegionBounds(r, &b);
  const Rect content{100, 200, 300, 500};
  EXPECT_TRUE(EqualRect(&b, &content)) << "global, where the window stands";
  ASSERT_EQ(GetWindowRegion(w, kWindowStructureBounds, r), noErr);
  GetRegionBounds(r, &b);
  EXPECT_TRUE(EqualRect(&b, &(*w->strucRgn)->rgnBBox));
  EXPECT_EQ(GetWindowRegion(nullptr, kWindowContentBounds, r), paramErr);
  DisposeRgn(r);

  // The visible region comes as a copy of its own.
  RgnHandle visible = KivoGetWindowVisibleRgn(w);
  ASSERT_NE(visible, nullptr);
  GetRegionBounds(visible, &b);
  // Local coordinates: the visible region starts at 0, 0, whereas the content region above was
  // global.
  const Rect port{0, 0, 200, 300};
  EXPECT_TRUE(EqualRect(&b, &port));
  SetEmptyRgn(visible);
  EXPECT_FALSE(EmptyRgn(w->port.visRgn)) << "emptying the copy leaves the port's region";
  DisposeRgn(visible);
  // BeginUpdate cuts the visible region down to the update region, so an empty update region
  // leaves nothing visible until EndUpdate puts the former region back.
  SetEmptyRgn(w->updateRgn);
  BeginUpdate(w);  // nothing to update: the visible region is empty meanwhile
  visible = KivoGetWindowVisibleRgn(w);
  EXPECT_TRUE(EmptyRgn(visible));
  DisposeRgn(visible);
  EndUpdate(w);
  // Even without a window a real region is handed out, and the caller must dispose of it.
  visible = KivoGetWindowVisibleRgn(nullptr);
  EXPECT_TRUE(EmptyRgn(visible)) << "no window: an empty region";
  DisposeRgn(visible);

  // ClipRect works on the current port, so the window's port is made current for it and the former
  // one is put back afterwards.
  KivoPort* remembered = qd.thePort;
  SetPort(&w->port);
  const Rect clip{10, 20, 40, 60};
  ClipRect(&clip);
  SetPort(remembered);
  EXPECT_TRUE(EqualRect(KivoGetWindowClipBounds(w, &b), &clip));
  const Rect none{0, 0, 0, 0};
  EXPECT_TRUE(EqualRect(KivoGetWindowClipBounds(nullptr, &b), &none));
}

TEST_F(WindowAccessors, TitleBarHeightByWindowKind) {
  struct Case {
    const char* name;
    int16_t procID;
    int16_t height;
  };
  // Kinds without a title bar answer with the thickness of the frame's top edge, such as 4 for the
  // alert and 1 for the plain dialog. The loop checks that this equals the top frame inset.
  const Case cases[] = {
      {"document", 0, 24}, {"document with grow box", 8, 24}, {"movable dialog", 5, 24},
      {"utility palette", 1059, 12}, {"alert", 7, 4}, {"plain dialog", 2, 1}, {"pop-up", 6, 1},
  };
  for (const Case& c : cases) {
    WindowPtr w = Make(c.procID, true, Rect{200, 200, 300, 400});
    EXPECT_EQ(KivoGetWindowTitleBarHeight(w), c.height) << c.name;
    Rect insets;
    KivoGetWindowFrameInsets(w, &insets);
    EXPECT_EQ(KivoGetWindowTitleBarHeight(w), insets.top) << c.name;
    DisposeWindow(w);
  }
  EXPECT_EQ(KivoGetWindowTitleBarHeight(nullptr), 0);
}

// Fixture with two fake screens side by side, the main one 1024 by 768 and the right one 800 by
// 600, so that expected positions do not depend on the machine running the test.
class WindowPlacement : public WindowAccessors {
 protected:
  void SetUp() override {
    WindowAccessors::SetUp();
    // The main screen, and a lower one right of it.
    gFakeScreens = {{0, 0, 1024, 768, 0, 0, 1024, 768, 1.0f, 24}, {1024, 0, 800, 600, 1024, 0, 800, 600, 1.0f, 24}};
    // The source must be in place before the screens are initialised from it. Bounds remembered
    // from earlier screens are then dropped, or windows could be placed by them.
    KivoSetScreenSource(&kFakeScreens);
    SystemDependantInitScreens(true);
    KivoForgetScreenBounds();
  }
  void TearDown() override {
    // The fake source goes first, then the screen state built from it, and the window layer last.
    KivoSetScreenSource(nullptr);
    KivoResetScreens();
    WindowAccessors::TearDown();
  }
};

TEST_F(WindowPlacement, TheFrameIsKeptUpAndDownOnTheScreenItGoesTo) {
  // Asked for at run time, so the expected tops follow the menu bar's height.
  const int16_t bar = GetMBarHeight();
  struct Case {
    const char* name;
    Rect asked;       // structure, global
    int16_t top;      // the structure's top afterwards; its size and left are kept
  };
  // A frame 200 high that would pass the bottom ends on it: 768 - 200 = 568 on the main screen,
  // 600 - 200 = 400 on the right one, which is chosen because left 1100 lies beyond 1024. For the
  // frame 900 high, moving up would give 768 - 900 = -132, so the limit at the top has the last
  // word.
  const Case cases[] = {
      {"inside the main screen", Rect{200, 100, 400, 400}, 200},
      {"past the main screen's bottom: moved up", Rect{700, 100, 900, 400}, 568},
      {"above the menu bar: moved down", Rect{0, 100, 200, 400}, bar},
      {"on the lower screen, past its bottom", Rect{500, 1100, 700, 1400}, 400},
      {"taller than the screen: its top stays below the menu bar", Rect{0, 100, 900, 400}, bar},
  };
  for (const Case& c : cases) {
    WindowPtr w = Make(0, true, Rect{100, 100, 300, 400});
    // A second window in front makes it visible that placing the first one also brings it forward.
    WindowPtr other = Make(0, true, Rect{150, 150, 250, 250});
    ASSERT_EQ(FrontWindow(), other);
    KivoSetWindowStructureBounds(w, &c.asked, false);
    Rect s;
    CarboniseGetWindowStructureBounds(w, &s);
    EXPECT_EQ(s.top, c.top) << c.name;
    EXPECT_EQ(s.left, c.asked.left) << c.name;
    EXPECT_EQ(s.bottom - s.top, c.asked.bottom - c.asked.top) << c.name;
    EXPECT_EQ(s.right - s.left, c.asked.right - c.asked.left) << c.name;
    EXPECT_EQ(FrontWindow(), w) << c.name << ": the window comes to the front";
    DisposeWindow(other);
    DisposeWindow(w);
  }
}

TEST_F(WindowPlacement, ContentBoundsPlaceTheContentAndUpdateInvalidatesIt) {
  WindowPtr w = Make(0, true, Rect{100, 100, 300, 400});
  // Emptied first, so that whatever the region holds afterwards comes from the call tested.
  SetEmptyRgn(w->updateRgn);
  const Rect asked{150, 120, 350, 520};
  KivoSetWindowContentBounds(w, &asked, true);
  Rect content;
  KivoGetWindowContentRect(w, &content);
  EXPECT_TRUE(EqualRect(&content, &asked));
  Rect update;
  GetRegionBounds(w->updateRgn, &update);
  EXPECT_TRUE(EqualRect(&update, &asked)) << "the whole new content waits for an update";
  // Without update, a move invalidates nothing.
  SetEmptyRgn(w->updateRgn);
  // The same size ten points lower, so this call is a pure move.
  const Rect lower{160, 120, 360, 520};
  KivoSetWindowContentBounds(w, &lower, false);
  KivoGetWindowContentRect(w, &content);
  EXPECT_TRUE(EqualRect(&content, &lower));
  EXPECT_TRUE(EmptyRgn(w->updateRgn));
  // A null window and a null rectangle must both be accepted without a crash; there is no result
  // to compare.
  KivoSetWindowContentBounds(nullptr, &lower, true);
  KivoSetWindowStructureBounds(w, nullptr, true);
}

// Widths the text layer measures: each character's own, at the size asked.
std::vector<float> gSizesMeasured;
// Switches the fake font between equal widths and one character that is wider.
bool gProportionalFont = false;
// Stands in for the text measuring hook and notes the size of each call. At size 100 a character
// is 60 wide; with the proportional font 0xF041 is 61. It looks at the first character only, so it
// suits runs of one character.
float FakeWidth(int16_t, uint8_t, float size, const uint16_t* text, int32_t) {
  gSizesMeasured.push_back(size);
  return size * 0.6f + (gProportionalFont && text[0] == 0xF041 ? 1.0f : 0.0f);
}

TEST_F(WindowAccessors, MonospacedFontsAreCheckedOncePerRecordWhileTextInputHolds) {
  WindowPtr w = Make(0, true);
  SetPort(&w->port);
  // A size other than the one used for measuring, so that a failure to restore it would show.
  TextSize(12);
  KivoGetGraphicsHooks().textRunWidth = FakeWidth;
  const uint8_t oldFlag = KivoSetTextInputFlag(1);
  struct Case {
    const char* name;
    bool proportionalFont;
    bool textInput;
    KivoFontMonospaceCheck record;
    uint8_t proportional;
    bool measured;
  };
  // Each record starts as checked, proportional. The third case keeps its old answer 0 although
  // the font is proportional now, which proves that a checked record is trusted. Without text
  // input the record is marked as checked and keeps proportional at 0, without a measurement.
  const Case cases[] = {
      {"same widths: monospaced", false, true, {0, 0}, 0, true},
      {"one width differs: proportional", true, true, {0, 0}, 1, true},
      {"already checked: nothing measured", true, true, {1, 0}, 0, false},
      {"no text input: checked, not measured", true, false, {0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    gProportionalFont = c.proportionalFont;
    gSizesMeasured.clear();
    KivoSetTextInputFlag(c.textInput ? 1 : 0);
    KivoFontMonospaceCheck record = c.record;
    KivoCheckFontMonospaced(&record);
    EXPECT_EQ(record.checked, 1) << c.name;
    EXPECT_EQ(record.proportional, c.proportional) << c.name;
    EXPECT_EQ(!gSizesMeasured.empty(), c.measured) << c.name;
    // Measuring is done at size 100, whatever the port's text size is.
    for (float size : gSizesMeasured) EXPECT_EQ(size, 100.0f) << c.name;
    EXPECT_EQ(KivoGetTextSizeFloat(), 12.0f) << c.name << ": the size comes back";
  }
  // A proportional font is known from the first width that differs.
  gProportionalFont = true;
  gSizesMeasured.clear();
  KivoSetTextInputFlag(1);
  KivoFontMonospaceCheck record{};
  KivoCheckFontMonospaced(&record);
  // Counted from 0xF000, 0xF041 is character number 0x42 (66). Measuring stops there, at the first
  // width that differs.
  EXPECT_EQ(gSizesMeasured.size(), 0x42u);
  KivoCheckFontMonospaced(nullptr);
  KivoSetTextInputFlag(oldFlag);
}

// The colour at a content point of a window's buffer (scale 1).
uint32_t ContentPixel(WindowPtr w, int16_t h, int16_t v) {
  // The pixel lies v rows down and h pixels of four bytes across. memcpy reads it without relying
  // on alignment, and the mask drops the top byte, which is no part of the colour.
  int32_t rowBytes = 0;
  Ptr content = KivoGetPortPixels(&w->port, nullptr, &rowBytes, nullptr);
  uint32_t p = 0;
  std::memcpy(&p, content + v * rowBytes + h * 4, 4);
  return p & 0xFFFFFF;
}

TEST_F(WindowAccessors, FocusFrameWithoutThemeBackgroundsIsABlackFrameTwoPointsOut) {
  WindowPtr w = Make(0, true);
  SetPort(&w->port);
  // The setting is shared by the whole program, so it is kept here and put back at the end.
  const bool themeBackgrounds = KivoThemeBackgroundsOn();
  KivoSetThemeBackgroundsOn(false);
  BackPat(&qd.white);
  BackColor(whiteColor);
  const Rect all{0, 0, 40, 60};
  EraseRect(&all);
  // Red tells two things apart: the frame must come out black despite it, and it must still be the
  // fore colour afterwards.
  const RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  const Rect field{10, 10, 20, 40};
  KivoDrawFocusFrame(&field, true);
  struct Case {
    int16_t h, v;
    uint32_t focused;
  };
  // Two points out from the field is top 8, left 8, bottom 22, right 42. Bottom and right edges
  // are excluded, so the ring, one pixel thick, lies on rows 8 and 21 and columns 8 and 41. Point
  // 9, 9 falls in the gap between ring and field, and 42, 15 just outside.
  const Case cases[] = {
      {8, 8, 0x000000},  {41, 8, 0x000000}, {8, 21, 0x000000}, {41, 21, 0x000000}, {20, 8, 0x000000},  // the ring
      {9, 9, 0xFFFFFF},  {7, 7, 0xFFFFFF},  {42, 15, 0xFFFFFF}, {20, 15, 0xFFFFFF},  // inside and outside it
  };
  for (const Case& c : cases) EXPECT_EQ(ContentPixel(w, c.h, c.v), c.focused) << c.h << "," << c.v;
  EXPECT_EQ(qd.thePort->rgbFgColor.red, 0xFFFF) << "the fore colour is kept";
  // Drawing the frame unfocused paints the ring over with the background, so the same points are
  // all white.
  KivoDrawFocusFrame(&field, false);
  for (const Case& c : cases) EXPECT_EQ(ContentPixel(w, c.h, c.v), 0xFFFFFFu) << "unfocused " << c.h << "," << c.v;
  KivoSetThemeBackgroundsOn(themeBackgrounds);
}

TEST_F(WindowAccessors, FixedAnswers) {
  char name[16] = {};
  KivoGetDefaultThemeName(name);
  EXPECT_STREQ(name, "Dura107");
  EXPECT_EQ(KivoGetCaretBlinkMs(), 200);
}

TEST_F(WindowAccessors, ControlDefinitionsAreKeptByKind) {
  const uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  uint8_t got[12] = {};
  EXPECT_EQ(KivoGetControlDefinition(80, got), -50) << "nothing registered";
  EXPECT_EQ(KivoRegisterControlDefinition(5, record), 0);
  // The kind is the procID divided by 16: 80, 87 and 95 all give 5, while 96 gives 6, which has no
  // record.
  for (int16_t procID : {80, 87, 95}) {
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(KivoGetControlDefinition(procID, got), 0) << procID;
    EXPECT_EQ(std::memcmp(got, record, 12), 0) << procID;
  }
  EXPECT_EQ(KivoGetControlDefinition(96, got), -50);
  EXPECT_EQ(KivoRegisterControlDefinition(-1, record), 0);
  // -17 / 16 is -1, the kind just registered, but -15 / 16 is 0. Rounding down would have put both
  // in kind -1.
  EXPECT_EQ(KivoGetControlDefinition(-17, got), 0) << "divisions round toward zero";
  EXPECT_EQ(KivoGetControlDefinition(-15, got), -50);
  EXPECT_EQ(KivoRegisterControlDefinition(5, nullptr), -50);
  // The records hold no procedure: controls made later must not find them.
  KivoClearControlDefinitions();
}

// A window's refCon may hold the address of a slot to write to. The address alone is not enough:
// it must be registered at the time of the call, otherwise the call returns -50 and writes
// nothing.
TEST_F(WindowAccessors, MagicWindowsWriteOnlyThroughRegisteredSlots) {
  WindowPtr w = Make(0, false);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50);
  EXPECT_NE(LastLogLine().find("CarboniseSetMagicWindow: Bad forward pointeur"), std::string::npos);
  // A refCon that is the application's own number is not written through.
  SetWRefCon(w, 0x1234);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50);
  EXPECT_NE(LastLogLine().find("no registered slot"), std::string::npos);
  uint64_t slot = 0;
  // The right address, but still unregistered: the slot must keep its 0.
  SetWRefCon(w, reinterpret_cast<uintptr_t>(&slot));
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50) << "not registered yet";
  EXPECT_EQ(slot, 0u);
  KivoRegisterMagicSlot(&slot);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), 0);
  EXPECT_EQ(slot, 7u);
  // The slot is a local variable, so its address has to leave the registry before the test
  // returns. The 9 passed afterwards must not reach it.
  KivoUnregisterMagicSlot(&slot);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 9), -50);
  EXPECT_EQ(slot, 7u);
}

}  // namespace
