// The conversion model: a result file read back as parts, bars and notes with
// durations in ticks, and the conversion of a result file into a music file.
#pragma once

#include "documents/document_files.h"
#include "toolkit/base/types.h"

// Durations count ticks: a whole note is 512 x 315, so that halving down to
// 1/512 and tuplets of 3, 5, 7 and 9 stay whole numbers.
constexpr int32_t kDureeRonde = 161280;
constexpr int32_t kDureeBlanche = 80640;
constexpr int32_t kDureeNoire = 40320;
constexpr int32_t kDureeCroche = 20160;
constexpr int32_t kDureeDoubleCroche = 10080;

constexpr int16_t kMaxAppogiatures = 10;
// Limits of a result file: a part number or bar index beyond them is refused.
constexpr int16_t kMaxPartiesConversion = 100;
constexpr int16_t kMaxMesuresConversion = 10000;

// Clef, key and time of a part's start or of a bar.
struct ArmatureConversion {
  uint16_t TypeClef;      // 1 treble, 2 bass, 3 Ut clef, 0 none
  int16_t NbDieses;
  int16_t NbBemols;
  int16_t NbBecarres;
  uint16_t Numerateur;
  int16_t Denominateur;
  int32_t Duree;          // bar duration in ticks; 0 when the denominator is 0
  // Where the clef read stands (x of the staff image); 0: from the bar's start.
  int16_t xClef;
};

// A clef a bar changes to, held from where it stands (x of the staff image; 0: from the bar's start).
struct ClefConversion {
  uint16_t TypeClef;
  int16_t x;
};

constexpr int16_t kMaxClefsMesure = 8;

struct AppogiatureConversion {
  int32_t IdNote;
  int16_t Interligne;
};

struct NoteConversion {
  int32_t IdNote;
  uint8_t Silence;
  int32_t DureeBase;
  int32_t DureeEffective;
  int16_t Interligne;
  int16_t Pointes;
  int16_t Alteration;           // 2 when the note has none
  int16_t Queue;
  int16_t Tuplet;
  int16_t HauteurQueue;
  int16_t DivDuree;
  int16_t PosMesure;
  int16_t x;
  int16_t Accroche;             // beam group, 0 none
  int16_t TaillePixInterligne;
  int16_t DebutLiaison;
  int16_t FinLiaison;
  uint8_t Appogiature;
  int16_t NbAppogiatures;
  AppogiatureConversion Appogiatures[kMaxAppogiatures];
  int32_t Effet;
};

struct MesureConversion {
  int16_t x;
  float Taille;                 // size in interlines
  ArmatureConversion Armature;  // its clef: the one in force at the bar's end
  // The bar's clefs in the order they stand, each held from its x on: the opening of the staff the bar
  // starts, then those its clef blocks print. The notes left of the first keep the clef before the bar.
  int16_t NbClefs;
  ClefConversion Clefs[kMaxClefsMesure];
  int16_t NbNotes;
  Handle Notes;                 // NoteConversion, tag 'NHM9'
  uint8_t RepetePrecedente;
  uint8_t DebutRepetition;
  uint8_t FinRepetition;
  uint8_t DebutMusique;
  uint8_t FinMusique;
};

struct PorteeConversion {
  ArmatureConversion Armature;  // the part's initial clef, key and time
  // The clef, key and time a later staff of the part opens with, read before its bars: they go to
  // the staff's first bar, which its first bar number (or note) names, when that is read.
  ArmatureConversion Ouverture;
  uint8_t OuvertureEnAttente;
  int16_t NbMesures;
  Handle Mesures;               // MesureConversion, tag 'NHMB'
  int16_t MesureCourante;
  float Hauteur;
  float LigneBase;
  uint8_t Accolade;
  uint8_t Tablature;
};

struct EtatConversionRecord {
  int16_t DecalageMesures;      // added to every bar number read; pages follow one another
  int16_t NbMesures;            // the largest bar count of all parts, after reading
  int16_t NbPortees;            // part count
  Handle Portees;               // PorteeConversion, tag 'NHMA'
  int16_t PorteeCourante;
  int16_t DureeTraitement;      // sum of the pages' processing times, seconds
  float RetraitPremierGroupe;
  char NomDocument[256];
  char Resolution[256];         // "Res : %dx%d"
  NoteConversion NoteLue;
  ArmatureConversion ArmatureLue;
  int16_t NbAppogiatures;       // grace notes waiting for the next ordinary note
  AppogiatureConversion Appogiatures[kMaxAppogiatures];
};

extern EtatConversionRecord EtatConversion;

// Reads the result file and writes the music file, both of the folder
// `dossier` (documents/document_files.h: the output folder, or kCheminDonne
// for paths as given). True when the music file was written whole.
bool ConvertitFichierIntermediaire(const char* fichierResultat, const char* fichierMusique,
                                   int16_t dossier = kDossierSortie);
// Carries the model back to the staff table of the current page.
void ReporteModifs();
// Frees every bar's notes, every part's bars and the part table.
void LibereTablesConversion();
// Makes sure the current part has bars up to the index. False when the index is
// out of range or memory is short.
bool AssureMesure(int16_t index);
// The converter note with this identifier, or a grace note inside one as a
// temporary record (grace flag set), or null.
const NoteConversion* ChercheNoteConversion(int32_t identifiant);
// Pads the parts to one bar count, runs the re-alignment passes and writes the
// music file on the current tagged-text stream. False when the user aborted.
bool CompleteTableMesures();

// Key handlers of the result file.
bool LitDocumentIntermediaire(const char* cle);
bool LitPageIntermediaire(const char* cle);
bool LitPorteeIntermediaire(const char* cle);
bool LitMesuresIntermediaire(const char* cle);
bool LitMesureIntermediaire(const char* cle);
bool LitNoteIntermediaire(const char* cle);
bool LitArmatureIntermediaire(const char* cle);

// Accessors of the model.
PorteeConversion* PartieConversion(int16_t partie);
MesureConversion* MesureDePartie(PorteeConversion* partie, int16_t mesure);
NoteConversion* NotesDeMesure(MesureConversion* mesure);
// Appends a note to a bar; false (count unchanged) when memory is short.
bool AjouteNoteMesure(MesureConversion* mesure, const NoteConversion* note);
// Bar duration of a clef, key and time record: 161280 x numerator / denominator rounded.
int32_t CalculeDureeArmature(const ArmatureConversion* armature);
