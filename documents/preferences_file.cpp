// Preferences: defaults, and the file "ZintPref.cfg" of the preferences folder.
#include <algorithm>
#include <cstring>

#include "documents/document_files.h"
#include "documents/preferences.h"
#include "documents/tagged_text.h"

namespace {

// Holds the preferences in one global record and moves it to and from a keyed text file. The table
// kCles ties each key to a member of the record; LitClePreference searches it for a key met in the
// file, and EcritPreferences walks it to write the block back. InitPreferences supplies the
// defaults, both when the program starts and before each read, so a key absent from the file
// leaves its default in place.
PreferencesApplicationRecord DefaultPreferences() {
  PreferencesApplicationRecord p;
  InitPreferences(&p);
  return p;
}

// The image types the scanner program writes.
constexpr const char* kTypesFichierScanner[] = {"bmp", "png", "tiff", "jpeg"};
constexpr const char* kTypeFichierDefaut = "tiff";
// Upper end of the clamp in LitClePreference, whose lower end is 8: a depth of 3 in the file
// becomes 8, and 1000 becomes 256.
constexpr int16_t kProfondeurMaxLue = 256;

bool IsScannerFileType(const char* type) {
  for (const char* t : kTypesFichierScanner) {
    // The match is exact, case included: "TIFF" is not found.
    if (std::strcmp(type, t) == 0) return true;
  }
  return false;
}

// Numeric keys in the file's order; the two texts stand at their places.
struct ClePreference {
  const char* cle;
  // Each row of kCles sets one of these four member pointers and leaves the others null; the
  // reader and the writer tell the value's type from which one is set.
  int32_t PreferencesApplicationRecord::*entier;
  uint8_t PreferencesApplicationRecord::*octet;
  int16_t PreferencesApplicationRecord::*court;
  char (PreferencesApplicationRecord::*texte)[255];
};

using P = PreferencesApplicationRecord;
// The row order is the order of the written file, while reading goes by name. A new preference
// needs its row here and its default in InitPreferences.
constexpr ClePreference kCles[] = {
    {"ChargeAuto", &P::ChargeAuto, nullptr, nullptr, nullptr},
    {"TeslirPremierPlan", nullptr, &P::TeslirPremierPlan, nullptr, nullptr},
    {"JoueAussitot", nullptr, &P::JoueAussitot, nullptr, nullptr},
    {"AutoriseSons", nullptr, &P::AutoriseSons, nullptr, nullptr},
    {"ZoomWindows", nullptr, &P::ZoomWindows, nullptr, nullptr},
    {"SplashScreen", nullptr, &P::SplashScreen, nullptr, nullptr},
    {"AccicheQualiteTitre", nullptr, &P::AccicheQualiteTitre, nullptr, nullptr},
    {"ChargerDernierDocument", nullptr, &P::ChargerDernierDocument, nullptr, nullptr},
    {"Notification", nullptr, &P::Notification, nullptr, nullptr},
    {"AccicheQualiteNllePage", nullptr, &P::AccicheQualiteNllePage, nullptr, nullptr},
    {"TwainFileTransfert", nullptr, &P::TwainFileTransfert, nullptr, nullptr},
    {"TwainDebug", nullptr, &P::TwainDebug, nullptr, nullptr},
    {"TwainAssist", nullptr, &P::TwainAssist, nullptr, nullptr},
    {"CloseRexton", nullptr, &P::CloseRexton, nullptr, nullptr},
    {"NomPlugIn", nullptr, nullptr, nullptr, &P::NomPlugIn},
    {"CouleurNoteOk", nullptr, nullptr, &P::CouleurNoteOk, nullptr},
    {"CouleurNoteModifiee", nullptr, nullptr, &P::CouleurNoteModifiee, nullptr},
    {"CouleurNoteSupprimee", nullptr, nullptr, &P::CouleurNoteSupprimee, nullptr},
    {"CouleurAires", nullptr, nullptr, &P::CouleurAires, nullptr},
    {"FileType", nullptr, nullptr, nullptr, &P::FileType},
    {"ProfondeurMaxCalcul", nullptr, nullptr, &P::ProfondeurMaxCalcul, nullptr},
    {"ScanMode", nullptr, nullptr, &P::ScanMode, nullptr},
    {"ServeurTutoriels", nullptr, nullptr, nullptr, &P::ServeurTutoriels},
    {"VolumeTutoriels", nullptr, nullptr, nullptr, &P::VolumeTutoriels},
};

}  // namespace

PreferencesApplicationRecord PreferencesApplication = DefaultPreferences();

void InitPreferences(PreferencesApplicationRecord* p) {
  // Clearing the whole record first leaves NomPlugIn, which gets no default below, an empty
  // string. This is allowed because the record holds just numbers and character arrays.
  std::memset(p, 0, sizeof *p);
  p->AccicheQualiteTitre = 1;
  p->AccicheQualiteNllePage = 1;
  p->AutoriseSons = 1;
  p->ZoomWindows = 1;
  p->SplashScreen = 1;
  p->ChargerDernierDocument = 1;
  p->Notification = 1;
  p->ChargeAuto = 1;
  p->TeslirPremierPlan = 1;
  p->JoueAussitot = 1;
  p->TwainFileTransfert = 0;
  p->TwainDebug = 0;
  p->TwainAssist = 1;
  std::strcpy(p->FileType, kTypeFichierDefaut);
  p->ScanMode = 0;
  p->CloseRexton = 1;
  p->CouleurNoteOk = 225;
  p->CouleurNoteModifiee = 17;
  p->CouleurNoteSupprimee = 35;
  p->CouleurAires = 96;
  p->ProfondeurMaxCalcul = 32;
  std::strcpy(p->ServeurTutoriels, "www.velmar.example");
  std::strcpy(p->VolumeTutoriels, "/media/Velmar");
}

bool LitClePreference(const char* cle) {
  PreferencesApplicationRecord& p = PreferencesApplication;
  for (const ClePreference& k : kCles) {
    if (std::strcmp(cle, k.cle) != 0) continue;
    if (k.texte == &P::NomPlugIn) {
      LitChaine(p.NomPlugIn, 255);
    } else if (k.texte == &P::FileType) {
      // The text goes through a local buffer so that an unlisted type never reaches the record.
      char type[10] = "";
      LitChaine(type, sizeof type);
      // Only a type the scanner program writes is taken; anything else keeps the default.
      std::strcpy(p.FileType, IsScannerFileType(type) ? type : kTypeFichierDefaut);
    } else if (k.texte) {
      LitChaine(p.*k.texte, 255);
    } else {
      // Numbers are all read as 16 bits, and a byte member keeps the low eight: 257 would be
      // stored as 1.
      const int16_t valeur = LitCourt();
      if (k.entier) p.*k.entier = valeur;
      if (k.octet) p.*k.octet = static_cast<uint8_t>(valeur);
      if (k.court) p.*k.court = valeur;
      // The re-fitting search's depth: the dialog's least value, and a bound on the work one bar can cost.
      if (k.court == &P::ProfondeurMaxCalcul) p.ProfondeurMaxCalcul = std::clamp<int16_t>(valeur, 8, kProfondeurMaxLue);
    }
    return true;
  }
  // The block's opening word, met when the file is read from its start, is no key: its line may hold
  // the first key.
  if (std::strcmp(cle, "DebutConfig") != 0) IgnoreLigne();
  return true;
}

bool LitPreferences() {
  InitPreferences(&PreferencesApplication);
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierPreferences, "rb");
  if (!flux) return true;
  // The text readers work on a current stream; the previous one is put back before fclose so that
  // they are not left on a closed file.
  FILE* previous = SetFluxTexte(flux);
  LitBloc("FinConfig", LitClePreference);
  SetFluxTexte(previous);
  std::fclose(flux);
  return true;
}

void EcritPreferences() {
  const PreferencesApplicationRecord& p = PreferencesApplication;
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierPreferences, &ecriture);
  if (!flux) return;
  FILE* previous = SetFluxTexte(flux);
  DebutBloc("DebutConfig");
  for (const ClePreference& k : kCles) {
    if (k.texte) {
      EcritCleChaine(k.cle, p.*k.texte);
    } else {
      int16_t valeur = 0;
      // ChargeAuto is the one 32-bit member: 0 to 2 pass unchanged, but 70000 would be written as
      // 4464.
      if (k.entier) valeur = static_cast<int16_t>(p.*k.entier);  // low 16 bits
      if (k.octet) valeur = p.*k.octet;
      if (k.court) valeur = p.*k.court;
      EcritCleCourt(k.cle, valeur);
    }
  }
  // This is the word that LitPreferences passes to LitBloc; the two must change together.
  FinBloc("FinConfig");
  SetFluxTexte(previous);
  TermineEcritureFichier(&ecriture);
}
