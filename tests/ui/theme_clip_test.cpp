// Theme drawing in a window stays inside the port's clip and visible regions: every theme drawing call, in the hand-drawn theme and in an image theme, cut by a clip or by an update; a check box updated in part keeps the rest of its title.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/staged_themes.h"
#include "tests/ui/support/control_fixture.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_controls.h"

namespace {

constexpr uint32_t kPaper = 0x123456;

class ThemeClip : public ControlsLayer {
 public:
  void SetUp() override {
    ControlsLayer::SetUp();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    DisposeWindow(window);
    window = Make(8, true, Rect{100, 100, 190, 300});
    SetPort(&window->port);
  }

  KivoPort& port() { return window->port; }
  std::vector<uint32_t> Snapshot() {
    const KivoPort& p = port();
    std::vector<uint32_t> words(static_cast<size_t>(p.bufferWidth) * p.bufferHeight);
    for (int y = 0; y < p.bufferHeight; ++y)
      for (int x = 0; x < p.bufferWidth; ++x) {
        std::memcpy(&words[static_cast<size_t>(y) * p.bufferWidth + x], p.bufferBase + y * p.rowStride + x * 4, 4);
        words[static_cast<size_t>(y) * p.bufferWidth + x] &= 0xFFFFFF;
      }
    return words;
  }
  void FillPaper() {
    KivoPort& p = port();
    for (int y = 0; y < p.bufferHeight; ++y)
      for (int x = 0; x < p.bufferWidth; ++x) std::memcpy(p.bufferBase + y * p.rowStride + x * 4, &kPaper, 4);
  }
  // Whether the buffer pixel (x, y) lies in the local region.
  bool InLocal(RgnHandle rgn, int x, int y) {
    const Point pt{static_cast<int16_t>(y - port().contentInsets[0] + port().portRect.top),
                   static_cast<int16_t>(x - port().contentInsets[1] + port().portRect.left)};
    return PtInRgn(pt, rgn);
  }
};

// The part kept: the left column of the window and a block lower right, so
// that the cut runs through every drawing.
RgnHandle KeptPart() {
  RgnHandle kept = NewRgn();
  RgnHandle block = NewRgn();
  const Rect left{0, 0, 90, 40}, lower{18, 120, 90, 200};
  RectRgn(kept, &left);
  RectRgn(block, &lower);
  UnionRgn(kept, block, kept);
  DisposeRgn(block);
  return kept;
}

void Label(const Rect* r, uint16_t, const ThemeButtonDrawInfo*, uint32_t, int16_t, bool) {
  MoveTo(r->left, static_cast<int16_t>(r->bottom - 5));
  KivoDrawUtf8Text("Label of the button", 0, 19);
}

struct Call {
  const char* what;
  std::function<void()> draw;
};

std::vector<Call> ThemeCalls() {
  std::vector<Call> calls;
  const Rect wide{10, 20, 32, 180};
  for (uint16_t kind : {0, 1, 2, 3, 5}) {
    calls.push_back({"button", [kind, wide] {
                       const ThemeButtonDrawInfo info{kThemeStateActive, 1, 0x05};
                       DrawThemeButton(&wide, kind, &info, nullptr, nullptr, Label, 0);
                     }});
  }
  calls.push_back({"focus ring", [wide] { KivoDrawThemeFramedRect(false, false, &wide, false, kThemeFrameFocusRing, kThemeStateActive, 4); }});
  calls.push_back({"edit-text frame", [wide] { DrawThemeEditTextFrame(&wide, kThemeStateActive); }});
  calls.push_back({"list-box frame", [wide] { DrawThemeListBoxFrame(&wide, kThemeStateActive); }});
  calls.push_back({"tab pane", [] {
                     const Rect pane{20, 10, 80, 190};
                     DrawThemeTabPane(&pane, kThemeStateActive);
                   }});
  calls.push_back({"tab", [wide] { DrawThemeTab(&wide, 0, 0, nullptr, 0); }});
  for (int16_t kind : {int16_t{kThemeScrollBarMedium}, int16_t{kThemeSliderMedium}}) {
    calls.push_back({"track", [kind] {
                       ThemeTrackDrawInfo t{};
                       t.kind = kind;
                       t.bounds = Rect{40, 10, 55, 190};
                       t.max = 10;
                       t.value = 4;
                       t.viewSize = 2;
                       t.attributes = kThemeTrackHorizontal | kThemeTrackShowThumb;
                       DrawThemeTrack(&t, nullptr, nullptr, 0);
                     }});
  }
  calls.push_back({"text box", [] {
                     KivoStringRef text = KivoStringCreateWithUTF8("A line of theme text across the window");
                     const Rect box{60, 10, 80, 190};
                     DrawThemeTextBox(text, 0, kThemeStateActive, false, &box, 0);
                     KivoStringRelease(text);
                   }});
  return calls;
}

// Draws every call whole, then cut by the clip and by the visible region as
// an update leaves it: inside the kept part the pixels are those drawn whole,
// outside it nothing changes.
void ExpectEveryCallStaysInside(ThemeClip& t, const char* theme) {
  RgnHandle kept = KeptPart();
  KivoPort& p = t.port();
  for (const Call& call : ThemeCalls()) {
    t.FillPaper();
    call.draw();
    const std::vector<uint32_t> whole = t.Snapshot();
    ASSERT_NE(whole, std::vector<uint32_t>(whole.size(), kPaper)) << theme << " " << call.what << " draws nothing";
    for (bool byUpdate : {false, true}) {
      t.FillPaper();
      RgnHandle saved = NewRgn();
      if (byUpdate) {
        CopyRgn(p.visRgn, saved);
        SectRgn(p.visRgn, kept, p.visRgn);
      } else {
        GetClip(saved);
        SetClip(kept);
      }
      KivoInvalidateClip();
      call.draw();
      if (byUpdate) CopyRgn(saved, p.visRgn);
      else SetClip(saved);
      KivoInvalidateClip();
      DisposeRgn(saved);
      const std::vector<uint32_t> cut = t.Snapshot();
      int outside = 0, wrongInside = 0;
      for (int y = 0; y < p.bufferHeight; ++y)
        for (int x = 0; x < p.bufferWidth; ++x) {
          const size_t i = static_cast<size_t>(y) * p.bufferWidth + x;
          if (!t.InLocal(kept, x, y)) outside += cut[i] != kPaper;
          else wrongInside += cut[i] != whole[i];
        }
      EXPECT_EQ(outside, 0) << theme << " " << call.what << (byUpdate ? " in an update" : " under a clip");
      EXPECT_EQ(wrongInside, 0) << theme << " " << call.what << (byUpdate ? " in an update" : " under a clip");
    }
  }
  DisposeRgn(kept);
}

TEST_F(ThemeClip, HandDrawnThemeCallsStayInTheClipAndTheUpdate) {
  ExpectEveryCallStaysInside(*this, "hand-drawn");
}

TEST_F(ThemeClip, HandDrawnThemeCallsStayInTheClipAndTheUpdateWithAMovedOrigin) {
  SetOrigin(-30, -20);
  ClipRect(&port().portRect);
  RectRgn(port().visRgn, &port().portRect);
  // The drawings and the kept part move with the origin: the same pixels.
  RgnHandle kept = KeptPart();
  OffsetRgn(kept, -30, -20);
  SetClip(kept);
  const Rect wide{-10, -10, 12, 150};
  const ThemeButtonDrawInfo info{kThemeStateActive, 1, 0x05};
  FillPaper();
  DrawThemeButton(&wide, 0, &info, nullptr, nullptr, Label, 0);
  int outside = 0, inside = 0;
  const KivoPort& p = port();
  for (int y = 0; y < p.bufferHeight; ++y)
    for (int x = 0; x < p.bufferWidth; ++x) {
      uint32_t w;
      std::memcpy(&w, p.bufferBase + y * p.rowStride + x * 4, 4);
      (InLocal(kept, x, y) ? inside : outside) += (w & 0xFFFFFF) != kPaper;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 100);
  DisposeRgn(kept);
}

TEST_F(ThemeClip, ImageThemeCallsStayInTheClipAndTheUpdate) {
  StagedThemes themes;
  ASSERT_TRUE(KivoSelectTheme("Cobalt"));
  ASSERT_FALSE(KivoThemeDrawsByHand());
  ExpectEveryCallStaysInside(*this, "Cobalt");
  KivoDisposeCurrentTheme();
}

// The update of a part of a check box (what a dialog leaves when the items
// over it go) redraws that part only: the rest of its title stays as drawn.
TEST_F(ThemeClip, ACheckBoxUpdatedInPartKeepsTheRestOfItsTitle) {
  KivoTheme* theme = KivoNewPropertyList();
  const uint8_t one = 1;
  KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
  KivoSetCurrentTheme(theme, "Hand");
  const Rect bounds{20, 10, 38, 190};
  ControlHandle box = NewControl(window, &bounds, "Reversed note heads", true, 0, 0, 1, checkBoxProc, 0);
  SetThemeBackground(static_cast<uint16_t>(window->themeBrush), 32, true);
  EraseRect(&port().portRect);
  Draw1Control(box);
  const std::vector<uint32_t> drawn = Snapshot();
  ValidRect(&port().portRect);
  // An update over the box and the first words of the title only.
  const Rect part{16, 0, 42, 70};
  InvalRect(&part);
  BeginUpdate(window);
  Draw1Control(box);
  EndUpdate(window);
  EXPECT_EQ(Snapshot(), drawn);
}

}  // namespace
