// Tests of the Control Manager: creation from the procID table and 'CNTL' bytes, values and their redraws, hilite, moving with embedded children, finding, and the definition procedures' hit codes and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/support/control_fixture.h"
#include "tests/ui/support/open_resources.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_controls.h"

namespace {

using ControlsTest = ControlsLayer;

// A value outside the limits is brought to the nearer limit at creation, so a control starts
// inside its own range.
TEST_F(ControlsTest, NewControlClampsTheValue) {
  struct Case {
    int16_t value, min, max, expected;
  };
  // The last case has equal limits: 3 in [7, 7] can only become 7.
  const Case cases[] = {{150, 0, 100, 100}, {-5, 0, 100, 0}, {50, 0, 100, 50}, {3, 7, 7, 7}};
  for (const Case& c : cases) {
    // Rect fields run top, left, bottom, right, so this is 90 wide and 16 high.
    const Rect r{10, 10, 26, 100};
    ControlHandle control = NewControl(window, &r, "", false, c.value, c.min, c.max, scrollBarProc, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetControl32BitValue(control), c.expected) << c.value;
    DisposeControl(control);
  }
}

// Sixteen ids share one slider procedure. The id splits into the base 48 and a variant, so 53 is
// stored as procID 48 with variant 5.
TEST_F(ControlsTest, SliderIdsKeepTheirVariant) {
  for (int16_t id = 48; id <= 63; ++id) {
    const Rect r{10, 10, 30, 110};
    ControlHandle control = NewControl(window, &r, "", false, 0, 0, 10, id, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ((*control)->procID, 48);
    EXPECT_EQ((*control)->variant, id - 48);
    EXPECT_EQ((*control)->defProc, KivoSliderDefProc);
    DisposeControl(control);
  }
  // Outside the table the application answers, and the default procedure
  // stands in when it has none.
  const Rect r{10, 10, 30, 110};
  ControlHandle app = NewControl(window, &r, "", false, 0, 0, 10, 501, 0);
  EXPECT_EQ((*app)->defProc, KivoDefaultAppDefProc);
  EXPECT_EQ((*app)->appDefined, 1);
}

// The control starts at 5 with maximum 10. Maximum 3 pulls the value down to 3, and minimum 2
// leaves it there. The maximum then goes up to 20 before the minimum goes to 8, so the limits stay
// in order and the value is pushed up to 8.
TEST_F(ControlsTest, LimitsPullTheValueAlong) {
  ControlHandle c = Recording(Rect{10, 10, 30, 90}, 5, 10);
  SetControl32BitMaximum(c, 3);
  EXPECT_EQ(GetControl32BitValue(c), 3);
  SetControl32BitMinimum(c, 2);
  EXPECT_EQ(GetControl32BitValue(c), 3);
  SetControl32BitMaximum(c, 20);
  SetControl32BitMinimum(c, 8);
  EXPECT_EQ(GetControl32BitValue(c), 8);
  // Reading through a null handle answers 0 instead of dereferencing it.
  EXPECT_EQ(GetControlValue(nullptr), 0);
}

// The recording control logs the messages its definition procedure receives, so the size of the
// log shows how often a change asked for drawing.
TEST_F(ControlsTest, RedrawsFollowChanges) {
  ControlHandle c = Recording(Rect{10, 10, 30, 90}, 5, 10);
  SetControl32BitValue(c, 5);
  EXPECT_TRUE(messages.empty()) << "an equal value draws nothing";
  // 50 is clamped to the maximum 10. That still differs from 5, so one draw follows, limited to
  // the indicator part.
  SetControl32BitValue(c, 50);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, drawCntl);
  EXPECT_EQ(messages[0].param, kControlIndicatorPart);
  EXPECT_EQ(GetControl32BitValue(c), 10);
  // Clearing here makes the counts below cover the hilite calls alone.
  messages.clear();
  HiliteControl(c, 255);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].param, 0) << "hilite 255 draws part 0";
  HiliteControl(c, 255);
  EXPECT_EQ(messages.size(), 1u) << "the same hilite draws nothing";
  // A part code goes through as the draw's parameter unchanged, unlike 255, which arrives as 0.
  HiliteControl(c, 21);
  EXPECT_EQ(messages.back().param, 21);
}

// Moving a parent shifts its whole subtree by the same distance. Here the parent goes from left
// 10, top 10 to left 50, top 60, so everything below it moves 40 right and 50 down: the child's
// left goes from 30 to 70 and the grandchild's top from 22 to 72.
TEST_F(ControlsTest, ChildrenMoveWithTheirParent) {
  ControlHandle parent = Recording(Rect{10, 10, 100, 200});
  ControlHandle child = Recording(Rect{20, 30, 40, 80});
  ControlHandle grandChild = Recording(Rect{22, 32, 30, 40});
  KivoEmbedControl(child, parent);
  KivoEmbedControl(grandChild, child);
  // The count covers direct children, so the grandchild is left out.
  EXPECT_EQ(CountSubControls(parent), 1);
  EXPECT_EQ(GetIndexedSubControl(parent, 1), child);
  MoveControl(parent, 50, 60);
  EXPECT_EQ((*parent)->bounds.left, 50);
  EXPECT_EQ((*parent)->bounds.top, 60);
  EXPECT_EQ((*child)->bounds.left, 70);
  EXPECT_EQ((*child)->bounds.top, 70);
  EXPECT_EQ((*grandChild)->bounds.left, 72);
  EXPECT_EQ((*grandChild)->bounds.top, 72);
  // Sizing takes width and height and keeps the top left corner: right is 70 + 10, bottom is 70 +
  // 5.
  SizeControl(child, 10, 5);
  EXPECT_EQ((*child)->bounds.right, 80);
  EXPECT_EQ((*child)->bounds.bottom, 75);
}

// Points are given as v, then h. The first lies inside both controls and goes to the embedded
// child; the second lies inside the pane alone.
TEST_F(ControlsTest, FindControlAnswersTheDeepestVisibleControl) {
  ControlHandle pane = Recording(Rect{10, 10, 100, 200});
  ControlHandle child = Recording(Rect{20, 30, 40, 80});
  KivoEmbedControl(child, pane);
  ControlHandle found = nullptr;
  EXPECT_EQ(FindControl(Point{25, 40}, window, &found), kControlButtonPart);
  EXPECT_EQ(found, child);
  EXPECT_EQ(FindControl(Point{90, 150}, window, &found), kControlButtonPart);
  EXPECT_EQ(found, pane);
  // A hidden control is passed over, so the point that hit the child now falls through to the
  // pane.
  HideControl(child);
  FindControl(Point{25, 40}, window, &found);
  EXPECT_EQ(found, pane);
  // found still holds the pane from the previous call, so the null below shows that a miss clears
  // the caller's handle.
  EXPECT_EQ(FindControl(Point{150, 300}, window, &found), 0);
  EXPECT_EQ(found, nullptr);
}

// Disposing a parent takes its embedded child with it and leaves the unrelated control in the
// window's list.
TEST_F(ControlsTest, DisposingRemovesChildrenFirst) {
  ControlHandle parent = Recording(Rect{10, 10, 100, 200});
  ControlHandle child = Recording(Rect{20, 30, 40, 80});
  KivoEmbedControl(child, parent);
  // The handle isn't kept because this control is there just to be the one survivor counted below.
  Recording(Rect{120, 10, 140, 50});
  DisposeControl(parent);
  int count = 0;
  for (ControlHandle c = KivoGetFirstControl(window); c; c = (*c)->nextControl) ++count;
  EXPECT_EQ(count, 1);
  // Killing the window's controls also drops its root control, so the window is left without a
  // dangling pointer.
  KillControls(window);
  EXPECT_EQ(KivoGetFirstControl(window), nullptr);
  EXPECT_EQ(window->rootControl, nullptr);
}

// The bar is 140 high with both limits 0. There is nothing to scroll, so a point on it answers no
// part, although its stored hilite is still 0, the active value.
TEST_F(ControlsTest, ScrollBarWithAnEmptyRangeIsInactive) {
  const Rect r{10, 300, 150, 316};
  ControlHandle bar = NewControl(window, &r, "", true, 0, 0, 0, scrollBarProc, 0);
  EXPECT_EQ(TestControl(bar, Point{80, 308}), 0);
  EXPECT_EQ((*bar)->hilite, 0) << "the stored hilite is restored";
  // Giving the bar a range is enough to wake it. With the value at 0 the thumb sits at the top, so
  // v 12 hits it and v 140 falls in the page area below.
  SetControl32BitMaximum(bar, 10);
  EXPECT_EQ(TestControl(bar, Point{140, 308}), kControlPageDownPart);
  EXPECT_EQ(TestControl(bar, Point{12, 308}), kControlIndicatorPart);
  // Hilite 255 switches the bar off even though its range is now valid.
  HiliteControl(bar, 255);
  EXPECT_EQ(TestControl(bar, Point{140, 308}), 0);
}

TEST_F(ControlsTest, ButtonsAnswerTheirParts) {
  const Rect push{10, 10, 30, 90}, check{40, 10, 56, 120};
  ControlHandle p = NewControl(window, &push, "OK", true, 0, 0, 1, pushButProc, 0);
  ControlHandle c = NewControl(window, &check, "Box", true, 0, 0, 1, checkBoxProc, 0);
  EXPECT_EQ(TestControl(p, Point{20, 50}), kControlButtonPart);
  EXPECT_EQ(TestControl(c, Point{48, 20}), kControlCheckBoxPart);
  // v 70 is below the box's bottom edge at 56, so no part answers.
  EXPECT_EQ(TestControl(c, Point{70, 20}), 0);
  HiliteControl(p, 255);
  EXPECT_EQ(TestControl(p, Point{20, 50}), 0);
  // The function returns the button kind and fills in the drawing state. The push button was given
  // hilite 255 above, so its state reads as inactive.
  ThemeButtonDrawInfo info{};
  EXPECT_EQ(KivoControlButtonInfo(p, &info), 0);
  EXPECT_EQ(info.state, kThemeStateInactive);
  // The size tag carries a 16-bit value. Size 3 changes the kind reported for the check box to 19.
  int16_t size = 3;
  SetControlData(c, 0, kControlSizeTag, sizeof size, &size);
  EXPECT_EQ(KivoControlButtonInfo(c, &info), 19);
}

// Stands in for the application's parameter strings. The table has four entries, so the index must
// be 0 to 3.
const char* ParamText(int16_t index) {
  static const char* const kParams[] = {"3", "7", "", "x"};
  return kParams[index];
}

TEST_F(ControlsTest, StaticTextTakesTheParameterStrings) {
  KivoGetControlHooks().paramText = ParamText;
  struct Case {
    const char* text;
    const char* shown;
  };
  // A caret counts as a marker when a digit from 0 to 3 follows. A caret at the end and ^4 are
  // copied as they are, and ^2^3 joins an empty string with "x".
  const Case cases[] = {
      {"Page ^0 of ^1", "Page 3 of 7"}, {"a caret at the end^", "a caret at the end^"},
      {"^4 stays", "^4 stays"},         {"^2^3", "x"},
  };
  char out[256];
  for (const Case& c : cases) {
    KivoSubstituteParamText(c.text, out, sizeof out);
    EXPECT_STREQ(out, c.shown);
  }
  // The result stops at 240 characters although the 256-byte buffer has room for more, so the
  // limit comes from the substitution and not from the caller's size.
  const std::string longText(300, 'a');
  KivoSubstituteParamText(longText.c_str(), out, sizeof out);
  EXPECT_EQ(std::strlen(out), 240u);
}

// The name starts at byte 4 of the zeroed record. Copying at most the record size less 5 leaves
// the last byte zero, so a long name is still terminated.
void SetTab(ControlHandle tabs, int16_t n, const char* name) {
  uint8_t record[kControlTabInfoSize] = {};
  std::strncpy(reinterpret_cast<char*>(record + 4), name, kControlTabInfoSize - 5);
  SetControlData(tabs, n, kControlTabInfoTag, sizeof record, record);
}

TEST_F(ControlsTest, TabsOutsideTheRangeTakeNoRoom) {
  const Rect r{10, 10, 150, 380};
  // Value 2 with limits 2 and 3: the limits decide which tabs are laid out.
  ControlHandle tabs = NewControl(window, &r, "", true, 2, 2, 3, kControlTabSmallProc, 0);
  SetTab(tabs, 1, "First");
  SetTab(tabs, 2, "Second");
  SetTab(tabs, 3, "Third");
  // Tab 1 is outside [2, 3]: tab 2 starts at the left edge.
  EXPECT_EQ(TestControl(tabs, Point{15, 12}), 2);
  EXPECT_EQ(TestControl(tabs, Point{40, 12}), 0) << "below the strip";
  // Lowering the minimum brings tab 1 back at the left edge, so the same point now hits it instead
  // of tab 2.
  SetControl32BitMinimum(tabs, 1);
  EXPECT_EQ(TestControl(tabs, Point{15, 12}), 1);
}

// The bar runs from h 20 to h 220. Value 5 of 10 fills it to h 120, so h 50 is filled and h 150 is
// not. Pixel takes h before v.
TEST_F(ControlsTest, ProgressBarWithAnEmptyRangeDrawsOnlyItsTrack) {
  const Rect r{20, 20, 34, 220};
  ControlHandle bar = NewControl(window, &r, "", true, 5, 0, 10, kControlProgressBarProc, 0);
  EXPECT_EQ(Pixel(50, 27), 0x0000FFu) << "half filled";
  EXPECT_EQ(Pixel(150, 27), 0xFFFFFFu);
  // Lowering the maximum to 0 also pulls the value from 5 to 0. Both limits are then equal, and no
  // part of the track may be filled.
  SetControl32BitMaximum(bar, 0);
  SetControl32BitMinimum(bar, 0);
  Draw1Control(bar);
  EXPECT_EQ(Pixel(50, 27), 0xFFFFFFu);
  EXPECT_EQ(Pixel(20, 27), 0x000000u) << "the frame";
}

// The bar is taller than wide and the slider wider than tall, which shows in the horizontal
// attribute. The slider's id 48 + 4 gives variant 4.
TEST_F(ControlsTest, TrackInfoFollowsSizeHiliteAndVariant) {
  const Rect vertical{10, 300, 150, 316}, horizontal{10, 10, 26, 200};
  ControlHandle bar = NewControl(window, &vertical, "", false, 3, 0, 10, kControlScrollBarProc, 0);
  ControlHandle slider = NewControl(window, &horizontal, "", false, 3, 0, 10, 48 + 4, 0);
  ThemeTrackDrawInfo info{};
  KivoControlTrackInfo(bar, &info);
  EXPECT_EQ(info.kind, kThemeScrollBarMedium);
  EXPECT_EQ(info.attributes, kThemeTrackShowThumb);
  // A hilited part is reported as pressed, here the down button as 0x40.
  HiliteControl(bar, kControlDownButtonPart);
  KivoControlTrackInfo(bar, &info);
  EXPECT_EQ(info.pressState, 0x40);
  (*bar)->hilite = 0;
  (*bar)->adornment = 0x100;
  // The two fields were written directly, so no redraw ran. With no part hilited, the press state
  // 0x88 comes from the adornment bit 0x100.
  KivoControlTrackInfo(bar, &info);
  EXPECT_EQ(info.pressState, 0x88);
  KivoControlTrackInfo(slider, &info);
  EXPECT_EQ(info.kind, kThemeSliderMedium);
  EXPECT_EQ(info.attributes, kThemeTrackShowThumb | kThemeTrackHorizontal | kThemeTrackRightToLeft);
  int16_t small = 1;
  SetControlData(slider, 0, kControlSizeTag, sizeof small, &small);
  // Hilite 254 gives enable state 2, and the size tag set just before turns the medium slider into
  // the small one.
  HiliteControl(slider, 254);
  KivoControlTrackInfo(slider, &info);
  EXPECT_EQ(info.kind, kThemeSliderSmall);
  EXPECT_EQ(info.enableState, 2);
}

TEST_F(ControlsTest, ControlTemplatesAreReadBigEndian) {
  // The layout is bounds (top, left, bottom, right), value, a visible byte and a filler, maximum
  // before minimum, procID, a 4-byte reference, then a length byte and the title: 25 bytes in all.
  const uint8_t good[] = {0, 10, 0, 20, 0, 30, 0, 120, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7, 2, 'O', 'K'};
  KivoControlTemplate t{};
  ASSERT_TRUE(KivoParseControlTemplate(good, sizeof good, &t));
  EXPECT_EQ(t.bounds.left, 20);
  EXPECT_EQ(t.bounds.bottom, 30);
  EXPECT_EQ(t.value, 1);
  EXPECT_EQ(t.maximum, 1);
  EXPECT_EQ(t.procID, 1);
  EXPECT_EQ(t.reference, 7);
  EXPECT_STREQ(t.title, "OK");
  // Truncated before the title, and a title running past the end.
  EXPECT_FALSE(KivoParseControlTemplate(good, 22, &t));
  uint8_t corrupt[sizeof good];
  std::memcpy(corrupt, good, sizeof good);
  // The length byte now claims 200 characters where two follow.
  corrupt[22] = 200;
  EXPECT_FALSE(KivoParseControlTemplate(corrupt, sizeof corrupt, &t));
  EXPECT_EQ(GetNewControl(32000, window), nullptr) << "a missing resource";
}

TEST_F(ControlsTest, GetNewControlBuildsFromTheResource) {
  // The explicit length 27 is needed because the data contains zero bytes, which would end a plain
  // C string. The literal is split before "Caf" because those letters are hex digits and would be
  // read as part of the \x04 escape.
  const std::string good("\x00\x0A\x00\x14\x00\x1E\x00\x78\x00\x01\x01\x00\x00\x01\x00\x00\x00\x01"
                         "\x00\x00\x00\x09\x04" "Caf\x8E", 27);
  // Resource 129 is the same data cut to 20 bytes, inside the reference field.
  OpenResources resources({{FourCC("CNTL"), 128, "", good}, {FourCC("CNTL"), 129, "", good.substr(0, 20)}});
  ASSERT_GE(resources.file(), 0);
  ControlHandle c = GetNewControl(128, window);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((*c)->procID, checkBoxProc);
  EXPECT_EQ((*c)->bounds.right, 120);
  EXPECT_EQ(GetControl32BitValue(c), 1);
  EXPECT_EQ(GetControlReference(c), 9u);
  char title[16];
  GetControlTitle(c, title, sizeof title);
  // The title's Mac Roman byte 8E comes back as the two UTF-8 bytes C3 A9.
  EXPECT_STREQ(title, "Caf\xC3\xA9");
  EXPECT_EQ(GetNewControl(129, window), nullptr) << "a truncated resource";
}

TEST_F(ControlsTest, TitlesAreKeptInUtf8) {
  const Rect r{10, 10, 30, 90};
  ControlHandle c = NewControl(window, &r, "One", false, 0, 0, 1, pushButProc, 0);
  char buffer[16];
  GetControlTitle(c, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "One");
  SetControlTitle(c, "Caf\x8E");  // Mac Roman e acute
  GetControlTitle(c, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Caf\xC3\xA9");
  // A buffer of 3 holds two characters and the terminator.
  GetControlTitle(c, buffer, 3);
  EXPECT_STREQ(buffer, "Ca");
}

}  // namespace
