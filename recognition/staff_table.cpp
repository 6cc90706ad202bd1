// The staff table: records added one at a time, freed with their tables, the nearest staff and staff rectangles.
#include "recognition/staff_table.h"

#include "toolkit/graphics/quickdraw.h"

#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"

// Keeps the page's staves as consecutive records in one resizable handle, counted by
// AnalysePage.NbPortees. Records are reached by pointers into the handle's current block, so
// adding or removing a staff can move the block and leave earlier pointers stale. Each record owns
// five table handles, released before it leaves the table. Zone rectangles depend on the
// neighbouring records, so they are computed once the table is filled, with staves in order down
// the page.
Portee* PorteeDeLaPage(int16_t i) {
  if (!AnalysePage.Portees || i < 0 || i >= AnalysePage.NbPortees) return nullptr;
  return reinterpret_cast<Portee*>(*AnalysePage.Portees) + i;
}

int16_t AjoutePortee() {
  const int16_t n = AnalysePage.NbPortees;
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(Portee));
  if (!AnalysePage.Portees) {
    AnalysePage.Portees = NewHandleClear(taille, FourCC("NHMJ"));
    if (!AnalysePage.Portees) return -1;
  } else {
    SetHandleSize(AnalysePage.Portees, taille);
    // SetHandleSize returns nothing, so failure is read from MemError and the resulting size. The
    // count is still unchanged here, which leaves the existing records usable.
    if (MemError() != noErr || GetHandleSize(AnalysePage.Portees) < taille) return -1;
  }
  Portee* p = reinterpret_cast<Portee*>(*AnalysePage.Portees) + n;
  // Bytes gained by growing a handle are not cleared. The new record needs null handles and zero
  // counts before LibereTablesPortee or a loop over its tables meets it.
  std::memset(p, 0, sizeof(Portee));
  AnalysePage.NbPortees = static_cast<int16_t>(n + 1);
  return n;
}

namespace {

void LibereTablesPortee(Portee* p) {
  DisposeHandle(p->Echantillons);
  DisposeHandle(p->Notes);
  DisposeHandle(p->Mesures);
  DisposeHandle(p->Liaisons);
  DisposeHandle(p->LignesVerticales);
  p->Echantillons = p->Notes = p->Mesures = p->Liaisons = p->LignesVerticales = nullptr;
  p->NbEchantillons = p->NbNotes = p->NbMesures = p->NbLiaisons = p->NbLignesVerticales = 0;
}

}  // namespace

void DisposeTablePortees() {
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    Portee* p = PorteeDeLaPage(i);
    if (!p) break;
    LibereTablesPortee(p);
  }
  DisposeHandle(AnalysePage.Portees);
  AnalysePage.Portees = nullptr;
  AnalysePage.NbPortees = 0;
}

void RetirePortee(int16_t i) {
  Portee* p = PorteeDeLaPage(i);
  if (!p) return;
  LibereTablesPortee(p);
  const int16_t n = AnalysePage.NbPortees;
  // The ranges overlap, hence memmove. With 5 staves and i = 1, the 3 records after it move up,
  // handles included; the old last slot keeps a duplicate that the lowered count hides.
  std::memmove(static_cast<void*>(p), p + 1, static_cast<size_t>(n - i - 1) * sizeof(Portee));
  AnalysePage.NbPortees = static_cast<int16_t>(n - 1);
  // Removing the last staff leaves the block allocated, and AjoutePortee then resizes it.
  if (AnalysePage.NbPortees > 0) SetHandleSize(AnalysePage.Portees, AnalysePage.NbPortees * static_cast<int32_t>(sizeof(Portee)));
}

void EffacePortees() {
  // Must precede the memset, which would wipe the only reference to the table.
  DisposeTablePortees();
  std::memset(&AnalysePage, 0, sizeof AnalysePage);
}

int16_t PorteeLaPlusProche(int16_t y) {
  int16_t meilleure = -1;
  int32_t distance = 0;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee* p = PorteeDeLaPage(i);
    const int32_t d = std::abs(y - (p->HautBande + p->BasBande) / 2);
    if (meilleure < 0 || d < distance) {
      meilleure = i;
      distance = d;
    }
  }
  return meilleure;
}

void RectPortee(int16_t portee, Rect* r) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p || !r) return;
  const float il = p->Interligne;
  // Pinned: a spooled staff can bring back any interline.
  Rect rect{KivoPinToInt16(p->HautBande - 6.0f * il), 0, KivoPinToInt16(p->BasBande + 6.0f * il),
            AnalysePage.RectPage.right};
  if (rect.top < 0) rect.top = 0;
  if (rect.bottom > AnalysePage.RectPage.bottom) rect.bottom = AnalysePage.RectPage.bottom;
  // Neighbours trim the six-interline margins. With an interline of 10 and a band of 200 to 240,
  // the zone starts as 140 to 300; a previous band ending at 150 raises the top to 160.
  if (portee > 0) {
    const Portee* precedente = PorteeDeLaPage(static_cast<int16_t>(portee - 1));
    if (precedente->BasBande + il > rect.top) rect.top = KivoPinToInt16(precedente->BasBande + il);
  }
  if (portee < AnalysePage.NbPortees - 1) {
    const Portee* suivante = PorteeDeLaPage(static_cast<int16_t>(portee + 1));
    if (rect.bottom > suivante->HautBande - il) rect.bottom = KivoPinToInt16(suivante->HautBande - il);
    else if (p->Etendue.top + il * p->NbLignes > rect.bottom)
      rect.bottom = KivoPinToInt16(p->Etendue.top + il * p->NbLignes);
  }
  p->Origine = RectPortee16{rect.top, rect.left, rect.bottom, rect.right};
  // Rows become relative to the zone's top while columns stay in page coordinates.
  AnalysePage.RectLignePortee = Rect{static_cast<int16_t>(p->Etendue.top - rect.top), rect.left,
                                     static_cast<int16_t>(p->Etendue.bottom - rect.top), rect.right};
  *r = rect;
}

void CalculeRectsPortees() {
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    Rect r;
    // Each call overwrites RectLignePortee, so it ends up describing the last staff.
    RectPortee(i, &r);
    PorteeDeLaPage(i)->Zone = RectPortee16{r.top, r.left, r.bottom, r.right};
  }
}
