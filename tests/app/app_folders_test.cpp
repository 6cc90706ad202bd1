// Application folders: the tree made on a first start, the old preferences name, "PathUser.cfg", and the setters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/app_utilities.h"
#include "app/error_dialog.h"
#include "documents/document_files.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/scan_folders.h"
#include "services/temporary_files.h"
#include "tests/app/support/scratch_folder.h"
#include "tests/support/file_text.h"
#include "tests/support/folder_contents.h"
#include "tests/support/names_no_file.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/system_services.h"
#include "toolkit/ui/apple_events.h"

namespace fs = std::filesystem;

namespace {

std::string Courant() {
  char ici[PATH_MAX];
  return getcwd(ici, sizeof ici) ? ici : "";
}

std::vector<std::string> gErreurs;
void RetientErreur(const char* texte) { gErreurs.emplace_back(texte); }

// A staged application (bin/ZInT, Rsrc, Docs, Demos, Fonts, Data, Sounds)
// and an empty home whose preferences and documents folders are private.
class AppFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = root_.path() / "ZInT";
    for (const char* d : {"bin", "Rsrc", "Fonts", "Data", "Sounds", "Docs/English", "Docs/templates", "Demos"})
      fs::create_directories(app_ / d);
    WriteFileText(app_ / "bin/ZInT", "");
    WriteFileText(app_ / "Docs/English/index.htm", "<html></html>");
    WriteFileText(app_ / "Docs/French/index.htm", "<html>fr</html>");
    WriteFileText(app_ / "Docs/templates/page.htm", "<html></html>");
    WriteFileText(app_ / "Demos/page.png", "not really a picture");
    home_ = root_.path() / "home";
    config_ = home_ / "config";
    documents_ = home_ / "My Documents";
    fs::create_directories(config_);
    fs::create_directories(documents_);
    Set("HOME", home_);
    Set("XDG_CONFIG_HOME", config_);
    WriteFileText(config_ / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n");
    previous_ = DefinitProcAfficheErreur(RetientErreur);
    gErreurs.clear();
    start_ = Courant();
  }
  void TearDown() override {
    DefinitProcAfficheErreur(previous_);
    KivoChdir(start_.c_str());
    for (auto& [name, value] : saved_) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
  }
  void Set(const char* name, const fs::path& value) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? old : "");
    setenv(name, value.c_str(), 1);
  }
  // Starts as the program does: from its application folder.
  void Demarre() {
    AppFileName((app_ / "bin/ZInT").c_str());
    ASSERT_EQ(KivoChdir(app_.c_str()), 0);
    InitDossiers(nullptr);
  }
  fs::path Preferences() const { return config_ / "Velmar Preferences"; }
  fs::path Produit() const { return documents_ / "Velmar Documents/ZInT"; }

  TempFolder root_;
  fs::path app_, home_, config_, documents_;
  std::string start_;
  std::vector<std::pair<std::string, std::string>> saved_;
  AfficheErreurProc previous_ = nullptr;
};

TEST_F(AppFolders, FirstStartMakesTheWholeTree) {
  WriteFileText(config_ / "Velmar Preferences/Temporary/Zint3.tmp", "left by a crash");
  WriteFileText(config_ / "Velmar Preferences/Temporary/Notes.txt", "kept");
  Demarre();
  EXPECT_EQ(Courant(), (app_ / "Rsrc").string()) << "the resource file is opened from Rsrc";
  for (const fs::path& p : {Preferences() / "Temporary", Produit() / "Results", Produit() / "Documents",
                            Produit() / "Video", Produit() / "Demos/page.png",
                            documents_ / "Velmar Documents/Docs/ZInT/English/index.htm",
                            documents_ / "Velmar Documents/Docs/ZInT/templates/page.htm"})
    EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(ReadFileText(Preferences() / "Temporary/Zint3.tmp"), "left by a crash")
      << "no name alone shows a file the program's: kept (the program's temporary files have none)";
  EXPECT_TRUE(fs::exists(Preferences() / "Temporary/Notes.txt"));
  EXPECT_EQ(ReadFileText(Preferences() / "ZintPathv2.cfg"), app_.string()) << "no line end";
  EXPECT_TRUE(gErreurs.empty());

  // Each setter makes its folder current, and no path has a doubled '/'.
  struct {
    void (*setter)();
    fs::path where;
  } const setters[] = {{SetApplicationPath, app_},
                       {SetPreferencePath, Preferences()},
                       {SetTemporaryPath, Preferences() / "Temporary"},
                       {SetOutputPath, Produit() / "Results"},
                       {SetVideoPath, Produit() / "Video"},
                       {SetDocsPath, documents_ / "Velmar Documents/Docs/ZInT"},
                       {SetFontsPath, app_ / "Fonts"},
                       {SetSoundsPath, app_ / "Sounds"}};
  for (const auto& s : setters) {
    s.setter();
    EXPECT_EQ(Courant(), s.where.string());
    char path[kKivoPathBufferSize];
    ASSERT_TRUE(KivoGetCurrentFolderPath(path));
    EXPECT_EQ(std::string(path).find("//"), std::string::npos) << path;
  }
  FILE* f = OuvreFichierPreferences("ZintPathv2.cfg", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(Courant(), (app_ / "Sounds").string()) << "the current folder is kept";
}

TEST_F(AppFolders, OldPreferencesFolderTakesTheNewName) {
  WriteFileText(config_ / "Tessaly Preferences/ZintPref.cfg", "settings");
  Demarre();
  EXPECT_FALSE(fs::exists(config_ / "Tessaly Preferences"));
  EXPECT_EQ(ReadFileText(Preferences() / "ZintPref.cfg"), "settings");
}

TEST_F(AppFolders, PathUserNamesTheDocumentsRoot) {
  const fs::path elsewhere = root_.path() / "Elsewhere";
  fs::create_directories(elsewhere);
  struct {
    const char* name;
    std::string content;
    fs::path root;
  } const cases[] = {
      {"a folder, no terminator", elsewhere.string(), elsewhere},
      {"an empty first byte is ignored", std::string(1, '\0') + elsewhere.string(), documents_},
      {"a missing folder is ignored", (root_.path() / "Nowhere").string(), documents_},
      {"600 bytes: only 512 read, no folder", std::string(600, 'x'), documents_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(elsewhere / "Velmar Documents");
    fs::remove_all(documents_ / "Velmar Documents");
    WriteFileText(Preferences() / "PathUser.cfg", c.content);
    Demarre();
    EXPECT_TRUE(fs::exists(c.root / "Velmar Documents/ZInT/Results"));
    SetOutputPath();
    EXPECT_EQ(Courant(), (c.root / "Velmar Documents/ZInT/Results").string());
  }
}

// "PathUser.cfg" and "user-dirs.dirs" whose names stand for no file (a FIFO
// without a writer, whose open waited for ever; a link to /dev/zero, read
// without end; a folder) are taken as missing, at once: the documents root
// is the one the other file names, or "~/Documents". (Each start is held to
// half a minute.)
TEST_F(AppFolders, ASettingsFileOfTheFoldersThatIsNoFileIsTakenAsMissing) {
  const struct {
    const char* what;
    void (*make)(const fs::path&);
  } kinds[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  const struct {
    fs::path file;
    fs::path root;
  } files[] = {
      {Preferences() / "PathUser.cfg", documents_},
      {config_ / "user-dirs.dirs", home_ / "Documents"},
  };
  const std::string userDirs = ReadFileText(config_ / "user-dirs.dirs");
  StepWatch watch(30);
  for (const auto& f : files) {
    for (const auto& k : kinds) {
      SCOPED_TRACE(f.file.filename().string() + ": " + k.what);
      fs::remove_all(documents_ / "Velmar Documents");
      fs::remove_all(home_ / "Documents");
      fs::create_directories(Preferences());
      fs::remove_all(f.file);
      ASSERT_NO_FATAL_FAILURE(k.make(f.file));
      watch.Step(f.file.filename().string() + ", " + k.what);
      Demarre();
      watch.Step("after the start");
      EXPECT_TRUE(fs::exists(f.root / "Velmar Documents/ZInT/Results"));
      fs::remove_all(f.file);
    }
  }
  WriteFileText(config_ / "user-dirs.dirs", userDirs);
}

// Every file a start writes by a name of its own (the application's path
// files, the docs and demos it copies, the name its copies were once
// written under first) finds at that name a FIFO without a reader (whose
// open for writing held the start for ever), a socket, a folder, a link to
// a file of the user's (which the start overwrote), a dangling link, a link
// to a FIFO or to /dev/null: the start ends at once, leaves that name and
// the user's file as they were, writes the rest, and the log says why by
// the name's full path. (Each start is held to half a minute.)
TEST_F(AppFolders, AStartLeavesANameOfItsOwnThatIsNoFileAsItStandsAndNothingWaits) {
  const UsersThings user(root_.path());
  const fs::path docs = documents_ / "Velmar Documents/Docs/ZInT/English";
  const std::string userDirs = ReadFileText(config_ / "user-dirs.dirs");
  const struct {
    fs::path nom;
    bool dit;  // the start writes there and says why it did not
  } noms[] = {
      {Preferences() / "ZintPathv2.cfg", true},
      {config_ / "VelmarManagerAppLfs.cmd", true},
      {docs / "index.htm", true},
      {Produit() / "Demos/page.png", true},
      {docs / "index.htm.tmp", false},  // the name a copy was written under before it took its own
  };
  StepWatch watch(30);
  for (const auto& n : noms) {
    for (const NameNoFile& k : NamesNoFile(user)) {
      SCOPED_TRACE(n.nom.filename().string() + ": " + k.what);
      fs::remove_all(config_);
      fs::remove_all(documents_);
      WriteFileText(config_ / "user-dirs.dirs", userDirs);
      fs::create_directories(n.nom.parent_path());
      ASSERT_NO_FATAL_FAILURE(k.make(n.nom));
      const fs::file_type avant = fs::symlink_status(n.nom).type();
      watch.Step(n.nom.filename().string() + ", " + k.what);
      Demarre();
      KivoWriteAppPathFile("Lfs");  // as the program's start does
      KivoForgetCommandFileSuffix();
      watch.Step("after the start");
      EXPECT_EQ(fs::symlink_status(n.nom).type(), avant) << "left as it stands";
      user.ExpectUntouched();
      const std::string journal = ReadFileText(config_ / "LogKivo.txt");
      const std::string dit = "'" + n.nom.string() + "' " + k.said;
      if (n.dit) { EXPECT_NE(journal.find(dit), std::string::npos) << dit << " not in the log:\n" << journal; }
      // The rest of the start is written.
      for (const fs::path& ecrit : {Preferences() / "ZintPathv2.cfg", config_ / "VelmarManagerAppLfs.cmd"})
        if (ecrit != n.nom) { EXPECT_EQ(ReadFileText(ecrit), app_.string()) << ecrit; }
      for (const fs::path& copie : {docs / "index.htm", Produit() / "Demos/page.png"})
        if (copie != n.nom) { EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copie))) << copie; }
      EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
      gErreurs.clear();
    }
  }
}

// The program's own folders as links (the preferences folder and the
// documents' maker folder kept elsewhere): the start's files land in the
// folders they lead to, the links stay links, and nothing else is touched.
TEST_F(AppFolders, ThePreferencesAndDocumentsFoldersAsLinksTakeTheStartsFiles) {
  const fs::path preferences = root_.path() / "prefs-elsewhere", documents = root_.path() / "docs-elsewhere";
  fs::create_directories(preferences);
  fs::create_directories(documents);
  fs::create_directory_symlink(preferences, Preferences());
  fs::create_directory_symlink(documents, documents_ / "Velmar Documents");
  Demarre();
  KivoWriteAppPathFile("Lfs");
  KivoForgetCommandFileSuffix();
  EXPECT_TRUE(fs::is_symlink(Preferences()));
  EXPECT_TRUE(fs::is_symlink(documents_ / "Velmar Documents"));
  EXPECT_EQ(ReadFileText(preferences / "ZintPathv2.cfg"), app_.string());
  EXPECT_EQ(ReadFileText(config_ / "VelmarManagerAppLfs.cmd"), app_.string());
  EXPECT_EQ(ReadFileText(documents / "Docs/ZInT/English/index.htm"), "<html></html>");
  EXPECT_EQ(ReadFileText(documents / "ZInT/Demos/page.png"), "not really a picture");
  // Nothing but the start's own entries, nothing left beside a name.
  std::vector<std::string> entrees;
  for (const fs::path& dossier : {config_, documents_, root_.path()})
    for (const auto& e : fs::directory_iterator(dossier)) entrees.push_back(e.path().filename());
  std::sort(entrees.begin(), entrees.end());
  EXPECT_EQ(entrees, (std::vector<std::string>{"LogKivo.txt", "Velmar Documents", "Velmar Preferences",
                                               "VelmarManagerAppLfs.cmd", "ZInT", "docs-elsewhere", "home",
                                               "prefs-elsewhere", "user-dirs.dirs"}));
  for (const fs::path& dossier : {preferences, documents})
    for (const auto& e : fs::recursive_directory_iterator(dossier))
      EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();
  EXPECT_TRUE(gErreurs.empty());
}

TEST_F(AppFolders, CreeRepertoireReportsWhatItDid) {
  ASSERT_EQ(KivoChdir(root_.path().c_str()), 0);
  int32_t id = 0;
  bool cree = false;
  EXPECT_EQ(CreeRepertoire("New", &id, &cree), noErr);
  EXPECT_TRUE(cree);
  EXPECT_NE(id, 0);
  EXPECT_EQ(Courant(), root_.path().string()) << "the current folder is kept";
  EXPECT_EQ(CreeRepertoire("New", nullptr, &cree), noErr);
  EXPECT_FALSE(cree) << "an existing folder is not created again";
  WriteFileText(root_.path() / "AFile", "");
  EXPECT_NE(CreeRepertoire("AFile", &id, &cree), noErr) << "a file of that name";
  EXPECT_FALSE(cree);
  EXPECT_NE(CreeRepertoire("", nullptr, nullptr), noErr);
}

TEST_F(AppFolders, SettersBeforeStartShowTheirMessage) {
  DossiersApplication = DossiersApp{};
  SetOutputPath();
  SetFontsPath();
  ASSERT_EQ(gErreurs.size(), 1u) << "the fonts setter says nothing";
  EXPECT_EQ(gErreurs[0].rfind("Can't set output path : err ", 0), 0u) << gErreurs[0];
}

// The results and temporary folders the start could not make (a file, a
// FIFO, a link to nothing in their place) are still known by the paths it
// wanted, so that what writes there says why instead of writing elsewhere;
// once their place is free they are made, the temporary folder as it is
// asked for, and its setter works again.
TEST_F(AppFolders, AFolderTheStartCouldNotMakeIsKnownByItsPath) {
  const fs::path racine = fs::canonical(documents_), resultats = racine / "Velmar Documents/ZInT/Results";
  const fs::path temporaire = Preferences() / "Temporary";
  const fs::path nulle = root_.path() / "nowhere";
  const struct {
    const char* quoi;
    void (*fait)(const fs::path& chemin, const fs::path& nulle);
    std::string raison;
  } cas[] = {
      {"a file", [](const fs::path& p, const fs::path&) { WriteFileText(p, "the user's"); }, "is a file, not a folder"},
      {"a FIFO", [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is a pipe or a socket, not a folder"},
      {"a link to nothing", [](const fs::path& p, const fs::path& n) { fs::create_symlink(n, p); },
       "is a link to '" + nulle.string() + "', which is missing"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    fs::remove_all(documents_ / "Velmar Documents");
    fs::remove_all(Preferences());
    fs::create_directories(resultats.parent_path());
    fs::create_directories(Preferences());
    c.fait(resultats, nulle);
    c.fait(fs::canonical(Preferences()) / "Temporary", nulle);
    gErreurs.clear();
    Demarre();
    EXPECT_EQ(gErreurs, std::vector<std::string>{"Can't create folder 'Temporary/'"});
    char chemin[kKivoPathBufferSize], dossier[kKivoPathBufferSize], raison[2048];
    CheminDossierResultats(chemin, sizeof chemin, dossier, sizeof dossier);
    EXPECT_EQ(std::string(chemin), resultats.string());
    EXPECT_EQ(std::string(dossier), racine.string());
    const std::string t = (fs::canonical(Preferences()) / "Temporary").string();
    EXPECT_FALSE(AssureDossierTemporaire(chemin, sizeof chemin, raison, sizeof raison));
    EXPECT_EQ(std::string(raison), "'" + t + "' " + c.raison);
    EXPECT_EQ(chemin[0], 0) << "no folder named";
    EXPECT_EQ(DossiersApplication.Temporaire.dossier, 0);

    // Its place free, the temporary folder is made, and is current when set.
    fs::remove(temporaire);
    ASSERT_TRUE(AssureDossierTemporaire(chemin, sizeof chemin, raison, sizeof raison)) << raison;
    EXPECT_EQ(std::string(chemin), t);
    EXPECT_TRUE(fs::is_directory(temporaire));
    gErreurs.clear();
    SetTemporaryPath();
    EXPECT_EQ(Courant(), t);
    EXPECT_TRUE(gErreurs.empty());
  }
}

// What makes a folder the program writes into, and what it says when it
// can't: the folders missing above it are made only within the root given.
TEST_F(AppFolders, AFolderIsMadeWithinItsRootOrTheReasonIsGiven) {
  const fs::path r = fs::canonical(root_.path());
  WriteFileText(r / "file", "the user's");
  ASSERT_EQ(mkfifo((r / "fifo").c_str(), 0600), 0);
  fs::create_directories(r / "folder");
  fs::create_directory_symlink(r / "folder", r / "link");
  fs::create_symlink("/dev/null", r / "device");
  const struct {
    fs::path chemin;
    fs::path racine;  // empty: none
    std::string raison;  // empty: a folder, made when missing
  } cas[] = {
      {r / "folder", "", ""},
      {r / "folder/", "", ""},
      {r / "link", "", ""},
      {r / "new", "", ""},
      {r / "a/b/c", r, ""},
      {r / "x/y", "", "'" + (r / "x/y").string() + "' can't be made (No such file or directory)"},
      {r / "x/y", r / "elsewhere", "'" + (r / "x/y").string() + "' can't be made (No such file or directory)"},
      {r / "file", "", "'" + (r / "file").string() + "' is a file, not a folder"},
      {r / "file/sub", r, "'" + (r / "file").string() + "' is a file, not a folder"},
      {r / "fifo", "", "'" + (r / "fifo").string() + "' is a pipe or a socket, not a folder"},
      {r / "device", "", "'" + (r / "device").string() + "' is a device, not a folder"},
      {"", "", "no folder is named"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.chemin.string() + " within " + c.racine.string());
    char raison[2048] = "?";
    const bool pret = AssureDossier(c.chemin.c_str(), c.racine.empty() ? nullptr : c.racine.c_str(), raison, sizeof raison);
    EXPECT_EQ(pret, c.raison.empty());
    EXPECT_EQ(std::string(raison), c.raison);
    if (pret) {
      EXPECT_TRUE(fs::is_directory(c.chemin));
    }
  }
  EXPECT_FALSE(fs::exists(r / "x")) << "nothing made outside the root";
  EXPECT_EQ(ReadFileText(r / "file"), "the user's");
}

// A start removes the scan folders a stopped run left in its temporary
// folder (a scan it refused as it was killed), scan and all, as their mark
// shows them; never one a running program holds, a link, a folder that
// carries no mark (the folder "Scan" where earlier versions judged their
// scans, a folder of the user's named as a scan folder), another file of
// the temporary folder, nor a folder of the user's named "Scan" in the
// folder current at the start.
TEST_F(AppFolders, AStartRemovesTheScansAStoppedRunLeftAndNothingElse) {
  const fs::path temporaire = Preferences() / "Temporary";
  fs::create_directories(temporaire);
  DossierScan laisse;
  ASSERT_TRUE(CreeDossierScan(temporaire.c_str(), "page-1.png", &laisse));
  WriteFileText(fs::path(laisse.chemin) / "page-1.png", "a refused scan");
  close(laisse.fd);  // the run was killed
  WriteFileText(temporaire / "Scan-a1B2c3/page-1.png", "the user's, of a scan folder's name");
  WriteFileText(temporaire / "Scan/page-2.png", "an earlier version's scan");
  WriteFileText(temporaire / "Scan-held12/page-3.png", "held by a running program");
  WriteFileText(temporaire / "Scan-sub123/sub/page-4.png", "within a folder");
  WriteFileText(temporaire / "Scan-sub123/page-5.png", "a scan");
  WriteFileText(temporaire / "ScanNotes.txt", "kept");
  WriteFileText(root_.path() / "Mine/notes.txt", "the user's");
  fs::create_directory_symlink(root_.path() / "Mine", temporaire / "Scan-link12");
  WriteFileText(app_ / "Scan/notes.txt", "the user's");
  // The lock a running program's scan folder holds (its own open of it).
  const int tenu = open((temporaire / "Scan-held12").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(tenu, 0);
  ASSERT_EQ(flock(tenu, LOCK_EX | LOCK_NB), 0);
  FolderContents attendu = ContentsOf(temporaire);
  const std::string parti = fs::path(laisse.chemin).filename();
  for (const std::string& nom : {parti, parti + "/page-1.png", parti + "/.zint-scan"}) ASSERT_EQ(attendu.erase(nom), 1u) << nom;
  Demarre();
  close(tenu);
  EXPECT_EQ(ContentsOf(temporaire), attendu);
  EXPECT_EQ(ReadFileText(root_.path() / "Mine/notes.txt"), "the user's");
  EXPECT_EQ(ReadFileText(app_ / "Scan/notes.txt"), "the user's");
  EXPECT_TRUE(gErreurs.empty());
}

// The temporary folder a link to a folder of the user's (scratch space moved
// to another disk): a start keeps every name and byte there, whatever its
// name (a folder "Scan" holding files, a folder named as a scan folder, a
// file named as a temporary file, as a record of a file set aside or of a
// partial file), and says nothing; the program then works there (its
// temporary files, a scan's folder, a partial file's record), and leaves it
// as it was.
TEST_F(AppFolders, ALinkedTemporaryFolderLosesNothingOfTheUsersAndIsUsed) {
  const fs::path mien = root_.path() / "Scratch";
  WriteUsersScratchFolder(mien);
  WriteFileText(root_.path() / "x.partial-Ab12Cd", "the user's");
  fs::create_directories(Preferences());
  fs::create_directory_symlink(mien, Preferences() / "Temporary");
  const FolderContents avant = ContentsOf(mien);
  Demarre();
  EXPECT_TRUE(fs::is_symlink(Preferences() / "Temporary"));
  EXPECT_EQ(ContentsOf(mien), avant);
  EXPECT_EQ(ReadFileText(root_.path() / "x.partial-Ab12Cd"), "the user's");
  EXPECT_TRUE(gErreurs.empty());

  char temporaire[kKivoPathBufferSize] = {0};
  ASSERT_TRUE(AssureDossierTemporaire(temporaire, sizeof temporaire, nullptr, 0));
  EXPECT_TRUE(fs::equivalent(temporaire, mien));
  FILE* spool = CreeFichierTemporaire();
  ASSERT_NE(spool, nullptr);
  EXPECT_TRUE(fs::equivalent(DossierFichierTemporaire(spool), mien));
  DossierScan scan;
  ASSERT_TRUE(CreeDossierScan(temporaire, "page.png", &scan));
  EXPECT_TRUE(fs::equivalent(fs::path(scan.chemin).parent_path(), mien));
  EcritureFichier ecriture;
  ASSERT_NE(DebutEcritureFichier(kCheminDonne, (root_.path() / "page.png").c_str(), &ecriture), nullptr);
  size_t records = 0;
  for (const auto& e : fs::directory_iterator(mien)) records += e.path().filename().string().rfind("Partial-", 0) == 0;
  EXPECT_EQ(records, 2u) << "its record beside the user's file of that name";
  EXPECT_TRUE(TermineEcritureFichier(&ecriture));
  SupprimeDossierScan(&scan);
  DisposeFichierTemporaire(spool);
  EXPECT_EQ(ContentsOf(mien), avant);
  EXPECT_TRUE(gErreurs.empty());
}

// A kill while a file is written under a partial name leaves it, wherever
// it was written: beside the name the user chose for a scan, or in the
// results folder when that is a link to a folder of the user's. The next
// start removes it, and nothing else there: not a file of the user's of a
// partial file's name, nor one an earlier version may have left (no record
// names those).
TEST_F(AppFolders, APartialFileAKillLeftGoesAtTheNextStartAndNothingElse) {
  const fs::path utilisateur = root_.path() / "pages", resultats = root_.path() / "results";
  const struct {
    const char* quoi;
    int16_t dossier;
    fs::path chemin;   // the name written
    fs::path laisse;   // the folder it is left in
    bool boiteAOutils;  // written whole by the toolkit (a file of the program's own), not by the documents
  } cas[] = {
      {"a scan beside the user's chosen name", kCheminDonne, utilisateur / "page.png", utilisateur, false},
      {"a result in a linked results folder", kDossierSortie, "score.msb", resultats, false},
      {"a file of the program's own, written whole by the toolkit", kCheminDonne, utilisateur / "help.htm",
       utilisateur, true},
  };
  WriteFileText(utilisateur / "page.png", "the user's page");
  WriteFileText(resultats / "notes.txt", "the user's");
  fs::create_directories(Produit());
  fs::create_directory_symlink(resultats, Produit() / "Results");
  for (const fs::path& dossier : {utilisateur, resultats}) {
    WriteFileText(dossier / "x.partial-abc123", "the user's");
    WriteFileText(dossier / "score.msb.partial-Zz9Yy8", "an earlier version's, or the user's");
  }
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    const FolderContents avant = ContentsOf(c.laisse);
    EXPECT_EXIT(
        {
          Demarre();
          DefinitDossierSortie((Produit() / "Results").c_str());
          EcritureFichier ecriture;
          KivoFileWrite ecritureBoite;
          FILE* f = c.boiteAOutils ? KivoBeginFileWrite(c.chemin.c_str(), &ecritureBoite, nullptr)
                                   : DebutEcritureFichier(c.dossier, c.chemin.c_str(), &ecriture);
          if (!f || std::fputs("half of it", f) < 0 || std::fflush(f) != 0) std::exit(3);
          std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(ContentsOf(c.laisse).size(), avant.size() + 1) << "a kill can't be caught";
    Demarre();
    EXPECT_EQ(ContentsOf(c.laisse), avant);
    EXPECT_TRUE(fs::is_symlink(Produit() / "Results"));
    for (const auto& e : fs::directory_iterator(Preferences() / "Temporary"))
      EXPECT_NE(e.path().filename().string().rfind("Partial-", 0), 0u) << "its record goes";
  }
  EXPECT_TRUE(gErreurs.empty());
}

// The help opener hands the desktop a page of the interface language's help
// folder in the copied docs; a page that is not there is told, not opened.
std::vector<std::string> gOuverts;
int32_t gReponseOuverture = 0;
int32_t RetientOuverture(const char* chemin) {
  gOuverts.emplace_back(chemin);
  return gReponseOuverture;
}
const KivoPlatformServices kServicesAide{RetientOuverture, nullptr, nullptr, nullptr};

// The desktop's opener kept for the test's life (every page handed to it
// noted, `gReponseOuverture` its answer), and the interface language put
// back at its end.
struct OuvreurRetenu {
  OuvreurRetenu() {
    KivoSetPlatformServices(&kServicesAide);
    gOuverts.clear();
    gReponseOuverture = 0;
  }
  ~OuvreurRetenu() {
    LangueInterface = langue;
    KivoSetPlatformServices(nullptr);
  }
  const int16_t langue = LangueInterface;
};

TEST_F(AppFolders, HelpPagesOpenFromTheCopiedDocsInTheLanguage) {
  ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0);
  Demarre();
  const OuvreurRetenu ouvreur;
  const fs::path docs = documents_ / "Velmar Documents/Docs/ZInT";
  LangueInterface = kLangueAnglais;
  OuvreAide(nullptr);
  OuvreAide("");
  LangueInterface = kLangueFrancais;
  OuvreAide("index.htm");
  EXPECT_EQ(gOuverts, (std::vector<std::string>{(docs / "English/index.htm").string(), (docs / "English/index.htm").string(),
                                                (docs / "French/index.htm").string()}));
  EXPECT_TRUE(gErreurs.empty());
  EXPECT_EQ(Courant(), (app_ / "Rsrc").string()) << "the current folder is kept";

  // A page never built, then a desktop that takes nothing.
  gOuverts.clear();
  OuvreAide("firststep.htm");
  EXPECT_TRUE(gOuverts.empty());
  gReponseOuverture = -1;
  OuvreAide("index.htm");
  EXPECT_EQ(gOuverts.size(), 1u);
  EXPECT_EQ(gErreurs, (std::vector<std::string>{"Can't open file '" + (docs / "French/firststep.htm").string() + "'",
                                                "Can't open file '" + (docs / "French/index.htm").string() + "'"}));
  // A desktop without a browser: the page is there, no program opens it.
  gErreurs.clear();
  gReponseOuverture = kKivoNoApplication;
  OuvreAide("index.htm");
  EXPECT_EQ(gErreurs, (std::vector<std::string>{"No program is registered to open '" +
                                                (docs / "French/index.htm").string() + "'."}));
}

// A help page whose name stands for no file (a FIFO without a writer, a
// link to /dev/zero, a folder) is said with its reason, as the page readers
// say it, in English and in French; nothing is handed to the desktop and
// nothing waits.
TEST_F(AppFolders, AHelpPageThatIsNoFileIsSaidWithItsReason) {
  ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0);
  Demarre();
  const OuvreurRetenu ouvreur;
  const fs::path docs = documents_ / "Velmar Documents/Docs/ZInT";
  const std::map<std::string, std::string> enFrancais = {
      {"is a pipe or a socket, not a file", "est un tube ou une socket, pas un fichier"},
      {"is a device, not a file", "est un périphérique, pas un fichier"},
      {"is a folder, not a file", "est un dossier, pas un fichier"},
  };
  StepWatch watch(10);
  for (const NameNoFileToRead& k : NamesNoFileToRead()) {
    for (const int16_t l : {kLangueAnglais, kLangueFrancais}) {
      const fs::path page = docs / (l == kLangueAnglais ? "English" : "French") / "index.htm";
      SCOPED_TRACE(page.string() + ": " + k.what);
      fs::remove_all(page);
      ASSERT_NO_FATAL_FAILURE(k.make(page));
      gOuverts.clear();
      gErreurs.clear();
      gReponseOuverture = 0;
      LangueInterface = l;
      watch.Step(std::string("the help page, ") + k.what);
      OuvreAide("index.htm");
      watch.Step("after");
      EXPECT_TRUE(gOuverts.empty()) << "nothing handed to the desktop";
      const std::string dit = l == kLangueAnglais ? std::string(k.reason) + ": the help page can't be shown"
                                                  : enFrancais.at(k.reason) + " : la page d'aide ne peut pas être affichée";
      EXPECT_EQ(gErreurs, std::vector<std::string>{"'" + page.string() + "' " + dit});
    }
  }
}

}  // namespace
