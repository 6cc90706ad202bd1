// The extraction of a staff's probable characters: its phases of glyph codes over the graph table, the tuplet-number profile pass and the break and code-212 filters.
#include <cmath>

#include "recognition/command_areas.h"
#include "recognition/note_details.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/verifier_support.h"
#include "services/progress.h"

using namespace verif;

bool ExtraitGenre(uint32_t code, float il) {
  for (int16_t i = 0; i < NbGraphes; ++i) {
    Graphe* g = GrapheDeTable(i);
    if (!g) continue;
    // A speck is passed over at once, but for an area that imposes the code on it.
    Point dansAire{};
    if (EstPoussiere(g, il) && !CandidatDansAireExclue(code, &g->Bornes, &dansAire)) continue;
    if (TesteInterruption()) return false;
    MarqueGraphe(g, 1);
    // A recogniser that keeps the mark is asked again (one head of a chord
    // per call); the count bounds a recogniser that never lets go.
    for (int16_t appels = 0; appels < kMaxAppelsGenre; ++appels) {
      Point position{};
      const int16_t score = ReconnaitCaractere(g, code, &position, il);
      if (score != 0) AjouteCarProb(i, code, score, position);
      if (score == 0 || g->Marque == 0) break;
    }
  }
  return true;
}

namespace {

bool Phase(std::initializer_list<uint32_t> codes, float il) {
  for (const uint32_t code : codes)
    if (!ExtraitGenre(code, il)) return false;
  return true;
}

bool EstCodeRupture(uint32_t code) { return code == 93 || code == 125 || code == 210 || code == 211 || code == 91; }

}  // namespace

bool ExtraitTupletsProfils(float il) {
  for (int16_t i = 0; i < NbGraphes; ++i) MarqueGraphe(GrapheDeTable(i), 1);
  for (int16_t i = 0; i < NbGraphes; ++i) {
    if (TesteInterruption()) return false;
    Graphe* g = GrapheDeTable(i);
    if (!g || EstPoussiere(g, il)) continue;
    const Rect r = RectLTRB(g->Bornes.left, g->Bornes.top, g->Bornes.left + 2.0f * il, g->Bornes.top + il);
    Graphe* f = ExtraitFormeRect(&r, true, FourCC("DfPc"));
    if (f && TesteDimensionsForme(f, 0.5f * il, 1.5f * il, 0.5f * il, 1.5f * il)) {
      int16_t *gauche = nullptr, *droite = nullptr;
      ProfilRangees(f, &gauche, &droite);
      if (gauche && droite) {
        NormaliseProfil(gauche, droite, f->NbRangees);
        for (int k = 0; k < 4; ++k) {
          const int16_t score = ScorePaire(gauche, droite, f->NbRangees, LargeurGraphe(f), kContoursTuplets[k], il);
          if (score > 1) {
            Point p;
            p.v = static_cast<int16_t>(f->Bornes.top + f->NbRangees / 2);
            p.h = static_cast<int16_t>((f->Bornes.left + f->Bornes.right) / 2);
            AjouteCarProb(i, static_cast<uint32_t>(kCodesTuplets[k]), score, p);
          }
        }
      }
      LibereProfil(gauche);
      LibereProfil(droite);
    }
    DisposeGraphe(f);
    MarqueGraphe(g, 0);
  }
  return true;
}

void FiltreRuptures() {
  for (int16_t i = 0; i < NbCarProb; ++i) {
    CarProb* c = CarProbDe(i);
    if (!c->Utilise || EstCodeRupture(c->Code)) continue;
    for (int16_t k = 0; k < NbCarProb; ++k) {
      const CarProb* autre = CarProbDe(k);
      if (k != i && autre->Graphe == c->Graphe && EstCodeRupture(autre->Code) && autre->Score >= 300) {
        c->Utilise = 0;
        break;
      }
    }
  }
}

namespace {

// A clef change's body and dots can read as the repeat-the-bar sign (a stroke between two blobs): a sign
// whose centre lies on a clef candidate that scores above it, within three interlines right of the
// clef's left edge, is that clef.
bool SigneSurUneClef(const CarProb* c, int32_t T) {
  for (int16_t k = 0; k < NbCarProb; ++k) {
    const CarProb* clef = CarProbDe(k);
    if (!clef->Utilise || (clef->Code != 38 && clef->Code != 63 && clef->Code != 66) || clef->Score <= c->Score)
      continue;
    if (c->Position.h >= clef->Position.h && c->Position.h < clef->Position.h + 3 * T) return true;
  }
  return false;
}

}  // namespace

void FiltreSymbole212(float interlignePage) {
  const auto T = static_cast<int32_t>(interlignePage);
  for (int16_t i = 0; i < NbCarProb; ++i) {
    CarProb* c = CarProbDe(i);
    if (!c->Utilise || c->Code != 212 || c->Score < 300) continue;
    if (SigneSurUneClef(c, T)) {
      c->Utilise = 0;
      continue;
    }
    for (int16_t k = 0; k < NbCarProb; ++k) {
      CarProb* autre = CarProbDe(k);
      if (autre->Code != 212 && std::abs(autre->Position.h - c->Position.h) < 3 * T) autre->Utilise = 0;
    }
  }
}

bool ExtraitCaracteresProbables(float il) {
  Trace("Extraction des caracteres probables");
  DisposeCarProb();
  const ConfigReconnaissance& config = ListePages.Config;
  if (ConstruitTableauGraphes()) {
    Trace("Extraction des clefs");
    if (!Phase({38, 63, 66, 67, 99}, il)) return false;
    Trace("Extraction des corps de note");
    if (!Phase({207, 250}, il)) return false;
    if (config.AutoriserRondes && !ExtraitGenre(119, il)) return false;
    if (config.AutoriserAppogiatures && !ExtraitGenre(59, il)) return false;
    Trace("Extraction des alterations");
    if (!Phase({35, 98, 110, 46}, il)) return false;
    if (config.AutoriserAppogiatures && !Phase({73, 105, 233}, il)) return false;
    Trace("Extraction des croches");
    if (!Phase({106, 107, 1000, 1002}, il)) return false;
    Trace("Extraction des silences");
    if (!Phase({206, 228, 197, 168, 244, 183, 238}, il)) return false;
    if (config.AutoriserRuptures) {
      Trace("Extraction des ruptures");
      if (!Phase({93, 125, 210, 211}, il)) return false;
    }
    if (!Phase({91, 212}, il)) return false;
    Trace("Extraction des nombres");
    if (!Phase({48, 49, 50, 51, 52, 53, 54, 55, 56, 57}, il)) return false;
    if (!ExtraitNombres(il)) return false;
    if (!Phase({188, 193, 170, 163, 162, 176, 164, 166, 165, 187}, il)) return false;
    if (!ExtraitTupletsProfils(il)) return false;
    if (config.AutoriserEffets) {
      Trace("Extraction des effets");
      if (!Phase({109, 77, 181, 160, 96}, il)) return false;
    }
    DisposeTableauGraphes();
  }
  FiltreRuptures();
  FiltreSymbole212(AnalysePage.InterligneMoyen);
  Trace("%d prob car extraits.", NbCarProb);
  return true;
}
