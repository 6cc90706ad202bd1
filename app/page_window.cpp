// The windowless page view: the page shown, an off-screen port standing for the view and the current staff.
#include "app/page_window.h"

#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"

namespace {

KivoPort* gPage = nullptr;
KivoOffscreen* gVue = nullptr;
int16_t gPorteeCourante = -1;

Rect BornesPage() {
  Rect r{0, 0, 1, 1};
  if (gPage) r = Rect{0, 0, KivoOffscreenHeight(gPage), KivoOffscreenWidth(gPage)};
  return r;
}

}  // namespace

void DefinitOffscreenPage(KivoPort* offscreen) { gPage = offscreen; }
KivoPort* OffscreenPage() { return gPage; }
void MontreFenetrePage() { SetPortFenetrePage(); }
void AjustePageFenetre() {}
void RedessineFenetrePage() {}

// Without a window nothing shows the view: one pixel stands for it, where a
// page-sized port would cost a page of 32-bit pixels cleared for nothing.
void SetPortFenetrePage() {
  if (!gVue) gVue = KivoNewOffscreen(1, 1, 32, 1);
  if (gVue) SetPort(gVue);
}

void GetRectVuePage(Rect* r) {
  if (r) *r = BornesPage();
}

void LibereVuePage() {
  if (!gVue) return;
  KivoPort* courant = nullptr;
  GetPort(&courant);
  if (courant == gVue) SetPort(KivoGetScreenPort());
  KivoDisposeOffscreen(gVue);
  gVue = nullptr;
}

int16_t SetPorteeCourante(int16_t portee) {
  const int16_t ancienne = gPorteeCourante;
  gPorteeCourante = portee;
  return ancienne;
}

void SurlignePortee(const Rect*) {}
void SetDrapeauTraitementPage(bool) {}
void CentrePageSurPoint(Point) {}
void VideMarquePortee(int16_t, void*) {}
void DessineResultatPortee(int16_t, int16_t, int16_t, int16_t) {}
void DessineDebutPortee(int16_t, const Armature*) {}

RgnHandle ClipSurRect(const Rect* r) {
  RgnHandle sauve = NewRgn();
  if (sauve) GetClip(sauve);
  if (r) ClipRect(r);
  return sauve;
}

void RestaureClip(RgnHandle sauve) {
  if (!sauve) return;
  SetClip(sauve);
  DisposeRgn(sauve);
}

