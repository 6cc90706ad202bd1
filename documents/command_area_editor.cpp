// The command-area editor of the page view: drawing an area as a rubber band, deleting, moving and resizing with the mouse; and the areas drawn over the page.
#include <algorithm>
#include <cstring>

#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/preferences.h"
#include "recognition/interline_rect.h"
#include "services/interface_hooks.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/events.h"

namespace {

constexpr int32_t kNoir = 33;
// The share of white over an erase area's music.
constexpr RGBColor kVoileEfface{0x9999, 0x9999, 0x9999};

bool MemePoint(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// A band of no width or height is not drawn, so that framing it again erases nothing.
void CadreBande(const Rect& r) {
  if (r.right > r.left && r.bottom > r.top) FrameRect(&r);
}

float Zoom() {
  const float z = Crochets().ZoomPage ? Crochets().ZoomPage() : 1.0f;
  return z > 0.0f ? z : 1.0f;
}

// The least size of an area (a rect turned inside out comes out 8 wide too).
void TailleMinimale(Rect* r) {
  if (r->right - r->left < kTailleMinAire) r->right = static_cast<int16_t>(r->left + kTailleMinAire);
  if (r->bottom - r->top < kTailleMinAire) r->bottom = static_cast<int16_t>(r->top + kTailleMinAire);
}

// A band this much narrower and lower, in window pixels, is a click: the
// hand's tremor of a click, not a drag.
constexpr int16_t kGlisseMin = 3;

// The new area in page-image coordinates, within the page: false when the
// band lies wholly outside it. The least size is kept inside the page too.
bool RectDansLaPage(Rect* r) {
  KivoPort* image = ListePages.ImageCourante;
  if (!image) {
    TailleMinimale(r);
    return true;
  }
  const Rect page = image->portRect;
  // A band of no width or height on the page is on it all the same.
  Rect dedans{std::max(r->top, page.top), std::max(r->left, page.left), std::min(r->bottom, page.bottom),
              std::min(r->right, page.right)};
  if (dedans.left > dedans.right || dedans.top > dedans.bottom) return false;
  if (dedans.left >= page.right || dedans.top >= page.bottom) return false;
  TailleMinimale(&dedans);
  if (dedans.right > page.right)
    OffsetRect(&dedans, static_cast<int16_t>(std::max(page.right - dedans.right, page.left - dedans.left)), 0);
  if (dedans.bottom > page.bottom)
    OffsetRect(&dedans, 0, static_cast<int16_t>(std::max(page.bottom - dedans.bottom, page.top - dedans.top)));
  *r = dedans;
  return true;
}

void CouleurAires() {
  RGBColor c;
  Index2Color(PreferencesApplication.CouleurAires, &c);
  RGBForeColor(&c);
}

void DessineGlyphe(const Rect& r, int32_t code) {
  const float zoom = Zoom();
  TextFont(kKivoMusicFontNumber);
  TextFace(0);
  TextSize(140.0f / zoom);
  int16_t v = static_cast<int16_t>((r.top + r.bottom) / 2);
  int16_t pile = -1;
  float decalage = 0.0f;
  switch (code) {
    case 106: pile = 1; break;
    case 107: pile = 2; decalage = -12.0f; break;
    case 1000: pile = 3; decalage = -24.0f; break;
    case 1002: pile = 4; decalage = -36.0f; break;
    case 211: pile = 0; break;
    default: break;
  }
  if (pile >= 0) {
    v = Tronque16(v + decalage / zoom);
    v = Tronque16(v + 24.0f / zoom);
    const int16_t h = static_cast<int16_t>((r.left + r.right - CharWidth(106)) / 2);
    for (int16_t k = static_cast<int16_t>(pile - 1); k >= 0; --k) {
      MoveTo(h, Tronque16(v + 12.0f * k / zoom));
      DrawChar(106);
    }
    return;
  }
  const auto glyphe = static_cast<int16_t>(code & 0xFF);
  const int16_t h = static_cast<int16_t>((r.left + r.right - CharWidth(glyphe)) / 2);
  if (code == 38 || code == 63 || code == 66 || code == 91 || code == 93 || code == 125 || code == 210)
    v = static_cast<int16_t>(v + Tronque16(24.0f / zoom));
  MoveTo(h, v);
  DrawChar(glyphe);
}

// The rubber band of a new area, XOR-framed in window coordinates from the
// mouse position until the button is released; the rect left.
Rect TraceElastique() {
  Point ancre;
  GetMouse(&ancre);
  Rect cadre{ancre.v, ancre.h, ancre.v, ancre.h};
  Point precedent = ancre;
  auto suit = [&](Point m) {
    CadreBande(cadre);
    cadre = Rect{ancre.v, ancre.h, ancre.v, ancre.h};
    if (m.h <= ancre.h) cadre.left = m.h;
    else cadre.right = m.h;
    if (m.v <= ancre.v) cadre.top = m.v;
    else cadre.bottom = m.v;
    CadreBande(cadre);
    precedent = m;
  };
  while (StillDown()) {
    Point m;
    GetMouse(&m);
    if (!MemePoint(m, precedent)) suit(m);
  }
  Point fin;
  GetMouse(&fin);
  if (!MemePoint(fin, precedent)) suit(fin);
  CadreBande(cadre);
  return cadre;
}

}  // namespace

void RectPageVersFenetre(Rect* r) {
  if (Crochets().RectPageVersFenetre) Crochets().RectPageVersFenetre(r);
}

void RectFenetreVersPage(Rect* r) {
  if (Crochets().RectFenetreVersPage) Crochets().RectFenetreVersPage(r);
}

void DessineAireCommande(const AireCommande* aire) {
  if (!aire) return;
  Rect r = aire->Zone;
  RectPageVersFenetre(&r);
  switch (aire->Genre) {
    case 0:
      CouleurAires();
      FrameRect(&r);
      break;
    case kAireEfface: {
      // The music to be erased fades under an even white veil, still
      // readable (a pattern would break its lines into dots), in a frame of
      // the areas' colour of the preferences.
      PenState stylo;
      GetPenState(&stylo);
      RGBColor devant;
      GetForeColor(&devant);
      const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
      OpColor(&kVoileEfface);
      RGBForeColor(&blanc);
      PenMode(kBlendMode);
      PenPat(&qd.black);
      PaintRect(&r);
      SetPenState(&stylo);
      RGBForeColor(&devant);
      CouleurAires();
      FrameRect(&r);
      break;
    }
    case kAireImposeGlyphe:
      CouleurAires();
      FrameRect(&r);
      DessineGlyphe(r, static_cast<int32_t>(aire->Glyphe));
      break;
    default:
      break;
  }
  ForeColor(kNoir);
}

void DessineAiresCommande() {
  const int16_t page = ListePages.PageCourante;
  for (int16_t i = 0; i < NbAiresCommande(page); ++i) {
    const AireCommande aire = *AireDeLaPage(page, i);
    DessineAireCommande(&aire);
  }
}

void DeplaceAireCommande(int16_t n, int16_t bords) {
  const int16_t page = ListePages.PageCourante;
  if (!AireDeLaPage(page, n)) return;
  Rect r = AireDeLaPage(page, n)->Zone;
  RectPageVersFenetre(&r);
  Point m;
  GetMouse(&m);
  const int16_t dh = static_cast<int16_t>(m.h - r.left), dv = static_cast<int16_t>(m.v - r.top);
  const int16_t largeur = static_cast<int16_t>(r.right - r.left), hauteur = static_cast<int16_t>(r.bottom - r.top);
  Point precedent = m;
  auto suit = [&](Point p) {
    if (bords != 0) {
      if (bords & kBordGauche) r.left = p.h;
      if (bords & kBordDroit) r.right = p.h;
      if (bords & kBordHaut) r.top = p.v;
      if (bords & kBordBas) r.bottom = p.v;
    } else {
      r.left = static_cast<int16_t>(p.h - dh);
      r.top = static_cast<int16_t>(p.v - dv);
      r.right = static_cast<int16_t>(r.left + largeur);
      r.bottom = static_cast<int16_t>(r.top + hauteur);
    }
    Rect page_ = r;
    RectFenetreVersPage(&page_);
    TailleMinimale(&page_);
    if (AireCommande* aire = AireDeLaPage(page, n)) aire->Zone = page_;
    Interface().RedessineFenetrePage();
    precedent = p;
  };
  while (StillDown()) {
    GetMouse(&m);
    if (!MemePoint(m, precedent)) suit(m);
  }
  GetMouse(&m);
  if (!MemePoint(m, precedent)) suit(m);
}

void EditeAiresCommande(Point pt) {
  int16_t outil = Crochets().OutilAires ? Crochets().OutilAires() : 0;
  if ((KivoGetModifiers() & shiftKey) || (KivoGetButtonState() & 2)) outil = 1;
  const int16_t page = ListePages.PageCourante;
  int16_t index = 0, bords = 0;
  // The undo snapshot is taken when the areas are about to change: a click
  // that changes nothing keeps the undo of before.
  switch (outil) {
    case 0: {
      if (ListePages.NbPages <= 0 || !PageDuDocument(page)) return;
      PenMode(patXor);
      Rect r = TraceElastique();
      PenNormal();
      // A stray click, or a band in the grey around the page, makes nothing.
      if (r.right - r.left < kGlisseMin && r.bottom - r.top < kGlisseMin) return;
      RectFenetreVersPage(&r);
      if (!RectDansLaPage(&r)) return;
      MemoriseAnnulation(kAnnulationAires);
      const int16_t n = AjouteAireCommande(page);
      if (n < 0) return;
      MarqueDocumentModifie();
      const int32_t glyphe = Crochets().GlypheAires ? Crochets().GlypheAires() : 0;
      AireCommande* aire = AireDeLaPage(page, n);
      aire->Zone = r;
      aire->Genre = glyphe != 0 ? kAireImposeGlyphe : kAireEfface;
      aire->Glyphe = static_cast<uint32_t>(glyphe);
      DessineAiresCommande();
      break;
    }
    case 1:
      if (TrouveAireCommande(pt, &index, &bords)) {
        MemoriseAnnulation(kAnnulationAires);
        MarqueDocumentModifie();
        DeleteAireCommande(page, index);
        Interface().RedessineFenetrePage();
      }
      break;
    case 2:
      if (TrouveAireCommande(pt, &index, &bords)) {
        MemoriseAnnulation(kAnnulationAires);
        MarqueDocumentModifie();
        DeplaceAireCommande(index, bords);
      }
      break;
    default:
      break;
  }
}
