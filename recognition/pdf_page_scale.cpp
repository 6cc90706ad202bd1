// Whose a page's PDF scale is, as a document file or the clipboard gives it, and the page's PDF page loaded at the scale that meaning asks for.
#include "recognition/pdf_page_scale.h"

#include <cmath>

#include "recognition/page_list.h"
#include "recognition/page_loading.h"

namespace {

// A page shown on its side of how its file lays it: an odd number of quarter turns.
bool SurLeCote(const PageDocument* page) { return page->NbRotations != 0 && page->NbRotations != 2; }

}  // namespace

void EchellePdfAutomatique(PageDocument* page) {
  if (!page) return;
  page->ForceEchellePdf = 0.0f;
  page->SensEchellePdf = kEchellePdfAutomatique;
}

void SensEchellePdfLu(PageDocument* page, bool dit, float mesuree) {
  if (!page) return;
  const bool donnee = page->ForceEchellePdf > 0.0f;
  if (!dit) {
    page->SensEchellePdf = donnee ? kEchellePdfAncienne : kEchellePdfAutomatique;
  } else if (donnee) {
    page->SensEchellePdf = kEchellePdfChoisie;
  } else {
    page->SensEchellePdf = kEchellePdfAutomatique;
    page->ForceEchellePdf = mesuree > 0.0f && std::isfinite(mesuree) ? mesuree : 0.0f;
  }
}

void SensEchellePdfRecu(PageDocument* page, int sens) {
  if (!page) return;
  if (sens == kEchellePdfAutomatique) {
    const float mesuree = page->ForceEchellePdf;
    page->ForceEchellePdf = 0.0f;
    SensEchellePdfLu(page, true, mesuree);
  } else {
    SensEchellePdfLu(page, sens == kEchellePdfChoisie, 0.0f);
  }
}

bool EchellesPdfAEcrire(const PageDocument* page, float* force, float* mesuree) {
  const bool automatique = page->SensEchellePdf == kEchellePdfAutomatique;
  *force = automatique ? 0.0f : page->ForceEchellePdf;
  *mesuree = automatique ? page->ForceEchellePdf : 0.0f;
  return page->SensEchellePdf != kEchellePdfAncienne;
}

KivoOffscreen* ChargePagePdfDePage(const char* chemin, PageDocument* page) {
  float echelle = page->ForceEchellePdf;
  const bool automatique = echelle == 0.0f;
  const bool ancienne = !automatique && page->SensEchellePdf == kEchellePdfAncienne && SurLeCote(page);
  KivoOffscreen* image = ChargePagePdf(chemin, page->NumPage, &echelle, page->NbRotations, ancienne);
  if (!image) return nullptr;
  page->ForceEchellePdf = echelle;
  if (automatique || ancienne) page->SensEchellePdf = kEchellePdfAutomatique;
  return image;
}
