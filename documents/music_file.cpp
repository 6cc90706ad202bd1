// Writing the music file from the re-aligned conversion model.
#include <cstdio>

#include "documents/music_file.h"
#include "documents/document.h"
#include "documents/preferences.h"
#include "documents/realignment.h"
#include "documents/result_file.h"
#include "documents/tagged_text.h"
#include "services/app_strings.h"
#include "services/progress.h"

namespace {

// Four whole notes: more than any note lasts.
constexpr int32_t kDureeMaxAccord = 645120;
constexpr int16_t kInterligneSilence = -9999;

bool gAbandonEcriture = false;

int16_t DivTemp(const ArmatureConversion& a) {
  return static_cast<int16_t>(a.Numerateur * 100 + a.Denominateur);
}

bool IsBeamed(const NoteConversion& n) { return (n.Accroche & 0xFF) != 0; }

// A bar that holds one rest and the repeat-the-previous-bar sign.
bool IsRepeatBar(const MesureConversion* bar) {
  if (!bar->RepetePrecedente || bar->NbNotes != 1 || !bar->Notes) return false;
  return reinterpret_cast<const NoteConversion*>(*bar->Notes)[0].Silence != 0;
}

const NoteConversion* ConstNotes(const MesureConversion* bar) {
  if (!bar->Notes || bar->NbNotes <= 0) return nullptr;
  return reinterpret_cast<const NoteConversion*>(*bar->Notes);
}

// The beam goes on to the next chord: a note of this chord up to this one and
// a note of the next chord are both on a beam.
bool BeamGoesOn(const NoteConversion* notes, int32_t count, int32_t i) {
  int32_t start = i;
  while (start > 0 && notes[start - 1].PosMesure == notes[i].PosMesure) --start;
  bool here = false;
  for (int32_t j = start; j <= i; ++j) here = here || IsBeamed(notes[j]);
  if (!here) return false;
  int32_t next = i + 1;
  while (next < count && notes[next].PosMesure == notes[i].PosMesure) ++next;
  for (int32_t j = next; j < count && notes[j].PosMesure == notes[next].PosMesure; ++j) {
    if (IsBeamed(notes[j])) return true;
  }
  return false;
}

void WriteWord(const char* mot) {
  if (mot) EcritMot(mot);
}

// Where the chords of a bar start. A bar that the re-fit could not fit keeps its notes as they were
// read, and when they take longer than the bar their places would run past its end, into the next
// bar: there the places are squeezed into the bar, so that each note starts inside it and the last
// chord's shortest note ends with it (the durations stay as read). Notes that fill a whole number of
// bars are bars read as one, and keep their places.
struct PlacesMesure {
  int64_t numerateur = 1;
  int64_t denominateur = 1;
  int32_t Place(int32_t debut) const {
    return static_cast<int32_t>((debut * numerateur + denominateur / 2) / denominateur);
  }
};

PlacesMesure PlacesDeLaMesure(const MesureConversion* mesure, const NoteConversion* notes, int32_t count) {
  PlacesMesure places;
  const int32_t duree = mesure->Armature.Duree;
  const int32_t prise = count > 0 ? DureeMesuree(notes, count) : 0;
  // Notes that fill two bars or more exactly are bars whose bar line was missed: they keep their places.
  if (duree <= 0 || prise <= duree || prise % duree == 0) return places;
  int32_t derniere = 0;  // the last chord's shortest note
  for (int32_t i = count - 1; i >= 0 && notes[i].PosMesure == notes[count - 1].PosMesure; --i) {
    const int32_t e = notes[i].DureeEffective;
    if (e != 0 && (derniere == 0 || e < derniere)) derniere = e;
  }
  places.numerateur = duree > derniere ? duree - derniere : 0;
  places.denominateur = prise > derniere ? prise - derniere : 1;
  return places;
}

}  // namespace

int16_t CodeTonalite(int16_t dieses, int16_t bemols) {
  if (dieses >= 1 && dieses <= 7) return dieses;
  if (bemols >= 1 && bemols <= 7) return static_cast<int16_t>(7 + bemols);
  return 0;
}

int16_t HauteurMusique(uint16_t clef, int16_t position) {
  switch (clef) {
    case 0:
    case 1: return static_cast<int16_t>(45 - position);
    case 2: return static_cast<int16_t>(33 - position);
    case 3: return static_cast<int16_t>(39 - position);
    default: return 0;
  }
}

void EcritAppogiatures(uint16_t clef, int16_t, const NoteConversion* note) {
  DebutBloc("DebutAppogiature");
  EcritCleCourt("NbAppogiature", note->NbAppogiatures);
  for (int16_t g = 0; g < note->NbAppogiatures && g < kMaxAppogiatures; ++g) {
    EcritCleCourt("Interligne", HauteurMusique(clef, note->Appogiatures[g].Interligne));
  }
  FinBloc("FinAppogiature");
}

namespace {

// The clef kind in force at x in a bar that starts in `clef`: that of the last of its clefs standing at
// or left of x.
uint16_t ClefDeLaNote(const MesureConversion* mesure, uint16_t clef, int16_t x) {
  for (int16_t k = 0; k < mesure->NbClefs && k < kMaxClefsMesure && mesure->Clefs[k].x <= x; ++k)
    clef = mesure->Clefs[k].TypeClef;
  return clef;
}

}  // namespace

bool EcritNotes(int16_t partie, const MesureConversion* mesure, uint16_t clef) {
  const NoteConversion* notes = ConstNotes(mesure);
  const int32_t count = notes ? mesure->NbNotes : 0;
  EcritCleCourt("NbNotes", static_cast<int16_t>(count));
  int32_t start = 0;
  int32_t shortest = kDureeMaxAccord;
  const PlacesMesure places = PlacesDeLaMesure(mesure, notes, count);
  for (int32_t i = 0; i < count; ++i) {
    if (TesteInterruption()) {
      gAbandonEcriture = true;
      break;
    }
    const NoteConversion& n = notes[i];
    const uint16_t sienne = ClefDeLaNote(mesure, clef, n.x);
    DebutBlocNumero("DebutNote", static_cast<int16_t>(i + 1));
    EcritCleEntier("DureeNote", n.DureeEffective);
    EcritCleEntier("PosNote", places.Place(start));
    if (n.Tuplet != 0) EcritCleCourt("Tuplet", n.Tuplet);
    if (n.Silence) {
      EcritCleCourt("Interligne", kInterligneSilence);
    } else {
      EcritCleCourt("Interligne", HauteurMusique(sienne, n.Interligne));
      WriteWord(MotAlteration(n.Alteration));
    }
    if (BeamGoesOn(notes, count, i)) EcritMot("Accroche");
    if (n.HauteurQueue != 0) {
      EcritCleCourt("HauteurQueue", static_cast<int16_t>(n.HauteurQueue + 100 * n.DivDuree));
    }
    WriteWord(MotQueue(static_cast<uint32_t>(n.Queue)));
    if (n.DebutLiaison != 0) EcritCleCourt("DebutLiaison", n.DebutLiaison);
    if (n.FinLiaison != 0) EcritCleCourt("FinLiaison", n.FinLiaison);
    WriteWord(MotEffet(static_cast<uint32_t>(n.Effet)));
    EcritCleCourt("PosMesure", n.PosMesure);
    if (n.NbAppogiatures > 0) EcritAppogiatures(sienne, partie, &n);
    FinBloc("FinNote");
    // Each chord starts where the previous one started plus its shortest note.
    if (n.DureeEffective < shortest) shortest = n.DureeEffective;
    if (i == count - 1 || notes[i + 1].PosMesure != n.PosMesure) {
      start += shortest;
      shortest = kDureeMaxAccord;
    }
  }
  return true;
}

bool EcritFichierMusique() {
  gAbandonEcriture = false;
  EcritTexte("ZInT Music File\n");
  EcritTexte("Velmar: optical music recognition by ZInT.\n");
  EcritTexte("Written by ZInT from the pages it recognised.\n");
  EcritTexte("For help, see the support pages of the Velmar web site.\n");
  EcritTexte("Use Lirano or Tessaly to read it.\n");
  EcritTexte("(The format of this document is reserved and can change, please don't use!)\n");

  const int16_t parts = EtatConversion.NbPortees;
  PorteeConversion* first = PartieConversion(0);
  ArmatureConversion current = first ? first->Armature : ArmatureConversion{};
  // A first part that prints no time at its start is in the time its first bar measured, or in four-four.
  if (current.Numerateur == 0 && first && first->NbMesures > 0) current = MesureDePartie(first, 0)->Armature;
  if (current.Numerateur == 0) {
    current.Numerateur = 4;
    current.Denominateur = 4;
  }
  // The document's key is that of the first part with a staff on the pages read: a part whose staves
  // begin on a later page or system than the others has none on this one.
  int16_t documentKey = 0;
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    if (const PorteeConversion* part = PartieConversion(p); part->Armature.TypeClef != 0) {
      documentKey = CodeTonalite(part->Armature.NbDieses, part->Armature.NbBemols);
      break;
    }
  }

  DebutBloc("DebutDocument");
  if (PreferencesApplication.JoueAussitot) EcritMot("JoueAutoDocument");
  EcritCleCourt("PourcentGraceNote", ListePages.Config.PourcentGraceNote);
  EcritCleChaine("NomDocument", EtatConversion.NomDocument);
  EcritCleChaine("Resolution", EtatConversion.Resolution);
  char version[256];
  GetTexteVersion(version, sizeof version);
  char duree[512];
  std::snprintf(duree, sizeof duree, "%s,ZInT %s, Computing time :%d sec.", TexteDateHeure(),
                version, EtatConversion.DureeTraitement);
  EcritCleChaine("DureeTraitement", duree);
  EcritCleCourt("Tonalite", documentKey);
  EcritCleCourt("DivTemp", DivTemp(current));
  EcritCleCourt("NbPortees", parts);
  EcritCleReel("RetraitPremierGroupe", EtatConversion.RetraitPremierGroupe);

  for (int16_t p = 0; p < parts; ++p) {
    PorteeConversion* part = PartieConversion(p);
    const int16_t q = static_cast<int16_t>(p + 1);
    int16_t key = documentKey;
    uint16_t clef = part->Armature.TypeClef;
    DebutBlocNumero("DebutPortee", q);
    EcritCleReel("HauteurPortee", part->Hauteur);
    EcritCleReel("LigneBasePortee", part->LigneBase);
    if (const char* mot = MotClef(part->Armature.TypeClef)) EcritCleMot("Type", mot);
    EcritCleCourt("Accolade", part->Accolade);
    EcritCleCourt("TablatureAssociee", part->Tablature);
    EcritCleCourt("NbMesures", part->NbMesures);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      const MesureConversion* bar = MesureDePartie(part, b);
      const int16_t r = static_cast<int16_t>(b + 1);
      DebutBlocNumero("DebutMesure", r);
      if (p == 0 && (bar->Armature.Numerateur != current.Numerateur ||
                     bar->Armature.Denominateur != current.Denominateur)) {
        current = bar->Armature;
        EcritCleCourt("DivTemp", DivTemp(current));
      }
      // A part's first bar holds the key of its first staff's start when the bar records none.
      int16_t barKey = CodeTonalite(bar->Armature.NbDieses, bar->Armature.NbBemols);
      if (b == 0 && barKey == 0) barKey = CodeTonalite(part->Armature.NbDieses, part->Armature.NbBemols);
      if (barKey != 0 && barKey != key) {
        EcritCleCourt("Tonalite", barKey);
        key = barKey;
      }
      const uint16_t avant = clef;  // as the bar starts, before the clefs it prints
      if (bar->Armature.TypeClef != 0 && bar->Armature.TypeClef != clef) {
        clef = bar->Armature.TypeClef;
        if (const char* mot = MotClef(clef)) EcritCleMot("Type", mot);
      }
      EcritCleReel("Taille", bar->Taille);
      if (bar->DebutRepetition) EcritMot("DebutRepetition");
      if (bar->FinRepetition) EcritMot("FinRepetition");
      if (bar->DebutMusique) EcritMot("DebutMusique");
      if (bar->FinMusique) EcritMot("FinMusique");
      // A repeat-the-previous-bar bar is written with the nearest earlier real bar.
      int16_t source = b;
      while (source > 0 && IsRepeatBar(MesureDePartie(part, source))) --source;
      EcritNotes(p, MesureDePartie(part, source), avant);
      FinBlocNumero("FinMesure", r);
    }
    FinBlocNumero("FinPortee", q);
  }
  FinBloc("FinDocument");
  return !gAbandonEcriture;
}
