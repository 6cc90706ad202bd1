// Time signatures at a staff's start: the two numbers from digit candidates, or the common-time and cut-time signs.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/interline_rect.h"
#include "recognition/note_record.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/staff_record.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"

namespace {

// One number of the time signature in r: its value (0 none), the x right of
// its glyphs, the x of its middle and the candidates it used.
struct Nombre {
  int16_t Valeur = 0;
  int16_t FinX = 0;
  int16_t Milieu = 0;
  int16_t Index[2] = {-1, -1};
};

bool DansRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// A number whose digits touch: digit candidates of one component at two places side by side, the best
// of each place read left to right. Value 0 when the rect holds none.
Nombre LitNombreAccole(int16_t portee, const Rect& r, int16_t seuil, float il) {
  struct Place {
    int16_t graphe, x, index;
    int32_t score;
  };
  std::vector<Place> places;  // the best candidate of each place of each component
  for (int16_t i = 0; i < NbCarProb; ++i) {
    const CarProb* c = CarProbDe(i);
    if (!c->Utilise || c->Code < 48 || c->Code > 57 || c->Score <= seuil || !DansRect(c->Position, r)) continue;
    auto meme = std::find_if(places.begin(), places.end(), [&](const Place& p) {
      return p.graphe == c->Graphe && std::abs(p.x - c->Position.h) < 0.5f * il;
    });
    if (meme == places.end()) places.push_back({static_cast<int16_t>(c->Graphe), c->Position.h, i, c->Score});
    else if (c->Score > meme->score) *meme = {static_cast<int16_t>(c->Graphe), c->Position.h, i, c->Score};
  }
  Nombre n;
  int32_t meilleur = 0;
  for (const Place& a : places) {
    for (const Place& b : places) {
      if (a.graphe != b.graphe || b.x <= a.x || a.score + b.score <= meilleur) continue;
      const CarProb* gauche = CarProbDe(a.index);
      const CarProb* droite = CarProbDe(b.index);
      if (gauche->Code == 48) continue;  // no number starts with 0
      meilleur = a.score + b.score;
      n.Valeur = static_cast<int16_t>(10 * (gauche->Code - 48) + droite->Code - 48);
      n.FinX = static_cast<int16_t>(droite->Position.h + FixeTaillePoliceMusique(portee, static_cast<int16_t>(droite->Code)));
      n.Milieu = static_cast<int16_t>((a.x + b.x) / 2);
      n.Index[0] = a.index;
    }
  }
  return n;
}

Nombre LitNombre(int16_t portee, const Rect& r, bool haut, int16_t seuil, bool deuxChiffres, float il) {
  if (const Nombre accole = LitNombreAccole(portee, r, seuil, il); accole.Valeur) return accole;
  Nombre n;
  Point p{};
  int16_t score = 0, index = -1;
  if (!deuxChiffres) {
    const uint32_t code = haut ? MeilleurCarProb(false, &r, &p, &score, &index, seuil, {50, 51, 52, 54})
                               : MeilleurCarProb(false, &r, &p, &score, &index, seuil, {49, 50, 52, 56});
    if (!code) return n;
    n.Valeur = static_cast<int16_t>(code - 48);
    n.FinX = static_cast<int16_t>(p.h + FixeTaillePoliceMusique(portee, static_cast<int16_t>(code)));
    n.Milieu = p.h;
    n.Index[0] = index;
    return n;
  }
  int16_t dizaine = 0, gauche = -1;
  if (MeilleurCarProb(false, &r, &p, &score, &index, seuil, {49})) {
    dizaine = 10;
    gauche = p.h;
    n.Index[0] = index;
    n.FinX = static_cast<int16_t>(p.h + FixeTaillePoliceMusique(portee, 49));
  }
  const uint32_t code = MeilleurCarProb(false, &r, &p, &score, &index, seuil, {48, 50, 51, 52, 53, 54, 55, 56, 57});
  if (!code) {
    n.Index[0] = -1;  // a lone 1 is no number
    return n;
  }
  n.Valeur = static_cast<int16_t>(dizaine + code - 48);
  const int16_t largeur = FixeTaillePoliceMusique(portee, static_cast<int16_t>(code));
  n.FinX = std::max<int16_t>(n.FinX, static_cast<int16_t>(p.h + largeur));
  n.Milieu = gauche < 0 ? p.h : static_cast<int16_t>((gauche + p.h) / 2);
  n.Index[1] = index;
  return n;
}

void Retire(const Nombre& n) {
  for (const int16_t i : n.Index)
    if (i >= 0) SupprimeCarProbGraphe(i);
}

// Right of a bar line the staff's notes are read before its time: a candidate built on the
// component of a kept head is that note (a breve, or a chord of whole notes, reads as a sign or as
// digits), not a time.
bool SurUneNote(int16_t portee, int16_t index) {
  const CarProb* c = CarProbDe(index);
  const Portee* p = PorteeDeLaPage(portee);
  if (!c || !p) return false;
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    const NotePortee* n = NoteDe(portee, k);
    if (n && n->Etat != kNoteSupprimee && !n->Silence && n->GrapheTete == c->Graphe) return true;
  }
  return false;
}

bool NombreSurUneNote(int16_t portee, const Nombre& n) {
  for (const int16_t i : n.Index)
    if (i >= 0 && SurUneNote(portee, i)) return true;
  return false;
}

// The lower number of a time counts the notes of a whole: 1, 2, 4, 8, 16, 32 or 64.
bool PuissanceDeDeux(int16_t v) { return v > 0 && v <= 64 && (v & (v - 1)) == 0; }

// Right of a bar line the notes were read before the time: the heads read on its numbers' ink (the
// slant and bar of a "4" read as a filled head on a short stem) go with it.
void OteTetesDuChiffrage(int16_t portee, const Nombre& haut, const Nombre& bas, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  const float gauche = static_cast<float>(std::min(haut.Milieu, bas.Milieu)) - 0.75f * il;
  const int16_t droite = std::max(haut.FinX, bas.FinX);
  for (int16_t k = 0; p && k < p->NbNotes; ++k) {
    NotePortee* n = NoteDe(portee, k);
    if (n && n->Etat != kNoteSupprimee && static_cast<float>(n->x) >= gauche && n->x < droite)
      n->Etat = kNoteSupprimee;
  }
}

bool EstChiffre(const CarProb* c, int16_t seuil) { return c->Utilise && c->Code >= 48 && c->Code <= 57 && c->Score > seuil; }

}  // namespace

int16_t MilieuChiffrage(int16_t portee, int16_t x, int16_t largeur) {
  const float il = InterlignePortee(portee, x);
  const auto top = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, x)));
  const int16_t seuil = static_cast<int16_t>(ReglagesReconnaissance().SeuilReconnaissanceChiffre);
  int16_t milieu = 0;
  for (int16_t i = 0; i < NbCarProb; ++i) {
    const CarProb* h = CarProbDe(i);
    const auto dv = static_cast<float>(h->Position.v) - top;
    if (!EstChiffre(h, seuil) || h->Position.h < x || h->Position.h >= x + largeur || dv < 0.5f * il || dv >= 1.5f * il)
      continue;
    if (milieu && h->Position.h >= milieu) continue;
    for (int16_t k = 0; k < NbCarProb; ++k) {
      const CarProb* b = CarProbDe(k);
      const auto bv = static_cast<float>(b->Position.v) - top;
      if (EstChiffre(b, seuil) && bv >= 2.5f * il && bv < 3.5f * il &&
          static_cast<float>(std::abs(b->Position.h - h->Position.h)) <= il) {
        milieu = static_cast<int16_t>((h->Position.h + b->Position.h) / 2);
        break;
      }
    }
  }
  return milieu;
}

int16_t LitChiffrage(Armature* a, int16_t portee, KivoOffscreen*, bool apresBarre) {
  const float il = InterlignePortee(portee, a->FinX);
  const auto top = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, a->FinX)));
  const int16_t seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceChiffre);
  const bool deux = ListePages.Config.ModeArmature == 2;
  const float x = a->FinX;
  // Right of a bar line a time's numbers stand on the middle line's two sides, each with its middle
  // about an interline from its outer line: stacked whole notes a third apart read as digits anywhere.
  // At the staff's start a number's shape may take in ink beyond the staff, and its place says less.
  const float hautMin = apresBarre ? 0.5f * il : -il, basMin = apresBarre ? 2.5f * il : 2.0f * il;
  const float hautMax = 1.5f * il, basMax = apresBarre ? 3.5f * il : 4.0f * il;
  const Nombre haut =
      LitNombre(portee, RectLTRB(x, top + hautMin, x + 4.0f * il, top + hautMax), true, seuil, deux, il);
  if (!haut.Valeur || (apresBarre && NombreSurUneNote(portee, haut))) return 0;
  const Nombre bas =
      LitNombre(portee, RectLTRB(x, top + basMin, x + 4.0f * il, top + basMax), false, seuil, deux, il);
  // A number with none under it is no time: the time stays unread, but its
  // ink still belongs to the staff's start.
  a->FinX = std::max(a->FinX, haut.FinX);
  Retire(haut);
  if (!bas.Valeur || !PuissanceDeDeux(bas.Valeur)) return 0;
  if (apresBarre && (NombreSurUneNote(portee, bas) || static_cast<float>(std::abs(bas.Milieu - haut.Milieu)) > il))
    return 0;
  a->Numerateur = haut.Valeur;
  a->Denominateur = bas.Valeur;
  a->FinX = std::max(a->FinX, bas.FinX);
  Retire(bas);
  if (apresBarre) OteTetesDuChiffrage(portee, haut, bas, il);
  return 1;
}

int16_t LitChiffrageAbrege(Armature* a, int16_t portee, KivoOffscreen*, bool apresBarre) {
  const float il = InterlignePortee(portee, a->FinX);
  const auto top = static_cast<float>(static_cast<int32_t>(PosYLignePortee(portee, a->FinX)));
  const int16_t seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceNotationAbregee);
  const float x = a->FinX;
  // Right of a bar line the sign is centred on the middle line, and a breve or a whole note's chord
  // read as a sign is that note.
  const Rect r = apresBarre ? RectLTRB(x, top + 1.7f * il, x + 4.0f * il, top + 2.3f * il)
                            : RectLTRB(x, top - 0.25f * il, x + 4.0f * il, top + 4.0f * il);
  Point p{};
  int16_t score = 0, index = -1;
  uint32_t code = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {67, 99});
  while (code && apresBarre && SurUneNote(portee, index))
    code = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {67, 99});
  if (!code) return 0;
  a->Abrege = 1;
  a->Numerateur = code == 99 ? 4 : 2;
  a->Denominateur = code == 99 ? 4 : 2;
  const int16_t largeur = FixeTaillePoliceMusique(portee, static_cast<int16_t>(code));
  a->FinX = std::max<int16_t>(a->FinX, static_cast<int16_t>(p.h + largeur));
  SupprimeCarProbGraphe(index);
  return 1;
}
