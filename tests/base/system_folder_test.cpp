// The search for the toolkit's system-files folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/folders_testing.h"
#include "toolkit/base/no_ui_mode.h"

namespace fs = std::filesystem;

namespace {

// Sets or unsets one environment variable for the length of a scope and puts the old state back at
// its end. Unset and empty are kept apart through had_, since the search is tested with both.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    if (old) old_ = old;
    // A null value means "unset for this scope", while "" sets the variable to an empty text.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object. The tests pass literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// An application folder "ZInT" with its program in bin/, and optionally the
// system-files folder Wkivo/ holding DAriz.rsr.
class SystemFolder : public ::testing::Test {
 protected:
  // The folder table is filled once per process, so it is reset before each test and again in
  // TearDown. Without this a test would see the folders of the one before.
  void SetUp() override {
    KivoResetToolkitFoldersForTesting();
    app_ = root_.path() / "ZInT";
    fs::create_directories(app_ / "bin");
    // The start folder is the parent of the application folder, so a mix-up of the two shows in
    // the paths.
    start_ = root_.path();
    fs::current_path(start_);
  }
  void TearDown() override { KivoResetToolkitFoldersForTesting(); }
  // Stands in for a program start: the toolkit is told the program's path, then the start folder
  // is made current again, whatever that call left. No file is created at bin/zint, so the path
  // alone has to be enough.
  void Launch() { AppFileName((app_ / "bin" / "zint").c_str()); fs::current_path(start_); }
  // Goes from the table index to a directory id and from there to a path. The path ends in '/',
  // which is why the expected values add one.
  std::string PathOf(int16_t index) {
    char path[kKivoPathBufferSize];
    KivoGetDirPath(KivoGetToolkitFolder(index), path);
    return path;
  }

  // Declared before the temporary folders, so it is constructed ahead of them and destroyed after
  // them.
  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder root_;
  fs::path app_, start_;
};

// The program lies in bin/, yet the application folder is the parent ZInT, and Wkivo/ is looked
// for there. The search makes the application folder current, and KivoUseToolkitFolder can then
// switch to another entry of the table.
TEST_F(SystemFolder, FindsWkivoBesideTheProgram) {
  fs::create_directories(app_ / "Wkivo");
  std::ofstream(app_ / "Wkivo" / "DAriz.rsr") << "x";
  ScopedEnv env("WKIVO", nullptr);
  Launch();
  KivoFindSystemFolder();
  EXPECT_EQ(PathOf(kKivoStartFolder), start_.string() + "/");
  EXPECT_EQ(PathOf(kKivoApplicationFolder), app_.string() + "/");
  EXPECT_EQ(PathOf(kKivoSystemFilesFolder), (app_ / "Wkivo").string() + "/");
  EXPECT_EQ(fs::current_path(), app_) << "the application folder is current afterwards";
  EXPECT_EQ(KivoUseToolkitFolder(kKivoSystemFilesFolder), noErr);
  EXPECT_EQ(fs::current_path(), app_ / "Wkivo");
}

// The test puts no DAriz.rsr into the named folder, and the folder is still taken: it is enough
// that it exists.
TEST_F(SystemFolder, EnvironmentVariableNamesAnyFolder) {
  TempFolder other;
  ScopedEnv env("WKIVO", other.path().c_str());
  Launch();
  KivoFindSystemFolder();
  EXPECT_EQ(PathOf(kKivoSystemFilesFolder), other.path().string() + "/");
}

// With no Wkivo/ folder present, the file is found directly in the application folder, which
// becomes the system-files folder.
TEST_F(SystemFolder, EmptyVariableIsIgnoredAndTheParentIsTried) {
  std::ofstream(app_ / "DAriz.rsr") << "x";
  ScopedEnv env("WKIVO", "");
  Launch();
  KivoFindSystemFolder();
  EXPECT_EQ(PathOf(kKivoSystemFilesFolder), app_.string() + "/");
}

// The named folder does not exist, so the variable is passed over and the usual places are tried.
TEST_F(SystemFolder, VariableNamingAMissingFolderDoesNotStopTheSearch) {
  std::ofstream(app_ / "DAriz.rsr") << "x";
  ScopedEnv env("WKIVO", (root_.path() / "missing").c_str());
  Launch();
  KivoFindSystemFolder();
  EXPECT_EQ(PathOf(kKivoSystemFilesFolder), app_.string() + "/");
}

TEST_F(SystemFolder, TableIsFilledOnce) {
  std::ofstream(app_ / "DAriz.rsr") << "x";
  ScopedEnv env("WKIVO", nullptr);
  Launch();
  // The table is filled on first use, without an explicit call of the search.
  KivoUseToolkitFolder(kKivoApplicationFolder);
  const int32_t system = KivoGetToolkitFolder(kKivoSystemFilesFolder);
  // With the file gone, a second real search would find nothing and end the program. The same id
  // afterwards shows that the filled table was kept.
  fs::remove(app_ / "DAriz.rsr");
  KivoFindSystemFolder();
  EXPECT_EQ(KivoGetToolkitFolder(kKivoSystemFilesFolder), system);
}

TEST_F(SystemFolder, MissingSystemFilesExitWithTheFoldersLookedInInTheUsersLanguage) {
  ScopedEnv wkivo("WKIVO", nullptr);
  // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG, so they are cleared to let each
  // row's LANG choose the language.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv language("LANGUAGE", nullptr);
  // The folder holds a blank and a letter outside ASCII, as an installation's may.
  app_ = root_.path() / "Programmes à moi" / "ZInT";
  fs::create_directories(app_ / "bin");
  std::string app;  // the folder as a pattern
  for (char c : app_.string()) {
    // The path goes into a regular expression, so characters with a special meaning are escaped: a
    // '.' in a folder name becomes "\.". Other bytes, such as those of the accented letter, pass
    // through as they are.
    if (std::strchr(".[]()*+?{}|^$\\", c)) app += '\\';
    app += c;
  }
  const std::string alert = "^The program has encountered an error:\n";
  // French has a text of its own. German has none here and gets the English one.
  struct Case {
    const char* lang;
    std::string said;  // the whole message, as a pattern
  } const cases[] = {
      {"fr_FR.UTF-8",
       alert + "Impossible de trouver le repertoire contenant les fichiers du systeme W-KIVO sur :\n" + app + "/Wkivo/\n" +
           app + "/\nVerifiez la presence d'un repertoire contenant les fichiers W-KIVO\nA defaut, reinstallez le "
           "logiciel\n"},
      {"en_GB.UTF-8", alert + "Impossible to find the path containing the W-KIVO system files on:\n" + app + "/Wkivo/\n" +
                          app + "/\nEnsure a subdirectory containing the W-KIVO system files exists\nIf all seems "
                          "correct, reinstall the software\n"},
      {"de_DE.UTF-8", alert + "Impossible to find the path containing the W-KIVO system files on:\n" + app + "/Wkivo/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    ScopedEnv lang("LANG", c.lang);
    Launch();
    // The test runs again in the child, in a temporary folder of its own.
    EXPECT_EXIT(KivoFindSystemFolder(), ::testing::ExitedWithCode(1), c.said);
    // Each round starts with an empty table.
    KivoResetToolkitFoldersForTesting();
  }
}

// Wkivo/ exists but holds no DAriz.rsr. Without an interface the search takes the folder all the
// same and returns instead of ending the program.
TEST_F(SystemFolder, WithoutInterfaceTheSearchStopsAtWkivo) {
  ScopedEnv env("WKIVO", nullptr);
  fs::create_directories(app_ / "Wkivo");
  Launch();
  KivoSetNoUI(1);
  KivoFindSystemFolder();
  // The setting lasts beyond this test, and the test for missing system files needs it off.
  KivoSetNoUI(0);
  EXPECT_EQ(PathOf(kKivoSystemFilesFolder), (app_ / "Wkivo").string() + "/");
}

}  // namespace
