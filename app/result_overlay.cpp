// The result overlay: each staff's start, elements, ties and bars drawn over the page window through its staff-relative conversions, so that they follow its zoom and scroll.
#include "app/result_overlay.h"

#include <cstdio>
#include <cstdlib>

#include "app/page_window.h"
#include "app/page_window_state.h"
#include "documents/preferences.h"
#include "recognition/bars.h"
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/ties.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// Classic colour constants.
constexpr int32_t kNoir = 33;
constexpr int32_t kMagenta = 137;
constexpr int32_t kVert = 341;

// Glyphs of the music font.
constexpr int16_t kGlyphesClef[] = {38, 63, 66};
constexpr int16_t kGlypheDiese = 35;
constexpr int16_t kGlypheBemol = 98;
constexpr int16_t kGlyphePoint = 46;
constexpr int16_t kGlyphesArticulation[] = {193, 170, 163, 162, 176, 164, 166, 165, 187};
constexpr int16_t kGlyphesOrnement[] = {109, 77, 181, 160, 96, 46};

float Zoom() { return ZoomFenetrePage(); }

const Portee* PorteeLue(int16_t portee) { return PorteeDeLaPage(portee); }

float Interligne(int16_t portee) {
  const Portee* p = PorteeLue(portee);
  return p ? p->Interligne : 1.0f;
}

// The glyph at the staff-relative point.
void Glyphe(int16_t h, int16_t v, int16_t code) {
  MoveToPortee(h, v);
  DrawChar(static_cast<int16_t>(code & 0xFF));
}

// The glyph's width at the staff's size; the element's colour and zoomed
// size are set again after the measure.
int16_t LargeurGlyphe(int16_t portee, uint32_t glyphe, uint16_t etat) {
  const int16_t w = FixeTaillePoliceMusique(portee, static_cast<int16_t>(glyphe & 0xFF));
  CouleurPoliceElement(portee, static_cast<int16_t>(etat));
  return w;
}

// A number's width in the music font at the staff's size, and its last
// digit's.
struct LargeurChiffres {
  int16_t Nombre = 0;
  int16_t Dernier = 0;
};
LargeurChiffres MesureNombre(int16_t portee, int32_t n) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(n));
  LargeurChiffres l;
  for (const char* c = texte; *c; ++c) {
    l.Dernier = LargeurGlyphe(portee, static_cast<uint8_t>(*c), kNoteReconnue);
    l.Nombre = static_cast<int16_t>(l.Nombre + l.Dernier);
  }
  return l;
}

void Nombre(int16_t h, int16_t v, int32_t n) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(n));
  MoveToPortee(h, v);
  KivoDrawCString(texte);
}

struct Extremite {
  int16_t x;
  int16_t y;
};

// The stem's tip of an element (its own stem code), moved outwards by delta.
Extremite BoutQueue(const NotePortee& n, int16_t h, int16_t v, int16_t largeur, float I, int16_t delta) {
  const auto Ii = static_cast<int16_t>(I);
  const auto L = static_cast<int16_t>(n.HauteurQueue + Ii * 0.5f);
  switch (n.Queue) {
    case 1: return {static_cast<int16_t>(h + largeur - 4), static_cast<int16_t>(static_cast<int16_t>(v - L - Ii * 0.5f) - delta)};
    case 2: return {h, static_cast<int16_t>(v - L - delta)};
    case 3: return {static_cast<int16_t>(h + largeur - 4), static_cast<int16_t>(v + L + delta)};
    default: return {h, static_cast<int16_t>(v + L + delta)};
  }
}

void DessineQueue(int16_t portee, int16_t i, const NotePortee& n, int16_t h, int16_t v) {
  const Portee* p = PorteeLue(portee);
  const float I = p->Interligne, z = Zoom();
  const auto Ii = static_cast<int16_t>(I);
  const int16_t W = LargeurGlyphe(portee, n.Glyphe, n.Etat);
  const auto L = static_cast<int16_t>(n.HauteurQueue + Ii * 0.5f);
  int16_t x = h, y0 = v, pointe = 0, drapeau = 251, d = 1;
  switch (n.Queue) {
    case 1: x = static_cast<int16_t>(h + W - 4); y0 = static_cast<int16_t>(v - 2); pointe = static_cast<int16_t>(v - L + Ii * 0.5f); break;
    case 2: pointe = static_cast<int16_t>(v - L); break;
    case 3: x = static_cast<int16_t>(h + W - 6); y0 = static_cast<int16_t>(v + Ii / 2); pointe = static_cast<int16_t>(v + L); drapeau = 240; d = -1; break;
    default: y0 = static_cast<int16_t>(v + Ii / 2 - 2); pointe = static_cast<int16_t>(v + L); drapeau = 240; d = -1; break;
  }
  const auto epais = static_cast<int16_t>(4.0f / z);
  PenSize(epais, epais);
  MoveToPortee(x, y0);
  LinePortee(0, static_cast<int16_t>(d > 0 ? -L : L));
  PenNormal();
  const int16_t nb = n.DivDuree;
  if (!n.Accrochee) {
    for (int16_t k = 0; k < nb; ++k)
      Glyphe(x, static_cast<int16_t>(pointe + static_cast<int16_t>(0.9f * Ii * d) * k), drapeau);
    return;
  }
  // The partner: the next element of the same beam group.
  const NotePortee* partenaire = nullptr;
  int16_t j = 0;
  for (j = static_cast<int16_t>(i + 1); n.Accroche != 0 && j < p->NbNotes; ++j) {
    const NotePortee* m = NoteDe(portee, j);
    if (m && m->Accroche == n.Accroche) {
      partenaire = m;
      break;
    }
  }
  const auto large = static_cast<int16_t>(6.0f / z);
  PenSize(large, large);
  int16_t y = pointe;
  if (!partenaire) {
    for (int16_t k = 0; k < nb; ++k) {
      MoveToPortee(x, y);
      LinePortee(static_cast<int16_t>(-10.0f / z), 0);
      y = static_cast<int16_t>(y - d * Ii);
    }
  } else {
    int16_t hj = 0, vj = 0;
    PositionElement(portee, j, &hj, &vj);
    const int16_t Wj = LargeurGlyphe(portee, partenaire->Glyphe, n.Etat);
    const auto delta = static_cast<int16_t>(std::abs(nb - partenaire->DivDuree) * Ii);
    const Extremite e = BoutQueue(*partenaire, hj, vj, Wj, I, delta);
    int16_t yj = e.y;
    for (int16_t k = 0; k < nb; ++k) {
      MoveToPortee(x, y);
      LineToPortee(static_cast<int16_t>(e.x - 3.0f / z), yj);
      y = static_cast<int16_t>(y - d * Ii);
      yj = static_cast<int16_t>(yj - d * Ii);
    }
  }
  PenNormal();
}

}  // namespace

void CouleurPoliceElement(int16_t portee, int16_t etat) {
  const int16_t index = etat == kNoteReconnue   ? PreferencesApplication.CouleurNoteOk
                        : etat == kNoteModifiee ? PreferencesApplication.CouleurNoteModifiee
                                                : PreferencesApplication.CouleurNoteSupprimee;
  KivoSetForeColorIndex(static_cast<uint16_t>(index));
  TextFont(kKivoMusicFontNumber);
  TextFace(0);
  const Portee* p = PorteeLue(portee);
  TextSize(p ? static_cast<float>(p->TaillePoliceMusique) / Zoom() : 12.0f);
}

int16_t PosYPas(int16_t portee, int16_t x, int16_t pas) {
  return static_cast<int16_t>(static_cast<double>(PosYLignePortee(portee, x)) +
                              pas * static_cast<double>(Interligne(portee)) * 0.5);
}

void PositionElement(int16_t portee, int16_t i, int16_t* h, int16_t* v) {
  const NotePortee* n = NoteDe(portee, i);
  if (!n) return;
  if (h) *h = n->x;
  if (v) *v = n->Silence ? n->y : PosYPas(portee, n->x, n->Interligne);
}

int16_t NbAlterationsDessinees(const Armature* cle) {
  if (!cle) return 0;
  int16_t n = 0;
  while (n < kNbAlterationsArmature && !(cle->Alterations[n].Genre == 0 && cle->Alterations[n].Score == 0)) ++n;
  return n;
}

void DessineDebutPortee(int16_t portee, const Armature* cle) {
  const Portee* p = PorteeLue(portee);
  if (!p || !cle) return;
  const float I = p->Interligne;
  CouleurPoliceElement(portee, kNoteReconnue);
  if (cle->TypeClef >= 1 && cle->TypeClef <= 3) Glyphe(cle->PositionClefH, cle->PositionClefV, kGlyphesClef[cle->TypeClef - 1]);
  auto x = static_cast<int16_t>(cle->PositionClefH + 3.0f * I);
  const int16_t nb = NbAlterationsDessinees(cle);
  for (int16_t k = 0; k < nb; ++k) {
    const AlterationArmature& a = cle->Alterations[k];
    const int16_t glyphe = a.Genre == 1 ? kGlypheDiese : (a.Genre == 3 ? kGlypheBemol : 0);
    // Each accidental where it was read, which is the middle of its shape:
    // the printed ones stand neither an interline apart nor from where the
    // clef's place would put them. One read without its place follows the
    // one before. The time signature still follows the last one.
    x = a.X > 0 ? a.X : static_cast<int16_t>(x + I);
    if (!glyphe) continue;
    const auto h = static_cast<int16_t>(a.X > 0 ? x - LargeurGlyphe(portee, glyphe, kNoteReconnue) / 2 : x);
    Glyphe(h, PosYPas(portee, h, a.Position), glyphe);
  }
  // The time where it was read. The reading ends the staff's start at the
  // middle of the time's last glyph plus that glyph's width, so the wider
  // number ends half its last digit's width before that, and the other
  // number is centred over it. A start that ends no further right than the
  // accidentals (nothing read after them) keeps the place an interline
  // after the last one.
  const auto xt = static_cast<int16_t>(x + I);
  const float y0 = PosYLignePortee(portee, 0);
  if (cle->Abrege) {
    const int16_t glyphe = cle->Numerateur == 4 ? 99 : 67;
    const int16_t largeur = LargeurGlyphe(portee, static_cast<uint32_t>(glyphe), kNoteReconnue);
    const auto lu = static_cast<int16_t>(cle->FinX - largeur - largeur / 2);
    Glyphe(lu > x ? lu : xt, static_cast<int16_t>(y0 + 2.0f * I), glyphe);
    return;
  }
  const LargeurChiffres haut = cle->Numerateur != 0 ? MesureNombre(portee, cle->Numerateur) : LargeurChiffres{};
  const LargeurChiffres bas = cle->Denominateur != 0 ? MesureNombre(portee, cle->Denominateur) : LargeurChiffres{};
  const LargeurChiffres& large = bas.Nombre > haut.Nombre ? bas : haut;
  const auto gauche = static_cast<int16_t>(cle->FinX - large.Dernier / 2 - large.Nombre);
  const bool lu = gauche > x;
  const auto place = [&](const LargeurChiffres& n) {
    return lu ? static_cast<int16_t>(gauche + (large.Nombre - n.Nombre) / 2) : xt;
  };
  if (cle->Numerateur != 0) Nombre(place(haut), static_cast<int16_t>(y0 + I), cle->Numerateur);
  if (cle->Denominateur != 0) Nombre(place(bas), static_cast<int16_t>(y0 + 3.0f * I), cle->Denominateur);
}

void DessineElement(int16_t portee, int16_t i) {
  const Portee* p = PorteeLue(portee);
  const NotePortee* lu = NoteDe(portee, i);
  if (!p || !lu) return;
  const NotePortee n = *lu;
  if (n.Etat == kNoteSupprimee && !ElementsSupprimesVisibles()) return;
  const float I = p->Interligne, z = Zoom();
  const auto Ii = static_cast<int16_t>(I);
  int16_t h = 0, v = 0;
  PositionElement(portee, i, &h, &v);
  const bool surLigne = !n.Silence && n.Interligne % 2 == 0;
  // Head, with a stroke through it when it sits on a line.
  CouleurPoliceElement(portee, static_cast<int16_t>(n.Etat));
  Glyphe(h, v, static_cast<int16_t>(n.Glyphe));
  if (surLigne) {
    const int16_t W = LargeurGlyphe(portee, n.Glyphe, n.Etat);
    const auto e = static_cast<int16_t>(2.0f / z);
    PenSize(e, e);
    MoveToPortee(static_cast<int16_t>(h - 2), v);
    LinePortee(static_cast<int16_t>(W + 2), 0);
    PenNormal();
  }
  // Dots.
  if (n.Pointes == 1 || n.Pointes == 2) {
    CouleurPoliceElement(portee, static_cast<int16_t>(n.Etat));
    MoveToPortee(static_cast<int16_t>(h + 2 * Ii), surLigne ? static_cast<int16_t>(v - Ii / 2) : v);
    for (uint32_t k = 0; k < n.Pointes; ++k) DrawChar(kGlyphePoint);
  }
  // Accidental.
  const bool petite = n.Glyphe == static_cast<uint32_t>(kGlypheAppogiature);
  int16_t alteration = 0;
  if (n.Alteration == static_cast<uint32_t>(kBecarre)) alteration = petite ? 233 : 110;
  if (n.Alteration == static_cast<uint32_t>(kDiese)) alteration = petite ? 73 : 35;
  if (n.Alteration == static_cast<uint32_t>(kBemol)) alteration = petite ? 105 : 98;
  if (alteration && !n.Silence) {
    CouleurPoliceElement(portee, static_cast<int16_t>(n.Etat));
    Glyphe(static_cast<int16_t>(h - Ii), v, alteration);
  }
  // Stem, flags and beams.
  if (n.Queue != kQueueAucune && n.Glyphe != static_cast<uint32_t>(kGlypheRonde)) {
    CouleurPoliceElement(portee, static_cast<int16_t>(n.Etat));
    DessineQueue(portee, i, n, h, v);
  }
  // Ornament, above the head and never lower than two interlines above the staff.
  if (n.Effet >= 1 && n.Effet <= 6) {
    CouleurPoliceElement(portee, static_cast<int16_t>(n.Etat));
    auto y = static_cast<int16_t>(n.y - 2 * Ii);
    const auto plafond = static_cast<int16_t>(PosYLignePortee(portee, h) - 2.0f * Ii);
    if (plafond < y) y = plafond;
    Glyphe(h, y, kGlyphesOrnement[n.Effet - 1]);
  }
  (void)kGlyphesArticulation;
}

// One tie: three weighted points through the curve fitter.
static void DessineLiaison(Point debut, Point fin, bool dessus) {
  const float z = Zoom();
  ForeColor(kVert);
  Point pts[3] = {debut,
                  Point{static_cast<int16_t>((debut.v + fin.v) / 2 + (dessus ? -10 : 10)),
                        static_cast<int16_t>((debut.h + fin.h) / 2)},
                  fin};
  const int32_t poids[3] = {static_cast<int32_t>(10.0f / z), static_cast<int32_t>(30.0f / z),
                            static_cast<int32_t>(10.0f / z)};
  PointCourbe courbe[3];
  for (int k = 0; k < 3; ++k) {
    PointPorteeVersFenetre(&pts[k]);
    courbe[k] = PointCourbe{pts[k].h, pts[k].v, poids[k]};
  }
  AjusteCourbe(courbe, 3, 6, 2);
  PenNormal();
}

void DessineLiaisons(int16_t portee) {
  const Portee* p = PorteeLue(portee);
  if (!p) return;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* a = NoteDe(portee, i);
    if (!a || a->DebutLiaison == 0) continue;
    for (int16_t j = 0; j < p->NbNotes; ++j) {
      const NotePortee* b = NoteDe(portee, j);
      if (j == i || !b || b->FinLiaison != a->DebutLiaison) continue;
      // The traced tie whose ends lie nearest the two heads (within four
      // interlines of each) gives the curve's ends and side; without one, the
      // tie goes from above one head to above the other.
      const auto Ii = static_cast<int16_t>(p->Interligne);
      Point debut{static_cast<int16_t>(a->y - Ii), static_cast<int16_t>(a->x + Ii)};
      Point fin{static_cast<int16_t>(b->y - Ii), b->x};
      bool dessus = true;
      int32_t meilleur = static_cast<int32_t>(8.0f * p->Interligne);
      for (int16_t t = 0; t < p->NbLiaisons; ++t) {
        const Liaison* l = LiaisonDe(portee, t);
        if (!l) continue;
        const int32_t d = std::abs(l->Debut.h - a->x) + std::abs(l->Debut.v - a->y) + std::abs(l->Fin.h - b->x) +
                          std::abs(l->Fin.v - b->y);
        if (d < meilleur) {
          meilleur = d;
          debut = l->Debut;
          fin = l->Fin;
          dessus = l->Cote == 1;
        }
      }
      DessineLiaison(debut, fin, dessus);
      break;
    }
  }
}

int16_t DessineMesures(int16_t portee, int16_t numero) {
  const Portee* p = PorteeLue(portee);
  if (!p) return numero;
  const float I = p->Interligne, z = Zoom();
  for (int16_t b = 0; b < p->NbMesures; ++b) {
    const MesurePortee* lu = MesureDe(portee, b);
    if (!lu) continue;
    const MesurePortee m = *lu;
    bool marque = false;
    for (int16_t k = 0; k < kNbRupturesMesure && m.Ruptures[k] != 0; ++k) {
      CouleurPoliceElement(portee, kNoteReconnue);
      ForeColor(kMagenta);
      float o = 0.0f;
      int16_t glyphe = 0;
      switch (m.Ruptures[k]) {
        case kRuptureDebutMusique: o = -2.0f * I; glyphe = 210; break;
        case kRuptureFinMusique: o = I; glyphe = 211; break;
        case kRuptureDebutRepetition: o = I; glyphe = 93; break;
        case kRuptureFinRepetition: o = -I; glyphe = 125; break;
        default: break;
      }
      if (!glyphe) continue;
      const auto x = static_cast<int16_t>(m.x + o);
      Glyphe(x, static_cast<int16_t>(PosYLignePortee(portee, x) + 4.0f * I), glyphe);
      marque = true;
    }
    const float haut = PosYLignePortee(portee, m.x);
    if (!marque) {
      ForeColor(kMagenta);
      PenSize(2, 2);
      MoveToPortee(m.x, static_cast<int16_t>(haut));
      Line(0, static_cast<int16_t>(static_cast<float>(p->NbLignes - 1) * I / z));
    }
    if (b != p->NbMesures - 1 && p->PlaceSysteme == 0) {
      TextFont(3);
      TextFace(0);
      TextSize(16.0f / z);
      Nombre(m.x, static_cast<int16_t>(haut - 3.0f * I), numero);
      ++numero;
    }
    DessineDebutPortee(portee, &m.Cle);
    // The bar's further clef changes, each where it was read, in the colour of its start.
    for (const ClefMesure& c : m.ClefsSuivantes)
      if (c.TypeClef >= 1 && c.TypeClef <= 3) Glyphe(c.PositionClefH, c.PositionClefV, kGlyphesClef[c.TypeClef - 1]);
  }
  PenNormal();
  return numero;
}

int16_t DessineResultatPortee(KivoPort* port, int16_t portee, bool dessine, int16_t numero) {
  KivoPort* avant = nullptr;
  GetPort(&avant);
  if (port) SetPort(port);
  else SetPortFenetrePage();
  const int16_t porteeAvant = SetPorteeCourante(portee);
  const bool centrage = SetCentrageAutorise(false);
  if (dessine && PorteeLue(portee)) {
    DessineDebutPortee(portee, &PorteeLue(portee)->Cle);
    for (int16_t i = 0; i < PorteeLue(portee)->NbNotes; ++i) DessineElement(portee, i);
    DessineLiaisons(portee);
    numero = DessineMesures(portee, numero);
  }
  ForeColor(kNoir);
  TextFont(3);
  TextSize(9.0f);
  SetCentrageAutorise(centrage);
  SetPorteeCourante(porteeAvant);
  SetPort(avant);
  return numero;
}

void DessineResultatsPage(KivoPort* port, bool dessine) {
  int16_t numero = 1;
  for (int16_t s = 0; s < AnalysePage.NbPortees; ++s) numero = DessineResultatPortee(port, s, dessine, numero);
}
