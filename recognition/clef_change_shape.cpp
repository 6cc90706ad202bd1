// The printed shape of a bass clef change, measured in the staff image: its body hanging from the top line, its two dots right of it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"

namespace {

// How far, in interlines, the bass clef's body may top out from the top line: the clef hangs from it,
// full size or reduced, where a rest or a note group stands an interline lower or rises above it.
constexpr float kEcartHaut = 0.4f;
// A dot's side, in interlines, and how far its middle may stand from the middle of its space.
constexpr float kPointMin = 0.15f, kPointMax = 0.7f, kEcartPoint = 0.3f;

struct Bornes {
  int32_t gauche = 0, haut = 0, droite = -1, bas = -1;  // inclusive; empty when droite < gauche
  float Largeur() const { return static_cast<float>(droite - gauche + 1); }
  float Hauteur() const { return static_cast<float>(bas - haut + 1); }
  float MilieuX() const { return static_cast<float>(gauche + droite) / 2.0f; }
  float MilieuY() const { return static_cast<float>(haut + bas) / 2.0f; }
};

// The ink of a frame of the staff image, cut into its 8-connected pieces on demand.
class Morceaux {
 public:
  Morceaux(const uint8_t* pixels, int32_t gauche, int32_t haut, int32_t droite, int32_t bas)
      : pixels_(pixels), gauche_(gauche), haut_(haut), largeur_(droite - gauche), hauteur_(bas - haut),
        vu_(static_cast<size_t>(std::max(largeur_, 0) * std::max(hauteur_, 0)), 0) {}

  // Ink at (x, y) that no piece taken so far holds.
  bool Libre(int32_t x, int32_t y) const { return Dedans(x, y) && !vu_[Indice(x, y)] && Encre(x, y); }

  // The bounds of the piece holding (x, y), taken; empty when (x, y) is no free ink.
  Bornes Prend(int32_t x, int32_t y) {
    Bornes b;
    if (!Libre(x, y)) return b;
    b = {x, y, x, y};
    pile_.assign(1, {x, y});
    vu_[Indice(x, y)] = 1;
    while (!pile_.empty()) {
      const auto [px, py] = pile_.back();
      pile_.pop_back();
      b.gauche = std::min(b.gauche, px);
      b.droite = std::max(b.droite, px);
      b.haut = std::min(b.haut, py);
      b.bas = std::max(b.bas, py);
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (Libre(px + dx, py + dy)) {
            vu_[Indice(px + dx, py + dy)] = 1;
            pile_.push_back({px + dx, py + dy});
          }
    }
    return b;
  }

 private:
  bool Dedans(int32_t x, int32_t y) const {
    return x >= gauche_ && x < gauche_ + largeur_ && y >= haut_ && y < haut_ + hauteur_;
  }
  size_t Indice(int32_t x, int32_t y) const {
    return static_cast<size_t>(y - haut_) * static_cast<size_t>(largeur_) + static_cast<size_t>(x - gauche_);
  }
  bool Encre(int32_t x, int32_t y) const {
    return GetPixelOffscreen(pixels_, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir;
  }

  const uint8_t* pixels_;
  int32_t gauche_, haut_, largeur_, hauteur_;
  std::vector<uint8_t> vu_;
  std::vector<std::pair<int32_t, int32_t>> pile_;
};

// A dot of the bass clef in the space whose middle is `milieu` (a row), in the columns [gauche, droite]:
// a piece of its own, of a dot's size, centred in that space. Its middle column; a negative value when
// none stands there.
float PointDansEspace(Morceaux& morceaux, int32_t gauche, int32_t droite, float milieu, float il) {
  const auto haut = static_cast<int32_t>(milieu - kEcartPoint * il);
  const auto bas = static_cast<int32_t>(milieu + kEcartPoint * il);
  for (int32_t x = gauche; x <= droite; ++x)
    for (int32_t y = haut; y <= bas; ++y) {
      if (!morceaux.Libre(x, y)) continue;
      const Bornes p = morceaux.Prend(x, y);
      if (p.Largeur() >= kPointMin * il && p.Largeur() <= kPointMax * il && p.Hauteur() >= kPointMin * il &&
          p.Hauteur() <= kPointMax * il && std::abs(p.MilieuY() - milieu) <= kEcartPoint * il)
        return p.MilieuX();
    }
  return -1.0f;
}

}  // namespace

bool FormeDeClefChangement(int16_t portee, uint32_t code, Point p, float il) {
  if (code != 63 || !AnalysePage.ImagePortee || il < 2.0f) return true;
  const uint8_t* pixels = GetPixelsOffscreen(AnalysePage.ImagePortee);
  const float ligne = PosYLignePortee(portee, p.h);
  // The candidate's place is its left side, where the clef's head stands beside the F line.
  const auto gauche = static_cast<int32_t>(p.h - il), droite = static_cast<int32_t>(p.h + 6.0f * il);
  const auto haut = static_cast<int32_t>(ligne - 2.0f * il), bas = static_cast<int32_t>(ligne + 6.0f * il);
  Morceaux morceaux(pixels, gauche, haut, droite, bas);
  Bornes corps;
  const float fa = ligne + il;
  for (int32_t x = p.h; x < p.h + 3 && corps.droite < corps.gauche; ++x)
    for (int32_t d = 0; d <= static_cast<int32_t>(1.5f * il) && corps.droite < corps.gauche; ++d)
      for (const int32_t y : {static_cast<int32_t>(fa) - d, static_cast<int32_t>(fa) + d})
        if (corps.droite < corps.gauche) corps = morceaux.Prend(x, y);
  if (corps.droite < corps.gauche || std::abs(static_cast<float>(corps.haut) - ligne) > kEcartHaut * il) return false;
  // The two dots, one each side of the F line, one over the other, right of the body: at a low resolution
  // the body's thin strokes may be lost, and the dots are looked for where the glyph puts them.
  const auto depuis = static_cast<int32_t>(std::max(static_cast<float>(corps.droite) - 0.3f * il, p.h + il));
  const auto jusque = static_cast<int32_t>(p.h + 3.2f * il);
  const float dessus = PointDansEspace(morceaux, depuis, jusque, ligne + 0.5f * il, il);
  const float dessous = PointDansEspace(morceaux, depuis, jusque, ligne + 1.5f * il, il);
  return dessus >= 0.0f && dessous >= 0.0f && std::abs(dessus - dessous) <= 0.35f * il;
}
