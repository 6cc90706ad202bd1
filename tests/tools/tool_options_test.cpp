// The small command-line tools (msb2msf, zint_rez, zint_rezlist, make_theme_atlas, make_first_steps, make_tutorial_icons.py) as a user meets them: help, version, bad options and files, control bytes of a file shown escaped, and what an error leaves; none takes a relative XDG folder.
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

// Runs each tool as a separate process over one folder of good, damaged and wrong-kind inputs, and
// checks exit codes and messages against a table. The codes follow one scheme: 0 for help and
// version, 2 for a wrong command line, 1 for files or folders the tool can't use. The rows share
// the folder, so after each run the test also checks that no new output appeared and that the
// earlier one is intact. Two further tests cover a successful atlas and the effect of the
// environment on where the log goes.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run and what it should print. Both texts are looked for as substrings. Only the first "F/"
// in said is expanded, and none in notSaid, so an expected message can name one path of the test's
// folder at most.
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
  // Opens as a result file does but stops inside a page, so the reader gets some way before the
  // text runs out.
  std::ofstream(folder.file("cut.msb")) << "DebutDocument\n\tNomDocument \"cut.png\"\nDebutPage\n\tNbPortees 3\n";
  std::ofstream(folder.file("text.rsr")) << "this is no resource file, only a line of text long enough to look like one\n";
  // The zint_rez rows name this as their output, and their failures must leave these words in
  // place. It also serves as a plain file where a path needs a folder.
  std::ofstream(folder.file("kept.rsr")) << "the previous output";
  // Folders named like input files, so only a check of what the path really is can tell them
  // apart.
  fs::create_directories(folder.path() / "dir.msb");
  fs::create_directories(folder.path() / "sources.r");
  std::ofstream(folder.file("empty.rsr")) << "";
  std::string random(4096, 0);
  // The bytes depend on the index alone, so every run gets the same ones: index 0 gives 0 and
  // index 1 gives 187. The product is taken in size_t, and eight of its middle bits are kept.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u >> 13) & 0xFF);
  std::ofstream(folder.file("random.txt"), std::ios::binary) << random;
  std::ofstream(folder.file("bad-number.txt")) << "# colours\nface 236 237 300\n";
  std::ofstream(folder.file("bad-name.txt")) << "face 236 237 240\nfase 1 2 3\n";
  std::ofstream(folder.file("no-colour.txt")) << "# nothing but a comment\nradius 4\n";
  // Control bytes that would retitle a terminal and recolour it.
  std::ofstream(folder.file("escape.txt"), std::ios::binary) << "face 1 2 3\n\x1b]0;owned\x07\x1b[31mfase 1 2 3\n";
  std::ofstream(folder.file("escape.r"), std::ios::binary) << "STR 128 \"Name\" { \"Hello\" }\n\x1b[31m\n";
  // 0x9b is a UTF-8 continuation byte with nothing before it, and some terminals take it as the
  // start of a control sequence. The message has to spell it out in plain characters.
  std::ofstream(folder.file("high.r"), std::ios::binary) << "STR 128 \"Name\" { \"Hello\" }\n\x9b\n";
  // Left empty: it only has to exist, so that the rows about the menu source or the language have
  // no second fault in their arguments.
  fs::create_directories(folder.path() / "pictures");
  const std::string msb = std::string(ZINT_TEST_DATA) + "/documents/banzai.msb";
  const std::string icons = ZINT_MAKE_TUTORIAL_ICONS;
  // The forbidden texts catch an error blamed on the wrong thing: when the output folder is
  // missing, the message must not speak of a result file. They also catch a bare error code, icon
  // source printed by a failed run, and raw control bytes. In the "bad source" row a good source
  // comes before the bad one, to show that it does not reach the output by itself.
  const Case cases[] = {
      {"msb2msf help", {ZINT_MSB2MSF, "--help"}, 0, "usage: msb2msf RESULT.msb MUSIC.msf", nullptr},
      {"msb2msf version", {ZINT_MSB2MSF, "--version"}, 0, "msb2msf (ZInT) ", nullptr},
      {"msb2msf no arguments", {ZINT_MSB2MSF}, 2, "a result file and a music file are needed", nullptr},
      {"msb2msf unknown option", {ZINT_MSB2MSF, "-q", msb, "F/out.msf"}, 2, "unknown option '-q'", nullptr},
      {"msb2msf missing file", {ZINT_MSB2MSF, "F/none.msb", "F/out.msf"}, 1, "not found: F/none.msb", "Probleme"},
      {"msb2msf folder", {ZINT_MSB2MSF, "F/dir.msb", "F/out.msf"}, 1, "is a folder", nullptr},
      {"msb2msf file cut short", {ZINT_MSB2MSF, "F/cut.msb", "F/out.msf"}, 1, "bad result file: it ends before",
       "fichier"},
      {"msb2msf missing output folder", {ZINT_MSB2MSF, msb, "F/none/out.msf"}, 1,
       "can't write the music file F/none/out.msf: the folder", "result file"},
      {"msb2msf output folder a file", {ZINT_MSB2MSF, msb, "F/kept.rsr/out.msf"}, 1, "kept.rsr is not a folder",
       "result file"},
      {"zint_rez help", {ZINT_REZ, "--help"}, 0, "usage: zint_rez -o OUTPUT.rsr SOURCE.r...", nullptr},
      {"zint_rez version", {ZINT_REZ, "--version"}, 0, "zint_rez (ZInT) ", nullptr},
      {"zint_rez no output", {ZINT_REZ, "F/a.r"}, 2, "no output file", nullptr},
      {"zint_rez unknown option", {ZINT_REZ, "-x", "-o", "F/kept.rsr", "F/a.r"}, 2, "unknown option '-x'", nullptr},
      {"zint_rez missing source", {ZINT_REZ, "-o", "F/kept.rsr", "F/none.r"}, 1, "not found: F/none.r", nullptr},
      {"zint_rez bad source", {ZINT_REZ, "-o", "F/kept.rsr", "F/a.r", "F/bad.r"}, 1, "bad.r:2:", nullptr},
      {"zint_rez folder as a source", {ZINT_REZ, "-o", "F/kept.rsr", "F/sources.r"}, 1,
       "F/sources.r is a folder, not a resource source", nullptr},
      {"zint_rez missing output folder", {ZINT_REZ, "-o", "F/none/out.rsr", "F/a.r"}, 1,
       "can't create F/none/out.rsr: the folder", "error -"},
      {"zint_rezlist help", {ZINT_REZLIST, "--help"}, 0, "usage: zint_rezlist FILE.rsr", nullptr},
      {"zint_rezlist version", {ZINT_REZLIST, "--version"}, 0, "zint_rezlist (ZInT) ", nullptr},
      {"zint_rezlist no file", {ZINT_REZLIST}, 2, "no resource file", nullptr},
      {"zint_rezlist unknown option", {ZINT_REZLIST, "-l", "F/kept.rsr"}, 2, "unknown option '-l'", nullptr},
      {"zint_rezlist missing file", {ZINT_REZLIST, "F/none.rsr"}, 1, "not found: F/none.rsr", nullptr},
      {"zint_rezlist text file", {ZINT_REZLIST, "F/text.rsr"}, 1,
       "not a resource file, or its header or map is cut short or damaged", "encountered"},
      {"zint_rezlist empty file", {ZINT_REZLIST, "F/empty.rsr"}, 1, "can't open F/empty.rsr: it is empty",
       "encountered"},
      {"make_theme_atlas no arguments", {ZINT_MAKE_THEME_ATLAS}, 2, "usage: make_theme_atlas", nullptr},
      {"make_theme_atlas missing file", {ZINT_MAKE_THEME_ATLAS, "F/none.txt", "F/atlas.png"}, 1,
       "can't read F/none.txt", nullptr},
      {"make_theme_atlas random bytes", {ZINT_MAKE_THEME_ATLAS, "F/random.txt", "F/atlas.png"}, 1,
       "F/random.txt is no theme description: line 1", nullptr},
      {"make_theme_atlas a number out of range", {ZINT_MAKE_THEME_ATLAS, "F/bad-number.txt", "F/atlas.png"}, 1,
       "line 2: 'face' takes three numbers from 0 to 255", nullptr},
      {"make_theme_atlas an unknown name", {ZINT_MAKE_THEME_ATLAS, "F/bad-name.txt", "F/atlas.png"}, 1,
       "line 2: 'fase' is not the name of a colour", nullptr},
      {"make_theme_atlas no colour", {ZINT_MAKE_THEME_ATLAS, "F/no-colour.txt", "F/atlas.png"}, 1,
       "it gives no colour", nullptr},
      {"make_theme_atlas help", {ZINT_MAKE_THEME_ATLAS, "--help"}, 0, "usage: make_theme_atlas DESCRIPTION ATLAS.png",
       nullptr},
      {"make_theme_atlas version", {ZINT_MAKE_THEME_ATLAS, "--version"}, 0, "make_theme_atlas (ZInT) ", nullptr},
      {"make_theme_atlas unknown option", {ZINT_MAKE_THEME_ATLAS, "-q", "F/bad-name.txt", "F/atlas.png"}, 2,
       "unknown option '-q'\nusage: make_theme_atlas", nullptr},
      {"make_theme_atlas control bytes", {ZINT_MAKE_THEME_ATLAS, "F/escape.txt", "F/atlas.png"}, 1,
       "line 2: '\\x1b]0;owned\\x07\\x1b[31mfase' is not the name of a colour", "\x1b"},
      {"zint_rez control byte", {ZINT_REZ, "-o", "F/kept.rsr", "F/escape.r"}, 1,
       "escape.r:2: unexpected character '\\x1b'", "\x1b"},
      {"zint_rez byte of no character", {ZINT_REZ, "-o", "F/kept.rsr", "F/high.r"}, 1,
       "high.r:2: unexpected character '\\x9b'", "\x9b"},
      {"make_first_steps help", {ZINT_MAKE_FIRST_STEPS, "--help"}, 0,
       "usage: make_first_steps PICTURES MENUS.r en|fr OUTPUT.vlt", nullptr},
      {"make_first_steps version", {ZINT_MAKE_FIRST_STEPS, "--version"}, 0, "make_first_steps (ZInT) ", nullptr},
      {"make_first_steps unknown option", {ZINT_MAKE_FIRST_STEPS, "-q", "F/pictures", ZINT_MENUS_SOURCE, "en", "F/out.vlt"},
       2, "unknown option '-q'\nusage: make_first_steps", nullptr},
      {"make_first_steps unknown language", {ZINT_MAKE_FIRST_STEPS, "F/pictures", ZINT_MENUS_SOURCE, "de", "F/out.vlt"},
       2, "the language is en or fr, not 'de'", nullptr},
      {"make_first_steps missing menu source", {ZINT_MAKE_FIRST_STEPS, "F/pictures", "F/none.r", "en", "F/out.vlt"}, 1,
       "the menu source F/none.r is not there", "menus of"},
      {"make_first_steps menu source a folder", {ZINT_MAKE_FIRST_STEPS, "F/pictures", "F/sources.r", "en", "F/out.vlt"},
       1, "the menu source F/sources.r is a folder", "menus of"},
      {"make_first_steps menus missing", {ZINT_MAKE_FIRST_STEPS, "F/pictures", "F/a.r", "en", "F/out.vlt"}, 1,
       "the menu source F/a.r lacks the English menus", nullptr},
      {"make_first_steps missing pictures folder", {ZINT_MAKE_FIRST_STEPS, "F/none", ZINT_MENUS_SOURCE, "fr", "F/out.vlt"},
       1, "the pictures folder F/none is not there", nullptr},
      {"make_first_steps pictures folder a file", {ZINT_MAKE_FIRST_STEPS, "F/a.r", ZINT_MENUS_SOURCE, "fr", "F/out.vlt"},
       1, "the pictures folder F/a.r is not a folder", nullptr},
      {"make_tutorial_icons.py help", {"/usr/bin/python3", icons, "--help"}, 0,
       "usage: make_tutorial_icons.py > resources/zint_tutorial_icons.r", nullptr},
      {"make_tutorial_icons.py version", {"/usr/bin/python3", icons, "--version"}, 0, "make_tutorial_icons.py (ZInT) ",
       nullptr},
      {"make_tutorial_icons.py unknown option", {"/usr/bin/python3", icons, "-o"}, 2,
       "make_tutorial_icons.py: unknown option '-o'\nusage: make_tutorial_icons.py", "cicn"},
      {"make_tutorial_icons.py an argument", {"/usr/bin/python3", icons, "F/icons.r"}, 2, "unexpected argument",
       "cicn"},
  };
  const std::string root = folder.path().string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    // Searching back from position 0 matches at the start only: "F/a.r" becomes the folder's path
    // and a.r, while an "F/" further on in a real path stays as it is.
    for (const std::string& a : c.arguments) arguments.push_back(a.rfind("F/", 0) == 0 ? root + a.substr(2) : a);
    // Leak detection is off because, in a build with AddressSanitizer, a leak report would change
    // the exit code and add to standard error.
    const ProgramRun run = RunProgramApart(arguments, {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    std::string said = c.said;
    if (said.find("F/") != std::string::npos) said.replace(said.find("F/"), 2, root);
    // Help and version must go to standard output and errors to standard error; the text in the
    // other stream does not count.
    const std::string& where = c.status == 0 ? run.out : run.err;
    EXPECT_NE(where.find(said), std::string::npos) << "expected '" << said << "' in:\n" << where;
    if (c.notSaid) {
      EXPECT_EQ((run.out + run.err).find(c.notSaid), std::string::npos) << run.err;
    }
    // Nothing half-written, and the earlier output untouched.
    EXPECT_FALSE(fs::exists(folder.file("out.msf")));
    EXPECT_FALSE(fs::exists(folder.file("atlas.png")));
    EXPECT_FALSE(fs::exists(folder.file("out.vlt")));
    EXPECT_EQ(ReadAll(folder.file("kept.rsr")), "the previous output");
    // A name with ".tmp-" in it would be an unfinished output left behind. The iterator does not
    // enter subfolders.
    for (const auto& e : fs::directory_iterator(folder.path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// A description the theme's loader can cut gives an atlas.
TEST(ToolOptions, ADescriptionGivesAnAtlas) {
  TempFolder folder;
  std::ofstream(folder.file("theme.txt")) << "# a theme\nface 236 237 240\nbutton 252 252 253 222 225 231\nradius 5\n";
  const ProgramRun run = RunProgramApart({ZINT_MAKE_THEME_ATLAS, folder.file("theme.txt"), folder.file("atlas.png")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Only a lower bound, since the exact size depends on how the picture is compressed. file_size
  // throws when the file is missing, which fails the test too.
  EXPECT_GT(fs::file_size(folder.file("atlas.png")), 1000u);
}

// A relative XDG_CONFIG_HOME names no folder: the log goes to ~/.config,
// and nothing is made in the folder the tool was started in.
TEST(ToolOptions, ARelativeConfigFolderIsIgnored) {
  TempFolder home;
  const fs::path here = home.path() / "here";
  fs::create_directories(here);
  // Too short for a result file and no resource file either, so each tool below ends with status
  // 1.
  std::ofstream(home.file("cut.msb")) << "DebutDocument\n";
  // The folders both values name exist: before the rule, the log went into
  // the one the relative value names.
  fs::create_directories(here / "rel/config");
  fs::create_directories(home.path() / ".config");
  // These replace the inherited entries of the same names, so the user's own settings do not reach
  // the tools. The two relative values would resolve against the folder the tool is started in,
  // which is here.
  const std::vector<std::string> environment{"HOME=" + home.path().string(), "XDG_CONFIG_HOME=rel/config",
                                             "XDG_DATA_HOME=rel/data", "ASAN_OPTIONS=detect_leaks=0"};
  for (const std::vector<std::string>& tool :
       {std::vector<std::string>{ZINT_MSB2MSF, home.file("cut.msb"), home.file("out.msf")},
        std::vector<std::string>{ZINT_RECOGNISE, "-o", home.path().string(), home.file("cut.msb")},
        std::vector<std::string>{ZINT_REZLIST, home.file("cut.msb")}}) {
    SCOPED_TRACE(tool[0]);
    // env -C changes the folder in the child alone and then becomes the tool, so the status is the
    // tool's own and the test process stays where it is. The tool's path is looked up after the
    // change, so it has to be absolute.
    std::vector<std::string> arguments{"/usr/bin/env", "-C", here.string()};
    arguments.insert(arguments.end(), tool.begin(), tool.end());
    const ProgramRun run = RunProgramApart(arguments, environment);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(fs::is_empty(here / "rel/config")) << "nothing put where it was started";
    // Counts the entries directly in here: rel was made above, and a log or folder put beside it
    // would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 1) << "rel alone";
  }
  // Looked for once, after all the runs, so it shows that at least one of them wrote there.
  EXPECT_TRUE(fs::exists(home.path() / ".config/LogKivo.txt")) << "the log in ~/.config";
}

}  // namespace
