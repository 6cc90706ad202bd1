// Text balloons (shape, bevel, anti-aliased outline, text) and the
// magnifier, drawn into the player's display off-screen.
#include "tutorials/step_objects.h"

#include <string>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"

namespace {

// Smooth pen state.
int32_t gPenX = 0;
int32_t gPenY = 0;
RGBColor gCouleurLisse{0, 0, 0};
int32_t gLargeurLisse = 256;

// One relative move of a corner. The five moves of each corner add up to 15 on both axes
// (5+4+3+2+1), matching the 15 used in Trace, so a corner ends exactly on the next side.
struct Segment {
  int16_t dh, dv;
};

// The five segments of each corner of radius 15.
constexpr Segment kCoinHautGauche[5] = {{-5, 1}, {-4, 2}, {-3, 3}, {-2, 4}, {-1, 5}};
constexpr Segment kCoinGaucheBas[5] = {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}};
constexpr Segment kCoinBasDroite[5] = {{5, -1}, {4, -2}, {3, -3}, {2, -4}, {1, -5}};
constexpr Segment kCoinDroiteHaut[5] = {{-1, -5}, {-2, -4}, {-3, -3}, {-4, -2}, {-5, -1}};

// The outline's emitter: the plain pen, the smooth pen, or a list of points
// that becomes a polygon.
struct Trace {
  const Rect* bounds;
  bool lisse;
  std::vector<Point>* points = nullptr;
  // Ligne adds its offset to this point, and the list mode has no other pen, so it is updated in
  // every mode.
  mutable Point pen{0, 0};
  void Vers(int16_t h, int16_t v) const {
    pen = Point{v, h};
    if (points) points->push_back(pen);
    else if (lisse) MoveToLisse(h, v);
    else MoveTo(h, v);
  }
  void LigneVers(int16_t h, int16_t v) const {
    pen = Point{v, h};
    if (points) points->push_back(pen);
    else if (lisse) LineToLisse(bounds, h, v);
    else LineTo(h, v);
  }
  void Ligne(int16_t dh, int16_t dv) const {
    LigneVers(static_cast<int16_t>(pen.h + dh), static_cast<int16_t>(pen.v + dv));
  }
  // Draws the straight side from the current pen to the corner's start, then the corner, so
  // calling the four corner methods in turn draws the sides too.
  void Morceau(int16_t h, int16_t v, const Segment (&coin)[5]) const {
    LigneVers(h, v);
    for (const Segment& s : coin) Ligne(s.dh, s.dv);
  }
  // The corners all run counterclockwise on screen. With left 10 and top 20 this one starts at
  // (25, 20) and ends at (10, 35), h first.
  void HautGauche(const Rect& r) const { Morceau(static_cast<int16_t>(r.left + 15), r.top, kCoinHautGauche); }
  void GaucheBas(const Rect& r) const { Morceau(r.left, static_cast<int16_t>(r.bottom - 15), kCoinGaucheBas); }
  void BasDroite(const Rect& r) const { Morceau(static_cast<int16_t>(r.right - 15), r.bottom, kCoinBasDroite); }
  void DroiteHaut(const Rect& r) const { Morceau(r.right, static_cast<int16_t>(r.top + 15), kCoinDroiteHaut); }
};

int32_t Abs(int32_t x) { return x < 0 ? -x : x; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

RGBColor Fraction(const RGBColor& c, int32_t num, int32_t den) {
  return RGBColor{static_cast<uint16_t>(c.red * num / den), static_cast<uint16_t>(c.green * num / den),
                  static_cast<uint16_t>(c.blue * num / den)};
}

// Strokes half of the rounded outline: across the top and down the left when haut, else along the
// bottom and up the right. Null bounds will do, as only the smooth pen reads them.
void Biseau(const Rect& r, const RGBColor& couleurHaut, const RGBColor& couleurBas, bool haut) {
  const Trace t{nullptr, false};
  if (haut) {
    RGBForeColor(&couleurHaut);
    t.Vers(static_cast<int16_t>(r.right - 15), r.top);
    t.HautGauche(r);
    t.LigneVers(r.left, static_cast<int16_t>(r.bottom - 15));
  } else {
    RGBForeColor(&couleurBas);
    t.Vers(static_cast<int16_t>(r.left + 15), r.bottom);
    t.BasDroite(r);
    t.LigneVers(r.right, static_cast<int16_t>(r.top + 15));
  }
}

}  // namespace

void DefinitPenLisse(const RGBColor* couleur, int32_t largeur) {
  gCouleurLisse = *couleur;
  gLargeurLisse = largeur;
}

void MoveToLisse(int16_t h, int16_t v) {
  gPenX = int32_t{h} << 8;
  gPenY = int32_t{v} << 8;
}

void LineToLisse(const Rect* bounds, int16_t h, int16_t v) {
  const int32_t x = int32_t{h} << 8, y = int32_t{v} << 8;
  DessineLigneLisse(bounds, gPenX, gPenY, x, y, &gCouleurLisse, gLargeurLisse);
  gPenX = x;
  gPenY = y;
}

void LineLisse(const Rect* bounds, int16_t dh, int16_t dv) {
  LineToLisse(bounds, static_cast<int16_t>((gPenX >> 8) + dh), static_cast<int16_t>((gPenY >> 8) + dv));
}

void PointLisse(const Rect* bounds, int32_t x, int32_t y, const RGBColor* couleur, int32_t couverture) {
  if (x < bounds->left || x >= bounds->right || y < bounds->top || y >= bounds->bottom) return;
  const KivoOffscreenPixels vue = KivoPixelsOfOffscreen(qd.thePort);
  if (!vue.base || x < 0 || y < 0 || x >= vue.width || y >= vue.height) return;
  uint32_t& pixel = vue.row(y)[x];
  if (couverture <= 0) return;
  RGBColor resultat = *couleur;
  // 255 already counts as full: the centre pixel of a line gets at most 255 from DessineLigneLisse
  // and must still hide what is under it.
  if (couverture < 255) {
    const uint32_t c = couverture;
    // Times 257 spreads an 8-bit channel over the 16 bits of RGBColor. Black at coverage 64 over
    // white gives 65535 * 192 / 256 = 49151, stored as 191.
    const uint32_t actuel[3] = {((pixel >> 16) & 255u) * 257u, ((pixel >> 8) & 255u) * 257u, (pixel & 255u) * 257u};
    resultat.red = static_cast<uint16_t>((couleur->red * c + actuel[0] * (256 - c)) / 256);
    resultat.green = static_cast<uint16_t>((couleur->green * c + actuel[1] * (256 - c)) / 256);
    resultat.blue = static_cast<uint16_t>((couleur->blue * c + actuel[2] * (256 - c)) / 256);
  }
  pixel = 0xFF000000u | (uint32_t{resultat.red} >> 8 << 16) | (uint32_t{resultat.green} >> 8 << 8) | (uint32_t{resultat.blue} >> 8);
}

void DessineLigneLisse(const Rect* bounds, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const RGBColor* couleur,
                       int32_t largeur) {
  // Moves both ends from the corner to the centre of their pixels, so a line between whole
  // positions spreads evenly to both sides.
  x0 += 128;
  y0 += 128;
  x1 += 128;
  y1 += 128;
  if (x0 == x1 && y0 == y1) return;
  const int32_t w2 = largeur / 2;
  const int32_t dx = x1 - x0, dy = y1 - y0;
  // The line is stepped along its longer axis, one row or column at a time, so it has no gaps; an
  // exact diagonal counts as vertical.
  const bool vertical = Abs(dx) <= Abs(dy);
  // Steps of one pixel along the line; a line shorter than a pixel still
  // takes one step.
  int32_t n = (vertical ? Abs(dy) : Abs(dx)) / 256;
  if (n == 0) n = 1;
  // Drift across the line per step: from (0, 0) to (4, 2) dx is 1024 and dy 512, so n is 4 and
  // each column moves by 128, half a pixel.
  const int32_t pasTravers = (vertical ? dx : dy) / n;
  const int32_t pasLong = (vertical ? dy : dx) < 0 ? -256 : 256;
  int32_t travers = vertical ? x0 : y0;
  int32_t le_long = vertical ? y0 : x0;
  // k stops before n, leaving out the end point's row or column: the next line of a chain starts
  // there, and drawing it twice would blend it twice.
  for (int32_t k = 0; k < n; ++k, travers += pasTravers, le_long += pasLong) {
    const int32_t f = travers & 255;
    const int32_t c = travers >> 8;
    const int32_t l = le_long >> 8;
    auto point = [&](int32_t across, int32_t coverage) {
      if (vertical) PointLisse(bounds, across, l, couleur, coverage);
      else PointLisse(bounds, l, across, couleur, coverage);
    };
    // The width is shared out by how far it reaches on each side of the centre. With width 320 and
    // f 128, w2 is 160: the centre pixel gets 127 + 128 = 255, the one before it 32 and the one
    // after it 33, together 320.
    point(c, Min(w2, 255 - f) + Min(w2, f));
    int32_t r = w2 - f;
    for (int32_t p = c - 1; r > 0; --p, r -= 256) point(p, Min(r, 256));
    r = f - 255 + w2;
    for (int32_t p = c + 1; r > 0; ++p, r -= 256) point(p, Min(r, 256));
  }
}

namespace {

void Contour(const Trace& t, const Rect* rp, Point p1, Point p2) {
  const Rect& r = *rp;
  const bool sansPointe = (Abs(p1.h - p2.h) < 6 && Abs(p1.v - p2.v) < 6) || PtInRect(p1, rp);
  if (sansPointe) {
    t.Vers(r.left, static_cast<int16_t>(r.top + 15));
    t.GaucheBas(r);
    t.BasDroite(r);
    t.DroiteHaut(r);
    t.HautGauche(r);
    t.LigneVers(r.left, static_cast<int16_t>(r.top + 15));
    return;
  }
  t.Vers(p1.h, p1.v);
  // p2's side is found by exact equality; a point on none of the first three sides is taken as on
  // the bottom. The pointer's base is 8 pixels wide: with p2.v at 100 on the left, the path goes
  // out to 104 and comes back at 96. Each branch starts at the end that keeps the corners
  // counterclockwise.
  if (p2.h == r.left) {
    t.LigneVers(p2.h, static_cast<int16_t>(p2.v + 4));
    t.GaucheBas(r);
    t.BasDroite(r);
    t.DroiteHaut(r);
    t.HautGauche(r);
    t.LigneVers(p2.h, static_cast<int16_t>(p2.v - 4));
  } else if (p2.h == r.right) {
    t.LigneVers(p2.h, static_cast<int16_t>(p2.v - 4));
    t.DroiteHaut(r);
    t.HautGauche(r);
    t.GaucheBas(r);
    t.BasDroite(r);
    t.LigneVers(p2.h, static_cast<int16_t>(p2.v + 4));
  } else if (p2.v == r.top) {
    t.LigneVers(static_cast<int16_t>(p2.h - 4), p2.v);
    t.HautGauche(r);
    t.GaucheBas(r);
    t.BasDroite(r);
    t.DroiteHaut(r);
    t.LigneVers(static_cast<int16_t>(p2.h + 4), p2.v);
  } else {
    t.LigneVers(static_cast<int16_t>(p2.h + 4), p2.v);
    t.BasDroite(r);
    t.DroiteHaut(r);
    t.HautGauche(r);
    t.GaucheBas(r);
    t.LigneVers(static_cast<int16_t>(p2.h - 4), p2.v);
  }
  t.LigneVers(p1.h, p1.v);
}

}  // namespace

void TraceContourBulle(const Rect* bounds, const Rect* r, Point p1, Point p2, bool smooth) {
  Contour(Trace{bounds, smooth}, r, p1, p2);
}

void DessineBulle(const Rect* bounds, const StyleLigne* objet) {
  const Rect r = objet->rect;
  const RGBColor fond = objet->couleurBulle;
  // The shape, filled in the balloon colour.
  std::vector<Point> points;
  // Given a list, Contour draws nothing and only collects points, so the fill follows the same
  // path as the outline drawn later.
  Contour(Trace{bounds, false, &points}, &r, objet->point1, objet->point2);
  Handle poly = KivoNewPoly(points.data(), static_cast<int16_t>(points.size()));
  RGBBackColor(&fond);
  PenSize(1, 1);
  if (poly) {
    KivoErasePolyWithColor(poly, &fond);
    KillPoly(poly);
  }
  ForeColor(33);
  // Bevel: light on the top and left, darker on the bottom and right.
  Rect dedans = r;
  InsetRect(&dedans, 1, 1);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  Biseau(dedans, blanc, blanc, true);
  // The lower half is stroked twice, darker on the edge and lighter one pixel inside. The white
  // argument is unused when haut is false.
  Biseau(r, blanc, Fraction(fond, 2, 3), false);
  Biseau(dedans, blanc, Fraction(fond, 3, 4), false);
  // The anti-aliased outline, 1.25 pixels wide.
  const RGBColor noir{0, 0, 0};
  DefinitPenLisse(&noir, 320);
  TraceContourBulle(bounds, &r, objet->point1, objet->point2, true);
  // The text.
  if (objet->donnees) {
    Rect zone = r;
    InsetRect(&zone, 4, 4);
    RGBForeColor(&objet->couleurTexte);
    RGBBackColor(&fond);
    TextFont(objet->police);
    TextSize(objet->taille);
    TextFace(static_cast<uint8_t>(objet->style));
    const std::string texte(*objet->donnees, static_cast<size_t>(GetHandleSize(objet->donnees)));
    KivoDrawThemeString(texte.c_str(), &zone, 0, 1, objet->justification, true, false, false);
  }
  // The port is left with these fixed colours and text settings, not with those it had on entry.
  ForeColor(33);
  BackColor(30);
  TextFont(3);
  TextSize(12);
  TextFace(0);
}

// The object's rect is the part to enlarge, and point1 the top left corner of a view 4 times its
// size. The view is copied from the port itself, so it shows what was drawn there earlier.
void DessineObjetEtape(const Rect* bounds, const StyleLigne* objet) {
  const Rect r = objet->rect;
  const int32_t w = r.right - r.left;
  const int32_t h = r.bottom - r.top;
  // Only the part inside the frame is enlarged: a part far outside it
  // would cost a copy of its whole size for nothing.
  Rect source;
  if (w <= 0 || h <= 0 || !SectRect(&r, bounds, &source)) return;
  // The enlarged view must fit the coordinate range.
  const int32_t zRight = int32_t{objet->point1.h} + 4 * int32_t{w};
  const int32_t zBottom = int32_t{objet->point1.v} + 4 * int32_t{h};
  // Checked in 32 bits, before the casts below could wrap: a part 100 wide with its view at 32400
  // would end at 32800, so nothing is drawn.
  if (zRight > 32767 || zBottom > 32767) return;
  Rect z;
  SetRect(&z, objet->point1.h, objet->point1.v, static_cast<int16_t>(zRight), static_cast<int16_t>(zBottom));
  KivoPort* port = qd.thePort;
  RgnHandle clipSauve = NewRgn();
  RgnHandle ovaleZ = NewRgn();
  RgnHandle ovaleR = NewRgn();
  RgnHandle travail = NewRgn();
  GetClip(clipSauve);
  OpenRgn();
  FrameOval(&z);
  CloseRgn(ovaleZ);
  OpenRgn();
  FrameOval(&r);
  CloseRgn(ovaleR);
  // The enlarged view inside the big oval.
  SectRgn(clipSauve, ovaleZ, travail);
  SetClip(travail);
  ForeColor(33);
  BackColor(30);
  // Offsets are taken from r, not from source, to keep the scale: if 10 pixels of the part are cut
  // off on the left, the copy starts 40 pixels into the view.
  const Rect vers{static_cast<int16_t>(z.top + 4 * (source.top - r.top)),
                  static_cast<int16_t>(z.left + 4 * (source.left - r.left)),
                  static_cast<int16_t>(z.top + 4 * (source.bottom - r.top)),
                  static_cast<int16_t>(z.left + 4 * (source.right - r.left))};
  CopyBits(&port->portBits, &port->portBits, &source, &vers, srcCopy, nullptr);
  // The red wedge from the part to the view, outside both ovals.
  RectRgn(travail, &port->portRect);
  XorRgn(travail, ovaleZ, travail);
  XorRgn(travail, ovaleR, travail);
  SetClip(travail);
  const Point cr{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  const Point cz{static_cast<int16_t>((z.top + z.bottom) / 2), static_cast<int16_t>((z.left + z.right) / 2)};
  // The wedge's third corner lies 10 pixels from the view's centre on both axes, roughly across
  // the line joining the centres, so the wedge keeps some width whichever way it points.
  int16_t dh = -10, dv = 10;
  if (r.left < z.left && r.top < z.top) dh = 10, dv = -10;
  else if (r.left < z.left) dh = -10, dv = -10;
  else if (r.top < z.top) dh = 10, dv = 10;
  const Point sommets[4] = {cr, cz, Point{static_cast<int16_t>(cz.v + dv), static_cast<int16_t>(cz.h + dh)}, cr};
  Handle coin = KivoNewPoly(sommets, 4);
  if (coin) {
    const RGBColor rouge{0xFFFF, 0, 0};
    KivoErasePolyWithColor(coin, &rouge);
    KillPoly(coin);
  }
  // The frames come last, under the caller's clip, so they cover the edges of the view and the
  // wedge.
  SetClip(clipSauve);
  ForeColor(205);
  PenSize(2, 2);
  FrameOval(&z);
  PenSize(1, 1);
  FrameOval(&r);
  ForeColor(33);
  DisposeRgn(clipSauve);
  DisposeRgn(ovaleZ);
  DisposeRgn(ovaleR);
  DisposeRgn(travail);
}

void DessineObjetEtapeType(const Rect* bounds, const StyleLigne* objet) {
  if (objet->type == kObjetBulle) DessineBulle(bounds, objet);
  else if (objet->type == kObjetLoupe) DessineObjetEtape(bounds, objet);
}
