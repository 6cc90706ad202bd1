// Chord joining by horizontal distance, and one time signature per bar voted over the parts.

#include <algorithm>
#include <map>
#include <vector>

#include "documents/realignment.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

bool RecaleAccords() {
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    if (TesteInterruption()) return false;
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      MesureConversion* bar = MesureDePartie(part, b);
      NoteConversion* notes = NotesDeMesure(bar);
      for (int16_t i = 0; notes && i < bar->NbNotes; ++i) {
        NoteConversion& note = notes[i];
        CalculeDureeEffectiveNote(&note);
        if (i == 0) continue;
        const NoteConversion& previous = notes[i - 1];
        const float dx = static_cast<float>(note.x - previous.x);
        const float t = note.TaillePixInterligne;
        // Two heads that overlap across are struck together: heads read one after the other stand apart. The
        // heads of two voices' stems side by side lie less than a head's width apart, more than the 0.6
        // interline that joins what stands over one stem.
        const bool tetes = !note.Silence && !previous.Silence && !note.Appogiature && !previous.Appogiature;
        bool joins = dx < (tetes ? 1.0f : 0.6f) * t;
        if (!joins && dx < 1.6f * t) {
          // A head set aside one step from a head of the previous chord.
          for (int16_t j = static_cast<int16_t>(i - 1); j >= 0 && notes[j].x == previous.x; --j) {
            if (notes[j].Interligne == note.Interligne + 1) {
              joins = true;
              break;
            }
          }
        }
        if (joins) {
          note.x = previous.x;
          note.PosMesure = previous.PosMesure;
        }
      }
    }
  }
  return !TesteInterruption();
}

namespace {

void SetDuration(ArmatureConversion* a) { a->Duree = CalculeDureeArmature(a); }

// A measured duration as a time signature: sixteenths, halved while both
// numbers are even and the denominator is above 4.
void SignatureFromDuration(ArmatureConversion* a) {
  a->Denominateur = 16;
  a->Numerateur = static_cast<uint16_t>(a->Duree / kDureeDoubleCroche);
  while (a->Numerateur % 2 == 0 && a->Denominateur % 2 == 0 && a->Denominateur > 4) {
    a->Numerateur = static_cast<uint16_t>(a->Numerateur / 2);
    a->Denominateur = static_cast<int16_t>(a->Denominateur / 2);
  }
}

// Six quarters make three half notes (3/2) or two dotted halves (6/4), and the bars that measure them
// say which: a note held over a bar's middle belongs to three halves, one held over its second or third
// half-note beat to two dotted halves. Where they say nothing, a bar of six quarters is three halves.
bool DeuxBlanchesPointees() {
  constexpr int32_t kDuree = 3 * kDureeBlanche;
  int32_t milieu = 0;
  int32_t temps = 0;
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      MesureConversion* bar = MesureDePartie(part, b);
      const NoteConversion* notes = NotesDeMesure(bar);
      const int32_t n = bar->NbNotes;
      if (!notes || DureeMesuree(notes, n) != kDuree) continue;
      int32_t debut = 0;
      for (int32_t i = 0; i < n;) {
        int32_t j = i;
        int32_t shortest = 0;
        for (; j < n && notes[j].PosMesure == notes[i].PosMesure; ++j) {
          const int32_t e = notes[j].DureeEffective;
          const auto tenue = [&](int32_t t) { return debut < t && t < debut + e; };
          if (tenue(kDuree / 2)) ++milieu;
          if (tenue(kDureeBlanche) || tenue(2 * kDureeBlanche)) ++temps;
          if (e != 0 && (shortest == 0 || e < shortest)) shortest = e;
        }
        debut += shortest;
        i = j;
      }
    }
  }
  return temps > milieu;
}

// A time that bars are written in: two, three, four, six, nine or twelve beats.
bool MesureUsuelle(int32_t duree) {
  ArmatureConversion a{};
  a.Duree = duree;
  SignatureFromDuration(&a);
  if (CalculeDureeArmature(&a) != duree) return false;
  switch (a.Numerateur) {
    case 2: case 3: case 4: case 6: case 9: case 12: return true;
    default: return false;
  }
}

// Bars that must agree on a length before it stands against a signature read on the pages: two bars
// are too few to overrule one (a pickup and a bar cut short say nothing of the time). Where no page
// printed a time, the default stands on nothing, and bars agreeing on a length are all there is.
constexpr size_t kAccordMinimal = 3;

// Whether a time was read anywhere: at a part's start or at a bar of it.
bool TempsLu() {
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    PorteeConversion* part = PartieConversion(p);
    if (part->Armature.Numerateur != 0 && part->Armature.Denominateur != 0) return true;
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      const ArmatureConversion& a = MesureDePartie(part, b)->Armature;
      if (a.Numerateur != 0 && a.Denominateur != 0) return true;
    }
  }
  return false;
}

// The measured lengths of the page's bars that hold notes, every part's, and the one that more than
// half of them, and at least `minimum`, agree on when it makes a usual time (0 when there is none).
int32_t DureeCommune(size_t minimum, std::vector<int32_t>* durees) {
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      MesureConversion* bar = MesureDePartie(part, b);
      const int32_t d = DureeMesuree(NotesDeMesure(bar), bar->NbNotes);
      if (d > 0) durees->push_back(d);
    }
  }
  std::map<int32_t, size_t> votes;
  for (const int32_t d : *durees) ++votes[d];
  for (const auto& [duree, nombre] : votes) {
    if (2 * nombre > durees->size() && nombre >= minimum && MesureUsuelle(duree)) return duree;
  }
  return 0;
}

}  // namespace

bool RecaleDivisionsTemporelles() {
  const int16_t parts = EtatConversion.NbPortees;
  if (parts <= 0) return !TesteInterruption();
  const int32_t room = 2 * parts + 4;
  auto* declared = reinterpret_cast<ArmatureConversion*>(
      KivoNewBlockClear(parts * static_cast<int32_t>(sizeof(ArmatureConversion)), FourCC("NHMC")));
  auto* measured = reinterpret_cast<ArmatureConversion*>(
      KivoNewBlockClear(parts * static_cast<int32_t>(sizeof(ArmatureConversion)), FourCC("NHMC")));
  auto* candidates = reinterpret_cast<ArmatureConversion*>(
      KivoNewBlockClear(room * static_cast<int32_t>(sizeof(ArmatureConversion)), FourCC("NHMC")));
  bool aborted = false;
  if (declared && measured && candidates) {
    for (int16_t p = 0; p < parts; ++p) {
      const ArmatureConversion& initial = PartieConversion(p)->Armature;
      declared[p] = initial;
      if (initial.Numerateur == 0 || initial.Denominateur == 0) {
        declared[p].Numerateur = 4;
        declared[p].Denominateur = 4;
      }
      SetDuration(&declared[p]);
    }
    // A signature that no bar measures gives way to the length most bars agree on (the time was
    // misread, or it was not printed on the page and the default stands): its candidates vote for that.
    std::vector<int32_t> durees;
    const int32_t commune = DureeCommune(TempsLu() ? kAccordMinimal : 1, &durees);
    auto candidat = [&](const ArmatureConversion& a) {
      if (commune == 0 || a.Duree <= 0 || std::find(durees.begin(), durees.end(), a.Duree) != durees.end()) return a;
      ArmatureConversion mesuree{};
      mesuree.Duree = commune;
      return mesuree;
    };
    const bool deuxBlanchesPointees = DeuxBlanchesPointees();
    int32_t chosen = -1;
    for (int16_t b = 0; b < EtatConversion.NbMesures; ++b) {
      if (TesteInterruption()) {
        aborted = true;
        break;
      }
      int32_t count = 0;
      candidates[count++] = candidat(declared[0]);
      for (int16_t p = 0; p < parts; ++p) {
        PorteeConversion* part = PartieConversion(p);
        MesureConversion* bar = MesureDePartie(part, b);
        if (b == 0) {
          declared[p].Numerateur = part->Armature.Numerateur;
          declared[p].Denominateur = part->Armature.Denominateur;
        }
        if (bar && bar->Armature.Numerateur != 0 && bar->Armature.Denominateur != 0) {
          declared[p].Numerateur = bar->Armature.Numerateur;
          declared[p].Denominateur = bar->Armature.Denominateur;
        }
        SetDuration(&declared[p]);
        measured[p] = ArmatureConversion{};
        measured[p].Duree = bar ? DureeMesuree(NotesDeMesure(bar), bar->NbNotes) : 0;
        // A piece's first bar that is clearly short is a pickup: it measures the anacrusis, not the time,
        // so it votes for the length most bars take, or, when they agree on none, for the length of the
        // bar after it when it is at most half of that (a next bar read one value too long is no sign).
        MesureConversion* next = b == 0 ? MesureDePartie(part, 1) : nullptr;
        const int32_t following = next ? DureeMesuree(NotesDeMesure(next), next->NbNotes) : 0;
        const int32_t pris = commune != 0 ? commune : following;
        const bool court = commune != 0 ? measured[p].Duree < commune
                                        : static_cast<int64_t>(2) * measured[p].Duree <= following;
        if (b == 0 && measured[p].Duree > 0 && court) measured[p].Duree = pris;
      }
      for (int16_t p = 0; p < parts; ++p) {
        candidates[count++] = measured[p];
        candidates[count++] = candidat(declared[p]);
      }
      int32_t best = 0;
      for (int32_t i = 0; i < count; ++i) {
        if (candidates[i].Duree <= 0) continue;
        int32_t votes = 0;
        for (int32_t j = 0; j < count; ++j) {
          if (candidates[j].Duree == candidates[i].Duree) ++votes;
        }
        if (votes > best) {
          best = votes;
          chosen = i;
        }
      }
      if (chosen < 0) continue;
      ArmatureConversion signature = candidates[chosen];
      if (signature.Numerateur == 0) {
        SignatureFromDuration(&signature);
        if (signature.Duree == 3 * kDureeBlanche && !deuxBlanchesPointees) {
          signature.Numerateur = 3;
          signature.Denominateur = 2;
        }
      }
      for (int16_t p = 0; p < parts; ++p) {
        MesureConversion* bar = MesureDePartie(PartieConversion(p), b);
        if (bar) {
          bar->Armature.Numerateur = signature.Numerateur;
          bar->Armature.Denominateur = signature.Denominateur;
          SetDuration(&bar->Armature);
        }
        declared[p].Numerateur = signature.Numerateur;
        declared[p].Denominateur = signature.Denominateur;
        SetDuration(&declared[p]);
      }
    }
  }
  KivoDisposeBlock(declared);
  KivoDisposeBlock(measured);
  KivoDisposeBlock(candidates);
  return !aborted && !TesteInterruption();
}
