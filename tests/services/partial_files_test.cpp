// Partial files: each recorded in the temporary folder before it exists; removed with its record when it is kept or given up, on SIGTERM and SIGINT, and after a kill by the next start, wherever it was written (a folder of the user's, a folder reached through a link); a file its records do not name is never removed, whatever its name, and a record that names no partial file stays.
#include "services/partial_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/app_folders.h"
#include "services/temporary_files.h"
#include "tests/support/file_text.h"
#include "tests/support/folder_contents.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/folders.h"

namespace fs = std::filesystem;

namespace {

// The application's temporary folder, for the test's length, and a folder
// of the user's holding files whose names come close to a partial file's.
class PartialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = DossiersApplication.Temporaire;
    std::memcpy(beforePath_, DossiersApplication.CheminTemporaire, sizeof beforePath_);
    DossiersApplication.CheminTemporaire[0] = 0;
    PushPath();
    ASSERT_EQ(KivoChdir(temporary_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
    PopPath();
    WriteFileText(user_.path() / "page.png", "the user's page");
    WriteFileText(user_.path() / "x.partial-abc123", "the user's");
    WriteFileText(user_.path() / "page.png.partial-Q1w2E3", "an earlier version's, or the user's");
    WriteFileText(user_.path() / "page.png.partial-", "the user's");
  }
  void TearDown() override {
    DossiersApplication.Temporaire = before_;
    std::memcpy(DossiersApplication.CheminTemporaire, beforePath_, sizeof beforePath_);
  }
  // The records in the temporary folder.
  std::vector<std::string> Records() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temporary_.path())) names.push_back(e.path().filename());
    return names;
  }
  TempFolder temporary_, user_;
  DossierApp before_{};
  char beforePath_[sizeof DossiersApplication.CheminTemporaire]{};
};

// The program, in a child: the partial file of `target` being written when
// the signal comes.
[[noreturn]] void WriteThenStop(const fs::path& target, int signal) {
  EffaceFichiersTemporairesAuxSignaux();
  char partial[kTailleCheminPartiel];
  const int fd = CreeFichierPartiel(target.c_str(), partial, sizeof partial);
  if (fd < 0) std::exit(3);
  if (write(fd, "a scan", 6) != 6 || NbFichiersPartiels() != 1) std::exit(4);
  std::raise(signal);
  std::exit(5);
}

// A kill while a scan is written beside the name the user chose leaves its
// partial file and its record; the next start removes both, and nothing
// else of the user's folder, reached directly or through a link (as the
// results folder may be); the start after has nothing to do. SIGTERM and
// SIGINT take both along at once.
TEST_F(PartialFiles, APartialFileGoesWithItsRecordOnASignalOrAtTheNextStart) {
  TempFolder elsewhere;
  const fs::path link = elsewhere.path() / "Results";
  fs::create_directory_symlink(user_.path(), link);
  for (const fs::path& folder : {user_.path(), link}) {
    for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
      SCOPED_TRACE(folder.string() + ", signal " + std::to_string(signal));
      const FolderContents before = ContentsOf(user_.path());
      EXPECT_EXIT(WriteThenStop(folder / "page.png", signal), ::testing::KilledBySignal(signal), "");
      if (signal == SIGKILL) {
        ASSERT_EQ(ContentsOf(user_.path()).size(), before.size() + 1) << "a kill can't be caught";
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_EQ(ReadFileText(temporary_.path() / Records()[0]).rfind((folder / "page.png.partial-").string(), 0), 0u);
      }
      for (int start = 0; start < 2; ++start) PurgeFichiersPartiels(temporary_.path().c_str());
      EXPECT_EQ(ContentsOf(user_.path()), before);
      EXPECT_EQ(Records(), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(fs::is_symlink(link));
}

// Kept or given up, a partial file takes its record along; while it is
// written, a start leaves it and its record (a running program's).
TEST_F(PartialFiles, ARunningProgramsPartialFileStaysAndItsRecordGoesWithIt) {
  const FolderContents before = ContentsOf(user_.path());
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "given up");
    char partial[kTailleCheminPartiel];
    const int fd = CreeFichierPartiel((user_.path() / "score.msb").c_str(), partial, sizeof partial);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "a result", 8), 8);
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 1u);
    const std::string letters = records[0].substr(records[0].size() - 6);
    EXPECT_EQ(records[0], "Partial-" + letters);
    EXPECT_EQ(std::string(partial), (user_.path() / ("score.msb.partial-" + letters)).string()) << "its record's letters";
    EXPECT_EQ(ReadFileText(temporary_.path() / records[0]), partial) << "its record names it whole";
    PurgeFichiersPartiels(temporary_.path().c_str());
    EXPECT_EQ(ReadFileText(partial), "a result");
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(TermineFichierPartiel(fd, partial, (user_.path() / "score.msb").c_str(), keep), keep);
    EXPECT_EQ(NbFichiersPartiels(), 0);
    EXPECT_EQ(Records(), std::vector<std::string>{});
    FolderContents after = before;
    if (keep) after["score.msb"] = "a result";
    EXPECT_EQ(ContentsOf(user_.path()), after);
    fs::remove(user_.path() / "score.msb");
  }
}

// A record left by a kill whose name stands for something the program did
// not make (a folder, a link, a pipe put there since) or for a file another
// program holds: what is there stays. The record goes, but for the file
// held (its record waits for the next start).
TEST_F(PartialFiles, WhatARecordNamesStaysWhenItIsNotThePartialFileLeft) {
  const struct {
    const char* what;
    bool recordStays;
  } cases[] = {{"a folder", false}, {"a link", false}, {"a pipe", false}, {"held", true}, {"gone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(WriteThenStop(user_.path() / "page.png", SIGKILL), ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(Records().size(), 1u);
    const fs::path partial = ReadFileText(temporary_.path() / Records()[0]);
    fs::remove(partial);
    int held = -1;
    const std::string name = c.what;
    if (name == "a folder") WriteFileText(partial / "inside.txt", "the user's");
    if (name == "a link") fs::create_symlink(user_.path() / "page.png", partial);
    if (name == "a pipe") {
      ASSERT_EQ(mkfifo(partial.c_str(), 0600), 0);
    }
    if (name == "held") {
      WriteFileText(partial, "another program's");
      held = open(partial.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    const FolderContents before = ContentsOf(user_.path());
    PurgeFichiersPartiels(temporary_.path().c_str());
    EXPECT_EQ(ContentsOf(user_.path()), before);
    EXPECT_EQ(Records().size(), c.recordStays ? 1u : 0u);
    if (held >= 0) close(held);
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    PurgeFichiersPartiels(temporary_.path().c_str());
    EXPECT_EQ(Records(), std::vector<std::string>{});
  }
}

// A record that is not the full path of a partial file with its own six
// letters (cut short, corrupt, another's) is no proof: it stays, and so does
// every file of the user's, whatever it names.
TEST_F(PartialFiles, ARecordThatNamesNoPartialFileOfItsOwnStaysAndMovesNothing) {
  const std::string folder = user_.path().string();
  const std::string texts[] = {
      "",
      folder + "/page.png.partial-Q1w2E3",
      folder + "/page.png.partial-abcde",
      folder + "/page.png",
      folder + "/x.partial-abc123",
      folder + "/page.png.partial-abcdef\n",
      folder + "/.partial-abcdef",
      "page.png.partial-abcdef",
      "../page.png.partial-abcdef",
      folder + "/page.png" + std::string(1, '\0') + ".partial-abcdef",
      folder + "/page.png.partial-ABCDEF",
      std::string(2000, '/') + "page.png.partial-abcdef",
  };
  WriteFileText(user_.path() / "page.png.partial-abcdef", "the user's");
  WriteFileText(user_.path() / ".partial-abcdef", "the user's");
  const FolderContents before = ContentsOf(user_.path());
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 200)));
    WriteFileText(temporary_.path() / "Partial-abcdef", text);
    for (int start = 0; start < 2; ++start) PurgeFichiersPartiels(temporary_.path().c_str());
    EXPECT_EQ(ContentsOf(user_.path()), before);
    EXPECT_EQ(ReadFileText(temporary_.path() / "Partial-abcdef"), text) << "it stays as it is";
  }
  // Files of the record's pattern of name that are no records: left too.
  fs::remove(temporary_.path() / "Partial-abcdef");
  fs::create_directory(temporary_.path() / "Partial-abcdeg");
  WriteFileText(temporary_.path() / "Partial-abcdefg", folder + "/page.png.partial-abcdef");
  WriteFileText(temporary_.path() / "partial-abcdef", folder + "/page.png.partial-abcdef");
  const FolderContents records = ContentsOf(temporary_.path());
  PurgeFichiersPartiels(temporary_.path().c_str());
  EXPECT_EQ(ContentsOf(user_.path()), before);
  EXPECT_EQ(ContentsOf(temporary_.path()), records);
}

// A program without the application's temporary folder writes its partial
// files with no record, as before.
TEST_F(PartialFiles, AProgramWithoutTheTemporaryFolderWritesWithNoRecord) {
  DossiersApplication.Temporaire = DossierApp{0, 0};
  char partial[kTailleCheminPartiel];
  const int fd = CreeFichierPartiel((user_.path() / "score.msb").c_str(), partial, sizeof partial);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Records(), std::vector<std::string>{});
  EXPECT_TRUE(TermineFichierPartiel(fd, partial, (user_.path() / "score.msb").c_str(), true));
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_EQ(ReadFileText(user_.path() / "score.msb"), "");
}

}  // namespace
