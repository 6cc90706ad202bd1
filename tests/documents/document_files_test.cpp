// The documents area's folders: a file of the output or the preferences folder is named by a plain name and by nothing else; a path the user chose is taken as given.
#include "documents/document_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/documents/support/documents_fixture.h"
#include "tests/support/current_folder.h"

namespace {

class DocumentFiles : public DocumentsTest {
 protected:
  // Every file and folder under the test's folder, relative to it.
  std::vector<std::string> Everything() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      noms.push_back(std::filesystem::relative(e.path(), root_).string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

// The names a page or a document can lend its music and result files, and
// where each lands: in the folder, or nowhere.
TEST_F(DocumentFiles, AFileOfAFolderIsNamedByAPlainNameOnly) {
  // The output folder two levels down, so that a name that would leave it
  // still lands in the test's folder.
  const std::string sortie = Path("work/out");
  const struct {
    std::string nom;
    bool simple;
  } cas[] = {
      {"page.msf", true},      {".msf", true},          {"..msf", true},         {"a..b.msf", true},
      {"my page.msf", true},   {"\xc3\xa9t\xc3\xa9.msf", true}, {"...", true},  {"", false},
      {".", false},            {"..", false},           {"../page.msf", false},  {"../../page.msf", false},
      {"sub/page.msf", false}, {"./page.msf", false},   {Path("page.msf"), false}, {"page.msf/", false},
      {"/", false},            {"a/../page.msf", false},
  };
  std::filesystem::create_directories(sortie);
  std::filesystem::create_directories(Path("config/Velmar Preferences"));
  const std::vector<std::string> avant = Everything();
  for (const auto& ligne : cas) {
    const char* nom = ligne.nom.c_str();
    const bool simple = ligne.simple;
    SCOPED_TRACE("'" + ligne.nom + "'");
    EXPECT_EQ(NomSimple(nom), simple);
    const struct {
      int16_t dossier;
      std::string chemin;  // the folder's path, empty for no output folder
    } dossiers[] = {{kDossierSortie, sortie}, {kDossierPreferences, Path("config/Velmar Preferences")}, {kDossierSortie, ""}};
    for (const auto& d : dossiers) {
      DefinitDossierSortie(d.dossier == kDossierSortie ? d.chemin.c_str() : sortie.c_str());
      char chemin[1100] = "?";
      const bool nomme = CheminFichierDossier(d.dossier, nom, chemin, sizeof chemin);
      // No output folder names no file, not even one of the working folder.
      EXPECT_EQ(nomme, simple && !d.chemin.empty()) << d.chemin;
      if (nomme) {
        EXPECT_EQ(chemin, d.chemin + "/" + nom);
      }
    }
    DefinitDossierSortie(sortie.c_str());
    // Written whole, or opened: only a plain name opens anything.
    EcritureFichier ecriture;
    FILE* flux = DebutEcritureFichier(kDossierSortie, nom, &ecriture);
    EXPECT_EQ(flux != nullptr, simple);
    if (flux) AbandonneEcritureFichier(&ecriture);
    FILE* ouvert = OuvreFichierDossier(kDossierSortie, nom, "ab");
    EXPECT_EQ(ouvert != nullptr, simple);
    if (ouvert) std::fclose(ouvert);
    if (simple) std::filesystem::remove(std::filesystem::path(sortie) / ligne.nom);
  }
  EXPECT_EQ(Everything(), avant) << "nothing written anywhere, nothing left";
}

// The output folder is asked for before a run writes: a folder (made again
// when it was removed, within the folder holding it) takes the files; with
// none, or a name that stands for no folder, the run is told why and
// nothing is written, not in the working folder either.
TEST_F(DocumentFiles, WithoutAnOutputFolderNothingIsWritten) {
  const CurrentFolderSaver courant;
  std::filesystem::create_directories(Path("work"));
  std::filesystem::current_path(Path("work"));
  WriteFile(Path("file"), "the user's");
  std::filesystem::create_directories(Path("docs"));
  const struct {
    std::string sortie;
    std::string racine;
    std::string dit;  // empty: the folder takes the files
  } cas[] = {
      {Path("made"), "", ""},
      {Path("docs/ZInT/Results"), Path("docs"), ""},
      {"", "", "There is no folder for the results: they can't be written"},
      {Path("file"), "", "'" + Path("file") + "' is a file, not a folder: the results can't be written"},
      {Path("missing/Results"), Path("elsewhere"),
       "'" + Path("missing/Results") + "' can't be made (No such file or directory): the results can't be written"},
  };
  const std::vector<std::string> avant = Everything();
  for (const auto& c : cas) {
    SCOPED_TRACE("'" + c.sortie + "'");
    Errors().clear();
    DefinitDossierSortie(c.sortie.c_str(), c.racine.empty() ? nullptr : c.racine.c_str());
    EXPECT_EQ(DossierSortieUtilisable(), c.dit.empty());
    EXPECT_EQ(Errors(), c.dit.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dit});
    EcritureFichier ecriture;
    FILE* flux = DebutEcritureFichier(kDossierSortie, "page.msb", &ecriture);
    EXPECT_EQ(flux != nullptr, c.dit.empty());
    if (flux) {
      std::fputs("DebutDocument", flux);
      EXPECT_TRUE(TermineEcritureFichier(&ecriture));
      EXPECT_EQ(ReadFile(c.sortie + "/page.msb"), "DebutDocument");
    }
    FILE* ouvert = OuvreFichierDossier(kDossierSortie, "page.msf", "ab");
    EXPECT_EQ(ouvert != nullptr, c.dit.empty());
    if (ouvert) std::fclose(ouvert);
    // What was made, the folder below the root, goes.
    if (c.dit.empty()) std::filesystem::remove_all(c.racine.empty() ? c.sortie : Path("docs/ZInT"));
    EXPECT_EQ(Everything(), avant) << "nothing written anywhere";
  }
}

// A path the user chose (a document saved, a scan kept) or a tool was
// given is taken as it is, and only through kCheminDonne.
TEST_F(DocumentFiles, APathGivenIsTakenAsItIs) {
  for (const char* donne : {"/home/user/Scores/song.lfs", "scores/song.msf", "song.msf"}) {
    char chemin[1100] = "?";
    ASSERT_TRUE(CheminFichierDossier(kCheminDonne, donne, chemin, sizeof chemin)) << donne;
    EXPECT_STREQ(chemin, donne);
  }
  const std::string document = Path("Scores/song.lfs");
  std::filesystem::create_directories(Path("Scores"));
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kCheminDonne, document.c_str(), &ecriture);
  ASSERT_NE(flux, nullptr);
  std::fputs("DebutDocument", flux);
  ASSERT_TRUE(TermineEcritureFichier(&ecriture));
  EXPECT_EQ(ReadFile(document), "DebutDocument");
  EXPECT_FALSE(Exists(Path("out/song.lfs")));
}

}  // namespace
