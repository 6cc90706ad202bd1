// Staves grouped into systems by the ink between them at their left end, and the bars of each system aligned and numbered.
#include "recognition/systems.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/bars.h"
#include "recognition/page_list.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

namespace {

constexpr float kRapportEncreSysteme = 0.7f;

// The columns near a staff's left end whose ink tells whether it is joined to the next staff.
struct Fenetre {
  int32_t x0, x1;
};

Fenetre FenetreGauche(const Portee* p, float il, int32_t largeur) {
  return {std::max(0, static_cast<int32_t>(p->Etendue.left - 2.0f * il)),
          std::min(largeur, static_cast<int32_t>(p->Etendue.left + 2.0f * il))};
}

// Ink per image row near the staves' left ends; null when memory lacks.
int32_t* ProfilEncre(KivoOffscreen* image, int32_t* hauteurProfil) {
  const uint8_t* base = GetPixelsOffscreen(image);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const int32_t hauteur = PixelsBornes.bottom - PixelsBornes.top;
  auto* profil = reinterpret_cast<int32_t*>(KivoNewBlockClear(std::max(1, hauteur) * 4, FourCC("PERC")));
  if (!profil) return nullptr;
  const float il = AnalysePage.InterligneMoyen;
  int32_t debut = 0;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee* p = PorteeDeLaPage(i);
    const Fenetre f = FenetreGauche(p, il, largeur);
    const int32_t fin = std::min<int32_t>(hauteur, p->Zone.bottom);
    for (int32_t y = std::max(0, debut); y < fin; ++y) {
      const uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
      int32_t n = 0;
      for (int32_t x = f.x0; x < f.x1; ++x) n += ligne[x] == CouleurNoir;
      profil[y] = n;
    }
    debut = std::max(debut, fin);
  }
  *hauteurProfil = hauteur;
  return profil;
}

// Rows of the gap [y0, y1) between staff p and the next one whose ink near their left ends belongs to
// a stroke that comes out of one of the two: the ink of the gap's first row and all ink touching it,
// row after row down, and the same up from its last row (each row looked at in the columns the ink
// profile takes it in). A brace, a bracket or a bar line drawn from one staff to the next inks every
// row, even broken here and there; a bar number or a word printed between two systems touches neither
// staff and inks none.
int32_t LignesReliees(KivoOffscreen* image, const Portee* p, const Portee* suivante, int32_t y0, int32_t y1) {
  if (y1 <= y0) return 0;
  const uint8_t* base = GetPixelsOffscreen(image);
  const int32_t largeur = PixelsBornes.right - PixelsBornes.left;
  const float il = AnalysePage.InterligneMoyen;
  const Fenetre haut = FenetreGauche(p, il, largeur), bas = FenetreGauche(suivante, il, largeur);
  const int32_t gauche = std::min(haut.x0, bas.x0), droite = std::max(haut.x1, bas.x1);
  if (droite <= gauche) return 0;
  // Reached pixels of the row before and of the current row, one column of margin either side.
  std::vector<uint8_t> avant(static_cast<size_t>(droite - gauche + 2)), courant(avant.size());
  std::vector<uint8_t> reliee(static_cast<size_t>(y1 - y0), 0);
  for (const int32_t sens : {1, -1}) {
    const int32_t depart = sens > 0 ? y0 : y1 - 1;
    std::fill(avant.begin(), avant.end(), 0);
    for (int32_t y = depart; y >= y0 && y < y1; y += sens) {
      const Fenetre f = y < p->Zone.bottom ? haut : bas;
      const uint8_t* ligne = base + static_cast<size_t>(y) * PixelsRowBytes;
      std::fill(courant.begin(), courant.end(), 0);
      bool atteinte = false;
      for (int32_t x = f.x0; x < f.x1;) {
        if (ligne[x] != CouleurNoir) {
          ++x;
          continue;
        }
        int32_t fin = x;
        while (fin < f.x1 && ligne[fin] == CouleurNoir) ++fin;
        // The run [x, fin) touches a reached pixel of the row before, diagonals included.
        bool touche = y == depart;
        for (int32_t k = x - 1; k <= fin && !touche; ++k) touche = avant[static_cast<size_t>(k - gauche + 1)] != 0;
        if (touche) {
          std::fill(courant.begin() + (x - gauche + 1), courant.begin() + (fin - gauche + 1), 1);
          atteinte = true;
        }
        x = fin;
      }
      if (!atteinte) break;
      reliee[static_cast<size_t>(y - y0)] = 1;
      std::swap(avant, courant);
    }
  }
  return static_cast<int32_t>(std::count(reliee.begin(), reliee.end(), 1));
}

bool EstTablature(const Portee* p) { return p->Tablature != 0; }

// Staves of system s (tablatures left out), in table order.
std::vector<int16_t> PorteesDuSysteme(int16_t s) {
  std::vector<int16_t> r;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
    const Portee* p = PorteeDeLaPage(i);
    if (!EstTablature(p) && p->NumSysteme == s) r.push_back(i);
  }
  return r;
}

float IrregulariteSans(const TableauPosMesure& table, size_t sans) {
  TableauPosMesure copie;
  for (size_t k = 0; k < table.size(); ++k)
    if (k != sans) copie.push_back(table[k]);
  return IrregulariteEspacement(copie);
}

bool PaireExiste(const TableauPosMesure& table, int16_t place, int16_t x) {
  for (const ColonneMesure& c : table)
    for (const PaireMesure& pm : c)
      if (pm.Place == place && pm.x == x) return true;
  return false;
}

bool BarreEnX(int16_t portee, int16_t x) {
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 0; b < p->NbMesures; ++b)
    if (MesureDe(portee, b)->x == x) return true;
  return false;
}

bool AligneSysteme(int16_t s) {
  const std::vector<int16_t> portees = PorteesDuSysteme(s);
  if (portees.empty()) return true;
  TableauPosMesure table;
  std::vector<int16_t> places;
  for (int16_t i : portees) {
    const Portee* p = PorteeDeLaPage(i);
    places.push_back(p->PlaceSysteme);
    for (int16_t b = 0; b < p->NbMesures; ++b) AjouteBarreColonnes(table, p->PlaceSysteme, MesureDe(i, b)->x, p->Interligne);
  }
  std::sort(places.begin(), places.end());
  ElagueColonnes(table, places);

  for (int16_t i : portees) {
    const Portee* p = PorteeDeLaPage(i);
    for (int16_t b = 0; b + 1 < p->NbMesures;) {
      if (!PaireExiste(table, p->PlaceSysteme, MesureDe(i, b)->x)) {
        SupprimeMesure(i, b);
        b = 0;
      } else {
        ++b;
      }
    }
  }
  for (const ColonneMesure& c : table)
    for (const PaireMesure& pm : c)
      for (int16_t i : portees) {
        if (PorteeDeLaPage(i)->PlaceSysteme != pm.Place || BarreEnX(i, pm.x)) continue;
        const int16_t indice = AjouteMesure(i);
        if (indice < 0) {
          AfficheErreur("AligneMesuresSystemes: the bar table can't grow");
          return false;
        }
        MesureDe(i, indice)->x = pm.x;
        TrieMesures(i);
      }
  return true;
}

}  // namespace

void AjouteBarreColonnes(TableauPosMesure& table, int16_t place, int16_t x, float il) {
  size_t k = 0;
  for (; k < table.size(); ++k) {
    ColonneMesure& c = table[k];
    if (c.empty()) {
      AfficheErreur("Erreur de coherence du tableau PosMesure");
      continue;
    }
    size_t proche = 0;
    int32_t distance = INT32_MAX;
    for (size_t j = 0; j < c.size(); ++j) {
      const int32_t d = std::abs(c[j].Place - place);
      if (d < distance) {
        distance = d;
        proche = j;
      }
    }
    if (static_cast<float>(std::abs(x - c[proche].x)) < 2.0f * il * static_cast<float>(distance)) {
      const auto pos = c.begin() + static_cast<ptrdiff_t>(c[proche].Place < place ? proche + 1 : proche);
      c.insert(pos, PaireMesure{place, x});
      return;
    }
    if (x < c[proche].x) break;
  }
  table.insert(table.begin() + static_cast<ptrdiff_t>(k), ColonneMesure{PaireMesure{place, x}});
}

float IrregulariteEspacement(const TableauPosMesure& table) {
  const size_t m = table.size();
  if (m == 0) return 9999.9f;
  if (m == 1) return 500.0f;
  double somme = 0.0;
  for (size_t k = 1; k < m; ++k) somme += table[k].front().x - table[k - 1].front().x;
  const double moyenne = somme / static_cast<double>(m);
  double ecart = 0.0;
  for (size_t k = 1; k < m; ++k) ecart += std::fabs(table[k].front().x - table[k - 1].front().x - moyenne);
  return static_cast<float>(ecart / static_cast<double>(m));
}

void ElagueColonnes(TableauPosMesure& table, const std::vector<int16_t>& places) {
  const size_t n = places.size();
  bool premiereOtee = false;
  for (size_t k = 0; k < table.size();) {
    ColonneMesure& c = table[k];
    if (c.empty() || c.size() == n) {
      ++k;
      continue;
    }
    if (c.size() < 2 && IrregulariteSans(table, k) < IrregulariteEspacement(table) && (k != 0 || !premiereOtee)) {
      if (k == 0) premiereOtee = true;
      table.erase(table.begin() + static_cast<ptrdiff_t>(k));
      continue;
    }
    // Completed: each missing place takes the x of the place above it.
    for (size_t j = 0; j < n; ++j) {
      const int16_t place = places[j];
      auto it = std::find_if(c.begin(), c.end(), [&](const PaireMesure& pm) { return pm.Place == place; });
      if (it != c.end()) continue;
      auto pos = std::find_if(c.begin(), c.end(), [&](const PaireMesure& pm) { return pm.Place > place; });
      const int16_t x = pos == c.begin() ? c.front().x : (pos - 1)->x;
      c.insert(pos, PaireMesure{place, x});
    }
    ++k;
  }
}

bool DoAnalyseSystemes() {
  KivoOffscreen* image = ListePages.ImageCourante;
  if (!image) {
    AfficheErreur("DoAnalyseSystemes:no offscreen");
    return false;
  }
  int32_t hauteur = 0;
  int32_t* profil = ProfilEncre(image, &hauteur);
  if (!profil) {
    AnalysePage.NbSystemes = 0;
    return false;
  }
  const int16_t n = AnalysePage.NbPortees;
  const float il = AnalysePage.InterligneMoyen;
  int16_t parSysteme = 1, systeme = 0, place = 0;
  for (int16_t i = 0; i < n; ++i) {
    Portee* p = PorteeDeLaPage(i);
    if (EstTablature(p)) {
      p->NumSysteme = kSansPlaceSysteme;
      p->PlaceSysteme = kSansPlaceSysteme;
    } else {
      p->NumSysteme = systeme;
      p->PlaceSysteme = place++;
    }
    if (i == n - 1) {
      parSysteme = std::max(parSysteme, place);
      break;
    }
    const Portee* suivante = PorteeDeLaPage(static_cast<int16_t>(i + 1));
    const int32_t y0 = std::clamp<int32_t>(p->BasBande, 0, hauteur);
    const int32_t y1 = std::clamp<int32_t>(suivante->HautBande, 0, hauteur);
    int32_t lignes = 0;
    int64_t encre = 0;
    for (int32_t y = y0; y < y1; ++y) {
      ++lignes;
      encre += profil[y];
    }
    const int32_t encrees = LignesReliees(image, p, suivante, y0, y1);
    const float rapport = lignes > 0 ? static_cast<float>(encrees) / static_cast<float>(lignes) : 0.0f;
    if (rapport <= kRapportEncreSysteme) {
      parSysteme = std::max(parSysteme, place);
      ++systeme;
      place = 0;
    } else {
      if (static_cast<float>(encre) / static_cast<float>(lignes) > il) p->Accolade = 1;
      parSysteme = std::max(parSysteme, place);
    }
  }
  KivoDisposeBlock(profil);
  AnalysePage.NbSystemes = static_cast<int16_t>(n > 0 ? systeme + 1 : 0);

  // A system with fewer staves than the fullest holds parts of its own, numbered on past the parts
  // already given out. It is short against the fullest system, not against that count: a full system
  // after a short one keeps its places.
  const int16_t plein = parSysteme;
  for (int16_t s = 0; s < AnalysePage.NbSystemes; ++s) {
    const std::vector<int16_t> portees = PorteesDuSysteme(s);
    const auto compte = static_cast<int16_t>(portees.size());
    if (compte == 0 || compte >= plein) continue;
    const int16_t debut = parSysteme;
    for (int16_t k = 0; k < compte; ++k) PorteeDeLaPage(portees[k])->PlaceSysteme = static_cast<int16_t>(debut + k);
    parSysteme = static_cast<int16_t>(debut + compte);
  }
  AnalysePage.PorteesParSysteme = parSysteme;

  if (n > 1 && il > 0.0f) {
    for (int16_t i = 1; i < n; ++i) {
      const Portee* p = PorteeDeLaPage(i);
      if (p->PlaceSysteme != 0) continue;
      AnalysePage.RetraitPremierGroupe =
          static_cast<float>(PorteeDeLaPage(0)->Cle.PositionClefH - p->Cle.PositionClefH) / il;
      break;
    }
  }
  return true;
}

bool AligneMesuresSystemes() {
  for (int16_t s = 0; s < AnalysePage.NbSystemes; ++s)
    if (!AligneSysteme(s)) return false;
  int16_t numero = 0;
  for (int16_t s = 0; s < AnalysePage.NbSystemes; ++s) {
    const std::vector<int16_t> portees = PorteesDuSysteme(s);
    if (portees.empty()) continue;
    for (int16_t i : portees) PorteeDeLaPage(i)->PremiereMesure = numero;
    numero = static_cast<int16_t>(numero + std::max(0, PorteeDeLaPage(portees.back())->NbMesures - 1));
  }
  return true;
}
