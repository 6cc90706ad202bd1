// Clean-up of a staff's line samples: groups of consistent samples, the largest kept, gaps filled, then smoothed.
#include <cmath>
#include <vector>

#include "recognition/staff_record.h"

namespace {

bool Valide(const EchantillonPortee& e) { return e.y >= 0.0f; }

void Invalide(EchantillonPortee& e) {
  e.y = -1.0f;
  e.Interligne = 0.0f;
}

// The line through (xa, ya) and (xb, yb) at x.
float Droite(float xa, float ya, float xb, float yb, float x) {
  if (xb == xa) return ya;
  return ya + (yb - ya) * (x - xa) / (xb - xa);
}

// Groups i and j meet when the lines through their facing pairs of samples
// agree within half an interline midway between them.
bool Compatibles(const EchantillonPortee* e, int32_t n, int32_t i, int32_t j, float il) {
  int32_t a = -1;
  for (int32_t k = 0; k < n; ++k) {
    if (e[k].Groupe == i) a = k;
    else if (a >= 0) break;
  }
  int32_t b = -1;
  for (int32_t k = 0; k < n && b < 0; ++k)
    if (e[k].Groupe == j) b = k;
  if (a <= 0 || b < 0 || e[a - 1].Groupe != i) return false;
  const float xm = (e[a].x + e[b].x) / 2.0f;
  const float ya = std::trunc(Droite(e[a - 1].x, e[a - 1].y, e[a].x, e[a].y, xm));
  if (b + 1 < n && e[b + 1].Groupe == j) {
    const float yb = std::trunc(Droite(e[b].x, e[b].y, e[b + 1].x, e[b + 1].y, xm));
    return std::fabs(ya - yb) <= il / 2.0f;
  }
  return j == i + 1 && std::fabs(ya - std::trunc(e[b].y)) <= il / 2.0f;
}

}  // namespace

void NettoieEchantillons(Portee& portee) {
  const int32_t n = portee.NbEchantillons;
  if (n <= 0 || !portee.Echantillons) return;
  auto* e = reinterpret_cast<EchantillonPortee*>(*portee.Echantillons);
  const float il = portee.Interligne;

  // a. Groups of samples that follow each other without a jump.
  int32_t g = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (!Valide(e[k])) {
      e[k].Groupe = 0;
      continue;
    }
    const float saut = k == 0 || !Valide(e[k - 1]) ? std::trunc(il + 1.0f) : std::trunc(std::fabs(e[k].y - e[k - 1].y));
    if (saut > il / 2.0f) ++g;
    e[k].Groupe = static_cast<int16_t>(g);
  }

  // b and c. Compatible groups joined to the earlier one.
  std::vector<int32_t> table(static_cast<size_t>(g) + 1);
  for (int32_t k = 0; k <= g; ++k) table[static_cast<size_t>(k)] = k;
  for (int32_t i = 1; i <= g; ++i)
    for (int32_t j = i + 1; j <= g; ++j)
      if (Compatibles(e, n, i, j, il)) table[static_cast<size_t>(j)] = i;
  for (int32_t k = g; k >= 1; --k)
    for (int32_t s = 0; s < n; ++s)
      if (e[s].Groupe == k) e[s].Groupe = static_cast<int16_t>(table[static_cast<size_t>(k)]);

  // d. The largest group survives.
  std::vector<int32_t> tailles(static_cast<size_t>(g) + 1, 0);
  for (int32_t s = 0; s < n; ++s) ++tailles[static_cast<size_t>(e[s].Groupe)];
  int32_t gagnant = 0, taille = 0;
  for (int32_t k = 1; k <= g; ++k)
    if (tailles[static_cast<size_t>(k)] > taille) {
      taille = tailles[static_cast<size_t>(k)];
      gagnant = k;
    }
  for (int32_t s = 0; s < n; ++s)
    if (e[s].Groupe != gagnant || gagnant == 0) Invalide(e[s]);

  // e. Gaps filled from the valid samples around them, in order.
  for (int32_t k = 0; k < n; ++k) {
    if (Valide(e[k])) continue;
    int32_t g1 = -1, g2 = -1, d1 = -1, d2 = -1;
    for (int32_t s = k - 1; s >= 0 && g2 < 0; --s)
      if (Valide(e[s])) (g1 < 0 ? g1 : g2) = s;
    for (int32_t s = k + 1; s < n && d2 < 0; ++s)
      if (Valide(e[s])) (d1 < 0 ? d1 : d2) = s;
    int32_t a, b;
    if (g1 >= 0 && d1 >= 0) {
      a = g1;
      b = d1;
    } else if (g1 >= 0) {
      a = g2 >= 0 ? g2 : g1;
      b = g1;
    } else if (d1 >= 0) {
      a = d1;
      b = d2 >= 0 ? d2 : d1;
    } else {
      break;  // no valid sample on the staff
    }
    e[k].y = std::trunc(Droite(e[a].x, e[a].y, e[b].x, e[b].y, e[k].x));
    e[k].Interligne = Droite(e[a].x, e[a].Interligne, e[b].x, e[b].Interligne, e[k].x);
    if (e[k].Interligne < 0.0f) e[k].Interligne = 0.0f;
  }

  // f. Smoothing of the inner samples, in place.
  if (!Valide(e[0])) return;
  for (int32_t k = 1; k + 1 < n; ++k) {
    const float y = std::trunc(Droite(e[k - 1].x, e[k - 1].y, e[k + 1].x, e[k + 1].y, e[k].x));
    const float i = Droite(e[k - 1].x, e[k - 1].Interligne, e[k + 1].x, e[k + 1].Interligne, e[k].x);
    e[k].y = (e[k].y + y) / 2.0f;
    e[k].Interligne = (e[k].Interligne + i) / 2.0f;
  }
}
