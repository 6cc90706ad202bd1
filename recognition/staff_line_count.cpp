// A staff's line count: a weighted vote over its sequences, where a sixth line must be a straight line across the staff.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "recognition/line_fit.h"
#include "recognition/staff_finding.h"

namespace {

double PremiereLigne(const SuiteLignes& s) { return s.PremiereLigne; }
double DerniereLigne(const SuiteLignes& s) { return s.PremiereLigne + (s.NbLignes - 1) * static_cast<double>(s.Espacement); }
double Hauteur(const SuiteLignes& s) { return (s.NbLignes - 1) * static_cast<double>(s.Espacement); }

DroiteAjustee Ajuste(const std::vector<SuiteLignes*>& suites, double (*valeur)(const SuiteLignes&)) {
  return AjusteDroite(
      static_cast<int32_t>(suites.size()), [&](int32_t i) { return static_cast<double>(suites[static_cast<size_t>(i)]->x); },
      [&](int32_t i) { return valeur(*suites[static_cast<size_t>(i)]); });
}

// Root-mean-square distance of the sequences' values from a fitted line,
// the farthest tenth left out (a few sequences that met a symbol).
double Ecart(const std::vector<SuiteLignes*>& suites, double (*valeur)(const SuiteLignes&), const DroiteAjustee& d) {
  std::vector<double> carres;
  carres.reserve(suites.size());
  for (const SuiteLignes* s : suites) {
    const double r = valeur(*s) - d.At(s->x);
    carres.push_back(r * r);
  }
  const size_t gardes = carres.size() - carres.size() / 10;
  if (gardes == 0) return 0.0;
  std::nth_element(carres.begin(), carres.begin() + static_cast<std::ptrdiff_t>(gardes - 1), carres.end());
  double somme = 0.0;
  for (size_t k = 0; k < gardes; ++k) somme += carres[k];
  return std::sqrt(somme / static_cast<double>(gardes));
}

// Sequences of 5 lines weigh twice and of 6 three times; ties go to the
// smaller count, and a staff without sequences has 5 lines.
int16_t Vote(const std::vector<SuiteLignes*>& siennes) {
  int32_t votes[12] = {};
  for (const SuiteLignes* s : siennes)
    if (s->NbLignes >= 0 && s->NbLignes < 12) ++votes[s->NbLignes];
  votes[5] *= 2;
  votes[6] *= 3;
  int32_t meilleur = 0;
  int16_t lignes = 5;
  for (int16_t k = 0; k < 12; ++k)
    if (votes[k] > meilleur) {
      meilleur = votes[k];
      lignes = k;
    }
  return lignes;
}

// A sixth line is a staff line when the six-line sequences hold it over the
// staff's width, in at least four of every five stripes of five interlines
// that hold five or six lines, and when it runs straight beside the others:
// the distance from the first line to the last, which a page's skew or
// curve leaves alone, keeps to one straight course (0.6 pixel root mean
// square, where the sequences follow a line within two pixels) and drifts
// by at most two pixels, or a tenth of an interline, over the width. A slur
// over or under the staff passes one interline from it along part of its
// curve only.
bool SixiemeLigneDroite(const std::vector<SuiteLignes*>& six, const std::vector<SuiteLignes*>& siennes,
                        int16_t gauche, int16_t droite, float il) {
  if (six.empty() || droite < gauche || il <= 0.0f) return false;
  const int32_t pas = std::max<int32_t>(1, static_cast<int32_t>(5.0f * il));
  const size_t bandes = static_cast<size_t>((droite - gauche) / pas + 1);
  std::vector<uint8_t> tenues(bandes, 0);  // bit 1: five or six lines, bit 2: six
  for (const SuiteLignes* s : siennes) {
    if (s->NbLignes != 5 && s->NbLignes != 6) continue;
    if (s->x < gauche || s->x > droite) continue;
    tenues[static_cast<size_t>((s->x - gauche) / pas)] |= s->NbLignes == 6 ? 3 : 1;
  }
  int32_t avecLignes = 0, avecSix = 0;
  for (uint8_t t : tenues) {
    avecLignes += (t & 1) != 0;
    avecSix += (t & 2) != 0;
  }
  if (5 * avecSix < 4 * avecLignes) return false;
  const DroiteAjustee hauteur = Ajuste(six, Hauteur);
  const double derive = std::fabs(hauteur.pente) * static_cast<double>(droite - gauche);
  return Ecart(six, Hauteur, hauteur) <= 0.6 && derive <= std::max(2.0, 0.1 * il);
}

}  // namespace

int16_t NombreLignesPortee(const std::vector<SuiteLignes*>& siennes, int16_t gauche, int16_t droite) {
  const int16_t lignes = Vote(siennes);
  if (lignes != 6) return lignes;
  std::vector<SuiteLignes*> six, cinq;
  double somme = 0.0;
  for (SuiteLignes* s : siennes) {
    if (s->NbLignes == 6) six.push_back(s);
    else if (s->NbLignes == 5) cinq.push_back(s);
    somme += s->Espacement;
  }
  const float il = static_cast<float>(somme / static_cast<double>(siennes.size()));
  if (SixiemeLigneDroite(six, siennes, gauche, droite, il)) return 6;

  // The extra line of each six-line sequence is the one away from the
  // staff's top line as the five-line sequences give it; without enough of
  // those, the less straight of the two edges. The five lines left keep
  // their own edge line and the interline of the five-line sequences.
  double sommeCinq = 0.0;
  for (const SuiteLignes* s : cinq) sommeCinq += s->Espacement;
  const float ilCinq = cinq.empty() ? il : static_cast<float>(sommeCinq / static_cast<double>(cinq.size()));
  const DroiteAjustee haut = Ajuste(cinq, PremiereLigne);
  const bool reference = cinq.size() >= 2;
  bool dessus = !reference && Ecart(six, PremiereLigne, Ajuste(six, PremiereLigne)) >=
                                  Ecart(six, DerniereLigne, Ajuste(six, DerniereLigne));
  for (SuiteLignes* s : six) {
    if (reference) {
      const double y = haut.At(s->x);
      dessus = std::fabs(s->PremiereLigne + s->Espacement - y) < std::fabs(s->PremiereLigne - y);
    }
    if (dessus) s->PremiereLigne = static_cast<int16_t>(std::lround(DerniereLigne(*s) - 4.0 * ilCinq));
    s->NbLignes = 5;
    s->Espacement = ilCinq;
  }
  return Vote(siennes);
}
