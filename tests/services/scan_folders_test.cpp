// The scans' own folders: each made new and held while it stands, removed with the one file put in it and nothing else, and those of a stopped run removed by a start while those of a running one stay.
#include "services/scan_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Two scans at once get two folders, each of its own; a start meanwhile
// leaves both, for their program runs; each goes with the file put in it.
TEST(ScanFolders, EachScanHasAFolderOfItsOwnThatAStartLeavesWhileItStands) {
  TempFolder temporaire;
  DossierScan a, b;
  ASSERT_TRUE(CreeDossierScan(temporaire.path().c_str(), &a));
  ASSERT_TRUE(CreeDossierScan((temporaire.path().string() + "/").c_str(), &b));
  EXPECT_NE(std::string(a.chemin), std::string(b.chemin));
  for (const DossierScan* d : {&a, &b}) {
    EXPECT_EQ(fs::path(d->chemin).parent_path(), temporaire.path());
    EXPECT_EQ(fs::path(d->chemin).filename().string().rfind("Scan-", 0), 0u) << d->chemin;
    std::ofstream(fs::path(d->chemin) / "page-1.png") << "a scan";
  }
  PurgeDossiersScan(temporaire.path().c_str());
  EXPECT_EQ(ReadFileText(fs::path(a.chemin) / "page-1.png"), "a scan") << "held by a running program";
  const std::string cheminA = a.chemin;
  SupprimeDossierScan(&a, "page-1.png");
  EXPECT_FALSE(fs::exists(cheminA));
  EXPECT_EQ(a.fd, -1);
  SupprimeDossierScan(&a, "page-1.png");  // once only
  SupprimeDossierScan(&b, "page-1.png");
  EXPECT_TRUE(fs::is_empty(temporaire.path()));
}

// Removed with the one file the program put there: a name that leaves the
// folder removes nothing, and a folder holding anything else stays (for the
// next start), with what it holds.
TEST(ScanFolders, AScanFolderGoesOnlyWithTheFileItWasGiven) {
  TempFolder temporaire;
  std::ofstream(temporaire.path() / "page-1.png") << "the user's";
  const struct {
    const char* nom;
    const char* autre;  // another file in the folder, or none
    bool reste;         // the folder stays
  } cas[] = {
      {"page-1.png", nullptr, false},
      {"../page-1.png", nullptr, true},
      {"page-1.png", "notes.txt", true},
      {nullptr, nullptr, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.nom ? c.nom : "no name") + (c.autre ? " beside another file" : ""));
    DossierScan d;
    ASSERT_TRUE(CreeDossierScan(temporaire.path().c_str(), &d));
    const fs::path dossier = d.chemin;
    std::ofstream(dossier / "page-1.png") << "a scan";
    if (c.autre) std::ofstream(dossier / c.autre) << "another";
    SupprimeDossierScan(&d, c.nom);
    EXPECT_EQ(fs::exists(dossier), c.reste);
    EXPECT_EQ(ReadFileText(temporaire.path() / "page-1.png"), "the user's");
    if (c.autre) {
      EXPECT_EQ(ReadFileText(dossier / c.autre), "another");
    }
    fs::remove_all(dossier);
  }
}

// A folder a run killed by SIGTERM held is no longer held: the next start
// removes it with its scan.
TEST(ScanFolders, TheFolderOfARunEndedBySigtermGoesAtTheNextStart) {
  TempFolder temporaire;
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    DossierScan d;
    if (!CreeDossierScan(temporaire.path().c_str(), &d)) _exit(1);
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
  kill(pid, SIGTERM);
  int statut = 0;
  ASSERT_EQ(waitpid(pid, &statut, 0), pid);
  PurgeDossiersScan(temporaire.path().c_str());
  EXPECT_TRUE(fs::is_empty(temporaire.path()));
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
    EXPECT_FALSE(CreeDossierScan(c.temporaire.c_str(), &d));
    EXPECT_EQ(errno, c.erreur);
    EXPECT_EQ(d.fd, -1);
    EXPECT_EQ(d.chemin[0], 0);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(racine.path()), fs::directory_iterator()), 1);
}

}  // namespace
