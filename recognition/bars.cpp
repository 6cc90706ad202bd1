// The bar table of a staff, the bar pass over its vertical lines and probable characters, and the notes' places in their bars.
#include "recognition/bars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/record_tables.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/systems.h"
#include "recognition/tuning.h"
#include "recognition/vertical_lines.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"

namespace {

constexpr int16_t kScoreMinimumSigne = 300;
// Least share of the staff's rows a bar line inks (see PartEncreeLigne): a printed one inks them all, a
// scanned one nearly all; dots lined up, even every other row, ink half of them with the staff lines.
constexpr float kPartEncreeBarre = 2.0f / 3.0f;

uint32_t GenreRupture(uint32_t code) {
  switch (code) {
    case 210: return kRuptureDebutMusique;
    case 211: return kRuptureFinMusique;
    case 93: return kRuptureDebutRepetition;
    case 125: return kRuptureFinRepetition;
    default: return kRuptureAucune;
  }
}

bool EstCodeRupture(uint32_t code) { return code == 93 || code == 125 || code == 210 || code == 211 || code == 91; }

void PoseRupture(MesurePortee* m, uint32_t genre) {
  if (!m || genre == kRuptureAucune) return;
  for (uint32_t& slot : m->Ruptures)
    if (slot == kRuptureAucune) {
      slot = genre;
      return;
    }
}

// The key signature right of a new bar, when the key may change at every bar.
void LitArmatureMesure(int16_t portee, int16_t indice, int16_t x, float il) {
  if (ListePages.Config.RechercherClef != 2) return;
  Armature a{};
  if (TraiteArmaturePortee(portee, x, Tronque16(6.0f * il), AnalysePage.ImagePortee, false, &a))
    if (MesurePortee* m = MesureDe(portee, indice)) m->Cle = a;
}

// A clef change can stand further into its bar than the window right of the bar line: after the bar's
// first rests (a rest, the clef, then the first chord), or in the first bar of a staff, past its key. It
// is looked for from the bar line up to the bar's first note on a stem, and holds for the whole bar,
// whose rests before it have no pitch. A bar without such a note is left alone: a clef printed before
// the next bar line belongs to the next bar.
void LitClefsApresSilences(int16_t portee, float il) {
  if (ListePages.Config.RechercherClef != 2) return;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 0; b + 1 < p->NbMesures; ++b) {
    MesurePortee* m = MesureDe(portee, b);
    if (m->Cle.TypeClef != kClefAucune) continue;
    const int16_t fin = MesureDe(portee, static_cast<int16_t>(b + 1))->x;
    int16_t premiere = fin;
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* n = NoteDe(portee, k);
      if (n->Etat == kNoteSupprimee || n->Silence || n->Queue == kQueueAucune ||
          static_cast<float>(n->HauteurQueue) < 2.0f * il)
        continue;
      if (n->x > m->x && n->x < premiere) premiere = n->x;
    }
    if (premiere >= fin) continue;
    Armature a = m->Cle;
    if (LitClefChangement(portee, m->x, static_cast<int16_t>(premiere - m->x), &a)) m->Cle = a;
  }
}

// A clef change at a bar's start is most often printed before its bar line, after the last note of the
// bar before, and holds from that bar line on. It is read on its own, between the last note and the bar
// line, whatever the bar line's start reads (a time, a key), unless a clef is read right of the line.
void LitClefsAvantBarres(int16_t portee, float il) {
  if (ListePages.Config.RechercherClef != 2) return;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 1; b + 1 < p->NbMesures; ++b) {
    MesurePortee* m = MesureDe(portee, b);
    if (m->Cle.TypeClef != kClefAucune) continue;
    auto debut = static_cast<float>(MesureDe(portee, static_cast<int16_t>(b - 1))->x);
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* n = NoteDe(portee, k);
      if (n->Etat != kNoteSupprimee && n->x < m->x) debut = std::max(debut, static_cast<float>(n->x) + 0.75f * il);
    }
    if (static_cast<float>(m->x) - debut < il) continue;
    Armature a = m->Cle;
    if (LitClefChangement(portee, static_cast<int16_t>(debut), static_cast<int16_t>(m->x - static_cast<int16_t>(debut)), &a))
      m->Cle = a;
  }
}

// A note head is never printed on a bar line: a line that runs through a kept head, or along its side
// within half a head's width (about 0.6 interline) of its centre, is the stem the head hangs on.
bool LigneTouchantUneTete(int16_t portee, const LigneVerticale& l, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  const float milieu = static_cast<float>(l.x) + static_cast<float>(l.Largeur) / 2.0f;
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    const NotePortee* n = NoteDe(portee, k);
    if (n->Etat == kNoteSupprimee || n->Silence) continue;
    if (std::fabs(milieu - static_cast<float>(n->x)) <= 0.7f * il && n->y >= l.Haut && n->y <= l.Haut + l.Hauteur)
      return true;
  }
  return false;
}

// Share of the staff's rows, from its top line `haut` over `hauteur` rows, that hold ink in the line's
// columns of the staff image with its lines: from one column left of it to one right of the strokes
// merged into it (a stem beside a bar line is one line, at the stem's column). A bar line is one stroke
// down the staff and inks them all; dust whose dots happen to line up is traced as a line across the
// gaps between them, and inks few. 1 without that image: the traced line is taken as it stands.
float PartEncreeLigne(const LigneVerticale& l, int32_t haut, int32_t hauteur, float il) {
  if (!AnalysePage.ImagePorteeLignes || hauteur <= 0) return 1.0f;
  const uint8_t* lignes = GetPixelsOffscreen(AnalysePage.ImagePorteeLignes);
  const auto fusion = static_cast<int32_t>(2.0f * ReglagesReconnaissance().LigneVertToleranceLigneConfonduesX * il);
  const int32_t gauche = l.x - 1, droite = l.x + std::max<int16_t>(l.Largeur, 1) + fusion + 1;
  int32_t encrees = 0;
  for (int32_t y = haut; y < haut + hauteur; ++y) {
    bool encre = false;
    for (int32_t x = gauche; x < droite && !encre; ++x)
      encre = GetPixelOffscreen(lignes, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir;
    encrees += encre;
  }
  if (AnalysePage.ImagePortee) GetPixelsOffscreen(AnalysePage.ImagePortee);
  return static_cast<float>(encrees) / static_cast<float>(hauteur);
}

bool EchecTable() {
  AfficheErreur("RechercheBarresMesure: the bar table can't grow");
  return false;
}

}  // namespace

MesurePortee* MesureDe(int16_t portee, int16_t i) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return nullptr;
  return EnregistrementDe<MesurePortee>(p->Mesures, p->NbMesures, i);
}

int16_t AjouteMesure(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return kMesureEchec;
  const int16_t i = AjouteEnregistrement(&p->Mesures, &p->NbMesures, sizeof(MesurePortee), FourCC("NHM5"));
  return i < 0 ? kMesureEchec : i;
}

int16_t InsereMesure(int16_t portee, int16_t x) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return kMesureEchec;
  const float limite = 2.0f * p->Interligne;
  for (int16_t i = 0; i < p->NbMesures; ++i)
    if (static_cast<float>(std::abs(MesureDe(portee, i)->x - x)) < limite) return kMesureProche;
  const int16_t i = AjouteMesure(portee);
  if (i >= 0) MesureDe(portee, i)->x = x;
  return i;
}

void SupprimeMesure(int16_t portee, int16_t index) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p || index < 0 || index >= p->NbMesures) return;
  auto* m = reinterpret_cast<MesurePortee*>(*p->Mesures);
  std::memmove(m + index, m + index + 1, sizeof(MesurePortee) * static_cast<size_t>(p->NbMesures - index - 1));
  --p->NbMesures;
}

void TrieMesures(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p || p->NbMesures < 2) return;
  auto* m = reinterpret_cast<MesurePortee*>(*p->Mesures);
  std::stable_sort(m, m + p->NbMesures, [](const MesurePortee& a, const MesurePortee& b) { return a.x < b.x; });
}

void DisposeMesures(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (p) VideEnregistrements(&p->Mesures, &p->NbMesures);
}

int16_t MesureDeX(int16_t portee, int16_t x) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return -1;
  int16_t n = 0;
  while (n < p->NbMesures && MesureDe(portee, n)->x < x) ++n;
  return static_cast<int16_t>(n - 1);
}

bool RechercheBarresMesure() {
  const int16_t portee = AnalysePage.PorteeCourante;
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return false;
  const float il = p->Interligne;
  const int32_t hauteur = static_cast<int32_t>((p->NbLignes - 1) * il);
  const int16_t xe = p->Cle.FinX;
  const float tolerance = ReglagesReconnaissance().MesureToleranceRecherche * il;
  bool resultat = true;

  if (xe != 0 && InsereMesure(portee, xe) == kMesureEchec) return EchecTable();

  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    LigneVerticale* l = LigneVerticaleDe(portee, n);
    if (l->Type == kLigneNonClassee && l->x > xe) {
      const auto y = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, l->x)));
      if (l->Haut < y + tolerance && l->Haut + l->Hauteur > y + hauteur - tolerance &&
          !LigneTouchantUneTete(portee, *l, il) && !TraitDeClef(portee, l->x) &&
          PartEncreeLigne(*l, static_cast<int32_t>(y), hauteur, il) >= kPartEncreeBarre) {
        const int16_t x = l->x;
        SetTypeLigneVert(portee, n, kLigneBarreMesure);
        const int16_t indice = InsereMesure(portee, x);
        if (indice == kMesureEchec) return EchecTable();
        if (indice > 0) LitArmatureMesure(portee, indice, x, il);
      }
    }
    if (TesteInterruption()) {
      resultat = false;
      break;
    }
  }

  // Breaks and repeat signs go to the bar they stand on, or make one.
  for (int16_t i = 0; i < NbCarProb; ++i) {
    const CarProb* c = CarProbDe(i);
    if (!c->Utilise || c->Score < kScoreMinimumSigne || c->Position.h <= xe || !EstCodeRupture(c->Code)) continue;
    const uint32_t genre = GenreRupture(c->Code);
    const int16_t h = c->Position.h;
    bool pose = false;
    for (int16_t b = 0; b < p->NbMesures; ++b) {
      MesurePortee* m = MesureDe(portee, b);
      if (static_cast<float>(std::abs(m->x - h)) < 4.0f * il) {
        PoseRupture(m, genre);
        pose = true;
        break;
      }
    }
    if (pose) continue;
    const int16_t indice = InsereMesure(portee, h);
    if (indice == kMesureEchec) return EchecTable();
    if (indice >= 0) {
      PoseRupture(MesureDe(portee, indice), genre);
      LitArmatureMesure(portee, indice, h, il);
    }
  }

  if (InsereMesure(portee, static_cast<int16_t>(p->Etendue.right - p->Origine.left)) == kMesureEchec)
    return EchecTable();
  TrieMesures(portee);
  LitClefsApresSilences(portee, il);
  LitClefsAvantBarres(portee, il);
  LitClefsDansMesures(portee, il);

  for (int16_t i = 0; i < NbCarProb; ++i) {
    const CarProb* c = CarProbDe(i);
    if (!c->Utilise || c->Code != 212 || c->Score < kScoreMinimumSigne || c->Position.h <= xe) continue;
    for (int16_t b = 0; b + 1 < p->NbMesures; ++b)
      if (MesureDe(portee, b)->x < c->Position.h && c->Position.h < MesureDe(portee, b + 1)->x) {
        MesureDe(portee, b)->RepetePrecedente = 1;
        break;
      }
  }
  return resultat;
}

bool PositionDansMesure(const int16_t* barres, int16_t nbBarres, int16_t x, int16_t* mesure, int16_t* position) {
  if (!barres || nbBarres <= 0) return false;
  int16_t b = 0;
  while (b < nbBarres && barres[b] < x) ++b;
  b = static_cast<int16_t>(std::max(b - 1, 0));
  if (nbBarres == 1) {
    *mesure = 0;
    *position = 0;
    return true;
  }
  // Right of the last bar line there is no following line: the note closes the last bar.
  const bool apresFin = b >= nbBarres - 1;
  if (apresFin) b = static_cast<int16_t>(nbBarres - 2);
  *mesure = b;
  const int32_t largeur = barres[b + 1] - barres[b];
  if (largeur < 1) {
    SystemDependantLog("*** Error : CalculePosMesureNotesPortee bar size is 0");
    *position = 0;
    return true;
  }
  int32_t pos = (x - barres[b]) * 1000 / largeur;
  if (apresFin) pos = std::min(pos, 1000);
  *position = static_cast<int16_t>(pos);
  return true;
}

bool CalculePosMesureNotesPortee(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p || p->NbMesures <= 0) return true;
  TracePortee(portee);
  int16_t* barres = reinterpret_cast<int16_t*>(KivoNewBlock(p->NbMesures * static_cast<int32_t>(sizeof(int16_t)), FourCC("NHMX")));
  if (!barres) {
    AfficheErreur("CalculePosMesureNotesPortee: out of memory");
    return false;
  }
  for (int16_t b = 0; b < p->NbMesures; ++b) barres[b] = MesureDe(portee, b)->x;
  auto* notes = reinterpret_cast<NotePortee*>(p->Notes ? *p->Notes : nullptr);
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    int16_t mesure = 0, position = 0;
    if (PositionDansMesure(barres, p->NbMesures, notes[i].x, &mesure, &position)) {
      notes[i].Mesure = mesure;
      notes[i].PosMesure = position;
    }
  }
  KivoDisposeBlock(barres);
  return true;
}

bool CalculePosMesures() {
  if (!AligneMesuresSystemes()) return false;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i)
    if (!CalculePosMesureNotesPortee(i)) return false;
  return true;
}
