// The result-file converter program: a recognised page's result file becomes the music file the recognition wrote.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string Data(const std::string& name) { return std::string(ZINT_TEST_DATA) + "/documents/" + name; }

// The file's lines but the one that tells when it was written.
std::string WithoutDate(const std::string& path) {
  std::ifstream in(path);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("DureeTraitement") == std::string::npos) kept += line + "\n";
  return kept;
}

TEST(Msb2msf, ConvertsAResultFileIntoTheMusicFileOfItsPage) {
  // banzai.msb and banzai.msf: what the recognition of the Banzai-Bushi page wrote.
  TempFolder folder;
  const std::string out = folder.file("banzai.msf");
  int status = -1;
  const std::string said = RunProgram({ZINT_MSB2MSF, Data("banzai.msb"), out}, &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(WithoutDate(out), WithoutDate(Data("banzai.msf")));
}

size_t Notes(const std::string& music) {
  size_t notes = 0;
  for (size_t at = music.find("DebutNote"); at != std::string::npos; at = music.find("DebutNote", at + 1)) ++notes;
  return notes;
}

// A result file's quoted strings are read whole, whatever bytes they hold: the page of
// clef-changes-in-a-bar.pdf gives its 56 notes (clef-changes-in-a-bar.msf, its music) from a file whose head
// records a page's path holding line breaks and the word that ends the document, and from the same file as
// writers before it wrote it: without the run, or with a page name cut at a quote it held.
TEST(Msb2msf, AResultFilesStringsAreReadWholeWhateverTheyHold) {
  TempFolder folder;
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/H29-result-owner-path-with-newline-converts-to-empty.result",
                   std::ios::binary);
  const std::string h29((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string auteur = "\n\t AuteurPage \"/home/user/a\nFinDocument\n.png\" 1 ";
  const std::string nomPage = "NomPage \"clef-changes-in-a-bar.pdf\" ";
  ASSERT_NE(h29.find(auteur), std::string::npos);
  ASSERT_NE(h29.find(nomPage), std::string::npos);
  std::string sansAuteur = h29, nomCoupe = h29;
  sansAuteur.erase(h29.find(auteur), auteur.size());
  nomCoupe.replace(h29.find(nomPage), nomPage.size(), "NomPage \"my \"best\" score.pdf\" ");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"a path with line breaks", h29}, {"no run recorded", sansAuteur}, {"a name cut at its quote", nomCoupe}};
  const std::string truth = WithoutDate(Data("clef-changes-in-a-bar.msf"));
  ASSERT_EQ(Notes(truth), 56u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder.file("in.msb"), std::ios::binary) << c.bytes;
    const std::string out = folder.file("out.msf");
    fs::remove(out);
    int status = -1;
    const std::string said = RunProgram({ZINT_MSB2MSF, folder.file("in.msb"), out}, &status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(WithoutDate(out), truth);
  }
}

TEST(Msb2msf, RefusesBadArgumentsAndFilesWithoutWriting) {
  TempFolder folder;
  std::ofstream(folder.file("cut.msb")) << "DebutDocument\n\tNomDocument \"cut.png\"\nDebutPage\n\tNbPortees 3\n";
  std::ofstream(folder.file("cut-path.msb")) << "\nDebutDocument \n\t AuteurPage \"/home/user/a\nFinDocument\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  };
  const std::string out = folder.file("out.msf");
  const Case cases[] = {
      {"no arguments", {ZINT_MSB2MSF}, 2},
      {"a missing result file", {ZINT_MSB2MSF, folder.file("none.msb"), out}, 1},
      {"a result file cut short", {ZINT_MSB2MSF, folder.file("cut.msb"), out}, 1},
      {"a result file cut inside a path", {ZINT_MSB2MSF, folder.file("cut-path.msb"), out}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    RunProgram(c.arguments, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_FALSE(fs::exists(out));
  }
}

// A result file whose name stands for no file: a FIFO without a writer
// (waited on for ever), /dev/zero and a link to it (read without end), a
// folder. Each is refused at once with what it is, and no music file is
// written. (Each run is held to 20 s, so that one that waits fails.)
TEST(Msb2msf, AResultFileThatIsNoFileIsRefusedAtOnceWithWhatItIs) {
  TempFolder folder;
  ASSERT_EQ(mkfifo(folder.file("pipe.msb").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.file("zero.msb"));
  fs::create_directory(folder.file("folder.msb"));
  const std::string out = folder.file("out.msf");
  const struct {
    std::string given;
    const char* what;
  } cases[] = {
      {folder.file("pipe.msb"), "a pipe or a socket"},
      {"/dev/zero", "a device"},
      {folder.file("zero.msb"), "a device"},
      {folder.file("folder.msb"), "a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const ProgramRun run = RunProgramApart({"/usr/bin/timeout", "20", ZINT_MSB2MSF, c.given, out});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.err, "msb2msf: " + c.given + " is " + c.what + ", not a result file\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
