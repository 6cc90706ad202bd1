// Ties and slurs: thin curves traced outside the staff lines, kept in the staff's tie table and erased from its image, then attached to notes.
#include "recognition/ties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "recognition/note_record.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/record_tables.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

int16_t NumeroLiaison = 1;

void RazNumeroLiaison() { NumeroLiaison = 1; }

Liaison* LiaisonDe(int16_t portee, int16_t n) {
  Portee* p = PorteeDeLaPage(portee);
  return p ? EnregistrementDe<Liaison>(p->Liaisons, p->NbLiaisons, n) : nullptr;
}

int16_t AjouteLiaison(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return -1;
  return AjouteEnregistrement(&p->Liaisons, &p->NbLiaisons, sizeof(Liaison), FourCC("NHMG"));
}

void DisposeLiaisons(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (p) VideEnregistrements(&p->Liaisons, &p->NbLiaisons);
}

bool TeteGardee(const NotePortee& n) {
  return n.Etat != kNoteSupprimee && !n.Silence && n.Glyphe != static_cast<uint32_t>(kGlypheAppogiature);
}

namespace {

struct Image8 {
  uint8_t* base;
  int32_t rb;
  int32_t largeur;
  int32_t hauteur;
  uint8_t& Pixel(int32_t x, int32_t y) { return base[static_cast<intptr_t>(y) * rb + x]; }
};

Image8 Publie(KivoOffscreen* o) {
  uint8_t* base = GetPixelsOffscreen(o);
  return {base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left, PixelsBornes.bottom - PixelsBornes.top};
}

// The vertical run of non-background pixels through (x, y): its start row
// and length (0 when (x, y) is background).
int32_t MesureRunVertical(Image8& im, int32_t x, int32_t y, int32_t* debut) {
  *debut = y;
  if (im.Pixel(x, y) == CouleurBlanc) return 0;
  int32_t haut = y, bas = y;
  while (haut > 0 && im.Pixel(x, haut - 1) != CouleurBlanc) --haut;
  while (bas + 1 < im.hauteur && im.Pixel(x, bas + 1) != CouleurBlanc) ++bas;
  *debut = haut;
  return bas - haut + 1;
}

// Follows a thin stroke rightwards from (x0, y0) of D, painting it green.
void Suit(Image8& D, Image8& S, int16_t portee, float I, int32_t x0, int32_t y0, uint8_t cote) {
  int32_t x = x0, y = y0;
  int32_t moins = 32767, plus = -32768, finY = y0;
  for (;;) {
    int32_t debut = 0;
    const int32_t longueur = MesureRunVertical(D, x, y, &debut);
    finY = debut;
    if (longueur <= 0 || longueur >= 0.5f * I) break;
    moins = std::min(moins, debut);
    plus = std::max(plus, debut);
    for (int32_t k = 0; k < longueur; ++k) D.Pixel(x, debut + k) = CouleurVert;
    if (x + 1 >= D.largeur) break;
    ++x;
    int32_t ligne = static_cast<int32_t>(debut - 0.25f * I);
    const auto limite = static_cast<int32_t>(0.5f * I);
    bool trouve = false;
    for (int32_t k = 0; k < limite; ++k, ++ligne) {
      if (ligne < 0) continue;
      if (ligne >= D.hauteur) break;
      if (D.Pixel(x, ligne) == CouleurNoir) {
        trouve = true;
        break;
      }
    }
    y = trouve ? ligne + 1 : ligne;
    if (y < 0 || y >= D.hauteur) break;
  }
  if (x - x0 < 1.5f * I || plus - moins < 0.5f * I) return;
  for (int32_t yy = moins; yy < plus; ++yy)
    for (int32_t xx = x0; xx < x; ++xx)
      if (D.Pixel(xx, yy) == CouleurVert) S.Pixel(xx, yy) = CouleurBlanc;
  const int16_t n = AjouteLiaison(portee);
  if (n < 0) return;
  Liaison* l = LiaisonDe(portee, n);
  l->Cote = cote;
  l->Debut = {static_cast<int16_t>(y0), static_cast<int16_t>(x0)};
  l->Fin = {static_cast<int16_t>(finY), static_cast<int16_t>(x)};
}

// A tie joins a head to the head of the same pitch in the next chord. Only
// the ties outside the staff are traced, so of a chord tied to the same chord
// the inner heads' ties, drawn over the lines, are not: once one head of a
// chord is tied to a head of the same position in the chord right after it,
// every other head of the first chord with a head of its position in the
// second is tied to it as well.
void LieAccords(NotePortee* notes, int16_t nb, float I) {
  const float demi = 0.5f * I;
  for (int16_t d = 0; d < nb; ++d) {
    const NotePortee& debut = notes[d];
    if (debut.DebutLiaison == 0 || !TeteGardee(debut)) continue;
    const NotePortee* fin = nullptr;
    for (int16_t f = 0; f < nb && !fin; ++f)
      if (notes[f].FinLiaison == debut.DebutLiaison && TeteGardee(notes[f])) fin = &notes[f];
    if (!fin || fin->Interligne != debut.Interligne || fin->x - debut.x < I) continue;
    // Nothing between the two chords: the second is the one right after the first.
    bool suivant = true;
    for (int16_t k = 0; k < nb && suivant; ++k) {
      const NotePortee& n = notes[k];
      if (n.Etat != kNoteSupprimee && n.x > debut.x + demi && n.x < fin->x - demi) suivant = false;
    }
    if (!suivant) continue;
    for (int16_t a = 0; a < nb; ++a) {
      NotePortee& haut = notes[a];
      if (&haut == &debut || haut.DebutLiaison != 0 || !TeteGardee(haut) || std::abs(haut.x - debut.x) > demi) continue;
      for (int16_t b = 0; b < nb; ++b) {
        NotePortee& bas = notes[b];
        if (&bas == fin || bas.FinLiaison != 0 || !TeteGardee(bas) || std::abs(bas.x - fin->x) > demi ||
            bas.Interligne != haut.Interligne)
          continue;
        haut.DebutLiaison = bas.FinLiaison = NumeroLiaison++;
        break;
      }
    }
  }
}

}  // namespace

bool RechercheLiaisonsImages(int16_t portee, KivoOffscreen* avecLignes, KivoOffscreen* sansLignes) {
  if (!ListePages.Config.AutoriserLiaisons) return true;
  const Portee* p = PorteeDeLaPage(portee);
  if (!p || !avecLignes || !sansLignes) return false;
  KivoOffscreen* copie = DupliqueOffscreen(avecLignes);
  if (!copie) return false;
  Trace("Recherche des liaisons");
  Image8 D = Publie(copie);
  Image8 S = Publie(sansLignes);
  const float I = p->Interligne;
  const int32_t largeur = std::min(D.largeur, S.largeur);
  D.hauteur = S.hauteur = std::min(D.hauteur, S.hauteur);
  for (int32_t x = 0; x < largeur; ++x) {
    const float L = PosYLignePortee(portee, static_cast<int16_t>(x));
    const auto finDessus = std::min(static_cast<int32_t>(L - 0.5f * I), D.hauteur);
    for (int32_t y = 0; y < finDessus; ++y)
      if (D.Pixel(x, y) == CouleurNoir) Suit(D, S, portee, I, x, y, 1);
    for (auto y = std::max(0, static_cast<int32_t>(L + 4.5f * I)); y < D.hauteur; ++y)
      if (D.Pixel(x, y) == CouleurNoir) Suit(D, S, portee, I, x, y, 0);
  }
  DisposeOffscreen(&copie);
  return true;
}

bool RechercheLiaisons() {
  return RechercheLiaisonsImages(AnalysePage.PorteeCourante, AnalysePage.ImagePorteeLignes, AnalysePage.ImagePortee);
}

bool AttacheLiaisonsNotesPortee(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (p && p->Notes && p->NbNotes > 0) {
    auto* notes = reinterpret_cast<NotePortee*>(*p->Notes);
    const float I = p->Interligne;
    for (int16_t t = 0; t < p->NbLiaisons; ++t) {
      const Liaison l = *LiaisonDe(portee, t);
      bool utilise = false;
      for (int32_t bout = 0; bout < 2; ++bout) {
        // Tie ends and note positions are both staff-image pixels.
        const Point pt = bout == 0 ? l.Debut : l.Fin;
        const int32_t x = pt.h, y = pt.v;
        NotePortee* choisie = nullptr;
        int32_t meilleur = 0;
        for (int16_t k = 0; k < p->NbNotes; ++k) {
          NotePortee& n = notes[k];
          const int16_t slot = bout == 0 ? n.DebutLiaison : n.FinLiaison;
          if (slot != 0 || std::abs(x - n.x) >= 3.0f * I) continue;
          const int32_t dy = l.Cote == 0 ? y - n.y : n.y - y;
          if (dy <= 0 || dy >= 2.0f * I) continue;
          if (!choisie || dy < meilleur) choisie = &n, meilleur = dy;
        }
        if (!choisie) continue;
        (bout == 0 ? choisie->DebutLiaison : choisie->FinLiaison) = NumeroLiaison;
        utilise = true;
      }
      // One id per tie: a start whose end found no note keeps its id to itself.
      if (utilise) ++NumeroLiaison;
    }
    if (portee == AnalysePage.PorteeCourante)
      LieTetesDansPortee(portee, AnalysePage.ImagePorteeLignes, notes, p->NbNotes, I);
    LieAccords(notes, p->NbNotes, I);
  }
  return !TesteInterruption();
}

bool AttacheLiaisonsNotes() { return AttacheLiaisonsNotesPortee(AnalysePage.PorteeCourante); }
