// Command areas that impose a glyph code on the graphs of the current staff.
#include "recognition/command_areas.h"

#include <algorithm>
#include <cstdint>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/staff_table.h"
#include "toolkit/base/memory.h"

// Links the command areas drawn on a page to the staff being recognised. CandidatDansAireExclue
// walks the current page's areas, and PorteeDeLAire assigns each one to a staff by its distance
// from the band that BandeLignesPortee builds out of the staff samples. Areas and bands are in
// page coordinates, while the graph bounds and the returned position are in staff-image
// coordinates, so the current staff's origin is added on the way in and subtracted on the way out.
bool BandeLignesPortee(int16_t i, Rect* bande) {
  *bande = Rect{};
  const Portee* p = PorteeDeLaPage(i);
  if (!p || !p->Echantillons || p->NbEchantillons <= 0) return false;
  const auto* e = reinterpret_cast<const EchantillonPortee*>(*p->Echantillons);
  float haut = 32000.0f, bas = -32000.0f;
  for (int16_t k = 0; k < p->NbEchantillons; ++k) {
    // A sample with a negative y gives no line position. If all are skipped, the starting extremes
    // stay crossed and the test after the loop refuses the staff.
    if (e[k].y < 0.0f) continue;
    haut = std::min(haut, e[k].y);
    bas = std::max(bas, e[k].y + static_cast<float>(std::max<int16_t>(p->NbLignes - 1, 0)) * e[k].Interligne);
  }
  if (bas < haut) return false;
  *bande = Rect{Tronque16(haut), p->Etendue.left, Tronque16(bas + 1.0f),
                static_cast<int16_t>(p->Etendue.right + 1)};
  return true;
}

int16_t PorteeDeLAire(const Rect& zone) {
  const int32_t milieu = (zone.top + zone.bottom) / 2;
  int16_t meilleure = -1;
  int32_t plusPres = INT32_MAX;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    Rect bande{};
    if (!BandeLignesPortee(i, &bande)) continue;
    // The band's bottom is exclusive: for rows 100 to 141, middle row 140 gives 0, 141 gives 1 and
    // 95 gives 5.
    const int32_t ecart = milieu < bande.top ? bande.top - milieu : milieu >= bande.bottom ? milieu - bande.bottom + 1 : 0;
    if (ecart < plusPres) {
      plusPres = ecart;
      meilleure = i;
    }
  }
  return meilleure;
}

bool CandidatDansAireExclue(uint32_t code, const Rect* bornes, Point* position) {
  const PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (!page || !page->Aires || !bornes) return false;
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  const int16_t dv = p ? p->Origine.top : 0, dh = p ? p->Origine.left : 0;
  const int32_t n = GetHandleSize(page->Aires) / static_cast<int32_t>(sizeof(AireCommande));
  const auto* aires = reinterpret_cast<const AireCommande*>(*page->Aires);
  for (int32_t i = 0; i < n; ++i) {
    const AireCommande& a = aires[i];
    if (a.Genre != kAireImposeGlyphe || a.Glyphe != code || PorteeDeLAire(a.Zone) != AnalysePage.PorteeCourante)
      continue;
    const int32_t l = std::max<int32_t>(a.Zone.left, bornes->left + dh);
    const int32_t r = std::min<int32_t>(a.Zone.right, bornes->right + dh);
    const int32_t t = std::max<int32_t>(a.Zone.top, bornes->top + dv);
    const int32_t b = std::min<int32_t>(a.Zone.bottom, bornes->bottom + dv);
    // Rectangles that only share an edge do not meet.
    if (l >= r || t >= b) continue;
    position->v = static_cast<int16_t>((a.Zone.top + a.Zone.bottom) / 2 - dv);
    position->h = static_cast<int16_t>((a.Zone.left + a.Zone.right) / 2 - dh);
    return true;
  }
  return false;
}
