// Fuzzes the small records of the preferences folders, each read by its fixed
// name: the floating windows' places ("ZInTPalettes.cfg"), the last document
// ("LastFileScanv2.cfg"), the external editor ("ZintEdExtv2.cfg"), the score
// editor's link ("TesLirLinkZintv2.cfg"), the interface language
// ("ZintLangue.cfg"), the user's folders ("user-dirs.dirs") and the system's
// version file. The first byte picks the record, the rest is its file.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/external_programs.h"
#include "app/language_file.h"
#include "app/last_document.h"
#include "app/palette_positions.h"
#include "documents/preferences.h"
#include "fuzz/support/fuzz_support.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/system_services_testing.h"
#include "toolkit/base/user_folders.h"

namespace {

std::string gFolder;

bool Setup() {
  // A preferences folder of the harness's own in the build tree.
  gFolder = FuzzScratchFolder("preference_records");
  setenv("XDG_CONFIG_HOME", gFolder.c_str(), 1);
  setenv("HOME", gFolder.c_str(), 1);
  const std::string velmar = gFolder + "/" + kKivoMakerPreferencesFolder;
  mkdir(velmar.c_str(), 0775);
  // The application's preferences folder, where the language file is read.
  PushPath();
  if (KivoChdir(velmar.c_str()) == 0)
    KivoGetVolAndDir(&DossiersApplication.Preferences.volume, &DossiersApplication.Preferences.dossier);
  PopPath();
  return true;
}

bool Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0 || size > 1 << 16) return 0;
  const int record = data[0] % 7;
  const std::string velmar = gFolder + "/" + kKivoMakerPreferencesFolder + "/";
  const char* const names[] = {kFichierPalettes, kFichierDernierDocument, kFichierEditeurExterne,
                               kFichierLienEditeur, "ZintLangue.cfg", nullptr, nullptr};
  std::string path = names[record] ? velmar + names[record] : gFolder + "/user-dirs.dirs";
  if (record == 6) path = gFolder + "/os-release";
  if (!Write(path, data + 1, size - 1)) return 0;
  switch (record) {
    case 0: {
      PlacesPalettes places;
      LitFichierPalettes(&places);
      break;
    }
    case 1: {
      char nom[kTailleNomDernier], dossier[kTailleDossierDernier];
      LitEnregistrementDernierFichier(nom, dossier);
      break;
    }
    case 2: {
      char nom[256], dossier[782];
      LitConfigEditeurExterne(nom, dossier);
      break;
    }
    case 3: {
      OublieLienEditeurPartition();
      char chemin[256], second[256];
      LitLienEditeurPartition(chemin, second);
      break;
    }
    case 4: {
      LitLangue();
      LangueInterface = kLangueAnglais;
      break;
    }
    case 5: {
      char chemin[1024];
      KivoFolderTypePath(kOnSystemDisk, FourCC("docs"), chemin, sizeof chemin);
      KivoFolderTypePath(kOnSystemDisk, FourCC("desk"), chemin, sizeof chemin);
      break;
    }
    default:
      KivoSetOSReleasePath(path.c_str());
      SystemDependantGetOSVersion();
      KivoSetOSReleasePath(nullptr);
      break;
  }
  std::remove(path.c_str());
  return 0;
}
