// Menu drawing of the theme: the menu bar background, titles, menu background, items with icons, check marks and submenu arrows, and separators, from the theme's images and text effects when it has them, in flat colours otherwise.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/themes/theme_menus.h"
#include "toolkit/themes/themes.h"

namespace {

// Draws the parts of a menu through bodies that KivoInstallThemeMenus puts into the Appearance
// tables. A drawing body saves the port's state, paints a background, then sets font and colour
// and lets the caller's proc draw the text, directly or through a text effect. What an item needs
// beyond the arguments, such as icon, mark and key, arrives through this pointer, which has to be
// set before MenuItem runs. The image slots and the pointers used by the effect callbacks are
// shared as well, so drawing has to stay on one thread.
const KivoThemeMenuItemInfo* gItemInfo = nullptr;

constexpr uint16_t kMenuTitleFont = 100, kMenuItemFont = 101;
constexpr uint16_t kGrey = 0xA000;
// Images: the bar background by state (also under a title), and the
// highlight of a selected or hovered item. Text effects by state.
constexpr uint32_t kBarImage = 0x2700, kItemHighlightImage = 0x2801;
// The index is the target times 256 plus the state, the same key under which DISPLAY in
// theme_setup.cpp stores an effect: a disabled item looks up 1004 * 256 + 3 = 257027.
constexpr uint32_t kTitleEffect = 1003 * 256, kItemEffect = 1004 * 256;
// Items are drawn through effect vectors of type 1004, shaped as the titles'
// (rect, data: callback(rect, 24, 1, data)).
constexpr int16_t kItemEffectVector = 1004;

// The two image buffers every menu call shares.
KivoThemeImageSlot gBarImage, gHighlightImage;

// The text effect of the theme at the index, false when it has none.
bool TextEffect(uint32_t index, KivoThemeTextEffect* effect) {
  // An entry of another size than the record is refused, as is one without vectors, and the
  // callers then draw plain text.
  uint32_t size = sizeof *effect;
  return KivoGetProperty(KivoGetCurrentTheme(), kThemeTextEffectType, index, &size, effect) == noErr &&
         size == sizeof *effect && effect->count > 0;
}

// The text callbacks seen through the effect drawing, which calls back with
// (rect, depth, colour, data).
ThemeTitleProc gTitleProc = nullptr;
// The effect drawing hands back one data word, so the proc and the state travel in globals that
// must be set just before KivoDrawEffectText.
ThemeDrawState gTitleState = 0;
ThemeMenuItemProc gItemProc = nullptr;
void TitleThroughEffect(const Rect* r, uintptr_t, uintptr_t, uintptr_t data) {
  gTitleProc(r, gTitleState, 24, true, static_cast<uint32_t>(data));
}
void ItemThroughEffect(const Rect* r, uintptr_t, uintptr_t, uintptr_t data) {
  gItemProc(r, 24, true, static_cast<uint32_t>(data));
}

// Saves the drawing state and puts it back on every exit.
class DrawingState {
 public:
  DrawingState() {
    // If the state can't be read the destructor restores nothing, but the port is normalised all
    // the same, so drawing starts from a known pen and mode.
    if (GetThemeDrawingState(&state_) != 0) state_ = nullptr;
    NormalizeThemeDrawingState();
  }
  ~DrawingState() {
    if (state_) SetThemeDrawingState(state_, true);
  }
  DrawingState(const DrawingState&) = delete;
  DrawingState& operator=(const DrawingState&) = delete;

 private:
  Ptr state_ = nullptr;
};

// Makes the desktop port current for the scope.
class DesktopPort {
 public:
  // Where a body uses both, this is declared ahead of DrawingState: destructors run in reverse, so
  // the state goes back while the desktop port is still current and the caller's port returns
  // last.
  DesktopPort() {
    GetPort(&saved_);
    SetPort(KivoGetDesktopPort());
  }
  ~DesktopPort() { SetPort(saved_); }
  DesktopPort(const DesktopPort&) = delete;
  DesktopPort& operator=(const DesktopPort&) = delete;

 private:
  KivoPort* saved_ = nullptr;
};

// The flat back colour of a bar, title or selected item by state.
uint32_t StateBackColour(uint32_t state) {
  const bool dark = KivoIsDarkMode();
  if (state == kThemeMenuUnderMouse) return dark ? 0x00FFFF : 0xC0C0FF;
  if (state == kThemeMenuSelected) return 0x0000FF;
  return dark ? 0xE0E0E0 : 0xECE9D8;
}

void Grey(uint16_t level) { KivoForeColorRGB(level, level, level); }

void HorizontalLine(int16_t left, int16_t v, int16_t length) {
  // LineTo includes its end point, hence the - 1 below: left 10 and length 5 cover 10 to 14.
  // Without this test a length of 0 would draw backwards to left - 1.
  if (length <= 0) return;
  MoveTo(left, v);
  LineTo(static_cast<int16_t>(left + length - 1), v);
}

void BarBackground(const Rect* bounds, ThemeDrawState state) {
  if (!bounds) return;
  DesktopPort desktop;
  DrawingState saved;
  // The state is added to the image id, so a hovered bar looks for 0x2704. A found image replaces
  // the flat fill and both edge lines.
  if (KivoFetchThemeImage(kThemeImageType, kBarImage + state, &gBarImage)) {
    KivoDrawThemeImageStretched(gBarImage.bytes, bounds);
    return;
  }
  KivoBackColorRGB24(StateBackColour(state));
  EraseRect(bounds);
  const auto width = static_cast<int16_t>(bounds->right - bounds->left);
  ForeColor(whiteColor);
  HorizontalLine(bounds->left, static_cast<int16_t>(bounds->bottom - 2), width);
  KivoForeColorRGB(0x7F00, 0x9D00, 0xB900);
  HorizontalLine(bounds->left, static_cast<int16_t>(bounds->bottom - 1), width);
}

void MenuTitle(const Rect* bar, const Rect* title, ThemeDrawState state, ThemeTitleProc proc, uint32_t data) {
  (void)bar;
  if (!title) return;
  DesktopPort desktop;
  DrawingState saved;
  KivoBeginThemeText();
  // BarBackground nests its own port and state savers, so on return the desktop port is still
  // current and no colour of the fill is left over.
  BarBackground(title, state);
  if (proc) {
    UseThemeFont(kMenuTitleFont, 0);
    KivoBeginThemeText();
    KivoThemeTextEffect effect{};
    if (TextEffect(kTitleEffect + state, &effect)) {
      gTitleProc = proc;
      gTitleState = state;
      KivoDrawEffectText(&effect, kEffectVectorMenu, TitleThroughEffect, title, static_cast<uintptr_t>(data));
    } else {
      if (state == kThemeMenuSelected) ForeColor(whiteColor);
      else if (state == kThemeMenuDisabled) Grey(kGrey);
      else ForeColor(blackColor);
      proc(title, state, 24, true, data);
    }
    KivoEndThemeText();
  }
  KivoEndThemeText();
}

int16_t BarHeight() { return 22; }

void MenuBackground(const Rect* menu) {
  if (!menu) return;
  DrawingState saved;
  SetThemeBackground(kThemeBrushMenuPane, 24, true);
  EraseRect(menu);
}

void Separator(const Rect* item) {
  if (!item) return;
  DrawingState saved;
  const auto width = static_cast<int16_t>(item->right - item->left);
  const auto height = static_cast<int16_t>(item->bottom - item->top);
  // A wide item gets a horizontal groove inset by 4 at both ends, a square or tall one a vertical
  // groove at its left edge. For left 0, right 100, top 40 and bottom 50, grey runs from 4 to 95
  // on row 45 and white on row 46.
  if (width > height) {
    const auto mid = static_cast<int16_t>((item->top + item->bottom) / 2);
    Grey(kGrey);
    HorizontalLine(static_cast<int16_t>(item->left + 4), mid, static_cast<int16_t>(width - 8));
    ForeColor(whiteColor);
    HorizontalLine(static_cast<int16_t>(item->left + 4), static_cast<int16_t>(mid + 1), static_cast<int16_t>(width - 8));
  } else if (height > 0) {
    Grey(kGrey);
    MoveTo(item->left, item->top);
    LineTo(item->left, static_cast<int16_t>(item->bottom - 1));
    ForeColor(whiteColor);
    MoveTo(static_cast<int16_t>(item->left + 1), item->top);
    LineTo(static_cast<int16_t>(item->left + 1), static_cast<int16_t>(item->bottom - 1));
  }
}

// The icon of an item; the indent the text starts after.
int16_t ItemIcon(const KivoThemeMenuItemInfo& info, const Rect& item, ThemeDrawState state) {
  const auto mid = static_cast<int16_t>((item.top + item.bottom) / 2);
  const auto left = static_cast<int16_t>(item.left + 16);
  const bool enabled = state != kThemeMenuDisabled;
  if (info.icon) {
    const int16_t w = KivoOffscreenWidth(info.icon), h = KivoOffscreenHeight(info.icon);
    const Rect source{0, 0, h, w};
    const Rect target{static_cast<int16_t>(mid - h / 2), left, static_cast<int16_t>(mid - h / 2 + h),
                      static_cast<int16_t>(left + w)};
    CopyBits(&info.icon->portBits, &qd.thePort->portBits, &source, &target, enabled ? srcCopy : kBlendMode, nullptr);
    return w;
  }
  if (info.iconID == 0) return 0;
  // Menu items number their icons from 256, so icon 3 is resource 259.
  const auto id = static_cast<int16_t>(info.iconID + 256);
  if (info.key == kMenuSmallIconKeyChar) {
    Handle sicn = GetResource(FourCC("SICN"), id);
    if (!sicn) return 0;
    // One 16 x 16 one-bit image takes 32 bytes. A shorter resource is not read, yet the item keeps
    // its indent of 16.
    if (GetHandleSize(sicn) >= 32) {
      // The first 16 x 16 icon, black on white.
      const Rect box{static_cast<int16_t>(mid - 8), static_cast<int16_t>(info.itemRect.left + 16),
                     static_cast<int16_t>(mid + 8), static_cast<int16_t>(info.itemRect.left + 32)};
      ForeColor(whiteColor);
      PaintRect(&box);
      ForeColor(blackColor);
      const auto* bits = reinterpret_cast<const uint8_t*>(*sicn);
      // A row is two bytes with the leftmost pixel in the high bit: x 10 in row 3 is byte 7, mask
      // 0x20. Set bits are painted as rectangles of one pixel.
      for (int16_t y = 0; y < 16; ++y)
        for (int16_t x = 0; x < 16; ++x)
          if (bits[y * 2 + x / 8] & (0x80 >> (x % 8))) {
            const Rect dot{static_cast<int16_t>(box.top + y), static_cast<int16_t>(box.left + x),
                           static_cast<int16_t>(box.top + y + 1), static_cast<int16_t>(box.left + x + 1)};
            PaintRect(&dot);
          }
    }
    ReleaseResource(sicn);
    return 16;
  }
  if (info.key == kMenuIconKeyChar) {
    const Rect box{static_cast<int16_t>(mid - 8), left, static_cast<int16_t>(mid + 8), static_cast<int16_t>(left + 16)};
    KivoDrawMenuItemIcon(&box, id, enabled);
    return 16;
  }
  const int16_t w = info.iconWidth, h = info.iconHeight;
  const Rect box{static_cast<int16_t>(mid - h / 2), left, static_cast<int16_t>(mid - h / 2 + h),
                 static_cast<int16_t>(left + w)};
  KivoDrawMenuItemIcon(&box, id, enabled);
  return w;
}

// The check mark as two anti-aliased strokes.
void CheckMark(const Rect& item, const FontInfo& font, float s) {
  // The space left over by the font is split evenly above and below to find the baseline y. With a
  // size of 12, the short stroke runs from left + 4, y - 3 down to left + 7, y, and the long one
  // climbs from left + 7.5, y to left + 10.5, y - 9. The last move brings the pen back to the
  // baseline.
  const float height = static_cast<float>(item.bottom - item.top);
  KivoMoveToF(static_cast<float>(item.left),
              static_cast<float>(item.top) + font.ascent + (height - font.ascent - font.descent) * 0.5f);
  KivoMoveF(6, 0);
  KivoPenSizeF(2, 0);
  KivoMoveF(-s / 6, -s / 4);
  KivoLineF(s / 4, s / 4);
  KivoMoveF(0.5f, 0);
  KivoPenSizeF(1, 0);
  KivoLineF(s / 4, -3 * s / 4);
  KivoMoveF(0, 3 * s / 4);
}

// A triangle pointing right, its tip at (text right - 2, middle), k wide
// and 2k high, filled column by column.
void SubmenuArrow(const Rect& text, float s) {
  // For a size of 12 and a text right of 200, k is 6 and the tip 198: the first column, x 192,
  // spans mid - 6 to mid + 6, and the columns shrink by one at both ends until the tip is a single
  // pixel.
  const auto k = static_cast<int16_t>(s / 2);
  const auto mid = static_cast<int16_t>((text.top + text.bottom) / 2);
  const auto tip = static_cast<int16_t>(text.right - 2);
  for (int16_t d = 0; d <= k; ++d) {
    const auto x = static_cast<int16_t>(tip - k + d);
    MoveTo(x, static_cast<int16_t>(mid - (k - d)));
    LineTo(x, static_cast<int16_t>(mid + (k - d)));
  }
}

// The item's text through the theme's effect for the state; without one, a
// disabled item of an image theme is embossed (white one pixel down and
// right, then grey). The fore colour left is the colour of the mark.
void DrawItemText(ThemeMenuItemProc proc, const Rect* text, ThemeDrawState state, uint32_t data) {
  KivoBeginThemeText();
  KivoThemeTextEffect effect{};
  if (TextEffect(kItemEffect + state, &effect)) {
    gItemProc = proc;
    KivoDrawEffectText(&effect, kItemEffectVector, ItemThroughEffect, text, static_cast<uintptr_t>(data));
  } else if (state == kThemeMenuDisabled && !KivoThemeDrawsByHand()) {
    // The shadow goes first so that the grey text covers it where they overlap. The proc therefore
    // runs twice for one item and has to bear that.
    Rect shadow = *text;
    OffsetRect(&shadow, 1, 1);
    ForeColor(whiteColor);
    proc(&shadow, 24, true, data);
    Grey(kGrey);
    proc(text, 24, true, data);
  } else {
    proc(text, 24, true, data);
  }
  KivoEndThemeText();
}

void MenuItem(const Rect* menu, const Rect* item, int16_t, int16_t, ThemeDrawState state, uint16_t type,
              ThemeMenuItemProc proc, uint32_t data) {
  (void)menu;
  if (!item) return;
  KivoBeginThemeText();
  {
    DrawingState saved;
    Rect r = *item;
    ++r.bottom;
    if (state == kThemeMenuActive || state == kThemeMenuDisabled) {
      SetThemeBackground(kThemeBrushMenuPane, 24, true);
      EraseRect(&r);
    } else if (KivoFetchThemeImage(kThemeImageType, kItemHighlightImage, &gHighlightImage)) {
      KivoDrawThemeImageStretched(gHighlightImage.bytes, &r);
    } else {
      KivoBackColorRGB24(StateBackColour(state));
      EraseRect(item);
    }
    const KivoThemeMenuItemInfo* info = gItemInfo;
    if (proc) {
      UseThemeFont(kMenuItemFont, 0);
      FontInfo font{};
      GetFontInfo(&font);
      if (info && info->text && info->text[0] == '-') {
        Separator(&info->itemRect);
      } else {
        // The icon comes before the fore colour is chosen, because the small icon form leaves
        // black behind, which would spoil the white text of a selected item.
        const int16_t indent = info ? ItemIcon(*info, *item, state) : int16_t{0};
        const bool dark = KivoIsDarkMode();
        if (state == kThemeMenuDisabled) KivoForeColorRGB24(dark ? 0x606060 : 0x606020);
        else if (state == kThemeMenuSelected || dark) ForeColor(whiteColor);
        else ForeColor(blackColor);
        Rect text = *item;
        text.left = static_cast<int16_t>(text.left + indent + 16);
        DrawItemText(proc, &text, state, data);
        const float s = KivoGetMenuItemFontSize();
        // With these key characters the mark byte is not drawn as a mark; for the submenu key the
        // Menu Manager keeps the submenu's id there.
        if (info && info->mark && info->key != kMenuHierarchicalKeyChar && info->key != kMenuIconKeyChar &&
            info->key != kMenuSmallIconKeyChar) {
          if (info->mark == kMenuCheckMarkChar) {
            CheckMark(*item, font, s);
          } else {
            MoveTo(static_cast<int16_t>(item->left + 4),
                   static_cast<int16_t>(item->top + font.ascent + (item->bottom - item->top - font.ascent - font.descent) / 2));
            DrawChar(info->mark);
          }
        }
        if (type == kThemeMenuItemHierarchical) SubmenuArrow(text, s);
      }
    }
  }
  KivoEndThemeText();
}

}  // namespace

// The pointer is kept, not the record: the caller has to keep the record alive until the last
// MenuItem that uses it, or pass null.
void KivoSetThemeMenuItemInfo(const KivoThemeMenuItemInfo* info) { gItemInfo = info; }

float KivoGetMenuItemFontSize() {
  uint16_t size = 0;
  // A font that can't be had or reports size 0 counts as 12, so the check mark and arrow scaled by
  // it don't vanish.
  if (GetThemeFont(kMenuItemFont, 0, nullptr, &size, nullptr) != 0 || size == 0) return 12;
  return size;
}

void KivoDrawMenuItemIcon(const Rect* r, int16_t iconID, bool enabled) {
  if (!r) return;
  KivoColorIcon colour = GetCIcon(iconID);
  if (colour) {
    if (enabled) {
      KivoPlotCIconBW(r, colour);
    } else {
      // OpColor holds the weights of the blend, so it has to be set before the plot; 0x4000 out of
      // 0xFFFF is about a quarter.
      const RGBColor op{0x4000, 0x4000, 0x4000};
      OpColor(&op);
      KivoPlotCIconMode(r, colour, kBlendMode);
    }
    DisposeCIcon(colour);
    return;
  }
  Handle icon = GetIcon(iconID);
  if (!icon) return;
  PlotIcon(r, icon);
  ReleaseResource(icon);
}

void KivoInstallThemeMenus() {
  // Both tables get the same bodies, since these choose between image and flat drawing themselves
  // when they run.
  for (const bool byHand : {true, false}) {
    KivoAppearanceBodies& b = KivoGetAppearanceBodies(byHand);
    b.drawMenuBarBackground = BarBackground;
    b.drawMenuTitle = MenuTitle;
    b.menuBarHeight = BarHeight;
    b.drawMenuBackground = MenuBackground;
    b.drawMenuItem = MenuItem;
    b.drawMenuSeparator = Separator;
  }
}
