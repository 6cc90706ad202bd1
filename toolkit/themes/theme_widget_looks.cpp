// The built-in look of widget frames in image themes that lack their pieces: edit text, list box, focus ring, group, buttons, pop-up buttons and tabs drawn with grey lines.
#include "toolkit/graphics/colour.h"
#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_frames.h"

namespace {

void Grey(uint16_t level) {
  const RGBColor c{level, level, level};
  RGBForeColor(&c);
}

// Colours of the two edges; kBlack and kWhite stand for the plain colours.
constexpr uint16_t kBlack = 0x0000, kWhite = 0xFFFF;

// The upper-left edge of q in one grey, then its lower-right edge in another.
void Edges(const Rect& q, uint16_t upperLeft, uint16_t lowerRight) {
  Grey(upperLeft);
  MoveTo(q.left, static_cast<int16_t>(q.bottom - 1));
  LineTo(q.left, q.top);
  LineTo(static_cast<int16_t>(q.right - 1), q.top);
  Grey(lowerRight);
  Move(0, 1);
  LineTo(static_cast<int16_t>(q.right - 1), static_cast<int16_t>(q.bottom - 1));
  LineTo(static_cast<int16_t>(q.left + 1), static_cast<int16_t>(q.bottom - 1));
}

Rect Inset(Rect r, int16_t by) {
  InsetRect(&r, by, by);
  return r;
}

void PaintGrey(const Rect& r, uint16_t level) {
  Grey(level);
  PaintRect(&r);
}

void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MoveTo(h1, v1);
  LineTo(h2, v2);
}

// A grey bevel inside the push-button margins, pressed or raised, and the
// black ring of a default button on r.
void ButtonLook(const Rect& r, uint8_t s, uint16_t adornment) {
  Rect in;
  KivoGetThemeButtonShadow(0, s, adornment, &in);
  const Rect q{static_cast<int16_t>(r.top + in.top), static_cast<int16_t>(r.left + in.left),
               static_cast<int16_t>(r.bottom - in.bottom), static_cast<int16_t>(r.right - in.right)};
  PaintGrey(q, 0xC000);
  if (s == 2 || s == 6) {
    Edges(q, kBlack, 0xC000);
    Edges(Inset(q, 1), 0x8000, kWhite);
  } else {
    Edges(q, 0xC000, kBlack);
    Edges(Inset(q, 1), kWhite, 0x8000);
  }
  if ((adornment & 0x01) && s != 0) Edges(r, kBlack, kBlack);
}

// The tab outline from the left edge at bottom over the two cut corners to the
// right edge at bottom, with its grey shadow line at the right.
void TabOutline(const Rect& q, int16_t bottom) {
  Grey(kBlack);
  MoveTo(q.left, bottom);
  LineTo(q.left, static_cast<int16_t>(q.top + 2));
  LineTo(static_cast<int16_t>(q.left + 2), q.top);
  LineTo(static_cast<int16_t>(q.right - 3), q.top);
  LineTo(static_cast<int16_t>(q.right - 1), static_cast<int16_t>(q.top + 2));
  LineTo(static_cast<int16_t>(q.right - 1), bottom);
  Grey(0xA000);
  Line(q.right, bottom, q.right, static_cast<int16_t>(q.top + 3));
}

void TabLook(const Rect& r, bool front) {
  const RGBColor back = front ? RGBColor{0xE000, 0xE000, 0xE000} : RGBColor{0xB000, 0xB000, 0xB000};
  RGBBackColor(&back);
  EraseRect(&r);
  for (int16_t i = 0; i < 6; ++i) {
    if (front) {
      Grey(static_cast<uint16_t>(0xB000 + i * 0x0800));
      Line(r.left, static_cast<int16_t>(r.top + i), static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + i));
    } else {
      Grey(static_cast<uint16_t>(0x8000 + i * 0x0800));
      const auto v = static_cast<int16_t>(r.bottom - 1 - i);
      Line(static_cast<int16_t>(r.left + 1), v, static_cast<int16_t>(r.right - 2), v);
    }
  }
  if (front) {
    const Rect q = Inset(r, -1);
    TabOutline(q, static_cast<int16_t>(q.bottom - 3));
  } else {
    TabOutline(r, r.bottom);
  }
}

}  // namespace

void KivoDrawThemeWidgetFrameLook(const Rect* rect, const Rect*, uint16_t kind, uint8_t s, uint16_t adornment) {
  if (!rect || !qd.thePort) return;
  const Rect& r = *rect;
  switch (kind) {
    case kThemeFrameEditText:
      Edges(r, 0x8000, 0xD000);
      Edges(Inset(r, 1), kBlack, 0xF000);
      break;
    case kThemeFrameListBox: KivoDrawThemeListBoxLook(&r); break;
    case kThemeFrameFocusRing: {
      PenPat(&qd.gray);
      const Rect ring = Inset(r, 1);
      FrameRect(&ring);
      PenNormal();
      break;
    }
    case kThemeFramePrimaryGroup:
      Grey(0x7000);
      FrameRect(&r);
      break;
    case kThemeFramePushButton:
    case 1006:
    case kThemeFrameBevelButton:
    case 1008: ButtonLook(r, s, adornment); break;
    case kThemeFramePopupButton:
      PaintGrey(r, 0xC000);
      Edges(r, 0xF000, 0x8000);
      Edges(Inset(r, 1), 0xD000, kBlack);
      break;
    case kThemeFrameFrontTab: TabLook(r, true); break;
    case kThemeFrameBackTab: TabLook(r, false); break;
    default: break;
  }
}
