// Recognition settings: defaults, the settings block and the standard settings file.
#include "documents/recognition_settings.h"

#include <cstring>
#include <iterator>

#include "documents/document_files.h"
#include "documents/tagged_text.h"

namespace {

// Sets the defaults of a ConfigReconnaissance record, writes it and reads it back through one
// table that ties each key's text to a member of the record. Writing walks the table onto the
// current text stream. Reading looks up by name each key that LitBloc meets, through a callback
// that is given only the key and so finds the record to fill in gConfigLue, set for the length of
// one block. The standard-file functions make their own file the current text stream around these
// calls and put the former stream back.
ConfigReconnaissance* gConfigLue = nullptr;

// One key of the block: its name and where its value lives in the record.
struct CleConfig {
  const char* cle;
  // One of these three pointers is set in each row of kCles, the other two are null; the one set
  // decides the width the value is stored in.
  int32_t ConfigReconnaissance::*entier;
  uint8_t ConfigReconnaissance::*octet;
  int16_t ConfigReconnaissance::*court;
};

constexpr CleConfig kCles[] = {
    {"ModeArmature", &ConfigReconnaissance::ModeArmature, nullptr, nullptr},
    {"RechercherClef", &ConfigReconnaissance::RechercherClef, nullptr, nullptr},
    {"NotationAbregee", nullptr, &ConfigReconnaissance::NotationAbregee, nullptr},
    {"TigeObligatoire", nullptr, &ConfigReconnaissance::TigeObligatoire, nullptr},
    {"AutoriserAppogiatures", nullptr, &ConfigReconnaissance::AutoriserAppogiatures, nullptr},
    {"AutoriserTuplets", nullptr, &ConfigReconnaissance::AutoriserTuplets, nullptr},
    {"AutoriserCorpsInverse", nullptr, &ConfigReconnaissance::AutoriserCorpsInverse, nullptr},
    {"AutoriserEffets", nullptr, &ConfigReconnaissance::AutoriserEffets, nullptr},
    {"AutoriserLiaisons", nullptr, &ConfigReconnaissance::AutoriserLiaisons, nullptr},
    {"AutoriserRondes", nullptr, &ConfigReconnaissance::AutoriserRondes, nullptr},
    {"AutoriserRuptures", nullptr, &ConfigReconnaissance::AutoriserRuptures, nullptr},
    {"calculerTailleTige", nullptr, &ConfigReconnaissance::calculerTailleTige, nullptr},
    {"PourcentGraceNote", nullptr, nullptr, &ConfigReconnaissance::PourcentGraceNote},
};

bool LitConfigReconnaissance(const char* cle) {
  for (const CleConfig& k : kCles) {
    if (std::strcmp(cle, k.cle) != 0) continue;
    // The value passes through 16 bits whatever the field, and an octet field keeps its low 8
    // bits: 256 would be stored as 0.
    const int16_t valeur = LitCourt();
    if (k.entier) gConfigLue->*k.entier = valeur;
    if (k.octet) gConfigLue->*k.octet = static_cast<uint8_t>(valeur);
    if (k.court) gConfigLue->*k.court = valeur;
    return true;
  }
  // The block's opening word, met when the block is read from a file's start, is no key: its line
  // holds the first key.
  if (std::strcmp(cle, "DebutConfig") != 0) IgnoreLigne();
  return true;
}

}  // namespace

const char* CleConfigReconnaissance(int16_t index) {
  // The sign is tested before the cast, since a negative index would become a huge size_t.
  return index >= 0 && static_cast<size_t>(index) < std::size(kCles) ? kCles[index].cle : nullptr;
}

void InitConfigReconnaissance(ConfigReconnaissance* config) {
  // A field given no default below is left at zero.
  std::memset(config, 0, sizeof *config);
  config->ModeArmature = 1;
  config->RechercherClef = 2;
  config->NotationAbregee = 1;
  config->TigeObligatoire = 1;
  config->AutoriserAppogiatures = 1;
  config->AutoriserTuplets = 1;
  config->AutoriserCorpsInverse = 0;
  config->AutoriserEffets = 1;
  config->AutoriserLiaisons = 1;
  config->AutoriserRondes = 0;
  config->AutoriserRuptures = 1;
  config->calculerTailleTige = 0;
  config->PourcentGraceNote = 4;
}

bool EcritConfigReconnaissance(const ConfigReconnaissance* config) {
  if (!DebutBloc("DebutConfig")) return false;
  for (const CleConfig& k : kCles) {
    int16_t valeur = 0;
    if (k.entier) valeur = static_cast<int16_t>(config->*k.entier);  // low 16 bits
    if (k.octet) valeur = config->*k.octet;
    if (k.court) valeur = config->*k.court;
    if (!EcritCleCourt(k.cle, valeur)) return false;
  }
  return FinBloc("FinConfig");
}

bool LitBlocConfigReconnaissance(ConfigReconnaissance* config) {
  // The former target comes back at the end, so a block read inside another leaves the outer one
  // its record.
  ConfigReconnaissance* previous = gConfigLue;
  gConfigLue = config;
  // A key absent from the block leaves its field as it was, which is why ChargeConfigStandard sets
  // the defaults before reading.
  LitBloc("FinConfig", LitConfigReconnaissance);
  gConfigLue = previous;
  return true;
}

void EcritConfigStandard(const ConfigReconnaissance* config) {
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierConfigStandard, &ecriture);
  if (!flux) return;
  FILE* previous = SetFluxTexte(flux);
  const bool ok = EcritConfigReconnaissance(config);
  SetFluxTexte(previous);
  // A block left open by a failed key is abandoned, not completed as the new settings file.
  if (ok) {
    TermineEcritureFichier(&ecriture);
  } else {
    AbandonneEcritureFichier(&ecriture);
  }
}

void ChargeConfigStandard(ConfigReconnaissance* config) {
  InitConfigReconnaissance(config);
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierConfigStandard, "rb");
  if (!flux) return;
  FILE* previous = SetFluxTexte(flux);
  LitBlocConfigReconnaissance(config);
  SetFluxTexte(previous);
  std::fclose(flux);
}
