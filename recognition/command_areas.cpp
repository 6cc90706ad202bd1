// Command areas that impose a glyph code on the graphs of the current staff.
#include "recognition/command_areas.h"

#include <algorithm>

#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/staff_table.h"
#include "toolkit/base/memory.h"

bool CandidatDansAireExclue(uint32_t code, const Rect* bornes, Point* position) {
  const PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (!page || !page->Aires || !bornes) return false;
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  const int16_t dv = p ? p->Origine.top : 0, dh = p ? p->Origine.left : 0;
  const int32_t n = GetHandleSize(page->Aires) / static_cast<int32_t>(sizeof(AireCommande));
  const auto* aires = reinterpret_cast<const AireCommande*>(*page->Aires);
  for (int32_t i = 0; i < n; ++i) {
    const AireCommande& a = aires[i];
    if (a.Genre != kAireImposeGlyphe || a.Glyphe != code) continue;
    const int32_t l = std::max<int32_t>(a.Zone.left, bornes->left + dh);
    const int32_t r = std::min<int32_t>(a.Zone.right, bornes->right + dh);
    const int32_t t = std::max<int32_t>(a.Zone.top, bornes->top + dv);
    const int32_t b = std::min<int32_t>(a.Zone.bottom, bornes->bottom + dv);
    if (l >= r || t >= b) continue;
    position->v = static_cast<int16_t>((a.Zone.top + a.Zone.bottom) / 2 - dv);
    position->h = static_cast<int16_t>((a.Zone.left + a.Zone.right) / 2 - dh);
    return true;
  }
  return false;
}
