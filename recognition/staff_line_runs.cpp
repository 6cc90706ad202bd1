// Column scans of staff finding: thin ink runs at regular spacing become line-run sequences.
#include <algorithm>
#include <cstring>

#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/progress.h"

// Each column is walked from top to bottom as a series of runs. A background
// run of 5 to 21 pixels is the gap between two lines and keeps the sequence
// going; a longer one counts as a long blank for its rows. An ink run of at
// most 5 pixels is a line: it opens a sequence, or extends it when it lies
// within 2 pixels of where the spacing so far puts the next line. Anything
// else closes the sequence, which is kept when it has enough lines. All the
// columns are walked together, row by row, so that the page is read in order.

namespace {

struct EtatColonne {
  int32_t debut;        // first row of the run in progress
  int32_t premiere;     // first line of the open sequence
  int32_t lignes;       // 0: no sequence open
  float espacement;
  int64_t sommeEpaisseur;
  int32_t nbFines;
  bool encre;           // colour of the run in progress
};

std::vector<SuiteLignes> gSequences;

}  // namespace

std::vector<SuiteLignes>& SequencesRecherche() { return gSequences; }

float RecherchePositionLignePortee(KivoOffscreen* page, int32_t* blancsLongs) {
  Trace("RecherchePositionLignePortee");
  gSequences.clear();
  const uint8_t* base = GetPixelsOffscreen(page);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  const int32_t rb = PixelsRowBytes;
  if (!base || largeur <= 0 || hauteur <= 0) return 0.0f;
  const float minimum = ReglagesReconnaissance().RecherchePorteeNbTransitions;
  const uint8_t noir = CouleurNoir;
  std::vector<EtatColonne> colonnes(static_cast<size_t>(largeur));
  for (int32_t x = 0; x < largeur; ++x) colonnes[static_cast<size_t>(x)] = {0, 0, 0, 0.0f, 0, 0, base[x] == noir};

  const auto ferme = [&](EtatColonne& c, int32_t x) {
    if (c.lignes > 0 && static_cast<float>(c.lignes) >= minimum)
      gSequences.push_back({0, static_cast<int16_t>(x), static_cast<int16_t>(c.premiere),
                            static_cast<int16_t>(c.lignes), c.espacement});
    c.lignes = 0;
    c.espacement = 0.0f;
  };
  const auto blancLong = [&](int32_t y, int32_t l) {
    for (int32_t r = y - l; r < y; ++r) ++blancsLongs[r];
  };

  for (int32_t y = 1; y < hauteur; ++y) {
    const uint8_t* ligne = base + static_cast<size_t>(y) * rb;
    const uint8_t* dessus = ligne - rb;
    for (int32_t x = 0; x < largeur; ++x) {
      // Each column's run holds the colour of the row above: eight pixels the
      // same as those above change no run.
      if (x + 8 <= largeur) {
        uint64_t ici, avant;
        std::memcpy(&ici, ligne + x, 8);
        std::memcpy(&avant, dessus + x, 8);
        if (ici == avant) {
          x += 7;
          continue;
        }
      }
      const bool encre = ligne[x] == noir;
      EtatColonne& c = colonnes[static_cast<size_t>(x)];
      if (encre == c.encre) continue;
      const int32_t l = y - c.debut - 1;
      if (!c.encre) {
        if (l > 20) {
          blancLong(y, l);
          ferme(c, x);
        } else if (l < 4) {
          ferme(c, x);
        }
      } else if (l < 5) {
        c.sommeEpaisseur += l + 1;
        ++c.nbFines;
        const int32_t centre = y - (l + 1) / 2;
        if (c.lignes == 0) {
          c.premiere = centre;
          c.lignes = 1;
          c.espacement = 0.0f;
        } else if (c.espacement == 0.0f) {
          c.espacement = static_cast<float>(centre - c.premiere);
          c.lignes = 2;
        } else if (std::abs(static_cast<float>(centre) - (c.premiere + c.lignes * c.espacement)) <= 2.0f) {
          c.espacement = static_cast<float>(centre - c.premiere) / static_cast<float>(c.lignes);
          ++c.lignes;
        } else {
          ferme(c, x);
        }
      } else {
        ferme(c, x);
      }
      c.encre = encre;
      c.debut = y;
    }
  }
  double sommeMoyennes = 0.0;
  int32_t colonnesAvecLignes = 0;
  for (int32_t x = 0; x < largeur; ++x) {
    EtatColonne& c = colonnes[static_cast<size_t>(x)];
    const int32_t l = hauteur - c.debut - 1;
    if (!c.encre && l > 20) blancLong(hauteur, l);
    ferme(c, x);
    if (c.nbFines > 0) {
      sommeMoyennes += static_cast<double>(c.sommeEpaisseur) / c.nbFines;
      ++colonnesAvecLignes;
    }
  }
  // Sequences in column order, each column's from the top down.
  std::stable_sort(gSequences.begin(), gSequences.end(),
                   [](const SuiteLignes& a, const SuiteLignes& b) { return a.x < b.x; });
  return colonnesAvecLignes ? static_cast<float>(sommeMoyennes / colonnesAvecLignes) : 0.0f;
}
