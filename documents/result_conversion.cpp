// The conversion of a result file into a music file: the model, its driver and
// the carrying back of corrections to the recognised notes.
#include <cstring>
#include <type_traits>

#include "documents/conversion.h"
#include "documents/conversion_internal.h"
#include "documents/document_files.h"
#include "documents/music_file.h"
#include "documents/realignment.h"
#include "documents/tagged_text.h"
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"

// Turns a result file into a music file by way of the model in EtatConversion: parts hold bars and
// bars hold notes, each level an array in its own handle. ConvertitFichierIntermediaire clears the
// former model, reads the text into a new one, then opens the output and lets CompleteTableMesures
// even out the bars, realign them and write the music. The model stays in memory after that, and
// ReporteModifs looks its notes up by identifier to carry their values back to the staves of the
// analysed page.
EtatConversionRecord EtatConversion;

namespace {

// Forgets the previous conversion: its model, and everything the file sets.
void ClearConversionState() {
  // Comes before the resets below: it needs NbPortees and Portees to find the handles it frees.
  LibereTablesConversion();
  EtatConversion.DecalageMesures = 0;
  EtatConversion.NbMesures = 0;
  EtatConversion.NbPortees = 0;
  EtatConversion.Portees = nullptr;
  EtatConversion.PorteeCourante = 0;
  EtatConversion.DureeTraitement = 0;
  EtatConversion.RetraitPremierGroupe = 0.0f;
  // Left over from an earlier conversion, these would land in the next music file.
  EtatConversion.NomDocument[0] = 0;
  EtatConversion.Resolution[0] = 0;
  EtatConversion.NbAppogiatures = 0;
  // ReadResultFile stays quiet about an incomplete file when this is set, so a value left from an
  // earlier file would hide the message.
  gLectureRefusee = false;
}

// Reads the result file into the model; true when it holds at least one part.
bool ReadResultFile(int16_t dossier, const char* fichierResultat) {
  FILE* flux = OuvreFichierDossier(dossier, fichierResultat, "rb");
  if (!flux) return false;
  FILE* previous = SetFluxTexte(flux);
  bool ok = false;
  // Two reads follow each other on one stream: the first goes to the opening word with no
  // callback, the second hands the keys after it to LitDocumentIntermediaire up to the closing
  // word.
  if (!LitBloc("DebutDocument", nullptr)) {
    AfficheErreur("Probleme de fichier intermediaire: mauvais format");
  } else if (!LitBloc("FinDocument", LitDocumentIntermediaire)) {
    // A refused file has shown its reason; one that ends early is incomplete.
    if (!gLectureRefusee) AfficheErreur("Probleme de fichier intermediaire: fichier incomplet");
  } else if (EtatConversion.NbPortees == 0) {
    AfficheErreur("Document is empty");
  } else {
    ok = true;
  }
  SetFluxTexte(previous);
  std::fclose(flux);
  return ok;
}

bool WriteMusicFile(int16_t dossier, const char* fichierMusique) {
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(dossier, fichierMusique, &ecriture);
  if (!flux) {
    AfficheErreur("Can't open result file '%s' for writing", fichierMusique);
    return false;
  }
  FILE* previous = SetFluxTexte(flux);
  // The realignment and the writing both happen in this call, so the output file has to be the
  // current text stream before it starts.
  const bool complete = CompleteTableMesures();
  SetFluxTexte(previous);
  if (!complete) {
    // Aborted by the user: the old music file stays as it was.
    AbandonneEcritureFichier(&ecriture);
    return false;
  }
  if (!TermineEcritureFichier(&ecriture)) {
    AfficheErreur("Can't write result file '%s'", fichierMusique);
    return false;
  }
  return true;
}

}  // namespace

// The pointer leads straight into the handle's block: it holds until that table is resized or
// freed, and must be fetched again after that. The same goes for MesureDePartie and NotesDeMesure.
PorteeConversion* PartieConversion(int16_t partie) {
  if (!EtatConversion.Portees || partie < 0 || partie >= EtatConversion.NbPortees) return nullptr;
  return reinterpret_cast<PorteeConversion*>(*EtatConversion.Portees) + partie;
}

MesureConversion* MesureDePartie(PorteeConversion* partie, int16_t mesure) {
  if (!partie || !partie->Mesures || mesure < 0 || mesure >= partie->NbMesures) return nullptr;
  return reinterpret_cast<MesureConversion*>(*partie->Mesures) + mesure;
}

// A bar without notes also gives null, so loops over the notes test the pointer first.
NoteConversion* NotesDeMesure(MesureConversion* mesure) {
  if (!mesure || !mesure->Notes || mesure->NbNotes <= 0) return nullptr;
  return reinterpret_cast<NoteConversion*>(*mesure->Notes);
}

// Copies the note to the end of the bar. The note passed in must not lie in this bar's own array,
// which the resize may move.
bool AjouteNoteMesure(MesureConversion* mesure, const NoteConversion* note) {
  // Keeps the count within reach of the int16_t indexes that walk the notes.
  if (!mesure || mesure->NbNotes >= INT16_MAX) return false;
  if (!mesure->Notes) {
    mesure->Notes = NewHandle(0, FourCC("NHM9"));
    if (!mesure->Notes) {
      VerifieErreurMemoire();
      return false;
    }
  }
  const int32_t size = (mesure->NbNotes + 1) * static_cast<int32_t>(sizeof(NoteConversion));
  SetHandleSize(mesure->Notes, size);
  if (VerifieErreurMemoire()) return false;
  reinterpret_cast<NoteConversion*>(*mesure->Notes)[mesure->NbNotes] = *note;
  ++mesure->NbNotes;  // only once the note is in
  return true;
}

// Acts on the part chosen by PorteeCourante and adds every bar missing up to the index: with 3
// bars, index 5 sizes the table for 6 and sets up bars 3, 4 and 5.
bool AssureMesure(int16_t index) {
  PorteeConversion* part = PartieConversion(EtatConversion.PorteeCourante);
  if (!part || index < 0 || index >= kMaxMesuresConversion) return false;
  if (index < part->NbMesures) return true;
  if (!part->Mesures) {
    part->Mesures = NewHandle(0, FourCC("NHMB"));
    if (!part->Mesures) {
      VerifieErreurMemoire();
      return false;
    }
  }
  SetHandleSize(part->Mesures, (index + 1) * static_cast<int32_t>(sizeof(MesureConversion)));
  if (VerifieErreurMemoire()) return false;
  auto* bars = reinterpret_cast<MesureConversion*>(*part->Mesures);
  for (int16_t b = part->NbMesures; b <= index; ++b) {
    // The bytes added by a resize hold nothing defined, so each new bar is cleared first.
    std::memset(&bars[b], 0, sizeof bars[b]);
    // A null handle here does not stop the work: AjouteNoteMesure makes one when the first note
    // comes.
    bars[b].Notes = NewHandle(0, FourCC("NHM9"));
  }
  // Raised last, so a failed resize leaves the count equal to the bars that are set up.
  part->NbMesures = static_cast<int16_t>(index + 1);
  return true;
}

// A 3/4 signature gives three quarters of kDureeRonde. A zero denominator gives 0, which the vote
// over the signatures passes over.
int32_t CalculeDureeArmature(const ArmatureConversion* armature) {
  if (armature->Denominateur == 0) return 0;
  return ArrondiProportion(kDureeRonde, armature->Numerateur, armature->Denominateur);
}

bool CompleteTableMesures() {
  int16_t largest = 0;
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    const int16_t count = PartieConversion(p)->NbMesures;
    if (count > largest) largest = count;
  }
  for (int16_t p = 0; p < EtatConversion.NbPortees && largest > 0; ++p) {
    // AssureMesure works on the current part, so the selection moves along. Parts of 10 and 12
    // bars both end with 12, the first gaining two empty ones.
    EtatConversion.PorteeCourante = p;
    AssureMesure(static_cast<int16_t>(largest - 1));
  }
  EtatConversion.NbMesures = largest;
  EtatConversion.DecalageMesures = 0;
  AfficheProgression(15);
  AfficheMessageProgression(11);
  // The order of the passes matters. Chords come first, because a bar's measured length counts one
  // duration per position: two quarters struck together count as one only once they share it.
  // Signatures come next, as RecaleNotes fits the notes to the bar's duration.
  if (!RecaleAccords()) return false;
  AfficheProgression(20);
  AfficheMessageProgression(12);
  if (!RecaleDivisionsTemporelles()) return false;
  AfficheProgression(25);
  AfficheMessageProgression(13);
  if (!RecaleNotes()) return false;
  AfficheMessageProgression(14);
  if (!EcritFichierMusique()) return false;
  // Done once the music is written: a stop during the writing leaves the
  // bar short of its end.
  AfficheProgression(100);
  return true;
}

bool ConvertitFichierIntermediaire(const char* fichierResultat, const char* fichierMusique, int16_t dossier) {
  const uint32_t debut = TickCount();
  AfficheProgression(0);
  AfficheMessageProgression(10);
  ClearConversionState();
  AfficheStatut(nullptr, false, GetChaineAlerte(2), fichierResultat);
  bool ok = ReadResultFile(dossier, fichierResultat);
  if (ok) ok = WriteMusicFile(dossier, fichierMusique);
  // There are 60 ticks to a second, so 150 ticks add 2 seconds. The time is added to what the page
  // already counts, also when the conversion failed.
  AnalysePage.DureeTraitement =
      static_cast<int16_t>(AnalysePage.DureeTraitement + (TickCount() - debut) / 60);
  return ok;
}

// Frees from the inside out, since each block holds the handles of the level below it. The pointer
// and count are reset so that later lookups give null and not freed memory.
void LibereTablesConversion() {
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) DisposeHandle(MesureDePartie(part, b)->Notes);
    DisposeHandle(part->Mesures);
  }
  DisposeHandle(EtatConversion.Portees);
  EtatConversion.Portees = nullptr;
  EtatConversion.NbPortees = 0;
}

// Searches the whole model and returns the first match. An ordinary note is returned in place; a
// grace note attached to another is returned in one static record that the next such match
// overwrites, so use it before searching again.
const NoteConversion* ChercheNoteConversion(int32_t identifiant) {
  static NoteConversion grace;
  for (int16_t p = 0; p < EtatConversion.NbPortees; ++p) {
    PorteeConversion* part = PartieConversion(p);
    for (int16_t b = 0; b < part->NbMesures; ++b) {
      MesureConversion* bar = MesureDePartie(part, b);
      NoteConversion* notes = NotesDeMesure(bar);
      for (int16_t i = 0; notes && i < bar->NbNotes; ++i) {
        if (notes[i].IdNote == identifiant) return &notes[i];
        for (int16_t g = 0; g < notes[i].NbAppogiatures && g < kMaxAppogiatures; ++g) {
          if (notes[i].Appogiatures[g].IdNote != identifiant) continue;
          // Fields not set below stay zero, so ReporteModifs gives such a grace note no dots and a
          // zero Tuplet and DivDuree.
          std::memset(&grace, 0, sizeof grace);
          grace.Appogiature = 1;
          grace.IdNote = identifiant;
          grace.Interligne = notes[i].Appogiatures[g].Interligne;
          grace.Alteration = 2;
          return &grace;
        }
      }
    }
  }
  return nullptr;
}

namespace {

// Each test is an upper bound, so they must run from short to long. A rest of exactly kDureeNoire
// fails the first two and gets kGlypheSoupir; a note shorter than kDureeBlanche gets kGlypheNoire
// however short it is.
uint32_t GlyphOf(const NoteConversion& n) {
  if (n.Appogiature) return kGlypheAppogiature;
  const int32_t d = n.DureeBase;
  if (n.Silence) {
    if (d < kDureeCroche) return kGlypheQuartSoupir;
    if (d < kDureeNoire) return kGlypheDemiSoupir;
    if (d < kDureeBlanche) return kGlypheSoupir;
    if (d < kDureeRonde) return kGlypheDemiPause;
    return kGlyphePause;
  }
  if (d < kDureeBlanche) return kGlypheNoire;
  if (d < kDureeRonde) return kGlypheBlanche;
  return kGlypheRonde;
}

}  // namespace

// Needs the model of the same page still in memory: with an empty model no note is found, and each
// one would be marked kNoteSupprimee.
void ReporteModifs() {
  if (!AnalysePage.Portees) return;
  auto* staves = reinterpret_cast<Portee*>(*AnalysePage.Portees);
  for (int16_t s = 0; s < AnalysePage.NbPortees; ++s) {
    Portee& staff = staves[s];
    if (!staff.Notes) continue;
    auto* notes = reinterpret_cast<NotePortee*>(*staff.Notes);
    for (int16_t i = 0; i < staff.NbNotes; ++i) {
      NotePortee& note = notes[i];
      const NoteConversion* c = ChercheNoteConversion(static_cast<int32_t>(note.IdNote));
      if (!c) {
        note.Etat = kNoteSupprimee;
        continue;
      }
      bool changed = false;
      // Compares after casting to the field's own type; otherwise a value too wide for the field
      // would differ on every run and mark an unchanged note as modified.
      auto copy = [&changed](auto& field, auto value) {
        if (field != static_cast<std::remove_reference_t<decltype(field)>>(value)) {
          field = static_cast<std::remove_reference_t<decltype(field)>>(value);
          changed = true;
        }
      };
      copy(note.Glyphe, GlyphOf(*c));
      copy(note.Alteration, c->Alteration);
      copy(note.Tuplet, c->Tuplet);
      copy(note.Pointes, c->Pointes);
      copy(note.DivDuree, c->DivDuree);
      // Accrochee holds 0 or 1, while Accroche is taken over only when that flag flips.
      const uint8_t beamed = c->Accroche >= 1 ? 1 : 0;
      if (note.Accrochee != beamed) {
        note.Accrochee = beamed;
        note.Accroche = c->Accroche;
        changed = true;
      }
      // The state tells the outcome of this run alone: a second run over the same model finds the
      // values equal and sets kNoteReconnue.
      note.Etat = changed ? kNoteModifiee : kNoteReconnue;
    }
  }
}
