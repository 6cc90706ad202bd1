// The directory-id table and FolderRef resolution.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"

namespace fs = std::filesystem;

namespace {

// Makes the folder current and asks for its id, expecting volume and directory id to be the same
// number. The current folder stays changed on return, so each test that calls this holds a
// CurrentFolderSaver.
int32_t IdOf(const fs::path& folder) {
  fs::current_path(folder);
  int16_t volume = 0;
  int32_t id = 0;
  EXPECT_EQ(KivoGetVolAndDir(&volume, &id), noErr);
  EXPECT_EQ(volume, id);
  return id;
}

TEST(DirectoryIds, SameFolderSameIdWithItsPath) {
  CurrentFolderSaver saver;
  TempFolder folder;
  const int32_t first = IdOf(folder.path());
  EXPECT_GE(first, 1);
  EXPECT_EQ(IdOf(folder.path()), first);
  char name[kKivoPathBufferSize];
  FolderRef ref{0, 0, name};
  // The current folder is still the one IdOf entered. The call fills in the id and writes the
  // path, with a closing slash, into the caller's buffer.
  ASSERT_EQ(KivoRegisterCurrentFolder(&ref), noErr);
  EXPECT_EQ(ref.directoryId, first);
  EXPECT_EQ(std::string(name), folder.path().string() + "/");
  char stored[kKivoPathBufferSize];
  EXPECT_EQ(KivoGetDirPath(first, stored), 1);
  EXPECT_STREQ(stored, name);
  int16_t volume = 0;
  EXPECT_EQ(GetVol(name, &volume), noErr);
  EXPECT_EQ(volume, first);
}

TEST(DirectoryIds, FoldersDifferingByCaseKeepTheirOwnIds) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::create_directory(folder.path() / "Docs");
  fs::create_directory(folder.path() / "docs");
  const int32_t upper = IdOf(folder.path() / "Docs");
  const int32_t lower = IdOf(folder.path() / "docs");
  EXPECT_NE(upper, lower);
  // Both folders are asked for again once both have ids, so a lookup that ignored case would show
  // up here as a wrong id.
  EXPECT_EQ(IdOf(folder.path() / "Docs"), upper);
  EXPECT_EQ(IdOf(folder.path() / "docs"), lower);
  char path[kKivoPathBufferSize];
  KivoGetDirPath(lower, path);
  EXPECT_EQ(std::string(path), (folder.path() / "docs").string() + "/");
}

TEST(DirectoryIds, UnknownIdsChangeNothing) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::current_path(folder.path());
  // Neither an id nor a name leaves nothing to resolve. Id 0 with an absolute path does resolve,
  // as a later test shows.
  const FolderRef nothing{0, 0, nullptr};
  EXPECT_EQ(KivoResolveFolderRef(&nothing), nsvErr);
  const FolderRef beyond{KivoDirectoryCount() + 1, 0, nullptr};
  EXPECT_EQ(KivoResolveFolderRef(&beyond), nsvErr);
  char name[] = "sub";
  // A name does not make up for an unknown id: the result is the same error as without one.
  const FolderRef named{KivoDirectoryCount() + 5, 0, name};
  EXPECT_EQ(KivoResolveFolderRef(&named), nsvErr);
  EXPECT_EQ(SetVol(nullptr, static_cast<int16_t>(KivoDirectoryCount() + 1)), nsvErr);
  EXPECT_EQ(fs::current_path(), folder.path());
  // The buffer starts as "x" so that the empty text afterwards proves the failed call cleared it.
  char path[kKivoPathBufferSize] = "x";
  EXPECT_EQ(KivoGetDirPath(KivoDirectoryCount() + 1, path), 0);
  EXPECT_STREQ(path, "");
}

TEST(DirectoryIds, ResolvesNamesInsideTheFolderOfTheId) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::create_directories(folder.path() / "a" / "b");
  const int32_t id = IdOf(folder.path());
  // Moving away first means "a/b" has to be resolved from the folder of the id and not from the
  // current folder.
  fs::current_path("/");
  char relative[] = "a/b";
  const FolderRef inside{id, 0, relative};
  EXPECT_EQ(KivoResolveFolderRef(&inside), noErr);
  EXPECT_EQ(fs::current_path(), folder.path() / "a" / "b");
  std::string absolute = folder.path().string() + "/a/";
  const FolderRef byPath{0, 0, absolute.data()};
  EXPECT_EQ(KivoResolveFolderRef(&byPath), noErr);
  EXPECT_EQ(fs::current_path(), folder.path() / "a");
  EXPECT_EQ(SetVol(nullptr, static_cast<int16_t>(id)), noErr);
  EXPECT_EQ(fs::current_path(), folder.path());
  // A known id with a name that does not exist gives -1, which keeps this case apart from the
  // nsvErr of an unknown id.
  char missing[] = "no-such";
  const FolderRef absent{id, 0, missing};
  EXPECT_EQ(KivoResolveFolderRef(&absent), -1);
}

TEST(DirectoryIds, PathOf781CharactersOrMoreGivesOne) {
  CurrentFolderSaver saver;
  TempFolder folder;
  const int32_t id = IdOf(folder.path());
  // The name is sized so that folder, slash and name together make exactly kKivoPathBufferSize
  // characters, leaving no room for the closing NUL. With a buffer of 100 and a folder path of 20,
  // the name has 79 characters: 20 + 1 + 79 = 100.
  std::string name(kKivoPathBufferSize - folder.path().string().size() - 1, 'n');
  const FolderRef tooLong{id, 0, name.data()};
  EXPECT_EQ(KivoResolveFolderRef(&tooLong), 1);
  EXPECT_EQ(fs::current_path(), folder.path());
}

TEST(DirectoryIds, FullPathCreatesTheComponentsAndComesBack) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::create_directory(folder.path() / "here");
  const int32_t id = IdOf(folder.path());
  // The test stands in a folder other than that of the id, so that coming back can be told from
  // merely staying in the id's folder.
  fs::current_path(folder.path() / "here");
  EXPECT_EQ(KivoGetFullPath(kKivoVolumeNumber, id, "x/y/z"), noErr);
  EXPECT_TRUE(fs::is_directory(folder.path() / "x" / "y" / "z"));
  EXPECT_EQ(fs::current_path(), folder.path() / "here");
  // A regular file in the middle of the path cannot hold a subfolder, so creating the components
  // fails there. The current folder must be restored on this error path too.
  std::ofstream(folder.path() / "file") << "x";
  EXPECT_EQ(KivoGetFullPath(kKivoVolumeNumber, id, "file/sub"), nsvErr);
  EXPECT_EQ(KivoGetFullPath(kKivoVolumeNumber, KivoDirectoryCount() + 1, "x"), nsvErr);
  EXPECT_EQ(fs::current_path(), folder.path() / "here");
}

}  // namespace
