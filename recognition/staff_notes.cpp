// The per-staff symbol driver and the note pass: heads, rests and grace notes from the probable characters, chords on one component, shared stems, then flags, ties, bars and accidentals.
#include "recognition/staff_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/bars.h"
#include "recognition/glyph_measure.h"
#include "recognition/interline_rect.h"
#include "recognition/note_details.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/record_tables.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/ties.h"
#include "recognition/tuning.h"
#include "recognition/vertical_lines.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/interface_hooks.h"
#include "services/port_clips.h"
#include "services/progress.h"

uint32_t CompteurNotes = 1;

void RazCompteurNotes() { CompteurNotes = 1; }

namespace {

bool EstSilence(uint32_t code) {
  return code == 206 || code == 228 || code == 197 || code == 168 || code == 244 || code == 183 || code == 238;
}

bool Gardee(const NotePortee* n) { return n->Etat != kNoteSupprimee; }

void TrieNotes(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p || p->NbNotes < 2) return;
  auto* n = reinterpret_cast<NotePortee*>(*p->Notes);
  std::stable_sort(n, n + p->NbNotes, [](const NotePortee& a, const NotePortee& b) { return a.x < b.x; });
}

// Far end of a note's stem.
int32_t BoutTige(const NotePortee* n) {
  return n->Queue == kQueueNormale || n->Queue == kQueueHautGauche ? n->y - n->HauteurQueue : n->y + n->HauteurQueue;
}

// A head whose stem runs to a beam across ledger lines: its stem is broken where the ledger lines were
// erased, and the stem search near the head meets only the piece that starts past them. Such a piece
// belongs to the head when it stands at the head's side, meets a beam at its far end, is no one's stem
// yet, and its ink in the image with the lines runs on unbroken from its near end to the head. The head
// takes it as its stem; false when there is none.
bool PrendTigeDeLaPoutre(int16_t portee, NotePortee* n, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!AnalysePage.ImagePorteeLignes) return false;
  const ParametresReconnaissance& P = ReglagesReconnaissance();
  const auto gauche = static_cast<int32_t>(n->x - P.TigeToleranceX * il);
  const auto droite = static_cast<int32_t>(n->x + P.TigeToleranceX * il + il);
  const int32_t milieu = (gauche + droite) / 2;
  const uint8_t* lignes = GetPixelsOffscreen(AnalysePage.ImagePorteeLignes);
  // Every row from the line's end to the head's edge holds ink in the line's columns.
  const auto continue_ = [&](const LigneVerticale& l, int32_t de, int32_t a) {
    const int32_t pas = a >= de ? 1 : -1;
    for (int32_t y = de; y != a; y += pas) {
      bool encre = false;
      for (int32_t x = l.x; x < l.x + std::max<int16_t>(l.Largeur, 1) && !encre; ++x)
        encre = GetPixelOffscreen(lignes, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir;
      if (!encre) return false;
    }
    return true;
  };
  const auto demi = static_cast<int32_t>(0.5f * il);
  bool prise = false;
  for (int16_t k = 0; k < p->NbLignesVerticales && !prise; ++k) {
    LigneVerticale* l = LigneVerticaleDe(portee, k);
    if (l->Type != kLigneNonClassee || l->NbAccroches <= 0 || l->x < gauche || l->x >= droite) continue;
    const int32_t haut = l->Haut, bas = l->Haut + l->Hauteur;
    const bool aDroite = l->x > milieu;
    uint16_t genre = kQueueAucune;
    int32_t longueur = 0;
    if (haut > n->y && continue_(*l, haut, n->y + demi)) {
      genre = aDroite ? kTigeBasDroite : kTigeBasGauche;
      longueur = bas - n->y;
    } else if (bas < n->y && continue_(*l, bas, n->y - demi)) {
      genre = aDroite ? kTigeHautDroite : kTigeHautGauche;
      longueur = n->y - haut;
    }
    if (genre == kQueueAucune) continue;
    if (ListePages.Config.AutoriserCorpsInverse == 0 && (genre == kTigeHautGauche || genre == kTigeBasDroite)) continue;
    n->Queue = genre;
    n->HauteurQueue = static_cast<int16_t>(longueur);
    n->DivDuree = l->NbAccroches;
    n->Accroche = l->NumAccroche;
    n->Accrochee = 1;
    l->Type = genre;
    prise = true;
  }
  if (AnalysePage.ImagePortee) GetPixelsOffscreen(AnalysePage.ImagePortee);
  return prise;
}

// Heads without a stem share the nearest stem within 1.5 interlines, or take the stem that joins them to
// their beam.
void PartageTiges(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  const bool obligatoire = ListePages.Config.TigeObligatoire != 0;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* n = NoteDe(portee, i);
    if (!Gardee(n) || n->Queue != kQueueAucune || (n->Glyphe != kGlypheNoire && n->Glyphe != kGlypheBlanche)) continue;
    int16_t proche = -1;
    int32_t distance = INT32_MAX;
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      if (k == i || !Gardee(o) || o->Queue == kQueueAucune) continue;
      const int32_t d = std::abs(o->x - n->x);
      if (d < distance) {
        distance = d;
        proche = k;
      }
    }
    if (proche >= 0 && static_cast<float>(distance) < 1.5f * il) {
      const NotePortee* o = NoteDe(portee, proche);
      n->Queue = o->Queue;
      n->Accrochee = o->Accrochee;
      n->Accroche = o->Accroche;
      n->x = o->x;
      if (n->Glyphe == kGlypheNoire) n->DivDuree = o->DivDuree;
      n->HauteurQueue = static_cast<int16_t>(std::abs(n->y - BoutTige(o)));
    } else if (obligatoire && !PrendTigeDeLaPoutre(portee, n, il)) {
      n->Etat = kNoteSupprimee;
    }
  }
}

// Two heads of one glyph found at one staff position on one stem (the same ring seen from two shapes
// of its chord) are one head: the better scored stays.
void OteDoublons(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* n = NoteDe(portee, i);
    if (!Gardee(n) || n->Silence || n->Glyphe == static_cast<uint32_t>(kGlypheAppogiature)) continue;
    for (int16_t k = i + 1; k < p->NbNotes; ++k) {
      NotePortee* o = NoteDe(portee, k);
      if (!Gardee(o) || o->Silence || o->Glyphe != n->Glyphe || o->Interligne != n->Interligne || o->Queue != n->Queue)
        continue;
      // A head is less than one interline wide: a second head a half interline off is this one.
      if (static_cast<float>(std::abs(o->x - n->x)) >= 0.5f * il) continue;
      if (o->ProbNote > n->ProbNote) {
        n->Etat = kNoteSupprimee;
        break;
      }
      o->Etat = kNoteSupprimee;
    }
  }
}

// A filled head at the very tip of a stem that runs on from another head of the same stem is the stroke
// that ends the stem: a beam too steep to be traced, or a flag, leaves a thick corner there that reads
// as a head. A chord's outermost head leaves its stem running on past it, by far more than half an
// interline.
void OteTetesEnBoutDeTige(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* n = NoteDe(portee, i);
    if (!Gardee(n) || n->Silence || n->Glyphe != kGlypheNoire || n->Queue == kQueueAucune ||
        static_cast<float>(n->HauteurQueue) >= 0.5f * il) {
      continue;
    }
    const bool monte = n->Queue == kQueueNormale || n->Queue == kQueueHautGauche;  // as BoutTige reads it
    bool avant = false, apres = false;  // another head of the stem before this one, or beyond it
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      if (k == i || !Gardee(o) || o->Silence || o->Queue != n->Queue) continue;
      if (static_cast<float>(std::abs(o->x - n->x)) >= 0.5f * il) continue;
      if (monte ? o->y < n->y : o->y > n->y) {
        apres = true;
      } else if (static_cast<float>(std::abs(o->y - n->y)) >= il &&
                 static_cast<float>(std::abs(BoutTige(o) - BoutTige(n))) < 0.5f * il) {
        avant = true;
      }
    }
    if (avant && !apres) n->Etat = kNoteSupprimee;
  }
}

bool EstAnneau(const NotePortee* n) { return n->Glyphe == kGlypheBlanche || n->Glyphe == kGlypheRonde; }

// A filled head seen inside an open head or a whole note is the same note. A ring with one kept filled
// head above its centre and another below is no head but the white closed between two stacked heads
// (a chord a third apart on its stem): the ring goes and both heads stay.
void OteTetesDansBlanches(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  auto dedans = [il](const NotePortee* tete, const NotePortee* anneau) {
    return static_cast<float>(std::abs(anneau->x - tete->x)) < 1.0f * il &&
           static_cast<float>(std::abs(anneau->y - tete->y)) < 0.75f * il;
  };
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    NotePortee* o = NoteDe(portee, k);
    if (!Gardee(o) || !EstAnneau(o)) continue;
    bool dessus = false, dessous = false;
    for (int16_t i = 0; i < p->NbNotes; ++i) {
      const NotePortee* n = NoteDe(portee, i);
      if (!Gardee(n) || n->Glyphe != kGlypheNoire || !dedans(n, o)) continue;
      // A head's own filled double sits at its centre; a quarter interline off is another head's place.
      dessus = dessus || static_cast<float>(n->y) < o->y - 0.25f * il;
      dessous = dessous || static_cast<float>(n->y) > o->y + 0.25f * il;
    }
    if (dessus && dessous) o->Etat = kNoteSupprimee;
  }
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* n = NoteDe(portee, i);
    if (!Gardee(n) || n->Glyphe != kGlypheNoire) continue;
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      if (k == i || !Gardee(o) || !EstAnneau(o)) continue;
      if (dedans(n, o)) {
        n->Etat = kNoteSupprimee;
        break;
      }
    }
  }
}

// The curl of a flag whose stem reaches past the staff closes a hole with a staff line, and reads as a
// hollow head on that stem, under the end of the flag. A half note has no flag: a hollow head on a stem
// whose filled heads carry a flag, beyond all of them towards the stem's end, is the flag.
void OteAnneauxDeCrochets(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    NotePortee* o = NoteDe(portee, k);
    if (!Gardee(o) || o->Glyphe != kGlypheBlanche || o->Queue == kQueueAucune) continue;
    const bool monte = o->Queue == kQueueNormale || o->Queue == kQueueHautGauche;  // as BoutTige reads it
    bool crochet = false, auDela = false;
    for (int16_t i = 0; i < p->NbNotes; ++i) {
      const NotePortee* n = NoteDe(portee, i);
      if (!Gardee(n) || n->Silence || n->Glyphe != kGlypheNoire || n->Queue != o->Queue) continue;
      if (static_cast<float>(std::abs(n->x - o->x)) >= 0.5f * il ||
          static_cast<float>(std::abs(BoutTige(n) - BoutTige(o))) >= 0.5f * il)
        continue;
      crochet = crochet || (n->DivDuree >= 1 && !n->Accrochee);
      auDela = auDela || (monte ? n->y < o->y : n->y > o->y);
    }
    if (crochet && !auDela) o->Etat = kNoteSupprimee;
  }
}

// The note that grace note `g` (or the chain of grace notes from it, ending at x `fin`) leans on: the first
// kept ordinary note, in table order, lying more than half an interline and less than three to the right of
// the chain's end and less than five interlines away across; -1 when there is none, or when an ordinary
// note met first stands within half an interline of the chain's end (the grace note overlaps it).
int16_t NotePrincipale(int16_t portee, int16_t g, int32_t fin, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  const int16_t y = NoteDe(portee, g)->y;
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    const NotePortee* o = NoteDe(portee, k);
    if (k == g || !Gardee(o) || o->Glyphe == static_cast<uint32_t>(kGlypheAppogiature)) continue;
    const float d = static_cast<float>(o->x - fin);
    if (std::fabs(d) < 0.5f * il) return -1;
    if (d > 0.5f * il && d < 3.0f * il && static_cast<float>(std::abs(o->y - y)) < 5.0f * il) return k;
  }
  return -1;
}

// A grace note printed at cue size, with a stem and a flag, is read as a filled head when its head is
// larger than the grace-note recogniser's, only scoring lower than the staff's own heads. A filled head on a
// stem up of its own, unbeamed, with a note to lean on right of it, whose blob measures at most four fifths
// of the staff's usual head across and three pixels less at least (on a page rendered at twelve pixels an
// interline, the rounding sets heads of one size two pixels apart), is a grace note.
void LitTetesReduites(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  std::vector<float> diametres;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(portee, i);
    if (Gardee(n) && !n->Silence && n->Glyphe == kGlypheNoire) diametres.push_back(DiametreTeteNoire(n->ProbNote, il));
  }
  if (diametres.size() < 4) return;
  const auto milieu = diametres.begin() + static_cast<std::ptrdiff_t>(diametres.size() / 2);
  std::nth_element(diametres.begin(), milieu, diametres.end());
  const float usuel = *milieu;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* n = NoteDe(portee, i);
    if (!Gardee(n) || n->Silence || n->Glyphe != kGlypheNoire || n->Queue != kQueueNormale || n->Accrochee) continue;
    const float d = DiametreTeteNoire(n->ProbNote, il);
    if (d > 0.8f * usuel || usuel - d < 3.0f) continue;
    bool accord = false;
    for (int16_t k = 0; k < p->NbNotes && !accord; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      accord = k != i && Gardee(o) && !o->Silence && o->Queue == n->Queue &&
               static_cast<float>(std::abs(o->x - n->x)) < 0.5f * il;
    }
    if (!accord && NotePrincipale(portee, i, n->x, il) >= 0) n->Glyphe = kGlypheAppogiature;
  }
}

void TraiteAppogiatures(int16_t portee, float il) {
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    NotePortee* g = NoteDe(portee, i);
    if (!Gardee(g) || g->Glyphe != static_cast<uint32_t>(kGlypheAppogiature)) continue;
    int32_t fin = g->x;
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      if (k == i || o->Glyphe != static_cast<uint32_t>(kGlypheAppogiature)) continue;
      const float d = static_cast<float>(o->x - fin);
      if (d > 0.5f * il && d < 2.0f * il) fin = o->x;
    }
    const int16_t principale = NotePrincipale(portee, i, fin, il);
    bool alteration = false;
    for (int16_t k = 0; k < p->NbNotes && !alteration; ++k) {
      const NotePortee* o = NoteDe(portee, k);
      alteration = k != i && Gardee(o) && o->GrapheAlteration == static_cast<int16_t>(g->GrapheTete);
    }
    if (principale < 0 || alteration) {
      g->Etat = kNoteSupprimee;
      continue;
    }
    for (int16_t k = 0; k < p->NbNotes; ++k) {
      NotePortee* o = NoteDe(portee, k);
      if (k != principale && o->Glyphe != static_cast<uint32_t>(kGlypheAppogiature) && o->GrapheTete == g->GrapheTete)
        o->Etat = kNoteSupprimee;
    }
  }
}

}  // namespace

int16_t AjouteNotePortee(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return -1;
  const int16_t i = AjouteEnregistrement(&p->Notes, &p->NbNotes, sizeof(NotePortee), FourCC("NHM1"));
  if (i < 0) return -1;
  NotePortee* n = NoteDe(portee, i);
  n->Alteration = kSansAlteration;
  n->GrapheAlteration = -1;
  return i;
}

int16_t CreeNotePortee(int16_t carProb, int16_t portee, bool efface, int16_t x, int16_t y, uint32_t glyphe,
                       int16_t score, bool silence, bool tige) {
  // A head outside the staff, grace notes' too, stands on or beside the ledger lines that reach out to it: one
  // beyond them (a letter of the tempo's text over the staff) is no note.
  int16_t position = 0;
  if (!PositionNotePortee(portee, x, y, &position, true)) return -1;
  int16_t longueur = 0, nbAccroches = 0, numAccroche = 0;
  uint16_t genreTige = kQueueAucune;
  if (tige) genreTige = ChercheTige(portee, x, y, &longueur, &nbAccroches, &numAccroche);
  const int16_t i = AjouteNotePortee(portee);
  if (i < 0) return kNoteTableEchec;
  NotePortee* n = NoteDe(portee, i);
  const CarProb* c = CarProbDe(carProb);
  n->IdNote = static_cast<uint32_t>(std::max<int16_t>(ListePages.PageCourante, 0)) * 10000000u +
              static_cast<uint32_t>(portee) * 10000u + CompteurNotes++;
  n->Etat = kNoteReconnue;
  n->GrapheTete = c ? c->Graphe : 0;
  n->ProbNote = score;
  n->x = x;
  n->y = y;
  n->Silence = silence ? 1 : 0;
  n->Glyphe = glyphe;
  if (silence) {
    n->Interligne = 1;
    return i;
  }
  n->Interligne = position;
  if (tige) {
    n->Queue = genreTige;
    n->HauteurQueue = longueur;
    n->DivDuree = nbAccroches;
    n->Accroche = numAccroche;
    n->Accrochee = nbAccroches != 0 ? 1 : 0;
  }
  int16_t prob = 0, graphe = -1;
  const int32_t alteration = glyphe == static_cast<uint32_t>(kGlypheAppogiature)
                                 ? CalculeAlterationAppogiature(portee, x, y, position, &prob, &graphe)
                                 : CalculeAlteration(portee, x, y, position, &prob, &graphe);
  n = NoteDe(portee, i);
  n->Alteration = static_cast<uint32_t>(alteration);
  if (alteration != kSansAlteration) {
    n->ProbAlteration = prob;
    n->GrapheAlteration = graphe;
  }
  if (efface) SupprimeCarProb(carProb);
  return i;
}

int16_t TraiteNotes() {
  Trace("Traite notes");
  const int16_t portee = AnalysePage.PorteeCourante;
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return 0;
  const float il = p->Interligne;
  // Notes stand right of the staff's clef, key and time: a digit's stroke
  // there (the slant and bar of a "4") is no grace note.
  const auto gauche = std::max<int16_t>(static_cast<int16_t>(p->Etendue.left - p->Origine.left), p->Cle.FinX);
  const Rect zone{-32000, gauche, 32000, static_cast<int16_t>(p->Etendue.right - p->Origine.left)};
  const auto seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceNote);
  const bool graces = ListePages.Config.AutoriserAppogiatures != 0;
  int16_t resultat = 1;
  bool interrompu = false;
  for (;;) {
    Point pos{};
    int16_t score = 0, index = -1;
    const uint32_t code = graces ? MeilleurCarProb(false, &zone, &pos, &score, &index, seuil,
                                                   {206, 228, 197, 168, 244, 183, 238, 207, 250, 119, 59})
                                 : MeilleurCarProb(false, &zone, &pos, &score, &index, seuil,
                                                   {206, 228, 197, 168, 244, 183, 238, 207, 250, 119});
    if (!code) break;
    const bool silence = EstSilence(code);
    const int16_t note = CreeNotePortee(index, portee, true, pos.h, pos.v, code, score, silence,
                                        !silence && code != static_cast<uint32_t>(kGlypheAppogiature));
    if (note == kNoteTableEchec) {
      AfficheErreur("TraiteNotes: the note table can't grow");
      resultat = 0;
      break;
    }
    if (silence) SupprimeCarProbGraphe(index);
    else if (code != static_cast<uint32_t>(kGlypheAppogiature)) MarqueCarProbGraphe(index);
    SupprimeCarProb(index);
    if (TesteInterruption()) {
      interrompu = true;
      resultat = 0;
      break;
    }
  }
  if (resultat) {
    TrieNotes(portee);
    PartageTiges(portee, il);
    OteDoublons(portee, il);
    OteTetesEnBoutDeTige(portee, il);
    OteTetesDansBlanches(portee, il);
    LitTetesReduites(portee, il);
    TraiteAppogiatures(portee, il);
  }
  if (resultat && !interrompu) {
    TraiteCroches();
    OteAnneauxDeCrochets(portee, il);
    TrieNotes(portee);
    AttacheLiaisonsNotes();
    if (RechercheBarresMesure()) resultat = 1;
    else resultat = 0;
    if (resultat) {
      Rect r{};
      r.top = -32000;
      r.bottom = 32000;
      r.left = static_cast<int16_t>(p->Etendue.left - p->Origine.left);
      r.right = static_cast<int16_t>(p->Etendue.right - p->Origine.left);
      resultat = TraiteAlteration(&r) ? 1 : 0;
    }
  }
  SupprimeCarProbMarques();
  return resultat;
}

int16_t TraiteNotesPortee() {
  if (!TraiteNotes()) return 0;
  Trace("Traite Tuplets");
  if (!TraiteTuplets()) return 0;
  Trace("Traite pointes");
  if (!TraitePointes()) return 0;
  Trace("Traite effets");
  return TraiteEffets() ? 1 : 0;
}

int16_t ReconnaitSymbolesPortee() {
  const int16_t portee = AnalysePage.PorteeCourante;
  Portee* p = PorteeDeLaPage(portee);
  if (!p || !RechercheAccroches()) return 0;
  int16_t resultat = 0;
  const float il = p->Interligne;
  if (ExtraitCaracteresProbables(il)) {
    PorteeDeLaPage(portee)->TaillePoliceMusique = MesureGlyphesMusique(il);
    TraiteArmature(portee, AnalysePage.ImagePortee);
    resultat = TraiteNotesPortee();
  }
  Rect vue{};
  Interface().GetRectVuePage(&vue);
  RgnHandle clip = ClipSurRect(&vue);
  Interface().DessineResultatPortee(nullptr, portee, true, 1);
  RestaureClip(clip);
  DisposeCarProb();
  return resultat;
}
