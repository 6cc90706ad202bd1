// Staff finding's driver: noise score, horizontal filter, line thickness, the staff search and the straightness score.
#include "recognition/staff_finding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"

int16_t ScoreBruitPage(const uint8_t* base, int32_t rowBytes, int32_t largeur, int32_t hauteur) {
  if (!base || hauteur <= 0) return 0;
  // An isolated pixel differs from its eight neighbours; isolated background
  // weighs 5, isolated ink 1. The count can pass 32 bits once multiplied.
  int64_t compte = 0;
  for (int32_t y = 1; y + 1 < hauteur; ++y) {
    const uint8_t* haut = base + static_cast<size_t>(y - 1) * rowBytes;
    const uint8_t* ligne = haut + rowBytes;
    const uint8_t* bas = ligne + rowBytes;
    int32_t x = 1;
    while (x + 1 < largeur) {
      // Eight pixels each the same as its left neighbour hold no isolated one.
      if (x + 9 <= largeur) {
        uint64_t ici, gauche;
        std::memcpy(&ici, ligne + x, 8);
        std::memcpy(&gauche, ligne + x - 1, 8);
        if (ici == gauche) {
          x += 8;
          continue;
        }
      }
      const uint8_t c = ligne[x];
      if (!(haut[x - 1] == c || haut[x] == c || haut[x + 1] == c || ligne[x - 1] == c || ligne[x + 1] == c ||
            bas[x - 1] == c || bas[x] == c || bas[x + 1] == c))
        compte += c == CouleurNoir ? 1 : 5;
      ++x;
    }
  }
  const int64_t score = 1000 - compte * 4000 / hauteur;
  return static_cast<int16_t>(std::clamp<int64_t>(score, 0, 1000));
}

void FiltreHorizontalPage(uint8_t* base, int32_t rowBytes, int32_t largeur, int32_t hauteur, int32_t n) {
  const uint8_t noir = CouleurNoir, blanc = CouleurBlanc;
  if (n < 1) {
    // Every pixel passes: the whole page becomes ink.
    for (int32_t y = 0; y < hauteur && largeur > 0; ++y)
      std::memset(base + static_cast<size_t>(y) * rowBytes, noir, static_cast<size_t>(largeur));
    return;
  }
  // A pixel stays ink when the ink run from it rightwards holds n pixels or
  // reaches the right edge: of a run [debut, fin), the pixels up to fin - n,
  // or all of it at the edge. Everything else becomes background.
  for (int32_t y = 0; y < hauteur; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rowBytes;
    int32_t x = 0;
    while (x < largeur) {
      const void* trouve = std::memchr(ligne + x, noir, static_cast<size_t>(largeur - x));
      const int32_t debut = trouve ? static_cast<int32_t>(static_cast<const uint8_t*>(trouve) - ligne) : largeur;
      std::memset(ligne + x, blanc, static_cast<size_t>(debut - x));
      if (debut == largeur) break;
      int32_t fin = debut + 1;
      while (fin < largeur && ligne[fin] == noir) ++fin;
      const int32_t garde = fin == largeur ? fin : std::max(debut, fin - n + 1);
      std::memset(ligne + garde, blanc, static_cast<size_t>(fin - garde));
      x = fin;
    }
  }
}

int16_t ScoreRectitude() {
  if (AnalysePage.NbPortees <= 0) return 0;
  int32_t pente = 0, courbure = 0;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee& p = *PorteeDeLaPage(i);
    const int32_t gauche = p.Origine.left, droite = p.Origine.right, milieu = (gauche + droite) / 2;
    if (!(gauche < milieu && milieu < droite)) continue;
    const int32_t yl = static_cast<int32_t>(PosYLignePortee(i, static_cast<int16_t>(gauche)));
    const int32_t ym = static_cast<int32_t>(PosYLignePortee(i, static_cast<int16_t>(milieu)));
    const int32_t yr = static_cast<int32_t>(PosYLignePortee(i, static_cast<int16_t>(droite)));
    const int32_t s = yl == ym && ym == yr && yl < 0 ? 1000 : std::abs((yr - yl) * 1000 / (droite - gauche));
    const float il = InterlignePortee(i, static_cast<int16_t>(milieu));
    const int32_t c = il >= 0.01f ? static_cast<int32_t>(std::fabs(static_cast<float>((yl + yr) / 2 - ym)) * 1000.0f / il) : 0;
    pente = std::max(pente, s);
    courbure = std::max(courbure, c);
  }
  return static_cast<int16_t>(std::max(0, 1000 - 30 * pente - courbure / 2));
}

bool RecherchePortees(KivoOffscreen* page) {
  const uint32_t debut = TickCount();
  bool resultat = false;
  KivoPort* remembered = qd.thePort;
  uint8_t* base = GetPixelsOffscreen(page);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  const int32_t rb = PixelsRowBytes;
  AnalysePage.RectPage = PixelsBornes;
  AnalysePage.LargeurImage = static_cast<int16_t>(largeur);
  AnalysePage.HauteurImage = static_cast<int16_t>(hauteur);

  if (base) {
    AnalysePage.Bruit = ScoreBruitPage(base, rb, largeur, hauteur);
    FiltreHorizontalPage(base, rb, largeur, hauteur,
                         static_cast<int32_t>(ReglagesReconnaissance().RecherchePorteeNbPixelsConsectifs));
  }
  if (base && !TesteInterruption()) {
    auto* blancsLongs = reinterpret_cast<int32_t*>(KivoNewBlockClear(hauteur * 4, FourCC("HSTB")));
    if (blancsLongs) {
      AnalysePage.EpaisseurLigne = RecherchePositionLignePortee(page, blancsLongs);
      Trace("Epaisseur ligne %f", AnalysePage.EpaisseurLigne);
      std::vector<SuiteLignes>& suites = SequencesRecherche();
      AnalysePage.NbSequences = static_cast<int32_t>(suites.size());
      if (RechercheBandesPortees(page, blancsLongs)) {
        double somme = 0.0;
        for (const SuiteLignes& s : suites) somme += s.Espacement;
        AnalysePage.InterligneMoyen = suites.empty() ? 0.0f : static_cast<float>(somme / suites.size());
        Trace("InterligneMoyenne  %f", AnalysePage.InterligneMoyen);
        // A page without a single sequence of staff lines (a blank page) has
        // no staff, whatever band the profile shows: too narrow a spacing
        // says the resolution is too low only when some spacing was measured.
        const bool sansLignes = suites.empty();
        if (!sansLignes && AnalysePage.InterligneMoyen < 6.0f) AfficheErreurProgression("%s", GetChaineLangue(57));
        suites.clear();
        suites.shrink_to_fit();
        AnalysePage.NbSequences = 0;
        if (sansLignes || AnalysePage.NbPortees <= 0) AfficheErreurProgression("%s", GetChaineLangue(58));
        else resultat = true;
        if (AnalysePage.InterligneMoyen < 1.0f) resultat = false;
      }
      suites.clear();
      suites.shrink_to_fit();
      AnalysePage.NbSequences = 0;
      KivoDisposeBlock(blancsLongs);
    }
  }
  DisposeOffscreen(&page);
  Trace("Termine : %.1f sec", (TickCount() - debut) / 60.0);
  CalculeRectsPortees();
  SetPort(remembered);
  AnalysePage.Rectitude = ScoreRectitude();
  return resultat;
}
