// The start of a staff: the clef and the key signature read from the probable characters, windows tried along the staff's start, the user's key and time imposed in mode 0.
#include <algorithm>
#include <climits>
#include <cstring>

#include "recognition/glyph_measure.h"
#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_record.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/interface_hooks.h"
#include "services/progress.h"

namespace {

uint32_t GenreAlteration(uint32_t code) { return code == 98 ? 3u : code == 35 ? 1u : 0u; }

// A head with no stem, or with a stroke shorter than any note's stem (two interlines), read in a clef
// change's own component is the clef's loop and its stroke: no note of its own.
bool NoteDansLaClef(const NotePortee* n, float il) {
  return n->Queue == kQueueAucune || static_cast<float>(n->HauteurQueue) < 2.0f * il;
}

// A clef change stands on its own right of its bar line, alone in its columns: a candidate built on the
// component of a kept note, or whose glyph columns hold a kept head on a stem, above, on or below the
// staff, is that note (a chord, a cluster of heads, the note of a tempo mark). A head with no stem of a
// note's length does not count: on the clef's own component it is the clef's loop, and in its columns
// its foot, which a page of about twelve pixels an interline cuts from the rest of a reduced clef.
bool ClefEstUneNote(int16_t portee, int16_t index, uint32_t code, Point p, float il) {
  const CarProb* c = CarProbDe(index);
  const Portee* staff = PorteeDeLaPage(portee);
  if (!c || !staff) return false;
  const int16_t droite = static_cast<int16_t>(p.h + FixeTaillePoliceMusique(portee, static_cast<int16_t>(code)));
  for (int16_t k = 0; k < staff->NbNotes; ++k) {
    const NotePortee* n = NoteDe(portee, k);
    if (!n || n->Etat == kNoteSupprimee || n->Silence) continue;
    if (n->GrapheTete == c->Graphe) {
      if (NoteDansLaClef(n, il)) continue;
      return true;
    }
    if (!NoteDansLaClef(n, il) && n->x >= p.h && n->x < droite) return true;
  }
  return false;
}

// The heads read in the loop of a clef change taken go with it, and those read on its pieces: a head
// with no stem of a note's length within the columns the reduced clef is printed over (three quarters
// of the glyph's width) is its foot or a stroke, which a page of about twelve pixels an interline cuts
// from the rest of the clef.
void OteNotesDansLaClef(int16_t portee, int16_t index, uint32_t code, Point p, float il) {
  const CarProb* c = CarProbDe(index);
  const Portee* staff = PorteeDeLaPage(portee);
  if (!c || !staff) return;
  const int16_t largeur = FixeTaillePoliceMusique(portee, static_cast<int16_t>(code));
  const auto droite = static_cast<int16_t>(p.h + 3 * largeur / 4);
  for (int16_t k = 0; k < staff->NbNotes; ++k) {
    NotePortee* n = NoteDe(portee, k);
    if (n && n->Etat != kNoteSupprimee && !n->Silence && NoteDansLaClef(n, il) &&
        (n->GrapheTete == c->Graphe || (n->x >= p.h && n->x < droite)))
      n->Etat = kNoteSupprimee;
  }
}

// A clef change is printed smaller than a staff's opening clef, at about three quarters of its size: a
// candidate whose ink in its columns, over the rows the clef search covers, is about as tall as the
// full-size glyph is a cluster of other symbols (a rest beside a chord, a flag over a head).
bool ClefPleineTaille(int16_t portee, uint32_t code, Point p, float il) {
  const Portee* staff = PorteeDeLaPage(portee);
  Rect glyphe{};
  if (!staff || !AnalysePage.ImagePortee ||
      !MesureEncreGlyphe(static_cast<int16_t>(code), staff->TaillePoliceMusique, &glyphe))
    return false;
  const int32_t pleine = glyphe.bottom - glyphe.top + 1;
  const int32_t droite = p.h + FixeTaillePoliceMusique(portee, static_cast<int16_t>(code));
  const auto ligne1 = static_cast<int32_t>(PosYLignePortee(portee, p.h));
  const uint8_t* pixels = GetPixelsOffscreen(AnalysePage.ImagePortee);
  int32_t haut = INT32_MAX, bas = INT32_MIN;
  for (auto y = static_cast<int32_t>(ligne1 - 2.0f * il); y < ligne1 + 6.0f * il; ++y)
    for (int32_t x = p.h; x < droite; ++x)
      if (GetPixelOffscreen(pixels, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir) {
        haut = std::min(haut, y);
        bas = std::max(bas, y);
        break;
      }
  return bas >= haut && 10 * (bas - haut + 1) >= 9 * pleine;
}

}  // namespace

bool DemandeArmature() {
  if (ListePages.Config.ModeArmature != 0) return true;
  return Interface().DialogueArmatureMesure(&ListePages.TonaliteForcee, &ListePages.NbNoteRefParMesure,
                                &ListePages.NbNoteRefParRonde);
}

int16_t LitArmatureAlterations(Armature* a, int16_t portee, KivoOffscreen*) {
  const float il = InterlignePortee(portee, a->FinX);
  const int16_t seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceAlterationClef);
  const int16_t x0 = a->FinX;
  // Windows a quarter interline apart over two and a half interlines. The step is kept whole, not cut
  // to pixels: at a low resolution a cut step ends the scan short, and a first accidental that the same
  // page at a higher resolution gives is missed.
  const float pas = std::max(1.0f, 0.25f * il);
  const float fin = static_cast<float>(Px(x0 + 2.5f * il)) + pas - 1.0f;
  // The key stands left of the time: a "4" reads as a natural, and right of a bar line, where the key
  // window reaches the time, that natural took the time's place.
  const int16_t temps = MilieuChiffrage(portee, x0, Px(12.0f * il));
  const float limite = temps ? static_cast<float>(temps) - 0.5f * il : 32000.0f;
  Rect r{};
  Point p{};
  int16_t score = 0, index = -1;
  uint32_t premier = 0;
  for (int32_t k = 0; x0 + static_cast<float>(k) * pas < std::min(fin, limite); ++k) {
    const float debut = x0 + static_cast<float>(k) * pas;
    const auto x = static_cast<int32_t>(debut);
    const float haut = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, static_cast<int16_t>(x))));
    r = RectLTRB(static_cast<float>(x), haut - il, std::min(static_cast<float>(static_cast<int32_t>(debut + pas) + 1), limite),
                 haut + 4.0f * il);
    premier = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {98, 35, 110});
    if (premier) break;
  }
  if (!premier) return 0;
  int16_t stockees = 0;
  for (uint32_t code = premier; code;) {
    SupprimeCarProbGraphe(index);
    const int16_t largeur = FixeTaillePoliceMusique(portee, static_cast<int16_t>(code));
    a->FinX = std::max<int16_t>(a->FinX, Px(p.h + largeur + 0.25f * il));
    const uint32_t genre = GenreAlteration(code);
    if (genre == 1) ++a->NbDieses;
    else if (genre == 3) ++a->NbBemols;
    else ++a->NbBecarres;
    if (stockees >= kNbAlterationsArmature) {
      AfficheErreur("Trop d'alterations a la clef portee %d", portee);
    } else {
      AlterationArmature& e = a->Alterations[stockees++];
      e.Genre = static_cast<uint16_t>(genre);
      e.X = p.h;
      e.Score = static_cast<uint16_t>(std::max<int16_t>(score, 0));
      int16_t position = 0;
      PositionNotePortee(portee, p.h, p.v, &position, false);
      e.Position = position;
    }
    r.right = Px(std::min(r.right + 2.0f * il, limite));
    code = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {110, premier});
  }
  return 1;
}

namespace {

// Takes the best clef candidate in r into the clef fields of `a`, and the heads read in its loop with it.
// Right of a bar line, a candidate that is a note already read, a full-size cluster, or that lacks a
// clef change's printed shape, is passed over.
bool PrendClef(int16_t portee, const Rect& r, bool clefRequise, float il, Armature* a) {
  Point p{};
  int16_t score = 0, index = -1;
  const int16_t seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceClef);
  uint32_t clef = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {38, 63, 66});
  // Right of a bar line the notes are already read: a candidate that is one of them is passed over.
  while (clef && !clefRequise &&
         (ClefEstUneNote(portee, index, clef, p, il) || ClefPleineTaille(portee, clef, p, il) ||
          !FormeDeClefChangement(portee, clef, p, il)))
    clef = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {38, 63, 66});
  if (!clef) return false;
  switch (clef) {
    case 38: a->TypeClef = kClefSol; break;
    case 63: a->TypeClef = kClefFa; break;
    case 66: a->TypeClef = kClefUt; break;
    default: AfficheErreur("TraiteArmaturePortee"); break;
  }
  a->PositionClefV = p.v;
  a->PositionClefH = p.h;
  a->GlypheClef = static_cast<uint16_t>(clef);
  a->ScoreClef = static_cast<uint16_t>(score);
  a->FinX = std::max<int16_t>(a->FinX, Px(p.h + FixeTaillePoliceMusique(portee, static_cast<int16_t>(clef)) - il));
  if (!clefRequise) OteNotesDansLaClef(portee, index, clef, p, il);
  SupprimeCarProbGraphe(index);
  return true;
}

// The rows a clef of the staff is looked for in, over the columns [x, x + largeur).
Rect FenetreClef(int16_t portee, int16_t x, int16_t largeur, float il) {
  const auto y0 = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, x) + 4.0f * il));
  return RectLTRB(x, y0 - 6.0f * il, x + largeur, y0 + 2.0f * il);
}

}  // namespace

bool TraitDeClef(int16_t portee, int16_t x) {
  const float il = InterlignePortee(portee, x);
  const int16_t seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceClef);
  for (int16_t i = 0; i < NbCarProb; ++i) {
    const CarProb* c = CarProbDe(i);
    if (!c->Utilise || (c->Code != 38 && c->Code != 66) || c->Score <= seuil) continue;
    // A candidate's place is its left side; the line is traced from its leftmost column.
    const Point p = c->Position;
    const int16_t moitie = static_cast<int16_t>(FixeTaillePoliceMusique(portee, static_cast<int16_t>(c->Code)) / 2);
    if (x < p.h - 1 || x > p.h + moitie) continue;
    const Rect fenetre = FenetreClef(portee, p.h, 1, il);
    if (p.v < fenetre.top || p.v >= fenetre.bottom) continue;
    if (!ClefEstUneNote(portee, i, c->Code, p, il) && !ClefPleineTaille(portee, c->Code, p, il)) return true;
  }
  return false;
}

bool LitClefChangement(int16_t portee, int16_t x, int16_t largeur, Armature* a) {
  const float il = InterlignePortee(portee, x);
  return PrendClef(portee, FenetreClef(portee, x, largeur, il), false, il, a);
}

int16_t TraiteArmaturePortee(int16_t portee, int16_t x, int16_t largeur, KivoOffscreen* image, bool clefRequise,
                             Armature* a) {
  Trace("Traite armature");
  std::memset(a, 0, sizeof(Armature));
  a->FinX = x;
  const float il = InterlignePortee(portee, x);
  const bool clef = PrendClef(portee, FenetreClef(portee, x, largeur, il), clefRequise, il, a);
  bool trouve = clef;
  if (!clef) {
    a->PositionClefV = Tronque16(PosYLignePortee(portee, x) + 4.0f * il);
    a->PositionClefH = x;
  }
  if (!clef && clefRequise) return 0;
  if (LitArmatureAlterations(a, portee, image)) trouve = true;
  // Right of a bar line the clef is not required: the staff's notes are read there.
  const bool apresBarre = !clefRequise;
  if (LitChiffrage(a, portee, image, apresBarre) ||
      (ListePages.Config.NotationAbregee && LitChiffrageAbrege(a, portee, image, apresBarre)))
    trouve = true;
  return trouve ? 1 : 0;
}

void TraiteArmature(int16_t portee, KivoOffscreen* image) {
  Portee* staff = PorteeDeLaPage(portee);
  if (!staff) return;
  const ConfigReconnaissance& config = ListePages.Config;
  if (portee > 0 && !config.RechercherClef) return;
  const int16_t gauche = static_cast<int16_t>(staff->Etendue.left - staff->Origine.left);
  const float il = InterlignePortee(portee, gauche);
  Armature a{};
  bool trouve = false;
  float x = gauche - 4.0f * il;
  for (; x < gauche + 12.0f * il; x += 4.0f * il) {
    if (TraiteArmaturePortee(portee, Px(x), Px(4.0f * il), image, true, &a)) {
      trouve = true;
      break;
    }
  }
  if (config.ModeArmature == 0) {
    if (!trouve) {
      std::memset(&a, 0, sizeof a);
      a.TypeClef = kClefSol;
      a.GlypheClef = 38;
      a.PositionClefV = Px(PosYLignePortee(portee, gauche) + 4.0f * il);
      a.PositionClefH = Px(std::min(x, gauche + 12.0f * il) - 4.0f * il);
    }
    a.Numerateur = ListePages.NbNoteRefParMesure;
    a.Denominateur = ListePages.NbNoteRefParRonde;
    const int16_t cle = ListePages.TonaliteForcee;
    if (cle < 8) {
      a.NbDieses = cle;
      a.NbBemols = 0;
    } else {
      a.NbBemols = static_cast<int16_t>(cle - 7);
      a.NbDieses = 0;
    }
    staff->Cle = a;
  } else if (trouve) {
    staff->Cle = a;
  }
}
