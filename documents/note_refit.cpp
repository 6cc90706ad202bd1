// Re-fitting each bar's notes to the bar's duration by a bounded search that
// prefers keeping notes, and among changes the cheapest and fewest.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "documents/preferences.h"
#include "documents/realignment.h"
#include "recognition/note_record.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

namespace {

// Scores of the search: a kept note is worth 1000, and a change loses what it
// costs against keeping: a tuplet removed 900, a dot 100, a division 10 or 1.
constexpr int32_t kScoreGarde = 1000;
constexpr int32_t kMaxChangements = 4;

// A chord's start in the search: the note, the measured duration of the chords before, the changes
// made, and the duration the previous chord's last note was given (what the "follow" option copies).
// From two such states the rest of the bar is searched alike.
struct EtatRecherche {
  int32_t i, avant, changes;
  int32_t base, effective;
  int16_t divisions, pointes, tuplet;
  bool operator==(const EtatRecherche&) const = default;
};

struct HachageEtat {
  size_t operator()(const EtatRecherche& e) const {
    uint64_t h = 1469598103934665603ull;
    for (const int64_t v : {int64_t{e.i}, int64_t{e.avant}, int64_t{e.changes}, int64_t{e.base}, int64_t{e.effective},
                            int64_t{e.divisions}, int64_t{e.pointes}, int64_t{e.tuplet}})
      h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

// Calls of the search a bar may take. A bar of two voices whose notes fit no way (a head standing apart,
// a value misread) is searched through every list of up to four changes, which grows as the fourth
// power of its notes times the options of each; the states known to lead to no complete list are not
// searched twice, and past this count the bar keeps the best list found so far, or its notes as read.
constexpr int64_t kAppelsMaxRecherche = 200000;

struct Recherche {
  const NoteConversion* n;  // the bar's notes, effective durations computed
  NoteConversion* w;        // working list
  NoteConversion* best;     // best complete list
  int32_t count;
  int32_t duree;            // bar duration
  bool aborted;
  int64_t appels = 0;       // calls of the search
  int64_t completes = 0;    // complete lists reached, whatever their score
  int64_t coupes = 0;       // branches cut by the best score or the call limit
  std::unordered_set<EtatRecherche, HachageEtat> sansIssue;  // chord starts that lead to no complete list
};

int32_t gMeilleurScore = -1;
int64_t gAppelsRecalage = 0;  // calls of the searches of the last bar fitted
uint16_t gCompteurRecherche = 0;  // global and never reset: the abort poll runs every 256 calls

int32_t ChordStart(const NoteConversion* notes, int32_t i) {
  while (i > 0 && notes[i - 1].PosMesure == notes[i].PosMesure) --i;
  return i;
}

// Direction of a note's stem: 1 up, -1 down, 0 none.
int32_t SensTige(const NoteConversion& n) {
  if (n.Queue == kQueueNormale || n.Queue == kQueueHautGauche) return 1;
  if (n.Queue == kQueueBasDroite || n.Queue == kQueueBasse) return -1;
  return 0;
}

// Heads whose stems go opposite ways, upward from the upper head and downward from the lower one, hang
// on two stems: two voices struck together, not one chord sharing a duration.
bool VoixOpposees(const NoteConversion& a, const NoteConversion& b) {
  const int32_t sa = SensTige(a), sb = SensTige(b);
  if (sa == 0 || sb == 0 || sa == sb) return false;
  // A larger position lies lower on the staff.
  return sa > 0 ? a.Interligne <= b.Interligne : b.Interligne <= a.Interligne;
}

// Every note of a chord takes the chord's largest divisions (the flag or beam is seen on one head of a
// stem), except a head of another voice that sounds on while that voice moves.
void PartageDivisionsAccords(NoteConversion* notes, int32_t n) {
  for (int32_t i = 0; i < n; ++i) CalculeDureeEffectiveNote(&notes[i]);
  std::vector<int32_t> debut(static_cast<size_t>(n), 0);  // onset of each note's chord
  for (int32_t i = 0, t = 0; i < n;) {
    int32_t j = i;
    while (j < n && notes[j].PosMesure == notes[i].PosMesure) ++j;
    for (int32_t k = i; k < j; ++k) debut[static_cast<size_t>(k)] = t;
    t += DureeMesuree(notes + i, j - i);
    i = j;
  }
  std::vector<int16_t> partage(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n;) {
    int32_t j = i;
    int16_t largest = 0;
    for (; j < n && notes[j].PosMesure == notes[i].PosMesure; ++j) largest = std::max(largest, notes[j].DivDuree);
    for (int32_t k = i; k < j; ++k) {
      partage[static_cast<size_t>(k)] = largest;
      int16_t propre = 0;
      bool autreVoix = false;
      for (int32_t m = i; m < j; ++m) {
        if (VoixOpposees(notes[k], notes[m])) autreVoix = true;
        else propre = std::max(propre, notes[m].DivDuree);
      }
      if (!autreVoix || propre == largest) continue;
      // A voice's note sounds until the voice's next head: a melody quarter over two bass eighths keeps its
      // quarter when the other voice moves while it sounds and its own voice's next head comes after it.
      NoteConversion seule = notes[k];
      seule.DivDuree = propre;
      CalculeDureeEffectiveNote(&seule);
      const int32_t fin = debut[static_cast<size_t>(k)] + seule.DureeEffective;
      bool autreBouge = false, propreAvant = false;
      for (int32_t m = j; m < n && debut[static_cast<size_t>(m)] < fin; ++m) {
        if (SensTige(notes[m]) == SensTige(notes[k])) propreAvant = true;
        else if (SensTige(notes[m]) == -SensTige(notes[k])) autreBouge = true;
      }
      if (autreBouge && !propreAvant) partage[static_cast<size_t>(k)] = propre;
    }
    i = j;
  }
  for (int32_t k = 0; k < n; ++k) notes[k].DivDuree = partage[static_cast<size_t>(k)];
}

// The hooks of a rest shorter than a quarter (its duration is kept whole, without divisions): one for an
// eighth rest, two for a sixteenth, and so on; 0 for any other rest or a note.
int32_t CrochetsSilence(const NoteConversion& n) {
  if (!n.Silence || n.DivDuree != 0 || n.DureeBase <= 0) return 0;
  int32_t crochets = 0, d = n.DureeBase;
  for (; d < kDureeNoire; d *= 2) ++crochets;
  return d == kDureeNoire ? crochets : 0;
}

void CopyDuration(NoteConversion* to, const NoteConversion& from) {
  to->DureeBase = from.DureeBase;
  to->DureeEffective = from.DureeEffective;
  to->DivDuree = from.DivDuree;
  to->Pointes = from.Pointes;
  to->Tuplet = from.Tuplet;
}

void ChercheRecalage(Recherche& r, int32_t i, int32_t score, int32_t changes, int32_t depth);

// Tries W[i] as it stands: searches on when it fits after the earlier chords.
void TryIfFits(Recherche& r, int32_t i, int32_t measuredBefore, int32_t score, int32_t changes,
               int32_t depth) {
  if (static_cast<int64_t>(measuredBefore) + r.w[i].DureeEffective <= r.duree) {
    ChercheRecalage(r, i + 1, score, changes, depth + 1);
  }
}

void EssaieNote(Recherche& r, int32_t i, int32_t score, int32_t changes, int32_t depth);

void ChercheRecalage(Recherche& r, int32_t i, int32_t score, int32_t changes, int32_t depth) {
  if (r.aborted) return;
  if (depth > PreferencesApplication.ProfondeurMaxCalcul) return;
  if (static_cast<int64_t>(score) + static_cast<int64_t>(kScoreGarde) * (r.count - i) < gMeilleurScore ||
      r.appels >= kAppelsMaxRecherche) {
    ++r.coupes;
    return;
  }
  ++r.appels;
  const bool poll = (gCompteurRecherche & 0xFF) == 0;
  ++gCompteurRecherche;
  if (poll && TesteInterruption()) {
    r.aborted = true;
    return;
  }
  if (i == r.count) {
    if (DureeMesuree(r.w, r.count) != r.duree) return;
    ++r.completes;
    if (score > gMeilleurScore) {
      std::memcpy(r.best, r.w, sizeof(NoteConversion) * static_cast<size_t>(r.count));
      gMeilleurScore = score;
    }
    return;
  }
  if (i > 0 && r.n[i - 1].PosMesure == r.n[i].PosMesure) {
    EssaieNote(r, i, score, changes, depth);
    return;
  }
  // A chord's start: the rest of the bar depends on the state only, and a state once searched through
  // without reaching a complete list, and without a cut, reaches none again.
  const NoteConversion* avant = i > 0 ? &r.w[i - 1] : nullptr;
  const EtatRecherche etat{i,
                           i > 0 ? DureeMesuree(r.w, i) : 0,
                           changes,
                           avant ? avant->DureeBase : 0,
                           avant ? avant->DureeEffective : 0,
                           avant ? avant->DivDuree : int16_t{0},
                           avant ? avant->Pointes : int16_t{0},
                           avant ? avant->Tuplet : int16_t{0}};
  if (r.sansIssue.count(etat) != 0) return;
  const int64_t completes = r.completes, coupes = r.coupes;
  EssaieNote(r, i, score, changes, depth);
  if (!r.aborted && r.completes == completes && r.coupes == coupes) r.sansIssue.insert(etat);
}

// The options of note i (kept, a chord partner's duration, the previous note's, or one change).
void EssaieNote(Recherche& r, int32_t i, int32_t score, int32_t changes, int32_t depth) {
  const NoteConversion& ni = r.n[i];
  const int32_t chord = ChordStart(r.n, i);
  // Chord partners: a note of the same chord with the same base duration.
  for (int32_t j = i - 1; j >= chord; --j) {
    if (r.n[j].DureeBase != ni.DureeBase || VoixOpposees(r.n[j], ni)) continue;
    r.w[i] = ni;
    r.w[i].DureeBase = r.w[j].DureeBase;
    r.w[i].DureeEffective = r.w[j].DureeEffective;
    r.w[i].DivDuree = r.w[j].DivDuree;
    r.w[i].Tuplet = r.w[j].Tuplet;
    ChercheRecalage(r, i + 1, score + kScoreGarde, changes, depth + 1);
    if (r.n[j].DureeEffective == ni.DureeEffective || r.aborted) return;
  }
  const int32_t s = chord - 1;
  const int32_t before = s >= 0 ? DureeMesuree(r.w, s + 1) : 0;
  if (before > r.duree) return;
  int32_t base = score;
  // Keep.
  r.w[i] = ni;
  TryIfFits(r, i, before, score + kScoreGarde, changes, depth);
  // Follow the previous note. A value read too short (a beam too many) is often read so all over the
  // bar, and the notes after it follow it when it is lengthened; a value read too long misses a beam of
  // its group, which the group's other stems miss with it, and only they follow it when it is shortened.
  // Shortened across groups, the notes of a bar made too long by a head set apart lost half their value
  // each to make room for it.
  r.w[i] = ni;
  const bool suivable = s >= 0 && (r.w[s].DureeEffective > r.n[s].DureeEffective ||
                                   (ni.Accroche != 0 && ni.Accroche == r.n[s].Accroche));
  if (suivable && r.w[s].DureeEffective != 0 && r.n[s].DureeEffective == ni.DureeEffective &&
      r.w[s].DureeEffective != r.w[i].DureeEffective) {
    if (s == 0) base = score + 1;
    CopyDuration(&r.w[i], r.w[s]);
    TryIfFits(r, i, before, base + kScoreGarde, changes, depth);
  }
  if (changes >= kMaxChangements) return;
  // Drop, for a rest only: a recognised head is never lost to reach a fit (a bar whose voices stand at
  // different places measures too long, and dropping heads to fit it loses printed notes). A bar that
  // fits only without some head fits nothing, and keeps its notes as recognised.
  if (ni.Silence) {
    r.w[i] = ni;
    r.w[i].DureeBase = 0;
    r.w[i].DureeEffective = 0;
    TryIfFits(r, i, before, base, changes + 1, depth);
  }
  // One dot less.
  if (ni.Pointes > 0) {
    r.w[i] = ni;
    --r.w[i].Pointes;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 100, changes + 1, depth);
  }
  // One division less.
  if (ni.DivDuree >= 1) {
    r.w[i] = ni;
    --r.w[i].DivDuree;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 10, changes + 1, depth);
  }
  // One division more.
  if (ni.DivDuree > 1) {
    r.w[i] = ni;
    ++r.w[i].DivDuree;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 1, changes + 1, depth);
  }
  // A rest's hooks are misread as a flag's are: one hook less or more, as for a note's divisions.
  const int32_t crochets = CrochetsSilence(ni);
  if (crochets >= 1) {
    r.w[i] = ni;
    r.w[i].DureeBase = ni.DureeBase * 2;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 10, changes + 1, depth);
  }
  if (crochets > 1) {
    r.w[i] = ni;
    r.w[i].DureeBase = ni.DureeBase / 2;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 1, changes + 1, depth);
  }
  // Tuplet removed.
  if (ni.Tuplet >= 2) {
    r.w[i] = ni;
    r.w[i].Tuplet = 0;
    CalculeDureeEffectiveNote(&r.w[i]);
    TryIfFits(r, i, before, base + 900, changes + 1, depth);
  }
}

// A head standing alone at its place, beside the chord of another voice: less than two interlines across
// from one of the chord's heads, a step away from it or at its position, with its stem opposite to that
// head's, and sounding at least as long as the chord's shortest note. Engraved a second or a unison away
// from the other voice's head, it was set beside it, and is struck with that chord: each such head of
// `notes` (the bar's notes in order, effective durations computed) is struck with the nearest such chord
// as read, before or after it, and the two take one place. Returns how many chords were joined so.
int32_t PlaceTetesAPart(NoteConversion* notes, int32_t n) {
  if (n <= 0) return 0;
  // The chord [debut, fin) of the notes as read, the head `tete` beside it: how far across, or -1 when
  // the head is not struck with it.
  const auto ecart = [notes](const NoteConversion& tete, int32_t debut, int32_t fin) {
    float plusPres = -1.0f;
    for (int32_t k = debut; k < fin; ++k) {
      const auto dx = static_cast<float>(std::abs(notes[k].x - tete.x));
      if (!VoixOpposees(tete, notes[k]) || std::abs(notes[k].Interligne - tete.Interligne) > 1 ||
          dx >= 2.0f * tete.TaillePixInterligne)
        continue;
      if (plusPres < 0.0f || dx < plusPres) plusPres = dx;
    }
    return tete.DureeEffective >= DureeMesuree(notes + debut, fin - debut) ? plusPres : -1.0f;
  };
  // A head struck with the chord before it joins the two chords; with the chord after it, as well.
  std::vector<uint8_t> jointe(static_cast<size_t>(n), 0);  // the chord that starts at i joins the one before
  for (int32_t i = 0; i < n; ++i) {
    const NoteConversion& tete = notes[i];
    const int32_t debut = ChordStart(notes, i);
    int32_t apres = i + 1;
    while (apres < n && notes[apres].PosMesure == tete.PosMesure) ++apres;
    if (debut != i || apres != i + 1 || tete.Silence || tete.Appogiature || SensTige(tete) == 0) continue;
    int32_t fin = apres;
    while (fin < n && notes[fin].PosMesure == notes[apres].PosMesure) ++fin;
    const float gauche = i > 0 ? ecart(tete, ChordStart(notes, i - 1), i) : -1.0f;
    const float droite = apres < n ? ecart(tete, apres, fin) : -1.0f;
    if (gauche < 0.0f && droite < 0.0f) continue;
    jointe[static_cast<size_t>(gauche >= 0.0f && (droite < 0.0f || gauche <= droite) ? i : apres)] = 1;
  }
  // Joined chords take the place of the first of them.
  for (int32_t i = 1, premier = notes[0].PosMesure, lu = notes[0].PosMesure; i < n; ++i) {
    const int16_t place = notes[i].PosMesure;
    if (place != lu && !jointe[static_cast<size_t>(i)]) premier = place;
    lu = place;
    notes[i].PosMesure = static_cast<int16_t>(premier);
  }
  return static_cast<int32_t>(std::count(jointe.begin(), jointe.end(), 1));
}

// Searches the fit of the bar's notes `notes` (divisions shared, effective durations computed) to the
// duration `duree`, over the working list `w`, into `best`: the best score, -1 when no complete list
// was found; `*aborted` is set when the user aborted.
int32_t Cherche(const NoteConversion* notes, int32_t n, int32_t duree, NoteConversion* w, NoteConversion* best,
                bool* aborted) {
  Recherche r{notes, w, best, n, duree, false, 0, 0, 0, {}};
  gMeilleurScore = -1;
  // The search polls for the abort every 256 calls over all bars, and once as each bar's search starts: the
  // states known to lead nowhere may end it in fewer.
  r.aborted = TesteInterruption();
  ChercheRecalage(r, 0, 0, 0, 0);
  gAppelsRecalage += r.appels;
  *aborted = r.aborted;
  return gMeilleurScore;
}

// What placing a head set apart at its chord costs against keeping it where it stands: less than any
// change of a duration, so that one head that fits no voice costs that head's place, never the durations
// of the notes around it.
constexpr int32_t kCoutPlacement = 100;

}  // namespace

int32_t MeilleurScoreRecalage() { return gMeilleurScore; }

int64_t AppelsRecalage() { return gAppelsRecalage; }

bool RecaleNotesMesure(MesureConversion* mesure) {
  gAppelsRecalage = 0;
  const int32_t n = mesure->NbNotes;
  const int32_t d = mesure->Armature.Duree;
  NoteConversion* notes = NotesDeMesure(mesure);
  const int32_t size = static_cast<int32_t>(sizeof(NoteConversion)) * (n + 2);
  auto* w = reinterpret_cast<NoteConversion*>(KivoNewBlockClear(size, FourCC("NHMD")));
  auto* best = reinterpret_cast<NoteConversion*>(KivoNewBlockClear(size, FourCC("NHMD")));
  auto* placees = reinterpret_cast<NoteConversion*>(KivoNewBlockClear(size, FourCC("NHMD")));
  const auto libere = [&] {
    KivoDisposeBlock(w);
    KivoDisposeBlock(best);
    KivoDisposeBlock(placees);
  };
  if (!w || !best || !placees) {
    libere();
    return true;  // the bar stays as it was
  }
  if (n > 0) std::memcpy(placees, notes, sizeof(NoteConversion) * static_cast<size_t>(n));
  PartageDivisionsAccords(notes, n);
  for (int32_t i = 0; i < n; ++i) CalculeDureeEffectiveNote(&notes[i]);
  bool aborted = false;
  int32_t score = Cherche(notes, n, d, w, best, &aborted);
  // A bar too long may hold heads of two voices set side by side, each at a place of its own: the bar is
  // searched again with them struck together, and that reading wins when it scores more, its placings paid.
  int32_t nbPlacees = 0;
  if (!aborted && DureeMesuree(notes, n) > d) {
    for (int32_t i = 0; i < n; ++i) CalculeDureeEffectiveNote(&placees[i]);
    nbPlacees = PlaceTetesAPart(placees, n);
  }
  if (nbPlacees > 0) {
    PartageDivisionsAccords(placees, n);
    for (int32_t i = 0; i < n; ++i) CalculeDureeEffectiveNote(&placees[i]);
    auto* liste = reinterpret_cast<NoteConversion*>(KivoNewBlockClear(size, FourCC("NHMD")));
    if (liste) {
      const int32_t placee = Cherche(placees, n, d, w, liste, &aborted);
      if (!aborted && placee >= 0 && placee - kCoutPlacement * nbPlacees > score) {
        score = placee - kCoutPlacement * nbPlacees;
        std::swap(best, liste);
      }
      KivoDisposeBlock(liste);
    }
  }
  gMeilleurScore = score;
  if (aborted) {
    libere();
    return false;
  }
  int32_t resultCount = n;
  NoteConversion* result = best;
  if (score < 0) {
    // No complete list: the notes stay as they were recognised (a bar that can't be fitted is no
    // reason to lose what was read), and a rest fills the gap at the start of a bar left short.
    std::memset(&w[0], 0, sizeof w[0]);
    w[0].Silence = 1;
    w[0].Alteration = 2;
    const int32_t measured = DureeMesuree(notes, n);
    w[0].DureeBase = measured < d ? d - measured : 0;
    w[0].DureeEffective = w[0].DureeBase;
    if (n > 0) std::memcpy(&w[1], notes, sizeof(NoteConversion) * static_cast<size_t>(n));
    result = w;
    resultCount = n + 1;
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < resultCount; ++i) {
    if (result[i].DureeEffective != 0) ++kept;
  }
  bool ok = true;
  if (kept > 0) {
    if (!mesure->Notes) mesure->Notes = NewHandle(0, FourCC("NHM9"));
    if (mesure->Notes) {
      SetHandleSize(mesure->Notes, kept * static_cast<int32_t>(sizeof(NoteConversion)));
    }
    ok = mesure->Notes && MemError() == noErr;
  }
  if (ok) {
    auto* out = kept > 0 ? reinterpret_cast<NoteConversion*>(*mesure->Notes) : nullptr;
    int32_t k = 0;
    for (int32_t i = 0; i < resultCount; ++i) {
      if (result[i].DureeEffective != 0) out[k++] = result[i];
    }
    mesure->NbNotes = static_cast<int16_t>(kept);
  }
  libere();
  return true;
}

bool RecaleNotes() {
  const int16_t parts = EtatConversion.NbPortees;
  for (int16_t p = 0; p < parts; ++p) {
    AfficheProgression(static_cast<int16_t>(25 + 75 * p / parts));
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      if (TesteInterruption()) return false;
      if (!RecaleNotesMesure(MesureDePartie(part, b))) return false;
    }
  }
  return true;
}
