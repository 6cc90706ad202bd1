// Shared helpers of the tutorial tests.
#include "tests/tutorials/support/tutorials_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/error_dialog.h"
#include "services/app_strings.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory_testing.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"
#include "tutorials/player.h"
#include "tutorials/tutorial_script.h"
#include "tutorials/tutorial_folders.h"

namespace {

// Both the error dialog and the fatal alert write here, through RecordError, so a test can't tell
// from a text which of the two showed it.
std::vector<std::string> gErrors;
// SetUp stores the procedures it replaces in these two, and TearDown puts them back, so no test
// leaves RecordError installed after its end.
AfficheErreurProc gPreviousError = nullptr;
KivoFatalAlertProc gPreviousAlert = nullptr;

void RecordError(const char* text) { gErrors.emplace_back(text); }

// A global because the allocator hook is a plain function with no context argument. A request of
// exactly gLimit bytes still succeeds: with 100, malloc of 100 works and 101 returns null.
size_t gLimit = 0;
void* FailingMalloc(size_t size) { return size > gLimit ? nullptr : std::malloc(size); }

}  // namespace

// SetUp calls this before each test, so hooks and the current port left by the previous test don't
// carry over. The picture hooks go in last, after the reset and the initialization.
void InitGraphicsForTutorials() {
  KivoResetGraphicsHooks();
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallPictureHooks();  // regions recorded from drawing
  qd.thePort = nullptr;
}

// The static is initialized on the first call, so the file is opened once per process and later
// calls only repeat the check. A failed ASSERT leaves this function, not the caller.
void TutorialsTest::OpenApplicationResources() {
  static const int16_t reference = OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr");
  ASSERT_GE(reference, 0) << "the staged zint.rsr is missing";
}

void TutorialsTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name together give each test its folder. It is emptied here and not in
  // TearDown, so the files of a finished test stay on disk until its next run.
  folder_ = std::string(ZINT_BUILD_DIR) + "/tutorials-tests/" + info->test_suite_name() + "." + info->name();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  gErrors.clear();
  gPreviousError = DefinitProcAfficheErreur(RecordError);
  gPreviousAlert = KivoSetFatalAlertProc(RecordError);
  DefinitDossierTemporaireTutoriels(folder_.c_str());
  // Preferences and the video folder of the test's own.
  std::filesystem::create_directories(folder_ + "/config");
  // Set before any preference is read, so that the test works on its own config folder and not the
  // user's.
  setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  std::filesystem::create_directories(folder_ + "/Video");
  DefinitDossierVideo((folder_ + "/Video").c_str());
  InitGraphicsForTutorials();
  projet_ = VueTexte{};
}

void TutorialsTest::TearDown() {
  // Comes first, so that the clean-up below runs with a working heap even when the test ended
  // while allocations were failing.
  FailAllocations(false);
  VideProjetLecteur(&projet_);
  VideLignesTutoriels();
  gEtatTutoriels = EtatTutoriels{};
  DefinitProcAfficheErreur(gPreviousError);
  KivoSetFatalAlertProc(gPreviousAlert);
  DefinitHorlogeLecteur(nullptr);
  DefinitJoueurSons(nullptr);
  DefinitPortLecteur(nullptr);
  DefinitLecteurMusique(nullptr);
  DefinitDossierTemporaireTutoriels(nullptr);
  DefinitDossierVideo(nullptr);
}

std::string TutorialsTest::Path(const std::string& name) const { return folder_ + "/" + name; }

std::string TutorialsTest::WriteProject(const std::string& name, const project_writer::Chunks& chunks) const {
  const std::string path = Path(name);
  EXPECT_TRUE(project_writer::WriteFile(path, chunks.bytes()));
  return path;
}

std::string TutorialsTest::ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void TutorialsTest::WriteText(const std::string& path, const std::string& text) {
  // Makes the missing parent folders, so tests can write to nested paths directly. An existing
  // file is replaced.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::vector<std::string>& TutorialsTest::Errors() { return gErrors; }

void TutorialsTest::FailAllocations(bool fail) { FailAllocationsAbove(fail ? 0 : SIZE_MAX); }

void TutorialsTest::FailAllocationsAbove(size_t size) {
  // The limit is stored before the hook goes in, so FailingMalloc never runs with the limit of an
  // earlier call.
  gLimit = size;
  KivoSetMallocProc(size == SIZE_MAX ? nullptr : FailingMalloc);
}
