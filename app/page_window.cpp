// The page window's state: the page shown, zoom and scroll values, the conversions between page and window coordinates, the title, the toggles and the windowless view the recognition drivers draw into.
#include "app/page_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/page_window_state.h"
#include "app/quality_dialogs.h"
#include "documents/document.h"
#include "documents/preferences.h"
#include "recognition/page_image.h"
#include "recognition/staff_record.h"
#include "recognition/staff_table.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/interface_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/window_accessors.h"

EtatFenetrePage gPageFenetre;

namespace {

int16_t gPorteeCourante = -1;

Rect BornesPage() {
  Rect r{0, 0, 1, 1};
  if (gPageFenetre.page)
    r = Rect{0, 0, KivoOffscreenHeight(gPageFenetre.page), KivoOffscreenWidth(gPageFenetre.page)};
  return r;
}

int16_t Borne16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// The staff's image origin (page pixels); 0, 0 without a current staff.
Point OriginePortee() {
  const Portee* p = PorteeDeLaPage(gPorteeCourante);
  if (!p) return Point{0, 0};
  return Point{p->Origine.top, p->Origine.left};
}

// Appends the text, the whole cut to the storage.
void Ajoute(char* titre, size_t taille, const char* texte) {
  const size_t n = std::strlen(titre);
  if (n + 1 < taille) std::snprintf(titre + n, taille - n, "%s", texte);
}

}  // namespace

void DefinitOffscreenPage(KivoPort* offscreen) {
  // Every page change lets the page go before the next is shown: the scroll
  // values are kept meanwhile, so that they survive the change (within the
  // new page's ranges) instead of falling to 0 with the empty view's.
  if (!offscreen && gPageFenetre.page) GetValeursAscenseursPage(&gPageFenetre.gardeH, &gPageFenetre.gardeV);
  const bool retour = offscreen && !gPageFenetre.page;
  gPageFenetre.page = offscreen;
  // A larger page than the last one may not be drawable at the zoom kept.
  if (offscreen) {
    const float minimum = ZoomMinimumPage(KivoOffscreenWidth(offscreen), KivoOffscreenHeight(offscreen));
    if (gPageFenetre.zoom < minimum) gPageFenetre.zoom = minimum;
  }
  if (!gPageFenetre.fenetre) return;
  if (retour) {
    AjusteAscenseursPage(gPageFenetre.fenetre);
    const struct {
      ControlHandle c;
      int32_t garde;
      int32_t* dernier;
    } barres[] = {{gPageFenetre.ascH, gPageFenetre.gardeH, &gPageFenetre.dernierH},
                  {gPageFenetre.ascV, gPageFenetre.gardeV, &gPageFenetre.dernierV}};
    for (const auto& b : barres) {
      if (!b.c) continue;
      SetControl32BitValue(b.c, std::min(b.garde, GetControl32BitMaximum(b.c)));
      *b.dernier = GetControl32BitValue(b.c);
    }
  }
  PlaceItemsFenetrePage(gPageFenetre.fenetre);
}

KivoPort* OffscreenPage() { return gPageFenetre.page; }

bool FenetrePageOuverte() { return gPageFenetre.fenetre != nullptr; }
DialogPtr FenetrePage() { return gPageFenetre.fenetre; }

KivoPort* GetPortFenetrePage() {
  if (gPageFenetre.fenetre) return GetWindowPort(GetDialogWindow(gPageFenetre.fenetre));
  return nullptr;
}

// Without a window nothing shows the view: the windowless view's one pixel
// stands for it.
void SetPortFenetrePage() {
  if (KivoPort* port = GetPortFenetrePage()) {
    SetPort(port);
    return;
  }
  SetPortVueSansFenetre();
}

void GetRectVuePage(Rect* r) {
  if (!r) return;
  if (gPageFenetre.fenetre) {
    GetDialogItem(gPageFenetre.fenetre, kItemVuePage, nullptr, nullptr, r);
    return;
  }
  *r = BornesPage();
}

void LibereVuePage() { LibereVueSansFenetre(); }

// Zoom and scroll arithmetic.

int32_t MaximumAscenseurPage(int32_t page, int32_t vue, float z) {
  const double m = static_cast<double>(page) - static_cast<double>(vue) * static_cast<double>(z);
  if (m <= 0.0) return 0;
  if (m >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(m);
}

float ZoomAjuste(int32_t largeurPage, int32_t hauteurPage, int32_t largeurVue, int32_t hauteurVue) {
  if (largeurPage <= 0 || hauteurPage <= 0 || largeurVue <= 0 || hauteurVue <= 0) return 0.0f;
  const float zh = static_cast<float>(largeurPage) / static_cast<float>(largeurVue);
  const float zv = static_cast<float>(hauteurPage) / static_cast<float>(hauteurVue);
  const float z = zh > zv ? zh : zv;
  return z < kZoomMinimum ? kZoomMinimum : z;
}

float ZoomMinimumPage(int32_t largeurPage, int32_t hauteurPage) {
  // The page's far corner, divided by the factor, must stay within the
  // window's coordinates, with room left for the view's place in the window.
  constexpr float kCoordonneesVue = 32000.0f;
  const float z = static_cast<float>(std::max(largeurPage, hauteurPage)) / kCoordonneesVue;
  return z > kZoomMinimum ? z : kZoomMinimum;
}

float ZoomFenetrePage() { return gPageFenetre.zoom; }

void ZoomPage(float pas) {
  const float minimum = gPageFenetre.page ? ZoomMinimumPage(KivoOffscreenWidth(gPageFenetre.page),
                                                             KivoOffscreenHeight(gPageFenetre.page))
                                          : kZoomMinimum;
  // A factor below the minimum would divide by (almost) nothing, or draw the
  // page beyond the window's coordinates: zooming in stops at the minimum.
  // A small slack keeps a step that lands on it from being taken as another.
  if (pas > 0.0f && gPageFenetre.zoom <= minimum + 0.001f) return;
  const float z = gPageFenetre.zoom - pas;
  gPageFenetre.zoom = z < minimum ? minimum : z;
  if (!gPageFenetre.fenetre) return;
  AjusteAscenseursPage(gPageFenetre.fenetre);
  RedessineFenetrePage();
}

void ZoomUnitePage() {
  gPageFenetre.zoom = 1.0f;
  if (gPageFenetre.page)
    gPageFenetre.zoom = std::max(1.0f, ZoomMinimumPage(KivoOffscreenWidth(gPageFenetre.page),
                                                       KivoOffscreenHeight(gPageFenetre.page)));
  if (!gPageFenetre.fenetre) return;
  AjusteAscenseursPage(gPageFenetre.fenetre);
  RedessineFenetrePage();
}

void AjustePageFenetre() {
  if (!gPageFenetre.fenetre || !gPageFenetre.page) return;
  Rect vue{};
  GetRectVuePage(&vue);
  const float z = ZoomAjuste(KivoOffscreenWidth(gPageFenetre.page), KivoOffscreenHeight(gPageFenetre.page),
                             vue.right - vue.left, vue.bottom - vue.top);
  if (z <= 0.0f) return;
  gPageFenetre.zoom = z;
  AjusteAscenseursPage(gPageFenetre.fenetre);
  RedessineFenetrePage();
}

void AjusteAscenseursPage(DialogPtr window) {
  if (!window || window != gPageFenetre.fenetre) return;
  int32_t maxH = 0, maxV = 0;
  if (gPageFenetre.page) {
    Rect vue{};
    GetRectVuePage(&vue);
    maxH = MaximumAscenseurPage(KivoOffscreenWidth(gPageFenetre.page), vue.right - vue.left, gPageFenetre.zoom);
    maxV = MaximumAscenseurPage(KivoOffscreenHeight(gPageFenetre.page), vue.bottom - vue.top, gPageFenetre.zoom);
  }
  const struct {
    ControlHandle c;
    int32_t maximum;
  } barres[] = {{gPageFenetre.ascH, maxH}, {gPageFenetre.ascV, maxV}};
  for (const auto& b : barres) {
    if (!b.c) continue;
    SetControl32BitMinimum(b.c, 0);
    SetControl32BitMaximum(b.c, b.maximum);
    if (GetControl32BitValue(b.c) > b.maximum) SetControl32BitValue(b.c, b.maximum);
  }
}

void GetValeursAscenseursPage(int32_t* h, int32_t* v) {
  if (h) *h = gPageFenetre.ascH ? GetControl32BitValue(gPageFenetre.ascH) : 0;
  if (v) *v = gPageFenetre.ascV ? GetControl32BitValue(gPageFenetre.ascV) : 0;
}

// Conversions. Products and quotients are truncated towards zero as the
// scroll values are added, in 32 bits, and only the result is narrowed.

bool PointFenetreVersPage(Point* point) {
  if (!point || !gPageFenetre.fenetre) return false;
  Rect vue{};
  GetRectVuePage(&vue);
  if (!PtInRect(*point, &vue)) return false;
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  const float z = gPageFenetre.zoom;
  point->h = Borne16(static_cast<int32_t>(static_cast<float>(point->h - vue.left) * z) + H);
  point->v = Borne16(static_cast<int32_t>(static_cast<float>(point->v - vue.top) * z) + V);
  return true;
}

void PointPageVersFenetre(Point* point) {
  if (!point || !gPageFenetre.fenetre) return;
  Rect vue{};
  GetRectVuePage(&vue);
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  const float z = gPageFenetre.zoom;
  point->h = Borne16(static_cast<int32_t>(static_cast<float>(point->h - H) / z) + vue.left);
  point->v = Borne16(static_cast<int32_t>(static_cast<float>(point->v - V) / z) + vue.top);
}

void ConvertitRectPageVersFenetre(Rect* r) {
  if (!r) return;
  Point a{r->top, r->left}, b{r->bottom, r->right};
  PointPageVersFenetre(&a);
  PointPageVersFenetre(&b);
  *r = Rect{a.v, a.h, b.v, b.h};
}

void ConvertitRectFenetreVersPage(Rect* r) {
  if (!r || !gPageFenetre.fenetre) return;
  // Corners outside the view convert all the same (the test is the point's).
  const float z = gPageFenetre.zoom;
  Rect vue{};
  GetRectVuePage(&vue);
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  const auto h = [&](int16_t x) { return Borne16(static_cast<int32_t>(static_cast<float>(x - vue.left) * z) + H); };
  const auto v = [&](int16_t y) { return Borne16(static_cast<int32_t>(static_cast<float>(y - vue.top) * z) + V); };
  *r = Rect{v(r->top), h(r->left), v(r->bottom), h(r->right)};
}

void PointPorteeVersFenetre(Point* point) {
  if (!point) return;
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  const Point o = OriginePortee();
  const float z = gPageFenetre.zoom;
  point->h = Borne16(static_cast<int32_t>(static_cast<float>(point->h - H + o.h) / z));
  point->v = Borne16(static_cast<int32_t>(static_cast<float>(point->v - V + o.v) / z));
}

void MoveToPortee(int16_t h, int16_t v) {
  Point p{v, h};
  PointPorteeVersFenetre(&p);
  MoveTo(p.h, p.v);
}

void LineToPortee(int16_t h, int16_t v) {
  Point p{v, h};
  PointPorteeVersFenetre(&p);
  LineTo(p.h, p.v);
}

void LinePortee(int16_t dh, int16_t dv) {
  const float z = gPageFenetre.zoom;
  Line(static_cast<int16_t>(static_cast<float>(dh) / z), static_cast<int16_t>(static_cast<float>(dv) / z));
}

int16_t SetPorteeCourante(int16_t portee) {
  const int16_t ancienne = gPorteeCourante;
  gPorteeCourante = portee;
  return ancienne;
}

int16_t PorteeCourantePage() { return gPorteeCourante; }

bool SetCentrageAutorise(bool autorise) {
  const bool avant = gPageFenetre.centrage;
  gPageFenetre.centrage = autorise;
  return avant;
}

void CentrePageSurPoint(int16_t h, int16_t v) {
  if (!gPageFenetre.centrage || !gPageFenetre.fenetre) return;
  Rect vue{};
  GetRectVuePage(&vue);
  OffsetRect(&vue, static_cast<int16_t>(-vue.left), static_cast<int16_t>(-vue.top));
  Point p{v, h};
  PointPorteeVersFenetre(&p);
  if (PtInRect(p, &vue)) return;
  if ((p.h < vue.left || p.h >= vue.right) && gPageFenetre.ascH)
    SetControl32BitValue(gPageFenetre.ascH,
                         static_cast<int32_t>(h - gPageFenetre.zoom * static_cast<float>(vue.right) / 2.0f));
  if ((p.v < vue.top || p.v >= vue.bottom) && gPageFenetre.ascV) SetControl32BitValue(gPageFenetre.ascV, v);
  RedessineFenetrePage();
}

void SurlignePortee(const Rect* r) {
  if (!r || !gPageFenetre.fenetre) return;
  KivoPort* avant = nullptr;
  GetPort(&avant);
  SetPortFenetrePage();
  Point a{r->top, r->left}, b{r->bottom, r->right};
  PointPorteeVersFenetre(&a);
  PointPorteeVersFenetre(&b);
  const Rect w{a.v, a.h, b.v, b.h};
  RgnHandle clip = ClipVuePage();
  InvertRect(&w);
  RestaureClip(clip);
  SetPort(avant);
}

void SetDrapeauTraitementPage(bool drapeau) { gPageFenetre.traitement = drapeau; }
void VideMarquePortee(int16_t, void*) {}
void VideMarqueRect(const Rect*, int16_t) {}

// Toggles.

void BasculeMarques() {
  if (gPageFenetre.page) {
    EchangeValeursPixels(gPageFenetre.page, CouleurNoir, CouleurGris);
    RedessineFenetrePage();
  }
  gPageFenetre.marques = !gPageFenetre.marques;
}

bool MarquesVisibles() { return gPageFenetre.marques; }

int16_t RazMarquesVisibles() {
  gPageFenetre.marques = false;
  return 1;
}

void BasculeResultats() {
  gPageFenetre.resultats = !gPageFenetre.resultats;
  RedessineFenetrePage();
}

void BasculeElementsSupprimes() {
  gPageFenetre.supprimes = !gPageFenetre.supprimes;
  gPageFenetre.resultats = true;
  RedessineFenetrePage();
}

bool ResultatsVisibles() { return gPageFenetre.resultats; }
bool ElementsSupprimesVisibles() { return gPageFenetre.supprimes; }

// The title.

void TexteTitreDocument(char* titre, size_t taille) {
  if (!titre || taille == 0) return;
  titre[0] = 0;
  char morceau[256];
  if (ListePages.NomDocument[0]) {
    // The document goes by its name, as its pages do: its folder is the
    // same after a save and after a reopening.
    std::snprintf(morceau, sizeof morceau, GetChaineLangue(12), ListePages.NomDocument);
  } else {
    std::snprintf(morceau, sizeof morceau, "%s", GetChaineLangue(14));
  }
  Ajoute(titre, taille, morceau);
  const PageDocument* page = ListePages.NbPages > 0 ? PageDuDocument(ListePages.PageCourante) : nullptr;
  if (page)
    std::snprintf(morceau, sizeof morceau, GetChaineLangue(13), page->NomFichier);
  else
    std::snprintf(morceau, sizeof morceau, "%s", GetChaineLangue(15));
  Ajoute(titre, taille, morceau);
  if (PreferencesApplication.AccicheQualiteTitre) {
    // The quality words are UTF-8 like the rest of the title.
    std::snprintf(morceau, sizeof morceau, ",%s", TexteQualitePageCourante());
    Ajoute(titre, taille, morceau);
  }
  if (ListePages.Modifie) Ajoute(titre, taille, " *");
}

void ConstruitTitreDocument() {
  if (!gPageFenetre.fenetre) return;
  char titre[256];
  TexteTitreDocument(titre, sizeof titre);
  SetWTitle(GetDialogWindow(gPageFenetre.fenetre), titre);
}

// Clips.

RgnHandle ClipVuePage() {
  Rect vue{};
  GetRectVuePage(&vue);
  return ClipSurRect(&vue);
}
