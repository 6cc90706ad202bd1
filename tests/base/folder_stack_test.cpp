// Switching folders: save slot, stack, paths, folder copy and tree search.
#include <gtest/gtest.h>

#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/folders.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string, so a missing copy shows up as a mismatch in the comparison.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets access and modification time alike, in seconds, so a test can decide which of two files
// counts as older.
void SetModified(const fs::path& path, time_t when) {
  const utimbuf times{when, when};
  utime(path.c_str(), &times);
}

TEST(FolderStack, PushSwitchPopReturnsAndEmptyPopReports) {
  CurrentFolderSaver saver;
  ErrorCapture errors;
  TempFolder a, b;
  fs::current_path(a.path());
  // The stack is shared by the whole process, so the depth is compared with its value on entry
  // instead of with zero.
  const int32_t depth = KivoPathStackDepth();
  PushPath();
  fs::current_path(b.path());
  PushPath();
  fs::current_path("/");
  PopPath();
  EXPECT_EQ(fs::current_path(), b.path());
  PopPath();
  EXPECT_EQ(fs::current_path(), a.path());
  EXPECT_EQ(KivoPathStackDepth(), depth);
  EXPECT_TRUE(errors.messages().empty());
  // Only an empty stack can show the error. If entries were already there, this pop would succeed
  // and take one that belongs to somebody else.
  if (depth == 0) {
    PopPath();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], "PopPath : Empty stack");
    EXPECT_EQ(fs::current_path(), a.path());
  }
}

TEST(FolderStack, PreserveTwiceReportsTheFirstAndKeepsTheSecond) {
  CurrentFolderSaver saver;
  ErrorCapture errors;
  TempFolder a, b;
  fs::current_path(a.path());
  PreservePath();
  fs::current_path(b.path());
  // There is a single save slot. The second call reports the folder it is about to lose, with a
  // closing slash, and then overwrites it, so the restore below leads to b and not to a.
  PreservePath();
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "PreservePath : Error '" + a.path().string() + "/' not restored");
  fs::current_path("/");
  EXPECT_EQ(RestorePath(), 1);
  EXPECT_EQ(fs::current_path(), b.path());
  // The first restore emptied the slot, so this one returns 0, reports an error and leaves the
  // current folder alone.
  EXPECT_EQ(RestorePath(), 0);
  ASSERT_EQ(errors.messages().size(), 2u);
  EXPECT_EQ(errors.messages()[1], "RestorePath : Error");
  EXPECT_EQ(fs::current_path(), b.path());
}

TEST(FolderStack, CurrentFolderQueries) {
  CurrentFolderSaver saver;
  TempFolder a;
  fs::current_path(a.path());
  int16_t volume = 0;
  int32_t id = 0;
  char name[kKivoPathBufferSize];
  ASSERT_EQ(KivoGetCurrentFolder(&volume, name, &id), 1);
  EXPECT_EQ(volume, kKivoVolumeNumber);
  EXPECT_EQ(std::string(name), a.path().string() + "/");
  // Moving away first proves that the path is worked out from the id and not from the current
  // folder. The query itself must not switch folders either.
  fs::current_path("/");
  char path[kKivoPathBufferSize];
  EXPECT_EQ(KivoGetFolderPath(volume, id, path), 1);
  EXPECT_STREQ(path, name);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  // Id 0 is accepted without an error but switches nowhere.
  EXPECT_EQ(KivoSetCurrentFolder(volume, 0), noErr);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  EXPECT_EQ(KivoSetCurrentFolder(volume, id), noErr);
  EXPECT_EQ(fs::current_path(), a.path());
  // A given path wins over the id: the result is "/" although id stands for a. With a null path
  // the id decides.
  EXPECT_EQ(KivoChangeFolder("/", id), 0);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  EXPECT_EQ(KivoChangeFolder(nullptr, id), noErr);
  EXPECT_EQ(fs::current_path(), a.path());
}

TEST(FolderStack, ACurrentFolderThatIsGoneIsReportedInThisSystemsWords) {
  CurrentFolderSaver saver;
  ErrorCapture errors;
  TempFolder a;
  const fs::path gone = a.path() / "gone";
  fs::create_directories(gone);
  fs::current_path(gone);
  // The process now stands in a folder that no longer has a name, which makes the query fail.
  // POSIX systems such as Linux allow removing an empty folder that is in use.
  fs::remove(gone);
  char name[kKivoPathBufferSize];
  EXPECT_EQ(KivoGetCurrentFolder(nullptr, name, nullptr), 0);
  ASSERT_EQ(errors.messages().size(), 1u);
  const std::string said = errors.messages()[0];
  // The wording is checked by fragments, so the rest of the sentence may change, but it must suit
  // the system the program runs on.
  EXPECT_EQ(said.find("macOS"), std::string::npos) << said;
  EXPECT_NE(said.find("current folder"), std::string::npos) << said;
  EXPECT_NE(said.find("desktop's settings"), std::string::npos) << said;
}

TEST(FolderStack, SwitchingByPath) {
  CurrentFolderSaver saver;
  TempFolder f;
  fs::create_directories(f.path() / "Sub" / "Inner");
  fs::current_path(f.path());
  int32_t id = 0;
  KivoGetCurrentFolder(nullptr, nullptr, &id);
  fs::current_path("/");
  // The path is resolved from the folder behind id, not from "/", where the process stands now.
  // Colon form and slash form are both understood.
  EXPECT_EQ(KivoSetFolderFromPath(kKivoVolumeNumber, id, ":Sub:"), noErr);
  EXPECT_EQ(fs::current_path(), f.path() / "Sub");
  // The current folder is already Sub here. Resolved from there, the path would be Sub/Sub/Inner,
  // which does not exist, so success shows that id is the starting point.
  EXPECT_EQ(KivoSetFolderFromPath(kKivoVolumeNumber, id, "Sub/Inner"), noErr);
  EXPECT_EQ(fs::current_path(), f.path() / "Sub" / "Inner");
  EXPECT_EQ(KivoSetFolderFromPath(kKivoVolumeNumber, id, ""), noErr);
  EXPECT_EQ(fs::current_path(), f.path());
  EXPECT_EQ(FFixeChemin(id, "Sub"), noErr);
  EXPECT_EQ(fs::current_path(), f.path() / "Sub");
  // An absolute path needs no starting folder, so id 0 will do.
  EXPECT_EQ(FFixeChemin(0, f.path().c_str()), noErr);
  EXPECT_EQ(fs::current_path(), f.path());
  EXPECT_EQ(FFixeChemin(id, "Missing"), -1);
  // An overlong path gets a code of its own, different from that of a missing folder. Neither
  // failure may move the current folder, which the next line checks for both.
  EXPECT_EQ(FFixeChemin(id, std::string(779, 'x').c_str()), -108);
  EXPECT_EQ(fs::current_path(), f.path());
}

TEST(FolderCopy, CopiesTheTreeAndReplacesOnlyOlderFiles) {
  CurrentFolderSaver saver;
  TempFolder source, target;
  fs::create_directories(source.path() / "help" / "img");
  std::ofstream(source.path() / "a.txt") << "new a";
  std::ofstream(source.path() / "b.txt") << "new b";
  std::ofstream(source.path() / "help" / "printable.htm") << "page";
  std::ofstream(source.path() / "help" / "img" / "p.png") << "png";
  std::ofstream(target.path() / "a.txt") << "old a";
  std::ofstream(target.path() / "b.txt") << "kept b";
  // The times are set by hand because files written moments apart could carry nearly equal ones.
  // For a.txt the source is newer, 2000000000 against 1000000000, and replaces the target; b.txt
  // has equal times and stays.
  SetModified(source.path() / "a.txt", 2000000000);
  SetModified(target.path() / "a.txt", 1000000000);
  SetModified(source.path() / "b.txt", 1500000000);
  SetModified(target.path() / "b.txt", 1500000000);  // same time: left alone
  // The callback is a plain function pointer, so the lambda can't capture a local variable and
  // needs a static one. Being static, it also keeps its value when the test is repeated, hence the
  // clear.
  static std::string fixed;
  fixed.clear();
  KivoSetHelpPageFixProc([](const char* path) { fixed = path; });
  fs::current_path("/");
  // The last argument decides whether the help page callback runs. The second copy passes 0 and
  // writes help/printable.htm as well, yet fixed still names the page under "copy" afterwards, so
  // only this first call reported one.
  EXPECT_EQ(KivoCopyFolder(source.path().c_str(), (target.path() / "copy").c_str(), 1), 1);
  EXPECT_EQ(KivoCopyFolder(source.path().c_str(), target.path().c_str(), 0), 1);
  // The callback is process-wide and would otherwise stay installed for later tests.
  KivoSetHelpPageFixProc(nullptr);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  EXPECT_EQ(Read(target.path() / "a.txt"), "new a");
  EXPECT_EQ(Read(target.path() / "b.txt"), "kept b");
  EXPECT_EQ(Read(target.path() / "help" / "img" / "p.png"), "png");
  EXPECT_EQ(Read(target.path() / "copy" / "help" / "printable.htm"), "page");
  EXPECT_EQ(fixed, (target.path() / "copy" / "help" / "printable.htm").string());
  // Each copy was written beside its name and renamed over it: nothing left beside.
  for (const auto& entry : fs::recursive_directory_iterator(target.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  // A missing source folder gives 0, and as with the successful copies the current folder is the
  // same afterwards.
  EXPECT_EQ(KivoCopyFolder((source.path() / "none").c_str(), target.path().c_str(), 0), 0);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
}

TEST(FolderCopy, FindFileInTreeSearchesDepthFirst) {
  CurrentFolderSaver saver;
  TempFolder root;
  fs::create_directories(root.path() / "a" / "b" / "c");
  std::ofstream(root.path() / "a" / "b" / "c" / "DAriz.rsr") << "x";
  // On success the search leaves the process in the folder that holds the file, here three levels
  // down; callers can then open it by its bare name.
  EXPECT_EQ(KivoFindFileInTree(root.path().c_str(), "DAriz.rsr"), 1);
  EXPECT_EQ(fs::current_path(), root.path() / "a" / "b" / "c");
  fs::current_path("/");
  // A failed search has walked the same tree but must end up where it started.
  EXPECT_EQ(KivoFindFileInTree(root.path().c_str(), "kchr.rsr"), 0);
  EXPECT_EQ(fs::current_path(), fs::path("/"));
}

}  // namespace
