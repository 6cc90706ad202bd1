// The scans' own folders: each made new, marked and held while it stands, made again when it is removed before its lock, removed with the files it was made for and nothing else; a start removes those a stopped run left, as their mark shows them, and nothing of the user's whatever its name.
#include "services/scan_folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/folder_contents.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// True when a program holds the folder locked (a running program's).
bool Held(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

// A scan folder of a run that ended (killed, or crashed), with its scan in
// it: its lock let go.
fs::path LeftByAStoppedRun(const fs::path& temporary, const char* scan = "page-1.png") {
  DossierScan d;
  if (!CreeDossierScan(temporary.c_str(), scan, &d)) return {};
  WriteFileText(fs::path(d.chemin) / scan, "a scan");
  close(d.fd);
  return d.chemin;
}

// Two scans at once get two folders, each of its own; a start meanwhile
// leaves both, for their program runs; each goes with the file put in it.
TEST(ScanFolders, EachScanHasAFolderOfItsOwnThatAStartLeavesWhileItStands) {
  TempFolder temporaire;
  DossierScan a, b;
  ASSERT_TRUE(CreeDossierScan(temporaire.path().c_str(), "page-1.png", &a));
  ASSERT_TRUE(CreeDossierScan((temporaire.path().string() + "/").c_str(), "page-1.png", &b));
  EXPECT_NE(std::string(a.chemin), std::string(b.chemin));
  for (const DossierScan* d : {&a, &b}) {
    EXPECT_EQ(fs::path(d->chemin).parent_path(), temporaire.path());
    EXPECT_EQ(fs::path(d->chemin).filename().string().rfind("Scan-", 0), 0u) << d->chemin;
    EXPECT_TRUE(Held(d->chemin));
    std::ofstream(fs::path(d->chemin) / "page-1.png") << "a scan";
  }
  PurgeDossiersScan(temporaire.path().c_str());
  EXPECT_EQ(ReadFileText(fs::path(a.chemin) / "page-1.png"), "a scan") << "held by a running program";
  const std::string cheminA = a.chemin;
  SupprimeDossierScan(&a);
  EXPECT_FALSE(fs::exists(cheminA));
  EXPECT_EQ(a.fd, -1);
  SupprimeDossierScan(&a);  // once only
  SupprimeDossierScan(&b);
  EXPECT_TRUE(fs::is_empty(temporaire.path()));
}

// The scanner program's folder: made for the names the program and the
// scanner program put there.
constexpr const char* kScanner[] = {"VelmarScanFile.tmp", "Rexton.log", "VelmarScanFile.jpg", "VelmarScanFile.jpeg"};

// Removed with the files the program put there and its mark: a folder
// holding anything else stays (with what it holds). A name that is no plain
// file name of the folder, or the mark's own, makes no folder at all, nor
// do no names or more than a folder is made for.
TEST(ScanFolders, AScanFolderGoesOnlyWithTheFilesItWasMadeFor) {
  TempFolder temporaire;
  WriteFileText(temporaire.path() / "page-1.png", "the user's");
  for (const char* autre : {static_cast<const char*>(nullptr), "notes.txt"}) {
    SCOPED_TRACE(autre ? "beside another file" : "alone");
    DossierScan d;
    ASSERT_TRUE(CreeDossierScan(temporaire.path().c_str(), "page-1.png", &d));
    const fs::path dossier = d.chemin;
    WriteFileText(dossier / "page-1.png", "a scan");
    if (autre) WriteFileText(dossier / autre, "another");
    SupprimeDossierScan(&d);
    EXPECT_EQ(fs::exists(dossier), autre != nullptr);
    if (autre) {
      EXPECT_EQ(ContentsOf(dossier), (FolderContents{{autre, "another"}}));
      fs::remove_all(dossier);
    }
  }
  {
    SCOPED_TRACE("the scanner program's folder");
    DossierScan d;
    ASSERT_TRUE(CreeDossierScanPour(temporaire.path().c_str(), kScanner, 4, &d));
    const fs::path dossier = d.chemin;
    for (const char* nom : {"VelmarScanFile.tmp", "Rexton.log", "VelmarScanFile.jpeg"})
      WriteFileText(dossier / nom, "its");
    SupprimeDossierScan(&d);
    EXPECT_FALSE(fs::exists(dossier));
  }
  for (const char* nom : {static_cast<const char*>(nullptr), "", "../page-1.png", "a/b.png", ".", "..", ".zint-scan"}) {
    SCOPED_TRACE(nom ? nom : "no name");
    for (const bool parmiDAutres : {false, true}) {
      const char* noms[] = {"VelmarScanFile.tmp", nom};
      DossierScan d;
      errno = 0;
      EXPECT_FALSE(parmiDAutres ? CreeDossierScanPour(temporaire.path().c_str(), noms, 2, &d)
                                : CreeDossierScan(temporaire.path().c_str(), nom, &d));
      EXPECT_EQ(errno, EINVAL);
      EXPECT_EQ(d.fd, -1);
    }
  }
  const char* cinq[] = {"a", "b", "c", "d", "e"};
  for (const int nombre : {0, -1, 5}) {
    SCOPED_TRACE(nombre);
    DossierScan d;
    errno = 0;
    EXPECT_FALSE(CreeDossierScanPour(temporaire.path().c_str(), cinq, nombre, &d));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(ContentsOf(temporaire.path()), (FolderContents{{"page-1.png", "the user's"}}));
}

// A folder a run killed by SIGTERM or SIGKILL held is no longer held: the
// next start removes it with its scan.
TEST(ScanFolders, TheFolderOfAKilledRunGoesAtTheNextStart) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    TempFolder temporaire;
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DossierScan d;
      if (!CreeDossierScan(temporaire.path().c_str(), "page-1.png", &d)) _exit(1);
      const std::string scan = std::string(d.chemin) + "/page-1.png";
      if (FILE* f = std::fopen(scan.c_str(), "wb")) std::fclose(f);
      (void)!write(tube[1], "x", 1);
      for (;;) pause();
    }
    close(tube[1]);
    char pret = 0;
    ASSERT_EQ(read(tube[0], &pret, 1), 1);
    close(tube[0]);
    ASSERT_EQ(std::distance(fs::directory_iterator(temporaire.path()), fs::directory_iterator()), 1);
    kill(pid, signal);
    int statut = 0;
    ASSERT_EQ(waitpid(pid, &statut, 0), pid);
    PurgeDossiersScan(temporaire.path().c_str());
    EXPECT_TRUE(fs::is_empty(temporaire.path()));
  }
}

// A start removes only the scan folders it can show its own: a folder named
// as one (never a link), held by no program, still the folder its name
// names, holding the program's mark of that very folder; and from it only
// the scan its mark names and the mark. Everything else keeps every name and
// byte: the folder "Scan" of earlier versions, a folder of the user's named
// as a scan folder, a copy of a scan folder, a mark that does not read as
// the program's, what the user put beside a scan.
TEST(ScanFolders, AStartRemovesOnlyTheScanFoldersItsMarkShowsItsOwn) {
  TempFolder temporaire, ailleurs;
  const fs::path t = temporaire.path();
  WriteFileText(t / "Scan/page-1.png", "an earlier version's scan");
  WriteFileText(t / "Scan/notes.txt", "the user's");
  WriteFileText(t / "Scan-abc123/page-1.png", "the user's");
  WriteFileText(t / "Scan-abc123/.zint-scan", "ZInT scan folder 1 2\npage-1.png");
  WriteFileText(t / "Scans.txt", "the user's");
  // Left by stopped runs: removed, whole.
  std::vector<fs::path> partis{LeftByAStoppedRun(t), LeftByAStoppedRun(t, "my page.png"), LeftByAStoppedRun(t)};
  fs::remove(partis.back() / "page-1.png");  // stopped before its scan came
  // The scanner program's folders, stopped while it wrote its scan, and once
  // the scan had its name.
  const std::vector<const char*> ecritsParTour[] = {{"Rexton.log", "VelmarScanFile.jpeg"}, {"VelmarScanFile.tmp"}};
  for (const std::vector<const char*>& ecrits : ecritsParTour) {
    DossierScan d;
    ASSERT_TRUE(CreeDossierScanPour(t.c_str(), kScanner, 4, &d));
    for (const char* nom : ecrits) WriteFileText(fs::path(d.chemin) / nom, "its");
    close(d.fd);
    partis.push_back(d.chemin);
  }
  // One whose scanner program left a file of a name it was not made for: it stays.
  DossierScan autreNom;
  ASSERT_TRUE(CreeDossierScanPour(t.c_str(), kScanner, 2, &autreNom));
  const fs::path scanner = autreNom.chemin;
  for (const char* nom : {"Rexton.log", "VelmarScanFile.jpeg"}) WriteFileText(scanner / nom, "its");
  close(autreNom.fd);
  // Left by a stopped run, with what the user put in it: that stays.
  const fs::path plus = LeftByAStoppedRun(t);
  WriteFileText(plus / "notes.txt", "the user's");
  WriteFileText(plus / "sub/page-2.png", "the user's");
  // A link in the scan's place: not what the program put there.
  WriteFileText(ailleurs.path() / "page-1.png", "the user's, elsewhere");
  const fs::path lien = LeftByAStoppedRun(t);
  fs::remove(lien / "page-1.png");
  fs::create_symlink(ailleurs.path() / "page-1.png", lien / "page-1.png");
  // A copy of a stopped run's folder (its mark is the other folder's), and
  // that folder moved elsewhere, a link to it in its place.
  const fs::path original = LeftByAStoppedRun(t);
  fs::copy(original, t / "Scan-copy12", fs::copy_options::recursive);
  fs::rename(original, ailleurs.path() / "moved");
  fs::create_directory_symlink(ailleurs.path() / "moved", t / "Scan-link12");
  // Marks that do not read as the program's: another folder's, texts of no
  // mark; the folder's own first line, then a name cut short, with more
  // after it, out of the folder, the mark's, with a NUL, none, or no length.
  WriteFileText(t / "page-1.png", "the user's");
  const std::string autres[] = {"", "ZInT scan folder", "ZInT scan folder 1 2\n10\npage-1.png", "page-1.png"};
  const std::string fins[] = {"10\npage-1",    "10\npage-1.png\n", "13\n../page-1.png",
                              "10\n.zint-scan", std::string("11\npage-1.png\0", 14), "0\n", "page-1.png", "",
                              // several names: cut short, run together, one of them bad, five, a length of zeros
                              "10\npage-1.png\n10\n", "10\npage-1.png10\npage-2.png", "10\npage-1.png\n2\n..",
                              "1\na\n1\nb\n1\nc\n1\nd\n1\ne", "010\npage-1.png", "10\npage-1.png\n\n10\npage-2.png"};
  std::vector<std::string> marques(std::begin(autres), std::end(autres));
  for (const std::string& fin : fins) marques.push_back("\n" + fin);
  for (const std::string& marque : marques) {
    const fs::path d = LeftByAStoppedRun(t);
    const std::string sienne = ReadFileText(d / ".zint-scan");
    ASSERT_EQ(sienne.rfind("ZInT scan folder ", 0), 0u) << sienne;
    WriteFileText(d / ".zint-scan", marque[0] == '\n' ? sienne.substr(0, sienne.find('\n')) + marque : marque);
  }
  // A mark that is a link to a true one.
  const fs::path marqueLien = LeftByAStoppedRun(t);
  fs::rename(marqueLien / ".zint-scan", ailleurs.path() / "mark");
  fs::create_symlink(ailleurs.path() / "mark", marqueLien / ".zint-scan");

  // What must stay: everything but the stopped runs' own scans and marks.
  FolderContents attendu = ContentsOf(t);
  for (const fs::path& parti : partis) {
    const std::string nom = parti.filename();
    for (auto it = attendu.begin(); it != attendu.end();)
      it = it->first == nom || it->first.rfind(nom + "/", 0) == 0 ? attendu.erase(it) : ++it;
  }
  for (const fs::path& sien : {plus / "page-1.png", plus / ".zint-scan", lien / ".zint-scan", scanner / "Rexton.log",
                               scanner / ".zint-scan"})
    ASSERT_EQ(attendu.erase(fs::relative(sien, t).string()), 1u) << sien;
  const FolderContents ailleursAvant = ContentsOf(ailleurs.path());
  PurgeDossiersScan(t.c_str());
  EXPECT_EQ(ContentsOf(t), attendu);
  EXPECT_EQ(ContentsOf(ailleurs.path()), ailleursAvant);
}

// Made, then removed (or its name given to another folder) by another
// program before its lock: the folder is made again, and the one given is
// there, held and marked; what the other program put there stays. Removed
// at every try: no folder, and why. A start at that moment leaves it (it
// carries no mark yet).
const char* gTemporary = nullptr;
int gTries = 0;
int gRemovals = 0;
void RemoveIt(const char* chemin) {
  ++gTries;
  if (gRemovals-- > 0) rmdir(chemin);
}
void GiveItsNameAway(const char* chemin) {
  ++gTries;
  if (gRemovals-- <= 0) return;
  fs::rename(chemin, std::string(chemin) + "-moved");
  fs::create_directory(chemin);
  std::ofstream(fs::path(chemin) / "theirs.txt") << "another program's";
}
void StartMeanwhile(const char*) {
  ++gTries;
  PurgeDossiersScan(gTemporary);
}

TEST(ScanFolders, AFolderRemovedBeforeItsLockIsMadeAgainOrNoneIsGiven) {
  const struct {
    const char* quoi;
    void (*meanwhile)(const char*);
    int removals;
    bool made;
    int tries;
  } cases[] = {
      {"removed once", RemoveIt, 1, true, 2},
      {"removed twice", RemoveIt, 2, true, 3},
      {"its name given to another folder", GiveItsNameAway, 1, true, 2},
      {"a start meanwhile", StartMeanwhile, 0, true, 1},
      {"removed at every try", RemoveIt, 1000, false, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoi);
    TempFolder temporaire;
    WriteFileText(temporaire.path() / "Scan-abc123/page-1.png", "the user's");
    const FolderContents avant = ContentsOf(temporaire.path());
    gTemporary = temporaire.path().c_str();
    gTries = 0;
    gRemovals = c.removals;
    DefinitAvantVerrouDossierScan(c.meanwhile);
    DossierScan d;
    errno = 0;
    const bool made = CreeDossierScan(temporaire.path().c_str(), "page-1.png", &d);
    const int erreur = errno;
    DefinitAvantVerrouDossierScan(nullptr);
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(gTries, c.tries);
    FolderContents apres = ContentsOf(temporaire.path());
    if (made) {
      ASSERT_TRUE(fs::is_directory(d.chemin)) << "the folder given is there";
      EXPECT_TRUE(Held(d.chemin));
      EXPECT_EQ(fs::path(d.chemin).parent_path(), temporaire.path());
      const std::string nom = fs::path(d.chemin).filename();
      EXPECT_EQ(apres.count(nom + "/.zint-scan"), 1u) << "marked";
      apres.erase(nom);
      apres.erase(nom + "/.zint-scan");
      // Another program's folder that took a name on the way stays as it is.
      for (auto it = apres.begin(); it != apres.end();)
        it = it->first.rfind("Scan-", 0) == 0 && it->first.substr(0, 11) != "Scan-abc123" ? apres.erase(it) : ++it;
      const std::string chemin = d.chemin;
      SupprimeDossierScan(&d);
      EXPECT_FALSE(fs::exists(chemin));
    } else {
      EXPECT_EQ(erreur, ENOENT);
      EXPECT_EQ(d.fd, -1);
      EXPECT_EQ(d.chemin[0], 0);
    }
    EXPECT_EQ(apres, avant);
  }
}

// A folder that can't take one, or none given: nothing made, and why.
TEST(ScanFolders, NoFolderIsMadeWhereTheTemporaryFolderIsNot) {
  TempFolder racine;
  std::ofstream(racine.path() / "file") << "the user's";
  const struct {
    std::string temporaire;
    int erreur;
  } cas[] = {{(racine.path() / "missing").string(), ENOENT},
             {(racine.path() / "file").string(), ENOTDIR},
             {"", ENOENT},
             {std::string(1200, 'x'), ENAMETOOLONG}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.temporaire.substr(0, 80));
    DossierScan d;
    errno = 0;
    EXPECT_FALSE(CreeDossierScan(c.temporaire.c_str(), "page-1.png", &d));
    EXPECT_EQ(errno, c.erreur);
    EXPECT_EQ(d.fd, -1);
    EXPECT_EQ(d.chemin[0], 0);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(racine.path()), fs::directory_iterator()), 1);
}

}  // namespace
