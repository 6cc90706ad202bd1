// The probable-character table, the selection of the best candidate, the recogniser dispatch and the extraction's own recognisers (trill, grace note).
#include "recognition/probable_chars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/command_areas.h"
#include "recognition/interline_rect.h"
#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"
#include "toolkit/base/memory.h"

using namespace verif;

// Keeps the staff's candidate symbols in one growing table, answers queries on it and sends each
// glyph code to its recogniser. ExtraitGenre gets a score and a position from ReconnaitCaractere
// and stores them with AjouteCarProb; MeilleurCarProb then picks among the entries still in use.
// Dropping a candidate only clears Utilise, so indexes hold until DisposeCarProb empties the
// table. NbCarProb and TableauCarProb describe the same table and must change together.
int16_t NbCarProb = 0;
Handle TableauCarProb = nullptr;

CarProb* CarProbDe(int16_t i) {
  if (!TableauCarProb || i < 0 || i >= NbCarProb) return nullptr;
  return reinterpret_cast<CarProb*>(*TableauCarProb) + i;
}

int16_t AjouteCarProb(int16_t graphe, uint32_t code, int16_t score, Point position) {
  // The count and the returned index are both int16_t: the last index given out is 32766, and the
  // count stops at 32767 before it can overflow.
  if (NbCarProb >= 32767) return -1;
  const int32_t taille = (NbCarProb + 1) * static_cast<int32_t>(sizeof(CarProb));
  if (!TableauCarProb) {
    TableauCarProb = NewHandleClear(taille, FourCC("NHM2"));
    if (!TableauCarProb) return -1;
  } else {
    SetHandleSize(TableauCarProb, taille);
    // The size is read back to learn whether the handle grew. On failure NbCarProb has not moved,
    // so the earlier entries still count and the caller gets -1.
    if (GetHandleSize(TableauCarProb) != taille) return -1;
  }
  CarProb* c = reinterpret_cast<CarProb*>(*TableauCarProb) + NbCarProb;
  *c = CarProb{};
  c->Utilise = 1;
  c->Graphe = static_cast<uint16_t>(graphe);
  c->Position = position;
  c->Code = code;
  c->Score = score;
  // The count rises only once the entry is filled, and the value returned is the new entry's
  // index.
  return NbCarProb++;
}

// Resetting both variables lets the next AjouteCarProb start a new handle; an empty table may be
// disposed of again.
void DisposeCarProb() {
  if (TableauCarProb) DisposeHandle(TableauCarProb);
  TableauCarProb = nullptr;
  NbCarProb = 0;
}

void SupprimeCarProb(int16_t i) {
  if (CarProb* c = CarProbDe(i)) c->Utilise = 0;
}

// Candidate i matches its own graph, so it is dropped with the others. It may already be out of
// use: only its graph index is read.
void SupprimeCarProbGraphe(int16_t i) {
  const CarProb* c = CarProbDe(i);
  if (!c) return;
  const uint16_t graphe = c->Graphe;
  for (int16_t k = 0; k < NbCarProb; ++k)
    if (CarProbDe(k)->Graphe == graphe) CarProbDe(k)->Utilise = 0;
}

// Sets Marque and leaves Utilise alone, so the candidates still stand and can be chosen until
// SupprimeCarProbMarques runs.
void MarqueCarProbGraphe(int16_t i) {
  const CarProb* c = CarProbDe(i);
  if (!c) return;
  const uint16_t graphe = c->Graphe;
  for (int16_t k = 0; k < NbCarProb; ++k)
    if (CarProbDe(k)->Graphe == graphe) CarProbDe(k)->Marque = 1;
}

void SupprimeCarProbMarques() {
  for (int16_t k = 0; k < NbCarProb; ++k)
    if (CarProbDe(k)->Marque) CarProbDe(k)->Utilise = 0;
}

uint32_t MeilleurCarProb(bool retire, const Rect* r, Point* position, int16_t* score, int16_t* index, int16_t minimum,
                         std::initializer_list<uint32_t> codes) {
  int16_t meilleur = -1;
  for (int16_t k = 0; k < NbCarProb; ++k) {
    const CarProb* c = CarProbDe(k);
    if (!c->Utilise || c->Score <= minimum) continue;
    if (c->Position.h < r->left || c->Position.h >= r->right || c->Position.v < r->top || c->Position.v >= r->bottom)
      continue;
    // Code 0 is refused even when listed, because 0 is the return value for no candidate.
    if (std::find(codes.begin(), codes.end(), c->Code) == codes.end() || c->Code == 0) continue;
    if (meilleur < 0 || c->Score > CarProbDe(meilleur)->Score) meilleur = k;
  }
  if (meilleur < 0) {
    if (score) *score = 0;
    return 0;
  }
  CarProb* c = CarProbDe(meilleur);
  if (position) *position = c->Position;
  if (score) *score = c->Score;
  if (index) *index = meilleur;
  // Taking the winner out of use lets a repeated call walk down the scores: with 480 and 450 above
  // a minimum of 300, successive calls give 480, then 450, then none.
  if (retire) c->Utilise = 0;
  return c->Code;
}

Graphe* GrapheEnPoint(int16_t h, int16_t v) {
  static std::vector<int16_t> indices;
  // A rectangle of one pixel, its sides in the order top, left, bottom, right.
  GraphesDansRect(Rect{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)}, &indices);
  return indices.empty() ? nullptr : GrapheDeTable(indices[0]);
}

// Only a graph whose top lies more than an interline above LigneHaut at its left edge is tried.
// The shape gathered around it is then scored on all four sides, by columns and by rows.
int16_t ReconnaitTrille(Graphe* g, Point* position, float il) {
  if (!g || !(g->Bornes.top < LigneHaut(g->Bornes.left) - il)) return 0;
  const Rect r = RectLTRB(g->Bornes.left, g->Bornes.top, g->Bornes.right + 1.5f * il, g->Bornes.top + 1.5f * il);
  Graphe* f = ExtraitFormeRect(&r, true, FourCC("DfTr"));
  if (!f) return 0;
  int32_t score = 0;
  if (TesteDimensionsForme(f, 1.5f * il, 2.5f * il, 1.5f * il, 2.5f * il)) {
    const int16_t w = LargeurGraphe(f), n = f->NbRangees;
    int16_t *haut = nullptr, *bas = nullptr, *gauche = nullptr, *droite = nullptr;
    // The outline of all the shape's ink: runs taken by the stroke walks of
    // earlier recognisers on its graphs must not open holes in it.
    EffaceMarquesRuns(f);
    ProfilColonnes(f, &haut, &bas);
    ProfilRangees(f, &gauche, &droite);
    if (haut && bas && gauche && droite) {
      NormaliseProfil(haut, bas, w);
      NormaliseProfil(gauche, droite, n);
      // The length and the extent across swap between the two calls: columns give w values over a
      // height of n, rows give n values over a width of w. Each pair scores at most 1000, so the
      // sum fits an int16_t.
      score = ScorePaire(haut, bas, w, n, kContoursTrilleColonnes, il) +
              ScorePaire(gauche, droite, n, w, kContoursTrilleRangees, il);
      *position = CentreRect(f->Bornes);
    }
    LibereProfil(haut);
    LibereProfil(bas);
    LibereProfil(gauche);
    LibereProfil(droite);
  }
  DisposeGraphe(f);
  // With the mark cleared, ExtraitGenre does not ask this graph for the same code again.
  MarqueGraphe(g, 0);
  return static_cast<int16_t>(score);
}

// Looks for a small head with a stem rising on its right, taking the blobs from the lowest. The
// graph's mark is not cleared here, so ExtraitGenre can ask again after a nonzero score.
int16_t ReconnaitAppogiature(Graphe* g, Point* position, float il) {
  if (!g || CompteSegmentsGraphe(g) <= 0 || g->NbRangees <= il) return 0;
  CompteTraitsVerticauxGraphe(g);
  for (;;) {
    BouleGraphe* b = BouleLaPlusBasse(g);
    if (!b) return 0;
    // Unflagged before it is tested, so that a rejected blob is not taken up again on the next
    // turn.
    b->Drapeau = 0;
    const int16_t d = b->Diametre;
    // With an interline of 20, diameters from 8 to 11 pass.
    if (d < 0.4f * il || d > 0.59f * il) continue;
    bool tige = false;
    // The stroke must be at least a third of an interline tall, stand at or right of the blob's
    // centre, and end near its row. For a diameter of 10 and an interline of 20, both distances
    // must stay under about 11.7.
    for (const TraitVerticalGraphe* t = g->TraitsVerticaux; t && !tige; t = t->Suivant)
      tige = t->y2 - t->y1 >= il / 3.0f && t->x2 >= b->x && std::abs(t->x2 - b->x) < d / 2 + il / 3.0f &&
             std::abs(t->y2 - b->Rangee) < d / 2 + il / 3.0f;
    if (!tige) continue;
    // Rangee counts from the graph's top, so the top is added, while x is used as it stands. The
    // position is the head's centre row and its left edge.
    position->v = static_cast<int16_t>(g->Bornes.top + b->Rangee);
    position->h = static_cast<int16_t>(b->x - d / 2);
    // Flagged blobs within 0.6 interline sideways belong to the same column and are dropped with
    // this head.
    for (BouleGraphe* autre = g->Boules; autre; autre = autre->Suivant)
      if (autre->Drapeau && std::abs(autre->x - b->x) <= 0.6f * il) autre->Drapeau = 0;
    // Best at half an interline: with an interline of 20, a diameter of 10 scores 550 and one of 8
    // scores 550 - 2 * 560 / 20 = 494.
    return Tronque16(550.0f - std::fabs(d - 0.5f * il) * 560.0f / il);
  }
}

// Both sides must be small, so a long thin stroke is kept. With an interline of 20 the limit is
// 2.5: 2 by 2 is a speck, 2 by 3 is not.
bool EstPoussiere(const Graphe* g, float il) { return LargeurGraphe(g) < il / 8.0f && g->NbRangees < il / 8.0f; }

int16_t ReconnaitCaractere(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g) return 0;
  // An imposed code skips the shape tests, and clearing the mark makes ExtraitGenre store it once
  // for this graph.
  if (CandidatDansAireExclue(code, &g->Bornes, position)) {
    MarqueGraphe(g, 0);
    return kScoreImpose;
  }
  switch (code) {
    case 38: return VerifieClefSol(g, position, il);
    case 63: return VerifieClefFa(g, position, il);
    case 66: return VerifieSymbole66(g, position, il);
    case 67:
    case 99: return VerifieChiffrageAbrege(g, code, position, il);
    case 207: return VerifieNoire(g, position, il);
    case 250: return VerifieBlanche(g, position, il);
    case 119: return VerifieRonde(g, position, il);
    case 59: return ReconnaitAppogiature(g, position, il);
    case 35:
    case 73: return VerifieDiese(g, code, position, il);
    case 98: return VerifieBemol(g, position, il);
    case 105: return VerifieBemolAppogiature(g, position, il);
    case 110:
    case 233: return VerifieBecarre(g, code, position, il);
    case 46: return VerifiePoint(g, position, il);
    case 106: return ReconnaitCroche(g, 1, position, il);
    case 107: return ReconnaitCroche(g, 2, position, il);
    case 1000: return ReconnaitCroche(g, 3, position, il);
    case 1002: return ReconnaitCroche(g, 4, position, il);
    case 206: return ReconnaitSoupir(g, position, il);
    case 228: return ReconnaitSilenceCrochets(g, position, 1, il, 1.3f * il, 2.2f * il, 1.6f);
    case 197: return ReconnaitSilenceCrochets(g, position, 2, il, 1.8f * il, 3.0f * il, 2.0f);
    case 168: return ReconnaitSilenceCrochets(g, position, 3, il, 1.8f * il, 4.0f * il, 2.0f);
    case 244: return ReconnaitSilenceCrochets(g, position, 4, il, 2.0f * il, 5.0f * il, 2.0f);
    case 183: return ReconnaitPause(g, position, 1, il);
    case 238: return ReconnaitPause(g, position, 2, il);
    case 93:
    case 125: return VerifieRupture(g, code, position, il);
    case 210:
    case 211: return VerifieRuptureVide(g, position, il);
    case 212: return VerifieSymbole212(g, position, il);
    case 109:
    case 77:
    case 181:
    case 160: return VerifieMordant(g, code, position, il);
    case 96: return ReconnaitTrille(g, position, il);
    // A code without a case, such as the digits 48 to 57 that ExtraitCaracteresProbables asks for,
    // gets a candidate by this path only where a command area imposes it.
    default: return 0;
  }
}
