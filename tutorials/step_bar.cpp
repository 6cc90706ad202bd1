// The player's step bar.
#include "tutorials/step_bar.h"

#include "toolkit/graphics/colour.h"

// Draws a bar with a thumb at the current step, and turns a click's horizontal position back into
// a step. Both count steps from 0 and divide a width by nombre, but drawing works inside the
// one-pixel frame while the click uses the whole rectangle it is given. With no steps, the bar is
// plain grey.
void DessineBarreEtapes(const Rect* item, int16_t etape, int16_t nombre) {
  Rect r = *item;
  ForeColor(33);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  if (nombre <= 0) {
    const RGBColor gris{0x8000, 0x8000, 0x8000};
    KivoEraseRectWithColor(&r, &gris);
    return;
  }
  if (etape < 0) etape = 0;
  const int32_t largeur = r.right - r.left;
  float unite = static_cast<float>(largeur) / nombre;
  int32_t largeurPouce;
  if (unite >= 32) {
    largeurPouce = static_cast<int32_t>(unite) - 1;
  } else {
    largeurPouce = 32;
    // The thumb keeps 32 pixels, so the steps share what is left: 400 pixels and 100 steps give
    // 3.68 each, and step 99 starts at 365 and ends at 397.
    unite = static_cast<float>(largeur - 32) / nombre;
  }
  const RGBColor fond{0xE000, 0xE000, 0xFFFF};
  KivoEraseRectWithColor(&r, &fond);
  Rect pouce;
  pouce.left = static_cast<int16_t>(r.left + static_cast<int32_t>(etape * unite) + 1);
  pouce.right = static_cast<int16_t>(pouce.left + largeurPouce);
  pouce.top = static_cast<int16_t>(r.top + 1);
  pouce.bottom = static_cast<int16_t>(r.bottom - 1);
  FrameRect(&pouce);
  InsetRect(&pouce, 1, 1);
  const RGBColor bleu{0x9900, 0xCC00, 0xFFFF};
  KivoEraseRectWithColor(&pouce, &bleu);
  KivoForeColorRGB(0x3300, 0x3300, 0x9900);
  MoveTo(pouce.left, static_cast<int16_t>(pouce.bottom - 1));
  LineTo(static_cast<int16_t>(pouce.right - 1), static_cast<int16_t>(pouce.bottom - 1));
  LineTo(static_cast<int16_t>(pouce.right - 1), pouce.top);
  KivoForeColorRGB(0xCC00, 0xCC00, 0xCC00);
  MoveTo(static_cast<int16_t>(pouce.left + 1), static_cast<int16_t>(pouce.top + 1));
  LineTo(static_cast<int16_t>(pouce.right - 2), static_cast<int16_t>(pouce.top + 1));
  ForeColor(33);
  BackColor(30);
}

int16_t EtapeSousClicBarre(int16_t h, const Rect* barre, int16_t nombre) {
  const int32_t largeur = barre->right - barre->left;
  if (nombre <= 0 || largeur <= 0) return 0;  // no step: nothing to divide by
  const float etape = static_cast<float>(h - barre->left) / (static_cast<float>(largeur) / nombre);
  if (etape < 0) return 0;
  // A click on the right edge of 400 pixels with 10 steps gives 10, brought back to 9.
  return static_cast<int16_t>(etape < nombre ? static_cast<int32_t>(etape) : nombre - 1);
}
