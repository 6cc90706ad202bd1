// A user's file set aside while a scan took its name, put back: the rule on made-up identities (two devices, one inode number), and a save under that name just before the file goes back, on each of the three paths (the answer to a refused scan, SIGTERM, the next start), with and without a file system that exchanges two names in one step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "services/app_folders.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"
#include "tests/services/support/set_aside_ends.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/folders.h"

// The calls that move a file into a name, wrapped by the linker for this
// program (tests/services/CMakeLists.txt). Armed, the first one that may
// take a name a file holds (a rename, or an exchange of two names; not a
// move that never replaces a file) has a save under that name made just
// before it: the user's newer work, saved between the put-back's look at
// the name and its move. Without the exchange, every move of renameat2 with
// a flag fails as on a file system that has none (NFS).
extern "C" int __real_rename(const char* de, const char* vers);
extern "C" int __real_renameat2(int dossierDe, const char* de, int dossierVers, const char* vers, unsigned int options);
// The writes, wrapped too: armed with a folder, the first write into a file
// of that folder kills the process (a kill in the middle of writing there).
extern "C" ssize_t __real_write(int fd, const void* octets, size_t n);
extern "C" ssize_t __real_pwrite(int fd, const void* octets, size_t n, off_t position);

namespace {

char gNomASauver[4096];
char gOctetsSauves[64];
bool gSansEchange = false;

// Saved as a program saves a file: written whole beside the name, then
// renamed over it. Only calls safe in a signal handler (the put-back of
// SIGTERM runs it).
void SauveAvantDeplacement(const char* vers) {
  if (!gNomASauver[0] || std::strcmp(vers, gNomASauver) != 0) return;
  gNomASauver[0] = 0;
  char provisoire[sizeof gNomASauver + 8];
  std::memcpy(provisoire, vers, std::strlen(vers));
  std::memcpy(provisoire + std::strlen(vers), ".saving", 8);
  const int fd = open(provisoire, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t n = write(fd, gOctetsSauves, std::strlen(gOctetsSauves));
  close(fd);
  if (n > 0) __real_rename(provisoire, vers);
}

char gTueEnEcrivantDans[4096];

void TueSiEcritDans(int fd) {
  if (!gTueEnEcrivantDans[0]) return;
  char lien[64], chemin[4096];
  std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(lien, chemin, sizeof chemin - 1);
  if (n <= 0) return;
  chemin[n] = 0;
  const size_t l = std::strlen(gTueEnEcrivantDans);
  if (std::strncmp(chemin, gTueEnEcrivantDans, l) == 0 && chemin[l] == '/') raise(SIGKILL);
}

}  // namespace

extern "C" ssize_t __wrap_write(int fd, const void* octets, size_t n) {
  TueSiEcritDans(fd);
  return __real_write(fd, octets, n);
}

extern "C" ssize_t __wrap_pwrite(int fd, const void* octets, size_t n, off_t position) {
  TueSiEcritDans(fd);
  return __real_pwrite(fd, octets, n, position);
}

extern "C" int __wrap_rename(const char* de, const char* vers) {
  SauveAvantDeplacement(vers);
  return __real_rename(de, vers);
}

extern "C" int __wrap_renameat2(int dossierDe, const char* de, int dossierVers, const char* vers, unsigned int options) {
  if (!(options & RENAME_NOREPLACE)) SauveAvantDeplacement(vers);
  if (gSansEchange && options != 0) {
    errno = EINVAL;
    return -1;
  }
  return __real_renameat2(dossierDe, de, dossierVers, vers, options);
}

namespace {

RemplacantMisDeCote Remplacant(uint64_t peripherique, uint64_t inode, int64_t sec, int64_t nsec) {
  return {{peripherique, inode, true}, sec, nsec};
}

// The put-back's rule on made-up identities: back under its name where no
// file has it, back over the file that has it only when that is the file
// the record names (one inode of one device, changed at the same moment),
// beside it otherwise.
TEST(SetAsideRule, ThePutBackGoesOverOnlyTheFileThatTookTheNameAsItWas) {
  const RemplacantMisDeCote scan = Remplacant(1, 42, 1700000000, 5);
  const struct {
    const char* cas;
    bool nomLibre;
    RemplacantMisDeCote tenant;
    bool remplacantConnu;
    RemiseMisDeCote remise;
  } cas[] = {
      {"the name free", true, {}, true, RemiseMisDeCote::SousSonNom},
      {"the name free, the scan unknown", true, {}, false, RemiseMisDeCote::SousSonNom},
      {"the scan, as it was", false, scan, true, RemiseMisDeCote::SurLeRemplacant},
      {"one inode number on another device", false, Remplacant(2, 42, 1700000000, 5), true, RemiseMisDeCote::ACote},
      {"another inode of the device", false, Remplacant(1, 43, 1700000000, 5), true, RemiseMisDeCote::ACote},
      {"the scan changed a second later", false, Remplacant(1, 42, 1700000001, 5), true, RemiseMisDeCote::ACote},
      {"the scan changed a nanosecond later", false, Remplacant(1, 42, 1700000000, 6), true, RemiseMisDeCote::ACote},
      {"a file not reached", false, {}, true, RemiseMisDeCote::ACote},
      {"the scan, its record not knowing it", false, scan, false, RemiseMisDeCote::ACote},
  };
  for (const auto& c : cas)
    EXPECT_EQ(DecideRemise(c.nomLibre ? nullptr : &c.tenant, c.remplacantConnu ? &scan : nullptr), c.remise) << c.cas;
}

std::vector<std::string> gAlertesMisDeCote;
void RetientAlerteMisDeCote(const char* texte) { gAlertesMisDeCote.emplace_back(texte); }

// The application's temporary folder, where the records are, a folder of
// the user's and the alerts said, for the test's length.
class SetAside : public ::testing::Test {
 protected:
  void SetUp() override {
    avant_ = DossiersApplication.Temporaire;
    PushPath();
    ASSERT_EQ(KivoChdir(records_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
    PopPath();
    alertes_ = DefinitProcAfficheErreur(RetientAlerteMisDeCote);
    gAlertesMisDeCote.clear();
  }
  void TearDown() override {
    DefinitProcAfficheErreur(alertes_);
    DossiersApplication.Temporaire = avant_;
    gNomASauver[0] = 0;
    gSansEchange = false;
  }
  std::vector<std::string> Records() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(records_.path())) noms.push_back(e.path().filename());
    return noms;
  }
  TempFolder records_;
  DossierApp avant_{};
  AfficheErreurProc alertes_ = nullptr;
};

using Dossier = std::map<std::string, std::string>;
Dossier ContenuDossier(const std::filesystem::path& dossier) {
  Dossier contenu;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) contenu[e.path().filename()] = ReadFileText(e.path());
  return contenu;
}

// The user's page set aside, a scan saved over it and recorded, as the
// program does; false when that could not be done.
bool ScanSauveSurLaPage(const std::filesystem::path& page, FichierMisDeCote* mis) {
  if (!MetFichierDeCote(page.c_str(), mis)) return false;
  std::ofstream(page.string() + ".partial", std::ios::binary) << "a scan";
  std::filesystem::rename(page.string() + ".partial", page);
  return NoteRemplacantMisDeCote(mis);
}

// The page goes back over the scan: at the end of a refused scan's answer,
// on SIGTERM (in a child that gets it), or at the start after a kill. Just
// before its move, the user's newer work is saved under its name: it keeps
// its bytes and its name, and the page is beside it as "page (earlier).png",
// said once. On a file system that can't exchange two names in one step the
// page never goes back over a file: it is beside whichever file has the
// name, said once too; without a save, the scan keeps the name.
TEST_F(SetAside, ASaveJustBeforeThePutBackKeepsItsBytesAndThePageIsBesideIt) {
  const char* const kPage = "the user's page";
  const char* const kNouveau = "the user's newer work";
  const struct {
    bool echange;  // the file system exchanges two names in one step
    bool sauve;    // a save just before the move
    Dossier attendu;
    const char* alerte;  // what the alert says
    // What it says after SIGTERM, when the start that says it finds another
    // file at the name than the handler did.
    const char* alerteApresSigterm = alerte;
  } cas[] = {
      {true, false, {{"page.png", kPage}}, nullptr},
      {true, true, {{"page.png", kNouveau}, {"page (earlier).png", kPage}}, "a newer file has that name now"},
      {false, false, {{"page.png", "a scan"}, {"page (earlier).png", kPage}}, "can't put it back safely"},
      {false, true, {{"page.png", kNouveau}, {"page (earlier).png", kPage}}, "can't put it back safely",
       "a newer file has that name now"},
  };
  for (const FinMisDeCote fin : {FinMisDeCote::Abandon, FinMisDeCote::Sigterm, FinMisDeCote::Kill}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(NomFinMisDeCote(fin)) + (c.echange ? "" : ", no exchange") +
                   (c.sauve ? ", a save just before the move" : ""));
      TempFolder utilisateur;
      const std::filesystem::path page = utilisateur.path() / "page.png";
      std::ofstream(page, std::ios::binary) << kPage;
      gAlertesMisDeCote.clear();
      gSansEchange = !c.echange;
      // Armed just before the put-back (in the child that gets SIGTERM).
      const auto arme = [&] {
        if (!c.sauve) return;
        std::snprintf(gNomASauver, sizeof gNomASauver, "%s", page.c_str());
        std::snprintf(gOctetsSauves, sizeof gOctetsSauves, "%s", kNouveau);
      };
      bool rendu = false;
      FinitMisDeCote(fin, [&](FichierMisDeCote* mis) { return ScanSauveSurLaPage(page, mis); }, arme,
                     records_.path(), &rendu);
      if (fin == FinMisDeCote::Abandon) {
        EXPECT_EQ(rendu, c.alerte == nullptr);
      }
      gNomASauver[0] = 0;
      EXPECT_EQ(ContenuDossier(utilisateur.path()), c.attendu);
      EXPECT_EQ(Records(), std::vector<std::string>{}) << "no record left";
      const char* alerte = fin == FinMisDeCote::Sigterm ? c.alerteApresSigterm : c.alerte;
      EXPECT_EQ(gAlertesMisDeCote.size(), alerte ? 1u : 0u);
      if (alerte && gAlertesMisDeCote.size() == 1) {
        EXPECT_NE(gAlertesMisDeCote[0].find(alerte), std::string::npos) << gAlertesMisDeCote[0];
        EXPECT_NE(gAlertesMisDeCote[0].find(page.string()), std::string::npos) << gAlertesMisDeCote[0];
        EXPECT_NE(gAlertesMisDeCote[0].find("'page (earlier).png'"), std::string::npos) << gAlertesMisDeCote[0];
      }
    }
  }
}

// A kill while the record of a file about to be set aside is written leaves
// no record, empty or cut short, that every later start would have to leave
// (it can't show it the program's): the file stays under its name with its
// bytes, and the temporary folder is as it was.
TEST_F(SetAside, AKillWhileItsRecordIsWrittenLeavesNoRecordAndTheFileInItsPlace) {
  TempFolder utilisateur;
  const std::filesystem::path page = utilisateur.path() / "page.png";
  std::ofstream(page, std::ios::binary) << "the user's page";
  const std::string records = std::filesystem::canonical(records_.path());
  EXPECT_EXIT(
      {
        std::snprintf(gTueEnEcrivantDans, sizeof gTueEnEcrivantDans, "%s", records.c_str());
        FichierMisDeCote mis;
        MetFichierDeCote(page.c_str(), &mis);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Records(), std::vector<std::string>{}) << "no record left";
  EXPECT_EQ(ContenuDossier(utilisateur.path()), (Dossier{{"page.png", "the user's page"}}));
}

}  // namespace
