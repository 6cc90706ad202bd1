// The application's own files: temporary files and their table, the list dialog's filter, the last-document record, the floating windows' places, and the editor links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/file_dialogs.h"
#include "app/last_document.h"
#include "app/palette_positions.h"
#include "documents/document_files.h"
#include "services/app_folders.h"
#include "services/temporary_files.h"
#include "tests/services/support/set_aside_ends.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"

namespace {

std::vector<std::string> gErreurs;
void Enregistre(const char* texte) { gErreurs.emplace_back(texte); }

// A private home with the error path recorded.
class AppFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    gErreurs.clear();
    avant_ = DefinitProcAfficheErreur(Enregistre);
    std::filesystem::create_directories(Preferences());
  }
  void TearDown() override { DefinitProcAfficheErreur(avant_); }
  std::filesystem::path Preferences() const { return home_.preferences() / "Velmar Preferences"; }
  void Ecrit(const std::string& nom, const std::string& contenu) {
    std::ofstream(Preferences() / nom, std::ios::binary) << contenu;
  }
  std::string Lit(const std::string& nom) {
    std::ifstream in(Preferences() / nom, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempHome home_;
  AfficheErreurProc avant_ = nullptr;
};

// What a folder holds: each name with its bytes.
using Contenu = std::map<std::string, std::string>;
Contenu ContenuDe(const std::filesystem::path& dossier) {
  Contenu contenu;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) contenu[e.path().filename()] = ReadFileText(e.path());
  return contenu;
}

TEST_F(AppFiles, TheTableGrowsByTenWhenEveryEntryIsTaken) {
  std::vector<FILE*> fichiers;
  for (int i = 0; i < 10; ++i) fichiers.push_back(CreeFichierTemporaire());
  EXPECT_EQ(NbEntreesFichiersTemporaires(), 10);
  fichiers.push_back(CreeFichierTemporaire());
  EXPECT_EQ(NbEntreesFichiersTemporaires(), 20) << "the eleventh file";
  EXPECT_EQ(NbFichiersTemporaires(), 11);
  for (FILE* f : fichiers) {
    ASSERT_NE(f, nullptr);
    DisposeFichierTemporaire(f);
  }
  EXPECT_EQ(NbFichiersTemporaires(), 0);
}

// The application's temporary folder made current for the test's length,
class TemporaryFolder : public AppFiles {
 protected:
  void SetUp() override {
    AppFiles::SetUp();
    avantDossier_ = DossiersApplication.Temporaire;
    PushPath();
    ASSERT_EQ(KivoChdir(dossier_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
    PopPath();
  }
  void TearDown() override {
    DossiersApplication.Temporaire = avantDossier_;
    AppFiles::TearDown();
  }
  std::vector<std::string> Restants() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(dossier_.path())) noms.push_back(e.path().filename());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  // Files of the user's named as temporary files of earlier versions.
  void FichiersDeLUtilisateur() {
    for (const char* nom : {"Zint0.tmp", "Zint1.tmp", "Zint7.tmp"}) std::ofstream(dossier_.file(nom)) << "the user's";
  }
  TempFolder dossier_;
  DossierApp avantDossier_{};
};

// A temporary file is made in the application's temporary folder with no
// name there: it holds what is written into it, and the folder keeps every
// name and byte it had.
TEST_F(TemporaryFolder, TemporaryFilesTakeNoNameOfTheFolder) {
  FichiersDeLUtilisateur();
  const Contenu avant = ContenuDe(dossier_.path());
  FILE* a = CreeFichierTemporaire();
  FILE* b = CreeFichierTemporaire();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  struct stat dossier {};
  ASSERT_EQ(stat(dossier_.path().c_str(), &dossier), 0);
  for (FILE* f : {a, b}) {
    ASSERT_NE(DossierFichierTemporaire(f), nullptr);
    EXPECT_TRUE(std::filesystem::equivalent(DossierFichierTemporaire(f), dossier_.path()));
    struct stat etat {};
    ASSERT_EQ(fstat(fileno(f), &etat), 0);
    EXPECT_EQ(etat.st_dev, dossier.st_dev) << "made in that folder's file system";
    EXPECT_EQ(etat.st_nlink, 0u) << "with no name";
  }
  ASSERT_GE(std::fputs("a spool", a), 0);
  std::rewind(a);
  char lu[16] = {};
  EXPECT_EQ(std::fread(lu, 1, sizeof lu, a), 7u);
  EXPECT_STREQ(lu, "a spool");
  EXPECT_EQ(ContenuDe(dossier_.path()), avant);
  DisposeFichierTemporaire(a);
  DisposeFichierTemporaire(b);
  DisposeFichierTemporaire(nullptr);
  FILE* etranger = std::tmpfile();
  DisposeFichierTemporaire(etranger);  // not one of ours: left alone
  EXPECT_NE(std::fputc('x', etranger), EOF);
  std::fclose(etranger);
  EXPECT_EQ(NbFichiersTemporaires(), 0);
  EXPECT_EQ(ContenuDe(dossier_.path()), avant);
  EXPECT_TRUE(gErreurs.empty());
}

// However the program ends (SIGTERM, SIGINT, a kill), its temporary files
// leave nothing in the folder, and the user's files there keep theirs.
TEST_F(TemporaryFolder, NoEndingLeavesATemporaryFile) {
  FichiersDeLUtilisateur();
  const Contenu avant = ContenuDe(dossier_.path());
  for (int signal : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(signal);
    // The program, in a child: two spools open when the signal comes.
    EXPECT_EXIT(
        {
          EffaceFichiersTemporairesAuxSignaux();
          for (int i = 0; i < 2; ++i) {
            FILE* f = CreeFichierTemporaire();
            if (!f || std::fputs("spool", f) < 0 || std::fflush(f) != 0) std::exit(3);
            if (!std::filesystem::equivalent(DossierFichierTemporaire(f), dossier_.path())) std::exit(5);
          }
          std::raise(signal);
          std::exit(4);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(ContenuDe(dossier_.path()), avant) << "nothing is left";
  }
}

// A result file being written when the program is stopped: SIGTERM and
// SIGINT take its partial file along, with its record; after SIGKILL both
// stay, and the next start's clean-up of the records takes it, but never a
// partial file another running program holds, nor a file of the user's
// (one of a partial file's name included: no record names it).
TEST_F(TemporaryFolder, PartialResultsGoOnASignalOrAtTheNextStart) {
  const std::filesystem::path resultats = dossier_.path() / "Results";
  std::filesystem::create_directories(resultats);
  DefinitDossierSortie(resultats.c_str());
  const auto restants = [&] {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(resultats)) noms.push_back(e.path().filename());
    std::sort(noms.begin(), noms.end());
    return noms;
  };
  // The program, in a child: a result file and a music file half written.
  const auto ecritEtArrete = [&](int signal) {
    EffaceFichiersTemporairesAuxSignaux();
    EcritureFichier resultat, musique;
    for (auto [nom, ecriture] : {std::pair{"score.msb", &resultat}, std::pair{"score.msf", &musique}}) {
      FILE* f = DebutEcritureFichier(kDossierSortie, nom, ecriture);
      if (!f || std::fputs("DebutDocument", f) < 0 || std::fflush(f) != 0) std::exit(3);
    }
    if (NbFichiersPartiels() != 2) std::exit(5);
    std::raise(signal);
    std::exit(4);
  };
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(ecritEtArrete(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(restants(), std::vector<std::string>{}) << "nothing is left";
  }
  EXPECT_EXIT(ecritEtArrete(SIGKILL), ::testing::KilledBySignal(SIGKILL), "");
  const std::vector<std::string> tues = restants();
  ASSERT_EQ(tues.size(), 2u) << "a kill can't be caught";
  for (const std::string& nom : tues) EXPECT_TRUE(nom.rfind("score.ms", 0) == 0 && nom.find(".partial-") == 9) << nom;
  EXPECT_EQ(Restants().size(), 3u) << "the results folder and the two records";

  // This program writing a file of its own, another holding one, and the
  // user's files whose names come close.
  EcritureFichier enCours;
  ASSERT_NE(DebutEcritureFichier(kDossierSortie, "current.msb", &enCours), nullptr);
  std::ofstream(resultats / "other.msb.partial-Q1w2E3") << "another program's";
  const int tenu = open((resultats / "other.msb.partial-Q1w2E3").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(tenu, LOCK_EX), 0);
  for (const char* nom : {"score.msb", "notes.partial-1", "notes.partial-a.b-cd", "score.msb.Ab12Cd",
                          "score.msb.partial-Zz9Yy8"})
    std::ofstream(resultats / nom) << "the user's";
  std::filesystem::create_directories(resultats / "folder.partial-abcdef");
  PurgeFichiersPartiels(dossier_.path().c_str());
  std::vector<std::string> attendus{"folder.partial-abcdef", "notes.partial-1", "notes.partial-a.b-cd",
                                    "other.msb.partial-Q1w2E3", "score.msb", "score.msb.Ab12Cd",
                                    "score.msb.partial-Zz9Yy8", std::filesystem::path(enCours.temporaire).filename()};
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(restants(), attendus);
  EXPECT_EQ(Restants().size(), 2u) << "the results folder and the running write's record";
  close(tenu);
  ASSERT_TRUE(TermineEcritureFichier(&enCours));
  EXPECT_EQ(NbFichiersPartiels(), 0);
  PurgeFichiersPartiels(dossier_.path().c_str());
  attendus = {"current.msb", "folder.partial-abcdef", "notes.partial-1", "notes.partial-a.b-cd",
              "other.msb.partial-Q1w2E3", "score.msb", "score.msb.Ab12Cd", "score.msb.partial-Zz9Yy8"};
  EXPECT_EQ(restants(), attendus) << "once let go, the other program's partial file stays: no record names it";
  EXPECT_EQ(Restants(), std::vector<std::string>{"Results"});
  DefinitDossierSortie("");
}

// A file of the user's set aside while another takes its name comes back
// when that one is given up, at once on SIGTERM or SIGINT, and after a kill
// at the next start; never one a running program holds aside, nor a file a
// record does not name as set aside by it (such a record stays, unread as
// one of the program's). Kept, the new file stays and the one set aside
// goes.
TEST_F(TemporaryFolder, AFileSetAsideComesBackOnASignalOrAtTheNextStart) {
  TempFolder utilisateur;
  const std::string fichier = utilisateur.file("score.png");
  const auto ecrit = [](const std::string& chemin, const char* texte) {
    std::ofstream(chemin, std::ios::binary | std::ios::trunc) << texte;
  };
  const auto lit = [](const std::string& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const auto noms = [&] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(utilisateur.path())) n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
  };
  // The program, in a child: the user's file set aside, a scan in its place.
  const auto remplaceEtArrete = [&](int signal) {
    EffaceFichiersTemporairesAuxSignaux();
    FichierMisDeCote mis;
    if (!MetFichierDeCote(fichier.c_str(), &mis)) std::exit(3);
    if (NbFichiersMisDeCote() != 1 || std::filesystem::exists(fichier)) std::exit(5);
    std::ofstream(fichier, std::ios::binary) << "a scan";
    if (!NoteRemplacantMisDeCote(&mis)) std::exit(6);
    std::raise(signal);
    std::exit(4);
  };
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ecrit(fichier, "the user's");
    EXPECT_EXIT(remplaceEtArrete(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(lit(fichier), "the user's") << "put back at once";
    EXPECT_EQ(noms(), std::vector<std::string>{"score.png"});
    EXPECT_EQ(Restants(), std::vector<std::string>{}) << "its record goes";
  }
  EXPECT_EXIT(remplaceEtArrete(SIGKILL), ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_EQ(noms().size(), 2u) << "a kill can't be caught";
  EXPECT_EQ(lit(fichier), "a scan");
  ASSERT_EQ(Restants().size(), 1u);

  // This program holding a file aside; records of no file set aside by
  // them: one whose file has other letters, one naming a plain file, one
  // cut short.
  ecrit(utilisateur.file("held.png"), "held");
  FichierMisDeCote tenu;
  ASSERT_TRUE(MetFichierDeCote(utilisateur.file("held.png").c_str(), &tenu));
  ecrit(utilisateur.file(".other.png.replaced-zzzzzz"), "another's");
  ecrit(dossier_.file("Replaced-abcdef"), utilisateur.file(".other.png.replaced-zzzzzz").c_str());
  ecrit(utilisateur.file("notes.txt"), "notes");
  ecrit(dossier_.file("Replaced-ABCDEF"), utilisateur.file("notes.txt").c_str());
  ecrit(dossier_.file("Replaced-a1b2c3"), "");
  RemetFichiersMisDeCote(dossier_.path().c_str());
  EXPECT_EQ(lit(fichier), "the user's") << "the killed run's file back at the next start";
  EXPECT_FALSE(std::filesystem::exists(utilisateur.file("held.png"))) << "a running program's stays aside";
  EXPECT_EQ(lit(tenu.cote), "held");
  EXPECT_EQ(noms(), (std::vector<std::string>{".held.png.replaced-" + std::string(tenu.record).substr(std::strlen(tenu.record) - 6),
                                              ".other.png.replaced-zzzzzz", "notes.txt", "score.png"}));
  const std::vector<std::string> pasDesRecords{"Replaced-ABCDEF", "Replaced-a1b2c3", "Replaced-abcdef"};
  std::vector<std::string> attendus = pasDesRecords;
  attendus.push_back(std::filesystem::path(tenu.record).filename());
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(Restants(), attendus) << "the records read go, the one held stays, and so do those that are none";

  // Given up, the file held comes back over the new one; kept, the new one
  // stays and the one set aside goes.
  ecrit(utilisateur.file("held.png"), "new");
  ASSERT_TRUE(NoteRemplacantMisDeCote(&tenu));
  EXPECT_TRUE(TermineFichierMisDeCote(&tenu, true));
  EXPECT_EQ(lit(utilisateur.file("held.png")), "held");
  ASSERT_TRUE(MetFichierDeCote(utilisateur.file("held.png").c_str(), &tenu));
  ecrit(utilisateur.file("held.png"), "new");
  EXPECT_TRUE(TermineFichierMisDeCote(&tenu, false));
  EXPECT_EQ(lit(utilisateur.file("held.png")), "new");
  EXPECT_EQ(noms(), (std::vector<std::string>{".other.png.replaced-zzzzzz", "held.png", "notes.txt", "score.png"}));
  EXPECT_EQ(Restants(), pasDesRecords);
  EXPECT_EQ(NbFichiersMisDeCote(), 0);
  // No file of that name, or a name that is no absolute path: nothing moves.
  EXPECT_FALSE(MetFichierDeCote(utilisateur.file("none.png").c_str(), &tenu));
  EXPECT_FALSE(MetFichierDeCote("score.png", &tenu));
  EXPECT_EQ(Restants(), pasDesRecords);
  EXPECT_EQ(NbFichiersMisDeCote(), 0);
}

// Saved as a program saves a file: written whole under another name, then
// renamed over it (a new file, whatever held the name).
void Sauve(const std::filesystem::path& chemin, const std::string& texte) {
  const std::filesystem::path provisoire = chemin.string() + ".saving";
  std::ofstream(provisoire, std::ios::binary) << texte;
  std::filesystem::rename(provisoire, chemin);
}

// Written into the file itself, as an editor that saves in place does: the
// same file, changed (again while its change time has not moved on, so
// that the change is seen whatever the clock's grain).
void ChangeEnPlace(const std::filesystem::path& chemin, const std::string& texte) {
  struct stat avant {}, apres {};
  ASSERT_EQ(lstat(chemin.c_str(), &avant), 0);
  for (int essai = 0; essai < 2000; ++essai) {
    std::ofstream(chemin, std::ios::binary | std::ios::trunc) << texte;
    ASSERT_EQ(lstat(chemin.c_str(), &apres), 0);
    ASSERT_EQ(apres.st_ino, avant.st_ino);
    if (apres.st_ctim.tv_sec != avant.st_ctim.tv_sec || apres.st_ctim.tv_nsec != avant.st_ctim.tv_nsec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FAIL() << "the change time never moved on";
}

// The user's page, a scan saved over it meanwhile, set aside by the program;
// what has its name when the file set aside is to go back, and how it goes
// back: given up by the running program, on SIGTERM, or at the start after a
// kill. Where the name is free, or held by the very scan that took it, the
// user's page is back; where a newer file has it (saved over the scan, or
// the scan changed in place, or a scan the record does not name: the record
// of an earlier version, or a kill before the line was written), the newer
// file keeps its bytes and the user's page is beside it, visible, said once.
TEST_F(TemporaryFolder, AFileSetAsideGoesBackOnlyWhereItsNameIsFreeOrHeldByTheFileThatTookIt) {
  enum class Nom { Libre, LeScan, Nouveau, ScanChange, ScanInconnu, NouveauEtACotePris };
  const char* const kPage = "the user's page";
  const struct {
    const char* quoi;
    Nom nom;
    Contenu attendu;  // the folder at the end; one alert unless the page is back
  } cas[] = {
      {"the name free", Nom::Libre, {{"page.png", kPage}}},
      {"the scan that took it", Nom::LeScan, {{"page.png", kPage}}},
      {"a newer file saved over the scan", Nom::Nouveau,
       {{"page.png", "newer work"}, {"page (earlier).png", kPage}}},
      {"the scan changed in place", Nom::ScanChange, {{"page.png", "the scan, changed"}, {"page (earlier).png", kPage}}},
      {"a scan its record does not name", Nom::ScanInconnu, {{"page.png", "a scan"}, {"page (earlier).png", kPage}}},
      {"a newer file, the earlier name taken too", Nom::NouveauEtACotePris,
       {{"page.png", "newer work"}, {"page (earlier).png", "another"}, {"page (earlier 2).png", kPage}}},
  };
  for (const FinMisDeCote fin : {FinMisDeCote::Abandon, FinMisDeCote::Sigterm, FinMisDeCote::Kill}) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.quoi) + ", " + NomFinMisDeCote(fin));
      TempFolder utilisateur;
      const std::filesystem::path page = utilisateur.path() / "page.png";
      std::ofstream(page, std::ios::binary) << kPage;
      gErreurs.clear();
      // What happens to the name while the page stands aside.
      const auto change = [&] {
        switch (c.nom) {
          case Nom::Libre: std::filesystem::remove(page); break;
          case Nom::LeScan: case Nom::ScanInconnu: break;
          case Nom::Nouveau: Sauve(page, "newer work"); break;
          case Nom::ScanChange: ChangeEnPlace(page, "the scan, changed"); break;
          case Nom::NouveauEtACotePris:
            Sauve(page, "newer work");
            std::ofstream(utilisateur.path() / "page (earlier).png", std::ios::binary) << "another";
            break;
        }
      };
      // The program: the page set aside, the scan saved in its place and
      // recorded (but for a scan the record does not name).
      const auto scanSauve = [&](FichierMisDeCote* mis) {
        if (!MetFichierDeCote(page.c_str(), mis)) return false;
        Sauve(page, "a scan");
        return c.nom == Nom::ScanInconnu || NoteRemplacantMisDeCote(mis);
      };
      // (A change in place waits for the clock: done before a stop.) The
      // next start says what it could not put back; the one after it has
      // nothing to do or say.
      bool rendu = false;
      FinitMisDeCote(fin, scanSauve, change, dossier_.path(), &rendu);
      if (fin == FinMisDeCote::Abandon) {
        EXPECT_EQ(rendu, c.attendu.at("page.png") == kPage);
      }
      EXPECT_EQ(ContenuDe(utilisateur.path()), c.attendu);
      EXPECT_EQ(Restants(), std::vector<std::string>{}) << "no record left";
      const bool remis = c.attendu.at("page.png") == kPage;
      EXPECT_EQ(gErreurs.size(), remis ? 0u : 1u);
      if (!remis && gErreurs.size() == 1) {
        const std::string aCote = c.attendu.count("page (earlier 2).png") ? "page (earlier 2).png" : "page (earlier).png";
        EXPECT_NE(gErreurs[0].find(page.string()), std::string::npos) << gErreurs[0];
        EXPECT_NE(gErreurs[0].find("'" + aCote + "'"), std::string::npos) << gErreurs[0];
      }
    }
  }
}

// At a start, a record whose file's folder is gone says so once, naming the
// file as it stands aside, and goes; a record cut short, in its path or in
// its line, moves nothing, says nothing and stays as it is.
TEST_F(TemporaryFolder, AStartSaysWhereAFileSetAsideWhoseFolderIsGoneIs) {
  const struct {
    const char* quoi;
    bool deplace;    // the user's folder moved after the kill
    size_t coupe;    // bytes the record loses at its end
    bool annonce;
  } cas[] = {
      {"its folder moved", true, 0, true},
      {"its record's line cut short", false, 5, false},
      {"its record's path cut short", false, 60, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    TempFolder racine;
    const std::filesystem::path pages = racine.path() / "pages", deplace = racine.path() / "moved";
    std::filesystem::create_directories(pages);
    std::ofstream(pages / "page.png", std::ios::binary) << "the user's page";
    gErreurs.clear();
    EXPECT_EXIT(
        {
          FichierMisDeCote mis;
          if (!MetFichierDeCote((pages / "page.png").c_str(), &mis)) std::exit(3);
          Sauve(pages / "page.png", "a scan");
          if (!NoteRemplacantMisDeCote(&mis)) std::exit(4);
          std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::vector<std::string> records = Restants();
    ASSERT_EQ(records.size(), 1u);
    const std::string cache = ".page.png.replaced-" + records[0].substr(records[0].size() - 6);
    const Contenu laisse{{cache, "the user's page"}, {"page.png", "a scan"}};
    if (c.coupe) std::filesystem::resize_file(dossier_.path() / records[0], std::filesystem::file_size(dossier_.path() / records[0]) - c.coupe);
    const Contenu records0 = ContenuDe(dossier_.path());
    if (c.deplace) std::filesystem::rename(pages, deplace);
    for (int depart = 0; depart < 2; ++depart) {
      RemetFichiersMisDeCote(dossier_.path().c_str());
      SignaleFichiersNonRemis();
    }
    EXPECT_EQ(ContenuDe(c.deplace ? deplace : pages), laisse) << "nothing moved";
    EXPECT_EQ(ContenuDe(dossier_.path()), c.coupe ? records0 : Contenu{});
    std::filesystem::remove(dossier_.path() / records[0]);
    EXPECT_EQ(gErreurs.size(), c.annonce ? 1u : 0u);
    if (c.annonce && gErreurs.size() == 1) {
      EXPECT_NE(gErreurs[0].find((pages / "page.png").string()), std::string::npos) << gErreurs[0];
      EXPECT_NE(gErreurs[0].find("'" + cache + "'"), std::string::npos) << gErreurs[0];
    }
  }
}

// A record that is not the text of a file this program set aside (a NUL in
// it, another file's path, a relative path, a line it never writes) moves
// nothing at a start: a dotfile is not renamed over the plain file of its
// name, and the file set aside and the scan keep theirs. It stays as it is,
// unsaid (it is no proof that it is the program's).
TEST_F(TemporaryFolder, ARecordThatNamesNoFileSetAsideMovesNothing) {
  TempFolder utilisateur;
  const std::string dir = utilisateur.path().string() + "/";
  const Contenu avant{{".notes", "the dotfile's"},
                      {"notes", "the plain file's"},
                      {".page.png.replaced-abcdef", "the user's page"},
                      {".page.png.replaced-zzzzzz", "another page"},
                      {"page.png", "a scan"}};
  // The crafted record: "/DIR/.notes", a NUL, ".replaced-abcdef".
  std::string nul = ReadFileText(std::string(ZINT_TEST_DATA) +
                                 "/crashes/H32-set-aside-record-nul-in-name-renames-dotfile-over-plain-file.record");
  ASSERT_EQ(nul.rfind("/DIR/", 0), 0u);
  nul.replace(0, 5, dir);
  const std::string aside = dir + ".page.png.replaced-abcdef";
  const std::string textes[] = {
      nul,
      aside + std::string(1, '\0'),
      std::string(1, '\0') + aside,
      dir + ".page.png.replaced-zzzzzz",
      dir + "notes",
      ".page.png.replaced-abcdef",
      "pages/.page.png.replaced-abcdef",
      dir + ".replaced-abcdef",
      aside + "\n",
      aside + "\ntaken by 1 2 3.4\n",
      aside + "\ntaken by 1 2 3.000000004",
      aside + "\ntaken by 1 2 x.000000004\n",
      aside + "\ntaken by 1 2 3.000000004\n\n",
      aside + "\ntaken by +1 2 3.000000004\n",
      aside + "\ntaken by 99999999999999999999999 2 3.000000004\n",
  };
  for (const std::string& texte : textes) {
    SCOPED_TRACE(::testing::PrintToString(texte));
    for (const auto& [nom, octets] : avant) std::ofstream(utilisateur.path() / nom, std::ios::binary) << octets;
    std::ofstream(dossier_.file("Replaced-abcdef"), std::ios::binary) << texte;
    gErreurs.clear();
    RemetFichiersMisDeCote(dossier_.path().c_str());
    SignaleFichiersNonRemis();
    EXPECT_EQ(ContenuDe(utilisateur.path()), avant);
    EXPECT_EQ(ContenuDe(dossier_.path()), (Contenu{{"Replaced-abcdef", texte}}));
    EXPECT_EQ(gErreurs, std::vector<std::string>{});
  }
}

// A stop that comes to another thread while the main thread holds it back
// (between a partial file's creation and its entry in the table) waits for
// the main thread: the file entered meanwhile goes too, and the main thread
// ends the step it was in. (Taken by the other thread, the stop ended the
// program at once and left the file behind.)
TEST_F(TemporaryFolder, AStopTakenByAnotherThreadWaitsForTheMainThread) {
  const std::filesystem::path resultats = dossier_.path() / "Results";
  std::filesystem::create_directories(resultats);
  DefinitDossierSortie(resultats.c_str());
  const std::filesystem::path fini = dossier_.path() / "step-ended";
  // The program, in a child: the main thread holds the stop back, as it
  // does while it enters a file; another thread, started before, does not.
  const auto arreteEnEcrivant = [&](int signal) {
    EffaceFichiersTemporairesAuxSignaux();
    sigset_t fin;
    sigset_t avant;
    sigemptyset(&fin);
    sigaddset(&fin, signal);
    std::thread autre([] { std::this_thread::sleep_for(std::chrono::seconds(5)); });
    pthread_sigmask(SIG_BLOCK, &fin, &avant);
    kill(getpid(), signal);
    // Wherever it went, the other thread has had time to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EcritureFichier musique;
    if (!DebutEcritureFichier(kDossierSortie, "score.msf", &musique)) std::exit(3);
    std::ofstream(fini) << "the step ended";
    pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    autre.detach();
    std::exit(4);
  };
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(fini);
    EXPECT_EXIT(arreteEnEcrivant(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_TRUE(std::filesystem::exists(fini)) << "the main thread ended its step";
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(resultats)) noms.push_back(e.path().filename());
    EXPECT_EQ(noms, std::vector<std::string>{}) << "nothing is left";
  }
  DefinitDossierSortie("");
}

TEST(ListDialogFilter, TheExtensionIsEverythingAfterTheFirstDot) {
  const struct {
    const char* nom;
    bool montre;
  } cas[] = {
      {"score.lfs", true},    {"SCORE.LFS", true},  {"a.b.lfs", false}, {"lfs", false},
      {"score.lfs.bak", false}, {".lfs", true},     {"score.pdf", false}, {"score.", false},
  };
  for (const auto& c : cas) EXPECT_EQ(FichierVisible(c.nom, "LFS", ""), c.montre) << c.nom;
  EXPECT_TRUE(FichierVisible("a.PNG", "tif,png", ""));
  EXPECT_FALSE(FichierVisible("a.png", "tif,png", "PNG")) << "the exclusion list wins";
  char extension[10];
  ExtensionFichier("name.abcdefghijkl", extension);
  EXPECT_STREQ(extension, "abcdefghi") << "at most 9 characters";
  ExtensionFichier("name", extension);
  EXPECT_STREQ(extension, "");
}

TEST(ListDialogFilter, TheOpenPanelTakesOnlyNamesTheFilterShows) {
  // A panel that answers with a name the list filter hides, then one it shows.
  static const char* reponse = nullptr;
  KivoSetFilePanelProcs(
      [](const char*, void (*choisi)(const char*, void*), void* contexte) -> int16_t {
        choisi(reponse, contexte);
        return 1;
      },
      nullptr);
  TempFolder dossier;
  PushPath();
  char nom[256] = "";
  const std::string cache = dossier.file("copy.old.lfs");
  reponse = cache.c_str();
  EXPECT_FALSE(DialogueChargeListe(nom));
  const std::string montre = dossier.file("Score.LFS");
  reponse = montre.c_str();
  EXPECT_TRUE(DialogueChargeListe(nom));
  EXPECT_STREQ(nom, "Score.LFS");
  char courant[kKivoPathBufferSize];
  KivoGetCurrentFolderPath(courant);
  EXPECT_EQ(std::filesystem::path(courant), std::filesystem::path(dossier.path().string() + "/"))
      << "the chosen file's folder becomes current";
  reponse = cache.c_str();
  EXPECT_TRUE(DialogueChargeImage(nom)) << "the image dialog has no such filter";
  PopPath();
  KivoSetFilePanelProcs(nullptr, nullptr);
}

TEST_F(AppFiles, TheLastDocumentRecordIsWrittenWholeAndReadBounded) {
  EcritDernierFichierScan("/music/scores/", "Sonata.lfs");
  const std::string octets = Lit(kFichierDernierDocument);
  ASSERT_EQ(octets.size(), kTailleDernierDocument);
  EXPECT_EQ(octets.substr(0, 11), std::string("Sonata.lfs\0", 11));
  EXPECT_EQ(octets.substr(255, 15), std::string("/music/scores/\0", 15));
  char nom[kTailleNomDernier];
  char dossier[kTailleDossierDernier];
  ASSERT_TRUE(LitEnregistrementDernierFichier(nom, dossier));
  EXPECT_STREQ(nom, "Sonata.lfs");
  EXPECT_STREQ(dossier, "/music/scores/");

  // File > New records an empty name: nothing to reopen.
  EcritDernierFichierScan("", "");
  EXPECT_FALSE(LitEnregistrementDernierFichier(nom, dossier));
  EXPECT_EQ(Lit(kFichierDernierDocument), std::string(kTailleDernierDocument, '\0'));

  // A record without any zero byte, and one cut short: each field is ended.
  Ecrit(kFichierDernierDocument, std::string(kTailleDernierDocument, 'A'));
  ASSERT_TRUE(LitEnregistrementDernierFichier(nom, dossier));
  EXPECT_EQ(std::string(nom), std::string(254, 'A'));
  EXPECT_EQ(std::string(dossier), std::string(780, 'A'));
  Ecrit(kFichierDernierDocument, std::string(100, 'B'));
  ASSERT_TRUE(LitEnregistrementDernierFichier(nom, dossier));
  EXPECT_EQ(std::string(nom), std::string(100, 'B'));
  EXPECT_STREQ(dossier, "");
  std::filesystem::remove(Preferences() / kFichierDernierDocument);
  EXPECT_FALSE(LitEnregistrementDernierFichier(nom, dossier));
}

TEST_F(AppFiles, ThePalettePlacesRoundTripAndOnlyOpenWindowsAreWritten) {
  PlacesPalettes places{};
  places.calcul = true;
  places.aireCalcul = Rect{200, 100, 256, 450};
  places.outil = true;
  places.aireOutil = Rect{88, 36, 168, 436};
  ASSERT_TRUE(EcritFichierPalettes(&places));
  const std::string texte = Lit(kFichierPalettes);
  EXPECT_NE(texte.find("DebutPage"), std::string::npos);
  EXPECT_NE(texte.find("AirePaletteCalcul 100 200 450 256"), std::string::npos) << texte;
  EXPECT_NE(texte.find("AirePaletteOutil 36 88 436 168"), std::string::npos) << texte;
  EXPECT_NE(texte.find("FinPage"), std::string::npos);
  PlacesPalettes lues;
  ASSERT_TRUE(LitFichierPalettes(&lues));
  EXPECT_TRUE(lues.calcul && lues.outil);
  EXPECT_EQ(lues.aireCalcul.left, 100);
  EXPECT_EQ(lues.aireCalcul.bottom, 256);
  EXPECT_EQ(lues.aireOutil.top, 88);
  EXPECT_EQ(lues.aireOutil.right, 436);

  places.calcul = false;
  ASSERT_TRUE(EcritFichierPalettes(&places));
  EXPECT_EQ(Lit(kFichierPalettes).find("AirePaletteCalcul"), std::string::npos) << "a closed window has no place";
  // Unknown keys are skipped; a missing file is told apart.
  Ecrit(kFichierPalettes, "DebutPage\nAutre 1 2 3\nAirePaletteOutil 1 2 3 4\nFinPage\n");
  ASSERT_TRUE(LitFichierPalettes(&lues));
  EXPECT_FALSE(lues.calcul);
  EXPECT_TRUE(lues.outil);
  EXPECT_EQ(lues.aireOutil.bottom, 4);
  std::filesystem::remove(Preferences() / kFichierPalettes);
  EXPECT_FALSE(LitFichierPalettes(&lues));
}

TEST_F(AppFiles, TheScoreEditorLinkIsReadOnceAndAnEmptyOneCannotStart) {
  OublieLienEditeurPartition();
  char chemin[256];
  char second[256] = "x";
  EXPECT_EQ(LitLienEditeurPartition(chemin, second), 0) << "no file";
  LanceEditeurPartition();
  EXPECT_TRUE(gErreurs.empty()) << "nothing to start, nothing said";

  Ecrit(kFichierLienEditeur, "");
  LanceEditeurPartition();
  ASSERT_EQ(gErreurs.size(), 1u);
  EXPECT_EQ(gErreurs[0], "Can't find '', please run it manually.");

  OublieLienEditeurPartition();
  Ecrit(kFichierLienEditeur, "/opt/Tessaly/bin/Tessaly\nsecond line");
  EXPECT_EQ(LitLienEditeurPartition(chemin, second), 1);
  EXPECT_STREQ(chemin, "/opt/Tessaly/bin/Tessaly");
  EXPECT_STREQ(second, "");
  Ecrit(kFichierLienEditeur, "/elsewhere");
  EXPECT_EQ(LitLienEditeurPartition(chemin, second), 2) << "kept from the first read";
  EXPECT_STREQ(chemin, "/opt/Tessaly/bin/Tessaly");
  OublieLienEditeurPartition();
  Ecrit(kFichierLienEditeur, std::string(300, 'p'));
  EXPECT_EQ(LitLienEditeurPartition(chemin, second), 1);
  EXPECT_EQ(std::string(chemin), std::string(255, 'p')) << "at most 255 characters";
  OublieLienEditeurPartition();
}

TEST_F(AppFiles, ProgramsGetTheirArgumentsAsTheyStandWithoutAShell) {
  TempFolder dossier;
  const std::string script = dossier.file("echo args.sh");
  const std::string sortie = dossier.file("out.txt");
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" << sortie << ".part\"\nmv \""
                        << sortie << ".part\" \"" << sortie << "\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* texte = "a \"b\"; $(touch pwned) `c`";
  ASSERT_TRUE(LanceApplication(script.c_str(), 0, 0, texte));
  for (int i = 0; i < 500 && !std::filesystem::exists(sortie); ++i) usleep(10000);
  std::ifstream in(sortie);
  std::string lu;
  std::getline(in, lu);
  EXPECT_EQ(lu, std::string("[") + texte + "]");
  EXPECT_FALSE(std::filesystem::exists(dossier.file("pwned")));
  EXPECT_FALSE(LanceApplication(dossier.file("missing").c_str(), 0, 0, ""));
  EXPECT_FALSE(LanceApplication("", 0, 0, ""));
}

TEST_F(AppFiles, TheExternalEditorFileHoldsTheNameThenTheFolder) {
  char nom[256];
  char dossier[782];
  EXPECT_FALSE(LitConfigEditeurExterne(nom, dossier));
  // Without one, the user is told and chooses it in the open dialog.
  static std::string choisi;
  TempFolder outils;
  choisi = outils.file("editor");
  KivoSetFilePanelProcs(
      [](const char*, void (*rappel)(const char*, void*), void* contexte) -> int16_t {
        rappel(choisi.c_str(), contexte);
        return 1;
      },
      nullptr);
  LanceEditeurExterne();
  KivoSetFilePanelProcs(nullptr, nullptr);
  ASSERT_EQ(gErreurs.size(), 1u);
  EXPECT_EQ(Lit(kFichierEditeurExterne), "editor\n" + outils.path().string() + "/\n");
  gErreurs.clear();
  Ecrit(kFichierEditeurExterne, "gimp\r\n/usr/bin/\n");
  ASSERT_TRUE(LitConfigEditeurExterne(nom, dossier));
  EXPECT_STREQ(nom, "gimp");
  EXPECT_STREQ(dossier, "/usr/bin/");
  // Without an editor that starts, the user is told which one, by its
  // path: the folder (with its '/' or without, as written by hand) and the
  // name joined by one '/'.
  for (const char* fichier : {"nothing-here\n/no/such/folder/\n", "nothing-here\n/no/such/folder\n"}) {
    gErreurs.clear();
    Ecrit(kFichierEditeurExterne, fichier);
    LanceEditeurExterne();
    ASSERT_EQ(gErreurs.size(), 1u);
    EXPECT_EQ(gErreurs[0], "Can't run '/no/such/folder/nothing-here', please launch it manually.");
  }
}

}  // namespace
