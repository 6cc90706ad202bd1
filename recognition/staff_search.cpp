// The staff search: page profile, staff bands, sequences assigned to staves, line counts, line samples and horizontal extent.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

// Turns a page's long-blank counts and its line sequences into staff records. Rows are scored in a
// profile, runs of high rows become staves in the page's staff table, and each sequence then joins
// the staff nearest to it. From its own sequences a staff gets its line count, its interline and a
// series of line samples along the page. The samples are cleaned before the left and right ends
// are narrowed, because the ink test reads the staff geometry from them. The steps share the staff
// table and one row histogram, so their order matters.
void NettoieEchantillons(Portee& portee);

namespace {

// Staff bands: runs of rows where the profile is at threshold or above,
// longer than twice the mean spacing, from row `debut` on.
void ChercheBandes(const std::vector<int32_t>& profil, int32_t debut, int32_t seuil, float espacementMoyen) {
  const int32_t hauteur = static_cast<int32_t>(profil.size());
  int32_t precedent = 0, haut = -1;
  // `precedent` starts at 0, so with a positive threshold a run already under way at the first row
  // scanned opens there.
  for (int32_t y = std::max(debut, 0); y < hauteur; ++y) {
    const int32_t p = profil[static_cast<size_t>(y)];
    if (p >= seuil && precedent < seuil) haut = y;
    else if (p < seuil && haut >= 0) {
      // The length test is strict: with a mean spacing of 10, a run of 21 rows is kept and one of
      // 20 is dropped.
      if (static_cast<float>(y - haut) > 2.0f * espacementMoyen) {
        const int16_t s = AjoutePortee();
        if (s >= 0) {
          PorteeDeLaPage(s)->HautBande = static_cast<int16_t>(haut);
          PorteeDeLaPage(s)->BasBande = static_cast<int16_t>(y);
        }
      }
      haut = -1;
    }
    precedent = p;
  }
}

// The samples of one staff: in each stripe of `pas` columns, the most
// frequent first-line row of the staff's regular sequences.
void Echantillonne(int16_t indice, const std::vector<SuiteLignes*>& suites, int32_t largeur,
                   std::vector<int32_t>& histogramme) {
  Portee& p = *PorteeDeLaPage(indice);
  const float il = p.Interligne;
  // A stripe is about as wide as the staff is high: 5 lines at an interline of 20 give 100
  // columns. A staff without sequences has interline 0 and leaves at the next test, which also
  // prevents a division by zero.
  p.PasEchantillon = Tronque16(p.NbLignes * il);
  if (p.PasEchantillon <= 0) return;
  const int32_t pas = p.PasEchantillon;
  // One slot more than the whole stripes, for a partial last one: 1020 columns in stripes of 100
  // need 11.
  const int32_t nombre = largeur / pas + 1;
  p.Echantillons = NewHandleClear(nombre * static_cast<int32_t>(sizeof(EchantillonPortee)), FourCC("NHMK"));
  if (!p.Echantillons) return;
  auto* e = reinterpret_cast<EchantillonPortee*>(*p.Echantillons);
  const int32_t hauteur = static_cast<int32_t>(histogramme.size());
  std::vector<int32_t> touches;
  // `k` only moves forward over all the stripes, so the sequences must come in increasing x.
  size_t k = 0;
  int32_t n = 0;
  for (int32_t x0 = 0; x0 < largeur; x0 += pas) {
    if (n >= nombre) {
      AfficheErreur("Erreur");
      break;
    }
    touches.clear();
    float sommeEspacements = 0.0f;
    int32_t compte = 0;
    while (k < suites.size() && suites[k]->x < x0) ++k;
    for (; k < suites.size() && suites[k]->x < x0 + pas; ++k) {
      const SuiteLignes& s = *suites[k];
      // Only sequences with the staff's own line count and a spacing less than 20% off its
      // interline may vote: for an interline of 20, between 16 and 24.
      if (s.NbLignes != p.NbLignes || std::fabs(s.Espacement - il) >= 0.2f * il) continue;
      if (s.PremiereLigne < 0 || s.PremiereLigne >= hauteur) continue;
      // The first vote for a row records it in `touches`, so that only the rows used need to be
      // searched and cleared.
      if (histogramme[static_cast<size_t>(s.PremiereLigne)]++ == 0) touches.push_back(s.PremiereLigne);
      sommeEspacements += s.Espacement;
      ++compte;
    }
    int32_t pic = -1, maximum = 0;
    for (int32_t y : touches) {
      const int32_t c = histogramme[static_cast<size_t>(y)];
      // On equal counts the upper row wins, whatever order the rows were met in.
      if (c > maximum || (c == maximum && y < pic)) {
        maximum = c;
        pic = y;
      }
    }
    EchantillonPortee& s = e[n++];
    s.Groupe = 0;
    s.x = static_cast<float>(x0 + pas / 2);
    // Fewer than five votes, or a peak on row 0, give no position. The -1 is what the clean-up
    // takes as a gap to fill.
    if (pic < 1 || compte < 5) {
      s.y = -1.0f;
      s.Interligne = 0.0f;
    } else {
      const auto at = [&](int32_t y) { return y >= 0 && y < hauteur ? histogramme[static_cast<size_t>(y)] : 0; };
      const int32_t a = at(pic - 1), b = at(pic), c = at(pic + 1);
      // Mean of the peak row and its two neighbours, weighted by votes: 2, 6 and 4 votes on rows
      // 99, 100 and 101 give 1202 / 12, about 100.17.
      s.y = static_cast<float>(a * (pic - 1) + b * pic + c * (pic + 1)) / static_cast<float>(a + b + c);
      s.Interligne = sommeEspacements / static_cast<float>(compte);
    }
    // The histogram is shared by all stripes and staves, so it must be back to zero before the
    // next one.
    for (int32_t y : touches) histogramme[static_cast<size_t>(y)] = 0;
  }
  p.NbEchantillons = static_cast<int16_t>(n);
}

// Narrows the staff's extent to the columns where its lines carry ink.
void EtendueHorizontale(int16_t indice, const uint8_t* base, int32_t* blancsGauche, int32_t* blancsDroite) {
  Portee& p = *PorteeDeLaPage(indice);
  const int32_t milieu = (p.Etendue.left + p.Etendue.right) / 2;
  const auto encreColonne = [&](int32_t x) {
    const float il = InterlignePortee(indice, static_cast<int16_t>(x));
    const int32_t debut = static_cast<int32_t>(PosYLignePortee(indice, static_cast<int16_t>(x)) - 0.5f * il);
    const int32_t fin = static_cast<int32_t>(static_cast<float>(debut) + p.NbLignes * il);
    for (int32_t y = debut; y < fin; ++y)
      if (GetPixelOffscreen(base, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir) return true;
    return false;
  };
  int16_t gauche = p.Etendue.left, droite = p.Etendue.right;
  for (int32_t x = p.Etendue.left; x < milieu; ++x) {
    if (encreColonne(x)) *blancsGauche = 0;
    else ++*blancsGauche;
    // With an interline of 20, the 40th blank column in a row moves the left end just past it, and
    // each further blank pushes it on. Shorter gaps change nothing, while ink to the left of a
    // long gap is cut off.
    if (*blancsGauche >= 2.0f * InterlignePortee(indice, static_cast<int16_t>(x))) gauche = static_cast<int16_t>(x + 1);
  }
  // Mirror of the left scan. Both stop at the middle, so the two ends can't cross.
  for (int32_t x = p.Etendue.right; x > milieu; --x) {
    if (encreColonne(x)) *blancsDroite = 0;
    else ++*blancsDroite;
    if (*blancsDroite >= 2.0f * InterlignePortee(indice, static_cast<int16_t>(x))) droite = static_cast<int16_t>(x - 1);
  }
  p.Etendue.left = gauche;
  p.Etendue.right = droite;
}

}  // namespace

// `blancsLongs` needs one entry for each row of the page. False means an interruption; staves
// already added then stay in the table.
bool RechercheBandesPortees(KivoOffscreen* page, int32_t* blancsLongs) {
  Trace("Recherche Portees");
  const uint8_t* base = GetPixelsOffscreen(page);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  std::vector<SuiteLignes>& suites = SequencesRecherche();

  // 1. Profile: rows crossed by few long blanks and by many sequences.
  std::vector<int32_t> profil(static_cast<size_t>(hauteur), 0);
  int32_t maximum = 0;
  for (int32_t y = 1; y < hauteur; ++y) maximum = std::max(maximum, blancsLongs[y]);
  // The fewer long blanks a row has, the higher it scores: with a maximum of 8, a row with 2 gets
  // 6.
  for (int32_t y = 0; y < hauteur; ++y) profil[static_cast<size_t>(y)] = maximum - blancsLongs[y];
  double sommeEspacements = 0.0;
  for (const SuiteLignes& s : suites) {
    sommeEspacements += s.Espacement;
    const int32_t fin = static_cast<int32_t>(s.NbLignes * s.Espacement);
    for (int32_t k = 0; k < fin; ++k) {
      const int32_t y = s.PremiereLigne + k;
      if (y >= 0 && y < hauteur) ++profil[static_cast<size_t>(y)];
    }
  }
  const float espacementMoyen = suites.empty() ? 0.0f : static_cast<float>(sommeEspacements / suites.size());
  if (TesteInterruption()) return false;

  // 2. Smoothing with weights 1 2 3 4 3 2 1 over 16.
  {
    std::vector<int32_t> lisse(static_cast<size_t>(hauteur), 0);
    constexpr int32_t kPoids[7] = {1, 2, 3, 4, 3, 2, 1};
    for (int32_t y = 0; y < hauteur; ++y) {
      int64_t somme = 0;
      // Rows beyond the page count as nothing while the divisor stays 16, so the edges are damped:
      // a constant 10 stays 10 inside but becomes 100 / 16 = 6 on row 0.
      for (int32_t d = -3; d <= 3; ++d)
        if (y + d >= 0 && y + d < hauteur) somme += static_cast<int64_t>(kPoids[d + 3]) * profil[static_cast<size_t>(y + d)];
      lisse[static_cast<size_t>(y)] = static_cast<int32_t>(somme / 16);
    }
    profil.swap(lisse);
  }

  // 3. Threshold from the mean of the positive values.
  int64_t sommePositifs = 0;
  int32_t nbPositifs = 0;
  for (int32_t v : profil)
    if (v > 0) {
      sommePositifs += v;
      ++nbPositifs;
    }
  const int32_t seuil = nbPositifs
      ? static_cast<int32_t>(static_cast<double>(sommePositifs) / nbPositifs * ReglagesReconnaissance().RecherchePorteeValSeuil)
      : 0;

  // 4. Staff bands, then fainter bands below the last staff.
  ChercheBandes(profil, 0, seuil, espacementMoyen);
  if (AnalysePage.NbPortees > 0) {
    const Portee& derniere = *PorteeDeLaPage(static_cast<int16_t>(AnalysePage.NbPortees - 1));
    // The second scan starts half a band height below the last staff, at half the threshold: after
    // a band from 400 to 480 it starts at row 520.
    ChercheBandes(profil, derniere.BasBande + (derniere.BasBande - derniere.HautBande) / 2, seuil / 2, espacementMoyen);
  }
  if (TesteInterruption()) return false;

  // 5. Each sequence goes to the staff whose band middle is nearest.
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i)
    PorteeDeLaPage(i)->Etendue = RectPortee16{32000, 32000, -32000, -32000};
  // The lists hold pointers into `suites`, which must not be resized while they are in use. They
  // keep its order, on which the sampling relies.
  std::vector<std::vector<SuiteLignes*>> parPortee(static_cast<size_t>(std::max<int16_t>(AnalysePage.NbPortees, 0)));
  for (SuiteLignes& s : suites) {
    const int16_t i = PorteeLaPlusProche(Tronque16(s.PremiereLigne + s.NbLignes * s.Espacement * 0.5f));
    if (i < 0) continue;
    s.Portee = i;
    parPortee[static_cast<size_t>(i)].push_back(&s);
    RectPortee16& e = PorteeDeLaPage(i)->Etendue;
    e.left = std::min(e.left, s.x);
    e.right = std::max(e.right, s.x);
    e.top = std::min(e.top, s.PremiereLigne);
    e.bottom = std::max<int16_t>(e.bottom, Tronque16(s.PremiereLigne + s.NbLignes * s.Espacement));
  }

  // 6 and 7. Line count by weighted vote, interline, samples.
  std::vector<int32_t> histogramme(static_cast<size_t>(hauteur), 0);
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    Portee& p = *PorteeDeLaPage(i);
    const auto& siennes = parPortee[static_cast<size_t>(i)];
    // The line count has to be set before sampling, which uses it for the stripe width and to
    // choose the sequences.
    p.NbLignes = NombreLignesPortee(siennes, p.Etendue.left, p.Etendue.right);
    double somme = 0.0;
    for (const SuiteLignes* s : siennes) somme += s->Espacement;
    p.Interligne = siennes.empty() ? 0.0f : static_cast<float>(somme / siennes.size());
    Echantillonne(i, siennes, largeur, histogramme);
  }
  if (TesteInterruption()) return false;

  // 8. Sample clean-up.
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) NettoieEchantillons(*PorteeDeLaPage(i));

  // 9. Horizontal extent; the blank counters run on from staff to staff.
  int32_t blancsGauche = 0, blancsDroite = 0;
  base = GetPixelsOffscreen(page);
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) EtendueHorizontale(i, base, &blancsGauche, &blancsDroite);

  return !TesteInterruption();
}
