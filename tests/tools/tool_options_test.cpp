// The small command-line tools (msb2msf, zint_rez, zint_rezlist) as a user meets them: help, version, bad options and files, and what an error leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // "F/" stands for the test's folder
  int status;
  const char* said;     // in standard output when the status is 0, else in standard error
  const char* notSaid;  // in neither (null: nothing to check)
};

TEST(ToolOptions, Table) {
  TempFolder folder;
  std::ofstream(folder.file("a.r")) << "STR 128 \"Name\" { \"Hello\" }\n";
  std::ofstream(folder.file("bad.r")) << "STR 1 {\n";
  std::ofstream(folder.file("cut.msb")) << "DebutDocument\n\tNomDocument \"cut.png\"\nDebutPage\n\tNbPortees 3\n";
  std::ofstream(folder.file("text.rsr")) << "this is no resource file, only a line of text long enough to look like one\n";
  std::ofstream(folder.file("kept.rsr")) << "the previous output";
  fs::create_directories(folder.path() / "dir.msb");
  const std::string msb = std::string(ZINT_TEST_DATA) + "/documents/banzai.msb";
  const Case cases[] = {
      {"msb2msf help", {ZINT_MSB2MSF, "--help"}, 0, "usage: msb2msf RESULT.msb MUSIC.msf", nullptr},
      {"msb2msf version", {ZINT_MSB2MSF, "--version"}, 0, "msb2msf (ZInT) ", nullptr},
      {"msb2msf no arguments", {ZINT_MSB2MSF}, 2, "a result file and a music file are needed", nullptr},
      {"msb2msf unknown option", {ZINT_MSB2MSF, "-q", msb, "F/out.msf"}, 2, "unknown option '-q'", nullptr},
      {"msb2msf missing file", {ZINT_MSB2MSF, "F/none.msb", "F/out.msf"}, 1, "not found: F/none.msb", "Probleme"},
      {"msb2msf folder", {ZINT_MSB2MSF, "F/dir.msb", "F/out.msf"}, 1, "is a folder", nullptr},
      {"msb2msf file cut short", {ZINT_MSB2MSF, "F/cut.msb", "F/out.msf"}, 1, "bad result file: it ends before",
       "fichier"},
      {"msb2msf missing output folder", {ZINT_MSB2MSF, msb, "F/none/out.msf"}, 1, "can't convert", nullptr},
      {"zint_rez help", {ZINT_REZ, "--help"}, 0, "usage: zint_rez -o OUTPUT.rsr SOURCE.r...", nullptr},
      {"zint_rez version", {ZINT_REZ, "--version"}, 0, "zint_rez (ZInT) ", nullptr},
      {"zint_rez no output", {ZINT_REZ, "F/a.r"}, 2, "no output file", nullptr},
      {"zint_rez unknown option", {ZINT_REZ, "-x", "-o", "F/kept.rsr", "F/a.r"}, 2, "unknown option '-x'", nullptr},
      {"zint_rez missing source", {ZINT_REZ, "-o", "F/kept.rsr", "F/none.r"}, 1, "not found: F/none.r", nullptr},
      {"zint_rez bad source", {ZINT_REZ, "-o", "F/kept.rsr", "F/a.r", "F/bad.r"}, 1, "bad.r:2:", nullptr},
      {"zint_rezlist help", {ZINT_REZLIST, "--help"}, 0, "usage: zint_rezlist FILE.rsr", nullptr},
      {"zint_rezlist version", {ZINT_REZLIST, "--version"}, 0, "zint_rezlist (ZInT) ", nullptr},
      {"zint_rezlist no file", {ZINT_REZLIST}, 2, "no resource file", nullptr},
      {"zint_rezlist unknown option", {ZINT_REZLIST, "-l", "F/kept.rsr"}, 2, "unknown option '-l'", nullptr},
      {"zint_rezlist missing file", {ZINT_REZLIST, "F/none.rsr"}, 1, "not found: F/none.rsr", nullptr},
      {"zint_rezlist text file", {ZINT_REZLIST, "F/text.rsr"}, 1,
       "not a resource file, or its header or map is cut short or damaged", nullptr},
  };
  const std::string root = folder.path().string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(a.rfind("F/", 0) == 0 ? root + a.substr(2) : a);
    const ProgramRun run = RunProgramApart(arguments, {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    std::string said = c.said;
    if (said.find("F/") != std::string::npos) said.replace(said.find("F/"), 2, root);
    const std::string& where = c.status == 0 ? run.out : run.err;
    EXPECT_NE(where.find(said), std::string::npos) << "expected '" << said << "' in:\n" << where;
    if (c.notSaid) {
      EXPECT_EQ((run.out + run.err).find(c.notSaid), std::string::npos) << run.err;
    }
    // Nothing half-written, and the earlier output untouched.
    EXPECT_FALSE(fs::exists(folder.file("out.msf")));
    EXPECT_EQ(ReadAll(folder.file("kept.rsr")), "the previous output");
    for (const auto& e : fs::directory_iterator(folder.path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

}  // namespace
