// Reading a result file back into the conversion model: the key handlers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "documents/conversion.h"
#include "documents/conversion_internal.h"
#include "documents/tagged_text.h"
#include "services/error_reporting.h"
#include "toolkit/base/memory.h"

bool gLectureRefusee = false;

namespace {

constexpr int16_t kTailleMot = 255;

bool Is(const char* cle, const char* mot) { return std::strcmp(cle, mot) == 0; }

PorteeConversion* CurrentPart() {
  if (EtatConversion.PorteeCourante < 0 || EtatConversion.PorteeCourante >= EtatConversion.NbPortees) {
    return nullptr;
  }
  return PartieConversion(EtatConversion.PorteeCourante);
}

PorteeConversion* CurrentPartOrRefuse() {
  PorteeConversion* part = CurrentPart();
  if (!part) RefuseFichierIntermediaire("portee %d hors limites", EtatConversion.PorteeCourante + 1);
  return part;
}

// The current bar of the current part, created when needed; null when refused.
MesureConversion* CurrentBar() {
  PorteeConversion* part = CurrentPartOrRefuse();
  if (!part) return nullptr;
  if (part->MesureCourante < 0 || part->MesureCourante >= kMaxMesuresConversion) {
    RefuseFichierIntermediaire("mesure %d hors limites", part->MesureCourante);
    return nullptr;
  }
  if (!AssureMesure(part->MesureCourante)) return nullptr;
  return MesureDePartie(part, part->MesureCourante);
}

// The bar changes its clef to `type` from x on: kept in the order the bar's clefs stand, after those
// standing at the same place; one past the bar's room is left out. The bar's record takes the clef the
// bar ends in.
void AjouteClefMesure(MesureConversion* bar, uint16_t type, int16_t x) {
  if (bar->NbClefs >= kMaxClefsMesure) return;
  int16_t k = bar->NbClefs;
  for (; k > 0 && bar->Clefs[k - 1].x > x; --k) bar->Clefs[k] = bar->Clefs[k - 1];
  bar->Clefs[k] = {type, x};
  ++bar->NbClefs;
  bar->Armature.TypeClef = bar->Clefs[bar->NbClefs - 1].TypeClef;
}

// Sets the current bar from a bar number of the file; false when out of range.
bool SetCurrentBar(int32_t numero) {
  PorteeConversion* part = CurrentPartOrRefuse();
  if (!part) return false;
  const int32_t index = EtatConversion.DecalageMesures + numero;
  if (index < 0 || index >= kMaxMesuresConversion) {
    return RefuseFichierIntermediaire("mesure %d hors limites", index);
  }
  part->MesureCourante = static_cast<int16_t>(index);
  // The first bar a staff names is the one its opening clef, key and time hold from.
  if (part->OuvertureEnAttente) {
    MesureConversion* bar = CurrentBar();
    if (!bar) return !gLectureRefusee;
    part = PartieConversion(EtatConversion.PorteeCourante);
    bar->Armature = part->Ouverture;
    // The opening clef holds from the bar's start, up to a clef the bar prints among its notes.
    AjouteClefMesure(bar, part->Ouverture.TypeClef, 0);
    part->OuvertureEnAttente = 0;
  }
  return true;
}

// The clef, key and time in force at the current bar of the current part: the last record stored at
// or before it (a bar's, or the opening of the staff it starts), else the part's start; its clef holds
// from the bar's start.
ArmatureConversion ArmatureEnVigueur() {
  PorteeConversion* part = PartieConversion(EtatConversion.PorteeCourante);
  ArmatureConversion a = part->Armature;
  for (int16_t b = std::min<int16_t>(part->MesureCourante, static_cast<int16_t>(part->NbMesures - 1)); b >= 0; --b) {
    if (const MesureConversion* bar = MesureDePartie(part, b); bar->Armature.TypeClef != 0) {
      a = bar->Armature;
      break;
    }
  }
  a.xClef = 0;
  return a;
}

struct MotDuree {
  const char* mot;
  int32_t duree;
  uint8_t silence;
};

constexpr MotDuree kDurees[] = {
    {"Ronde", kDureeRonde, 0},         {"Blanche", kDureeBlanche, 0},
    {"Noire", kDureeNoire, 0},         {"Pause", kDureeRonde, 1},
    {"DemiPause", kDureeBlanche, 1},   {"Soupir", kDureeNoire, 1},
    {"DemiSoupir", kDureeCroche, 1},   {"QuartSoupir", kDureeDoubleCroche, 1},
    {"HuitiemeSoupir", 5040, 1},       {"SeiziemeSoupir", 2520, 1},
};

struct MotCode {
  const char* mot;
  int16_t code;
};

constexpr MotCode kAlterations[] = {
    {"Becarre", 0}, {"Diese", 1}, {"Bemol", 3}, {"DoubleDiese", 4}, {"DoubleBemol", 5}};
constexpr MotCode kQueues[] = {
    {"QueueNormale", 1}, {"QueueHautGauche", 2}, {"QueueBasDroite", 3}, {"QueueBasse", 4}};
constexpr MotCode kEffets[] = {
    {"MordantSup", 1}, {"MordantInf", 2}, {"DblMordantSup", 3}, {"Trille", 5}, {"Staccato", 6}};

template <size_t N>
const MotCode* Find(const MotCode (&table)[N], const char* cle) {
  for (const MotCode& m : table) {
    if (Is(cle, m.mot)) return &m;
  }
  return nullptr;
}

// Files the note just read: a grace note waits for the next ordinary note,
// which takes every waiting grace note.
bool StoreNoteRead() {
  NoteConversion& note = EtatConversion.NoteLue;
  if (note.Appogiature) {
    if (EtatConversion.NbAppogiatures < kMaxAppogiatures) {
      AppogiatureConversion& a = EtatConversion.Appogiatures[EtatConversion.NbAppogiatures++];
      a.IdNote = note.IdNote;
      a.Interligne = note.Interligne;
    }
    return true;
  }
  note.NbAppogiatures = EtatConversion.NbAppogiatures;
  std::memcpy(note.Appogiatures, EtatConversion.Appogiatures, sizeof note.Appogiatures);
  EtatConversion.NbAppogiatures = 0;
  MesureConversion* bar = CurrentBar();
  if (!bar) return !gLectureRefusee;  // memory shortage: shown, reading goes on
  AjouteNoteMesure(bar, &note);
  return true;
}

}  // namespace

bool RefuseFichierIntermediaire(const char* raison, int32_t valeur) {
  if (!gLectureRefusee) {
    char texte[256];
    std::snprintf(texte, sizeof texte, raison, valeur);
    AfficheErreur("Probleme de fichier intermediaire: %s", texte);
  }
  gLectureRefusee = true;
  return false;
}

bool LitArmatureIntermediaire(const char* cle) {
  ArmatureConversion& a = EtatConversion.ArmatureLue;
  if (Is(cle, "NbDiese")) {
    a.NbDieses = LitCourt();
  } else if (Is(cle, "NbBemol")) {
    a.NbBemols = LitCourt();
  } else if (Is(cle, "NbBecarre")) {
    a.NbBecarres = LitCourt();
  } else if (Is(cle, "DivTemp")) {
    const int16_t v = LitCourt();
    a.Numerateur = static_cast<uint16_t>(v / 100);
    a.Denominateur = static_cast<int16_t>(v % 100);
  } else if (Is(cle, "Type")) {
    char mot[kTailleMot + 1];
    LitMot(mot, kTailleMot);
    a.TypeClef = Is(mot, "Fa") ? 2 : Is(mot, "Ut") ? 3 : 1;
  } else if (Is(cle, "PosXClef")) {
    a.xClef = LitCourt();
  }
  return true;
}

bool LitNoteIntermediaire(const char* cle) {
  NoteConversion& n = EtatConversion.NoteLue;
  for (const MotDuree& d : kDurees) {
    if (Is(cle, d.mot)) {
      n.DureeBase = d.duree;
      n.Silence = d.silence;
      return true;
    }
  }
  if (const MotCode* m = Find(kAlterations, cle)) {
    n.Alteration = m->code;
  } else if (const MotCode* q = Find(kQueues, cle)) {
    n.Queue = q->code;
  } else if (const MotCode* e = Find(kEffets, cle)) {
    n.Effet = e->code;
  } else if (Is(cle, "IdNote")) {
    n.IdNote = LitEntier();
  } else if (Is(cle, "Appogiature")) {
    n.Appogiature = 1;
  } else if (Is(cle, "Interligne")) {
    n.Interligne = LitCourt();
  } else if (Is(cle, "PointeSimple")) {
    n.Pointes = 1;
  } else if (Is(cle, "PointeDouble")) {
    n.Pointes = 2;
  } else if (Is(cle, "HauteurQueue")) {
    n.HauteurQueue = LitCourt();
  } else if (Is(cle, "DivDuree")) {
    n.DivDuree = LitCourt();
  } else if (Is(cle, "TaillePixInterligne")) {
    n.TaillePixInterligne = LitCourt();
  } else if (Is(cle, "DebutLiaison")) {
    n.DebutLiaison = LitCourt();
  } else if (Is(cle, "FinLiaison")) {
    n.FinLiaison = LitCourt();
  } else if (Is(cle, "PosMesure")) {
    n.PosMesure = LitCourt();
  } else if (Is(cle, "Accroche")) {
    n.Accroche = LitCourt();
  } else if (Is(cle, "Tuplet")) {
    n.Tuplet = LitCourt();
  } else if (Is(cle, "PosXY")) {
    n.x = LitCourt();
    IgnoreLigne();
  } else if (Is(cle, "Mesure")) {
    const int16_t v = LitCourt();
    return SetCurrentBar(v < 0 ? 0 : v);
  } else {
    IgnoreLigne();  // "Num", "ProbNote", "ProbAlteration" and unknown keys
  }
  return true;
}

bool LitMesureIntermediaire(const char* cle) {
  if (Is(cle, "Mesure")) {
    if (!SetCurrentBar(LitCourt())) return false;
    return CurrentBar() != nullptr || !gLectureRefusee;
  }
  if (Is(cle, "PosXMesure") || Is(cle, "Taille") || Is(cle, "DebutClef") ||
      Is(cle, "DebutRepetition") || Is(cle, "FinRepetition") || Is(cle, "DebutMusique") ||
      Is(cle, "FinMusique") || Is(cle, "RepetePrecedente")) {
    MesureConversion* bar = CurrentBar();
    if (!bar) return !gLectureRefusee;
    if (Is(cle, "PosXMesure")) {
      bar->x = LitCourt();
    } else if (Is(cle, "Taille")) {
      bar->Taille = LitReel();
    } else if (Is(cle, "DebutClef")) {
      // What the bar does not print holds as it stood before it; a clef it prints adds to the bar's
      // clefs, from where it stands, and leaves those before it (the staff's opening, a clef printed
      // further left) to the notes left of it.
      EtatConversion.ArmatureLue = ArmatureEnVigueur();
      const uint16_t enVigueur = EtatConversion.ArmatureLue.TypeClef;
      EtatConversion.ArmatureLue.TypeClef = 0;
      if (!LitBloc("FinClef", LitArmatureIntermediaire)) return false;
      // The bar may have moved while the clef was read; look it up again.
      bar = CurrentBar();
      if (!bar) return !gLectureRefusee;
      const ArmatureConversion& lue = EtatConversion.ArmatureLue;
      if (lue.TypeClef != 0) AjouteClefMesure(bar, lue.TypeClef, lue.xClef);
      const uint16_t fin = bar->NbClefs > 0 ? bar->Clefs[bar->NbClefs - 1].TypeClef : enVigueur;
      bar->Armature = lue;
      bar->Armature.TypeClef = fin;
      bar->Armature.Duree = CalculeDureeArmature(&bar->Armature);
    } else if (Is(cle, "DebutRepetition")) {
      bar->DebutRepetition = 1;
    } else if (Is(cle, "FinRepetition")) {
      bar->FinRepetition = 1;
    } else if (Is(cle, "DebutMusique")) {
      bar->DebutMusique = 1;
    } else if (Is(cle, "FinMusique")) {
      bar->FinMusique = 1;
    } else {
      bar->RepetePrecedente = 1;
    }
  }
  return true;
}

bool LitMesuresIntermediaire(const char* cle) {
  if (Is(cle, "DebutMesure")) {
    if (!LitBloc("FinMesure", LitMesureIntermediaire)) return false;
    PorteeConversion* part = CurrentPartOrRefuse();
    if (!part) return false;
    if (part->MesureCourante < kMaxMesuresConversion) ++part->MesureCourante;
  }
  return true;  // "NbMesures" and unknown words
}

bool LitPorteeIntermediaire(const char* cle) {
  if (Is(cle, "NumPortee")) {
    const int16_t v = LitCourt();
    if (v < 1 || v > EtatConversion.NbPortees) {
      return RefuseFichierIntermediaire("portee %d hors limites", v);
    }
    EtatConversion.PorteeCourante = static_cast<int16_t>(v - 1);
    return true;
  }
  if (Is(cle, "NbNotes")) {
    IgnoreLigne();
    return true;
  }
  if (Is(cle, "DebutNote")) {
    std::memset(&EtatConversion.NoteLue, 0, sizeof EtatConversion.NoteLue);
    EtatConversion.NoteLue.Alteration = 2;
    if (!LitBloc("FinNote", LitNoteIntermediaire)) return false;
    return StoreNoteRead();
  }
  if (Is(cle, "HauteurPortee") || Is(cle, "LigneBasePortee") || Is(cle, "Accolade") ||
      Is(cle, "TablatureAssociee") || Is(cle, "DebutTabMesure") || Is(cle, "DebutClef")) {
    PorteeConversion* part = CurrentPartOrRefuse();
    if (!part) return false;
    if (Is(cle, "HauteurPortee")) {
      part->Hauteur = LitReel();
    } else if (Is(cle, "LigneBasePortee")) {
      part->LigneBase = LitReel();
    } else if (Is(cle, "Accolade")) {
      part->Accolade = static_cast<uint8_t>(LitCourt());
    } else if (Is(cle, "TablatureAssociee")) {
      part->Tablature = static_cast<uint8_t>(LitCourt());
    } else if (Is(cle, "DebutTabMesure")) {
      part->MesureCourante = part->NbMesures;
      return LitBloc("FinTabMesure", LitMesuresIntermediaire);
    } else {
      ArmatureConversion& a = EtatConversion.ArmatureLue;
      std::memset(&a, 0, sizeof a);
      a.TypeClef = 1;
      if (!LitBloc("FinClef", LitArmatureIntermediaire)) return false;
      a.Duree = CalculeDureeArmature(&a);
      part = PartieConversion(EtatConversion.PorteeCourante);
      if (part->NbMesures == 0) {
        // The part's first staff: its start.
        if (!CurrentBar()) return !gLectureRefusee;
        PartieConversion(EtatConversion.PorteeCourante)->Armature = a;
      } else {
        // A later staff's opening holds from that staff's own first bar, not from the bar the notes of
        // the staff before it left current (the last of the system before, or of the page before).
        part->Ouverture = a;
        part->OuvertureEnAttente = 1;
      }
    }
  }
  return true;
}

bool LitPageIntermediaire(const char* cle) {
  if (Is(cle, "Resolution")) {
    const int16_t largeur = LitCourt();
    const int16_t hauteur = LitCourt();
    std::snprintf(EtatConversion.Resolution, sizeof EtatConversion.Resolution, "Res : %dx%d",
                  largeur, hauteur);
  } else if (Is(cle, "DureeTraitement")) {
    EtatConversion.DureeTraitement =
        static_cast<int16_t>(EtatConversion.DureeTraitement + LitCourt());
  } else if (Is(cle, "NbPortees")) {
    const int16_t n = LitCourt();
    if (n < 0 || n > kMaxPartiesConversion) {
      return RefuseFichierIntermediaire("%d portees", n);
    }
    if (n > EtatConversion.NbPortees) {
      Handle table = EtatConversion.Portees;
      const int32_t size = n * static_cast<int32_t>(sizeof(PorteeConversion));
      if (!table) {
        table = NewHandleClear(size, FourCC("NHMA"));
        if (!table) {
          VerifieErreurMemoire();
          return true;
        }
        EtatConversion.Portees = table;
      } else {
        SetHandleSize(table, size);
        if (VerifieErreurMemoire()) return true;
      }
      for (int16_t p = EtatConversion.NbPortees; p < n; ++p) {
        PorteeConversion* part = reinterpret_cast<PorteeConversion*>(*table) + p;
        std::memset(part, 0, sizeof *part);
        part->Mesures = NewHandle(0, FourCC("NHMB"));
      }
      EtatConversion.NbPortees = n;
    }
  } else if (Is(cle, "RetraitPremierGroupe")) {
    if (EtatConversion.RetraitPremierGroupe == 0.0f) EtatConversion.RetraitPremierGroupe = LitReel();
  } else if (Is(cle, "DebutPortee")) {
    return LitBloc("FinPortee", LitPorteeIntermediaire);
  } else {
    IgnoreLigne();  // "NomPage" and unknown keys
  }
  return true;
}

bool LitDocumentIntermediaire(const char* cle) {
  if (Is(cle, "NomDocument")) {
    LitChaine(EtatConversion.NomDocument, sizeof EtatConversion.NomDocument);
  } else if (Is(cle, "AuteurPage") || Is(cle, "AuteurLot") || Is(cle, "AuteurLotPage")) {
    IgnoreLigne();  // the run that wrote the file: its path, line breaks and all, with its number
  } else if (Is(cle, "DebutPage")) {
    if (!LitBloc("FinPage", LitPageIntermediaire)) return false;
    // The next page starts after the last bar of the document, whichever parts hold it: a page's
    // later system may hold parts of its own, and the last bar of a part may hold no note read.
    for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
      EtatConversion.DecalageMesures = std::max(EtatConversion.DecalageMesures, PartieConversion(p)->NbMesures);
    }
  }
  return true;
}
