// Verifiers of the accidentals: sharp, flat, natural and their grace-note sizes.
#include <algorithm>

#include "recognition/probable_chars.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

namespace {

bool TailleAlteration(const Graphe* g, bool appogiature, float il) {
  if (appogiature) return TesteDimensionsForme(g, 0.2f * il, 0.8f * il, 0.2f * il, 1.5f * il);
  return TesteDimensionsForme(g, 0.5f * il, 4.0f * il, 1.5f * il, 3.5f * il);
}

struct Bords {
  int16_t gauche = 0, droite = 0, haut = 0, bas = 0;
};

Bords CompteExtremites(Graphe* g, float il) {
  Bords b;
  CompteTraitsBords(g, &b.gauche, &b.droite, &b.haut, &b.bas, il);
  return b;
}

// Ink lies left of the stroke at its top and at its bottom.
bool EncreAGauche(const Graphe* g, const TraitVerticalGraphe* t) {
  const int16_t demi = static_cast<int16_t>(t->LongueurMoyenne / 2);
  return t->x1 - demi - 1 > g->Bornes.left && t->x2 - demi - 1 > g->Bornes.left;
}

// The stroke reaches the graph's right edge at its top and its bottom.
bool AtteintDroite(const Graphe* g, const TraitVerticalGraphe* t) {
  const int16_t demi = static_cast<int16_t>(t->LongueurMoyenne / 2);
  return t->x1 + demi + 1 >= g->Bornes.right && t->x2 + demi + 1 >= g->Bornes.right;
}

void Consomme(Graphe* g, Point* position) {
  *position = CentreRect(g->Bornes);
  MarqueGraphe(g, 0);
}

// The bowl's right side drawn bolder than a thin stroke, as a coarse rendering thickens it: going up
// from the stem's foot, rows where white and then a run narrower than half an interline stand right of
// the stem's run. The first such row lies within half an interline of the foot, and the rows run
// together over at least a quarter interline and at most two thirds of the stem, as the thin side does.
bool CoteEpaisBemol(const Graphe* g, const TraitVerticalGraphe* tige, float il) {
  const int16_t longueur = LongueurTrait(tige);
  if (longueur <= 0) return false;
  const auto ligneCreuse = [&](int16_t r) {
    const int16_t x = static_cast<int16_t>(tige->x1 + (tige->x2 - tige->x1) * (r - tige->y1) / longueur);
    const RangeeGraphe& rangee = g->Rangees[r];
    for (int16_t k = 0; k + 1 < rangee.NbRuns; ++k) {
      const RunGraphe& run = rangee.Runs[k];
      const int16_t debut = static_cast<int16_t>(run.Centre - (run.Longueur - 1) / 2);
      const int16_t fin = static_cast<int16_t>(debut + run.Longueur - 1);
      if (x < debut || x > fin) continue;
      const RunGraphe& cote = rangee.Runs[k + 1];
      const int16_t debutCote = static_cast<int16_t>(cote.Centre - (cote.Longueur - 1) / 2);
      return debutCote - fin >= 2 && cote.Longueur < il / 2.0f && debutCote <= fin + il;
    }
    return false;
  };
  int16_t r = static_cast<int16_t>(std::min<int32_t>(tige->y2, g->NbRangees) - 1);
  while (r >= tige->y1 && !ligneCreuse(r)) --r;
  if (r < tige->y1 || tige->y2 - 1 - r > il / 2.0f) return false;
  const int16_t bas = r;
  while (r >= tige->y1 && ligneCreuse(r)) --r;
  const int16_t rangees = static_cast<int16_t>(bas - r);
  return rangees >= il / 4.0f && rangees <= 2 * longueur / 3;
}

// The flat's terms once its stem is known (shared by both sizes).
int16_t TermesTigeBemol(Graphe* g, TraitVerticalGraphe* tige, int32_t score, float il, bool appogiature) {
  const int16_t rangees = g->NbRangees;
  if (!appogiature) {
    for (TraitVerticalGraphe* t = g->TraitsVerticaux; t; t = t->Suivant)
      if (t != tige && t->x1 > tige->x1 && t->y1 <= rangees / 4) score -= 1000;
  }
  if (TraitVertical(tige, il)) score += 80;
  score = EncreAGauche(g, tige) ? -1000 : score + 100;
  score = tige->y1 <= il / 2.0f ? score + 100 : -1000;
  score = rangees - tige->y2 <= il / 2.0f ? score + 100 : -1000;
  TraitVerticalGraphe* second = PrendPlusLongTrait(g);
  const int16_t deuxTiers = static_cast<int16_t>(2 * LongueurTrait(tige) / 3);
  if (appogiature) {
    if (second && (LongueurTrait(second) > deuxTiers || second->y2 - tige->y2 > il / 2.0f))
      score = -1000;
    else
      score += 300;
  } else {
    if ((second && LongueurTrait(second) <= deuxTiers && second->y2 - tige->y2 <= il / 2.0f) ||
        CoteEpaisBemol(g, tige, il))
      score += 300;
    else
      score = -1000;
  }
  return static_cast<int16_t>(std::clamp<int32_t>(score, -32000, 32000));
}

// Base and end-count terms of the flat.
int32_t TermesBordsBemol(Graphe* g, float il) {
  const Bords b = CompteExtremites(g, il);
  int32_t score = 60;
  if (b.haut == 1) score = 150;
  if (b.bas >= 1) score += 90;
  if (b.gauche < 3) score += 30;
  if (b.droite < 2) score += 30;
  return score;
}

// The flat's score of a shape; false when the shape is not of an accidental's size.
bool ScoreBemol(Graphe* f, float il, int16_t* score) {
  if (!TailleAlteration(f, false, il)) return false;
  const int32_t bords = TermesBordsBemol(f, il);
  TraitVerticalGraphe* tige = PrendPlusLongTrait(f);
  if (!tige || LongueurTrait(tige) < 2.0f * il || LargeurGraphe(f) >= 1.5f * il)
    *score = static_cast<int16_t>(bords);
  else
    *score = TermesTigeBemol(f, tige, bords, il, false);
  return true;
}

// A flat's bowl is joined to its stem by hairlines, at the top on a staff line. On a coarse or
// anti-aliased rendering the hairlines are lost to the threshold and the top join goes with the line
// when the lines are erased: the flat comes apart into its stem and its bowl, and the bowl may touch
// the stem of the next flat of a key signature. The flat is then read from the ink of its own place:
// the rows of the graph's stem (a vertical stroke as long as a flat's), from the stem's left edge to
// one interline right of it, short of the next stroke as long as a stem.
Graphe* EmpreinteBemol(Graphe* g, float il) {
  CompteTraitsVerticauxGraphe(g);
  const TraitVerticalGraphe* tige = nullptr;
  for (const TraitVerticalGraphe* t = g->TraitsVerticaux; t; t = t->Suivant)
    if (!tige || LongueurTrait(t) > LongueurTrait(tige)) tige = t;
  if (!tige || LongueurTrait(tige) < 2.0f * il || LongueurTrait(tige) >= 3.5f * il || !TraitVertical(tige, il))
    return nullptr;
  const int16_t demi = static_cast<int16_t>(tige->LongueurMoyenne / 2);
  const int16_t gaucheTige = static_cast<int16_t>(std::min(tige->x1, tige->x2) - demi);
  // A flat's stem ends bare on its left: ink of the graph there, from the stem's middle down (a note's
  // head at its foot), is no flat.
  const Rect piedGauche{static_cast<int16_t>(g->Bornes.top + (tige->y1 + tige->y2) / 2), g->Bornes.left,
                        g->Bornes.bottom, gaucheTige};
  if (EncreGrapheDansRect(g, piedGauche) > 0) return nullptr;
  const int16_t droiteTige = static_cast<int16_t>(std::max(tige->x1, tige->x2) + demi + 1);
  // The stroke stops where the bowl closes on the stem and the rows widen; the stem goes on to its foot.
  int16_t pied = static_cast<int16_t>(g->Bornes.top + tige->y2);
  while (pied < g->Bornes.bottom &&
         EncreGrapheDansRect(g, Rect{pied, tige->x2, static_cast<int16_t>(pied + 1), static_cast<int16_t>(tige->x2 + 1)}))
    ++pied;
  const auto bout = static_cast<int16_t>(droiteTige + px(il));
  Rect r{static_cast<int16_t>(g->Bornes.top + tige->y1), gaucheTige, pied, bout};
  for (int16_t i = 0; i < NbGraphes; ++i) {
    Graphe* autre = GrapheDeTable(i);
    if (!autre || !SeRencontrent(autre->Bornes, r)) continue;
    CompteTraitsVerticauxGraphe(autre);
    for (const TraitVerticalGraphe* t = autre->TraitsVerticaux; t; t = t->Suivant) {
      const int16_t gauche = static_cast<int16_t>(std::min(t->x1, t->x2) - t->LongueurMoyenne / 2);
      if (t != tige && LongueurTrait(t) >= 2.0f * il && gauche >= droiteTige && gauche < r.right) r.right = gauche;
    }
  }
  Graphe* forme = ExtraitFormeDecoupee(&r, FourCC("DfBm"));
  // The bowl hangs at the foot: ink right of the stem's upper third (a flag, a beam, a head) is no flat.
  // A flat is narrower than an interline: ink still there, short of another stem, is another symbol
  // (the head of the next note).
  const Rect hautDroite{r.top, droiteTige, static_cast<int16_t>(r.top + LongueurTrait(tige) / 3), r.right};
  const Rect bord{r.top, static_cast<int16_t>(bout - 1), r.bottom, bout};
  if (forme && (EncreGrapheDansRect(forme, hautDroite) > 0 || (r.right == bout && EncreGrapheDansRect(forme, bord) > 0))) {
    DisposeGraphe(forme);
    return nullptr;
  }
  return forme;
}

}  // namespace

int16_t VerifieBecarre(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g || !TailleAlteration(g, code == 233, il)) return 0;
  const Bords b = CompteExtremites(g, il);
  int32_t score = 60;
  if (b.haut == 1) score = 150;
  if (b.bas == 1) score += 90;
  if (b.gauche == 2) score += 30;
  if (b.droite == 2) score += 30;
  TraitVerticalGraphe* s1 = PrendPlusLongTrait(g);
  if (s1 && TraitVertical(s1, il)) score += 50;
  TraitVerticalGraphe* s2 = s1 ? PrendPlusLongTrait(g) : nullptr;
  if (s2) {
    if (TraitVertical(s2, il)) score += 50;
    if (s2->x1 < s1->x1) std::swap(s1, s2);
    if (EncreAGauche(g, s1)) {
      int16_t enHaut = 0, enBas = 0;
      for (const TraitVerticalGraphe* t = g->TraitsVerticaux; t; t = t->Suivant) {
        if (t->y1 < il / 2.0f) ++enHaut;
        if (t->y2 > g->NbRangees - il / 2.0f) ++enBas;
      }
      if (enHaut != 1 || enBas != 1) {
        MarqueGraphe(g, 0);
        return 0;
      }
    } else {
      score += 100;
    }
    if (s2->y1 - s1->y1 >= il / 3.0f && s2->y2 - s1->y2 >= il / 3.0f) score += 400;
    if (AtteintDroite(g, s2)) score += 100;
  }
  Consomme(g, position);
  return static_cast<int16_t>(score);
}

int16_t VerifieDiese(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g || !TailleAlteration(g, code == 73, il)) return 0;
  const Bords b = CompteExtremites(g, il);
  int32_t score = 60;
  if (b.haut == 2) score = 150;
  if (b.bas == 2) score += 90;
  if (b.haut == 2 && b.bas == 2) score += 100;
  TraitVerticalGraphe* s1 = PrendPlusLongTrait(g);
  if (!s1 || LongueurTrait(s1) < il / 2.0f) return 0;
  TraitVerticalGraphe* s2 = PrendPlusLongTrait(g);
  if (s2) {
    if (s2->x1 < s1->x1) std::swap(s1, s2);
    const int16_t ecart = static_cast<int16_t>(std::abs((s2->x1 + s2->x2) / 2 - (s1->x1 + s1->x2) / 2));
    if (ecart > il || ecart < il / 4.0f) return 0;
    if (EncreAGauche(g, s1)) score += 100;
    if (std::abs(s1->y1 - s2->y1) <= il / 2.0f) score += 130;
    if (std::abs(s1->y2 - s2->y2) <= il / 2.0f) score += 130;
    const int16_t demi = static_cast<int16_t>(s2->LongueurMoyenne / 2);
    if (g->Bornes.right - (s2->x1 + demi + 1) <= il / 4.0f) score += 70;
    if (g->Bornes.right - (s2->x2 + demi + 1) <= il / 4.0f) score += 70;
  }
  Consomme(g, position);
  return static_cast<int16_t>(score);
}

int16_t VerifieBemol(Graphe* g, Point* position, float il) {
  if (!g) return 0;
  Graphe* fusion = nullptr;
  if (EstTraitVerticalSeul(g, px(il), px(3.0f * il), il)) {
    // A stem alone: its bowl may be a separate component just to its right.
    for (int16_t x = static_cast<int16_t>(g->Bornes.right + px(0.5f * il)); !fusion && x < g->Bornes.right + il; ++x)
      for (int16_t y = g->Bornes.top; y < g->Bornes.bottom; ++y) {
        Graphe* autre = GrapheEnPoint(x, y);
        if (autre && autre != g) {
          fusion = FusionneGraphes(g, autre);
          break;
        }
      }
  }
  Graphe* f = fusion ? fusion : g;
  int16_t resultat = 0;
  bool lu = ScoreBemol(f, il, &resultat);
  Rect bornes = f->Bornes;
  DisposeGraphe(fusion);
  if (Graphe* empreinte = EmpreinteBemol(g, il)) {
    int16_t score = 0;
    if (ScoreBemol(empreinte, il, &score) && (!lu || score > resultat)) {
      lu = true;
      resultat = score;
      bornes = empreinte->Bornes;
    }
    DisposeGraphe(empreinte);
  }
  if (lu) {
    position->h = static_cast<int16_t>((bornes.left + bornes.right) / 2);
    position->v = px(bornes.bottom - 0.5f * il);
    MarqueGraphe(g, 0);
  }
  return resultat;
}

int16_t VerifieBemolAppogiature(Graphe* g, Point* position, float il) {
  if (!g || !TailleAlteration(g, true, il)) return 0;
  int32_t score = TermesBordsBemol(g, il);
  TraitVerticalGraphe* tige = PrendPlusLongTrait(g);
  const int16_t resultat = tige ? TermesTigeBemol(g, tige, score, il, true) : static_cast<int16_t>(score);
  position->h = static_cast<int16_t>((g->Bornes.left + g->Bornes.right) / 2);
  position->v = px(g->Bornes.bottom - 0.5f * il);
  MarqueGraphe(g, 0);
  return resultat;
}
