// Every file the program writes by a name of its own while it runs (the scrap, the score editors' command file, the language file, the desktop's request file, a program's journal, a copied file), the name standing for something that is no file: each writer answers at once, leaves the name and the user's files as they were, and the log says why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/language_file.h"
#include "documents/page_drivers.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_text.h"
#include "tests/support/names_no_file.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/locked_append.h"
#include "toolkit/base/program_spawn.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/ui/scrap.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gErreursEcrites;
void RetientErreurEcrite(const char* texte) { gErreursEcrites.emplace_back(texte); }

// A home of the test's own with the maker's folder in its preferences, the
// current folder there as the application's preferences, the error dialog's
// messages kept; the user's own things beside (a file, a FIFO).
class FichiersPropres : public ::testing::Test {
 protected:
  void SetUp() override {
    velmar_ = home_.preferences() / kKivoMakerPreferencesFolder;
    fs::create_directories(velmar_);
    fs::current_path(velmar_);
    KivoGetVolAndDir(&DossiersApplication.Preferences.volume, &DossiersApplication.Preferences.dossier);
    precedent_ = DefinitProcAfficheErreur(RetientErreurEcrite);
    gErreursEcrites.clear();
  }
  void TearDown() override {
    DefinitProcAfficheErreur(precedent_);
    DossiersApplication = DossiersApp{};
    KivoResetScrap();
  }
  std::string journal() const { return ReadFileText(home_.preferences() / "LogKivo.txt"); }

  CurrentFolderSaver courant_;
  TempHome home_;
  TempFolder dossier_;
  const UsersThings user_{dossier_.path()};
  fs::path velmar_;
  AfficheErreurProc precedent_ = nullptr;
};

// Each writer finds at its name a FIFO without a reader (whose open for
// writing waited for ever), a folder, a link to a file of the user's (which
// the write went through), a dangling link (whose target the write made),
// a link to a FIFO or to /dev/null: it answers as a write that failed, at
// once; the name is left as it stands, the user's file byte for byte; and
// the log says why by the name's full path (the request file's append says
// it to its caller, who logs it). (Each write is held to a few seconds.)
TEST_F(FichiersPropres, EveryWriterLeavesANameThatIsNoFileAsItStandsAndNothingWaits) {
  const fs::path source = dossier_.path() / "source.txt";
  std::ofstream(source) << "a theme's file";
  struct Ecrivain {
    const char* quoi;
    fs::path nom;
    std::function<bool()> refuse;  // true when the writer answered as a write that failed
    bool dit = true;               // the writer logs why
  };
  const Ecrivain ecrivains[] = {
      {"the scrap file", home_.preferences() / "ClpBoard.srp", [] {
         KivoResetScrap();
         Putscrap(5, FourCC("TEXT"), "hello");
         return UnLoadscrap() == ioErr && InfoScrap()->scrapState == 1;
       }},
      {"the score editors' command file", velmar_ / kFichierCommande, [] {
         gErreursEcrites.clear();
         return !EcritFichierCommande("page.msf", 0, "/scores", 0) && gErreursEcrites.size() == 1;
       }},
      {"the interface language", velmar_ / "ZintLangue.cfg", [] {
         EcritLangue(kLangueFrancais);
         return true;
       }},
      {"the desktop's request file", home_.preferences() / "VelmarManagerLfs.cmd", [this] {
         OSErr raison = noErr;
         const std::string f = (home_.preferences() / "VelmarManagerLfs.cmd").string();
         return !KivoAppendLocked(f.c_str(), "open /a.lfs\n", 12, &raison) && raison != noErr;
       }, false},
      {"a program's journal", dossier_.path() / "Rexton.log", [this] {
         const std::string j = (dossier_.path() / "Rexton.log").string();
         char programme[] = "/bin/true";
         char* argv[] = {programme, nullptr};
         pid_t pid = 0;
         return !KivoSpawnDetachedTo(programme, argv, j.c_str(), &pid);
       }},
      {"a copied file", dossier_.path() / "copy.txt", [&] {
         const std::string c = (dossier_.path() / "copy.txt").string();
         return !KivoCopyFileReplacing(source.c_str(), c.c_str());
       }},
  };
  StepWatch garde(10);
  for (const Ecrivain& e : ecrivains) {
    for (const NameNoFile& k : NamesNoFile(user_)) {
      SCOPED_TRACE(std::string(e.quoi) + ": " + k.what);
      ASSERT_NO_FATAL_FAILURE(k.make(e.nom));
      const fs::file_type avant = fs::symlink_status(e.nom).type();
      garde.Step(std::string(e.quoi) + ", " + k.what);
      EXPECT_TRUE(e.refuse());
      garde.Step("after " + std::string(e.quoi) + ", " + k.what);
      EXPECT_EQ(fs::symlink_status(e.nom).type(), avant) << "left as it stands";
      user_.ExpectUntouched();
      const std::string dit = "'" + e.nom.string() + "' " + k.said;
      if (e.dit) { EXPECT_NE(journal().find(dit), std::string::npos) << dit << " not in the log:\n" << journal(); }
      for (const auto& f : fs::directory_iterator(e.nom.parent_path()))
        EXPECT_EQ(f.path().filename().string().find(".partial-"), std::string::npos) << f.path();
      fs::remove_all(e.nom);
      fs::remove(home_.preferences() / "LogKivo.txt");
    }
  }
}

}  // namespace
