// Staff finding's driver: noise score, horizontal filter, line thickness, the staff search and the straightness score.
#include "recognition/staff_finding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/app_strings.h"
#include "app/application_colours.h"
#include "app/progress.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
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
    for (int32_t x = 1; x + 1 < largeur; ++x) {
      const uint8_t c = ligne[x];
      if (haut[x - 1] == c || haut[x] == c || haut[x + 1] == c || ligne[x - 1] == c || ligne[x + 1] == c ||
          bas[x - 1] == c || bas[x] == c || bas[x + 1] == c)
        continue;
      compte += c == CouleurNoir ? 1 : 5;
    }
  }
  const int64_t score = 1000 - compte * 4000 / hauteur;
  return static_cast<int16_t>(std::clamp<int64_t>(score, 0, 1000));
}

void FiltreHorizontalPage(uint8_t* base, int32_t rowBytes, int32_t largeur, int32_t hauteur, int32_t n) {
  const uint8_t noir = CouleurNoir, blanc = CouleurBlanc;
  // Walked from the right: the ink run from x rightwards is known before x is
  // rewritten, so each row filters in place and the filter reads the page as
  // it was.
  for (int32_t y = 0; y < hauteur; ++y) {
    uint8_t* ligne = base + static_cast<size_t>(y) * rowBytes;
    int32_t run = 0;
    for (int32_t x = largeur - 1; x >= 0; --x) {
      run = ligne[x] == noir ? run + 1 : 0;
      ligne[x] = run >= std::min(n, largeur - x) ? noir : blanc;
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
        if (!sansLignes && AnalysePage.InterligneMoyen < 6.0f) AfficheErreurProgression(GetChaineLangue(57));
        suites.clear();
        suites.shrink_to_fit();
        AnalysePage.NbSequences = 0;
        if (sansLignes || AnalysePage.NbPortees <= 0) AfficheErreurProgression(GetChaineLangue(58));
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
