// The recognise program as a user meets it: options, bad files and folders, what each prints and exits with, and the files it leaves.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/test_deadline.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string ScorePage() { return std::string(ZINT_TEST_DATA) + "/images/score-page.png"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's lines but those that tell how long the work took.
std::string WithoutTimes(const std::string& path) {
  std::ifstream in(path);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("DureeTraitement") == std::string::npos) kept += line + "\n";
  return kept;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Every name in the folder (not recursive), hidden ones included.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().string());
  return names;
}

// A white page of the size of a scanned page: nothing on it to recognise.
void WriteBlankPage(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 850, 1100);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// A PDF of one blank page `width` x `height` points.
void WritePdfPage(const std::string& path, double width, double height) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(s);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// The inputs of the cases, made once in a folder of their own; the outputs
// go to a separate folder, emptied before each case.
class Recognise : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(in_.path() / "a");
    fs::create_directories(in_.path() / "b");
    fs::create_directories(in_.path() / "a folder.png");
    fs::copy_file(ScorePage(), in_.file("a/page.png"));
    fs::copy_file(ScorePage(), in_.file("b/page.png"));
    fs::copy_file(ScorePage(), in_.file("my score.png"));
    fs::copy_file(ScorePage(), in_.file("my \"best\" score.png"));
    const std::string png = ReadAll(ScorePage());
    WriteAll(in_.file("cut.png"), png.substr(0, png.size() / 2));
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/crashes/H18-jpeg-cut-short-then-end-marker-accepted.image",
                  in_.file("cut.jpg"));
    WriteAll(in_.file("empty.png"), "");
    WriteAll(in_.file("letter.pdf"), "Dear reader,\nthis is no PDF file.\n");
    WriteAll(in_.file("garbage.cfg"), std::string("\x89\x01\x02 DebutConfig ModeArmature", 28));
    WriteAll(in_.file("unfinished.cfg"), "DebutConfig \n\tModeArmature 1 \n\tRechercherClef two\n");
    WriteAll(in_.file("good.cfg"), "DebutConfig \n\tModeArmature 1 \n\tRechercherClef 2 \nFinConfig \n");
    WriteBlankPage(in_.file("blank.png"));
    // Rendered 2075 pixels tall, it would be 1037500 wide; held to the 2^23
    // pixels of a page, still 64762.
    WritePdfPage(in_.file("wide.pdf"), 10000, 20);
    // A staff at the right edge of a page 32767 pixels wide.
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/crashes/H10-page-bar-near-column-32767-float-to-short.png",
                  in_.file("edge.png"));
    WriteAll(in_.file("unknown-key.cfg"), "DebutConfig \n\tModeArmature 1 \n\tFrobnicate 2 \nFinConfig \n");
    std::string random(6000, 0);
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u >> 11) & 0xFF);
    WriteAll(in_.file("garbage.png"), random);
    fs::create_directories(in_.path() / "no fonts");
    fs::create_directories(in_.path() / "bad fonts");
    WriteAll(in_.file("bad fonts/STambrel.ttf"), random);
    fs::create_directories(in_.path() / "fonts");
    fs::copy_file(std::string(ZINT_APP_DIR) + "/Fonts/STambrel.ttf", in_.file("fonts/STambrel.ttf"));
    // A page of one staff, quick to recognise, under two names.
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/staff-banzai-beams.png", in_.file("small.png"));
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/staff-banzai-beams.png", in_.file("-x.png"));
    fs::copy_file(in_.file("small.png"), in_.file("a/small.png"));
    fs::copy_file(in_.file("small.png"), in_.file("b/small.png"));
    // Documents: two pages of two folders, one page, one cut short, one without a page, one whose page is
    // gone, random bytes.
    WriteAll(in_.file("song.lfs"), Document({"a/small.png", "-x.png"}));
    WriteAll(in_.file("one.lfs"), Document({"b/small.png"}));
    WriteAll(in_.file("cut.lfs"), "DebutDocument\n");
    WriteAll(in_.file("empty.lfs"), "DebutDocument\nDebutListe\nFinListe\nFinDocument\n");
    WriteAll(in_.file("garbage.lfs"), random);
    WriteAll(in_.file("gone.lfs"), Document({"none.png"}));
  }
  // A document file of the pages (paths under the inputs' folder).
  std::string Document(const std::vector<std::string>& pages) const {
    std::string text = "DebutDocument\nDebutListe\n";
    for (const std::string& page : pages) {
      const fs::path file = in_.path() / page;
      text += "DebutPage\nLibPath \"" + file.parent_path().string() + "/\"\nNomFichier \"" + file.filename().string() +
              "\"\nFinPage\n";
    }
    return text + "FinListe\nFinDocument\n";
  }

  // Starts recognise on the files with one worker each, its output gone,
  // in a process group of its own as a terminal gives a command (the
  // workers join it); its spool files go to the test's spool folder.
  pid_t Start(const std::vector<std::string>& files) {
    std::vector<std::string> arguments{ZINT_RECOGNISE, "-j", std::to_string(files.size()), "-o", out_.path().string()};
    for (const std::string& f : files) arguments.push_back(in_.file(f));
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TMPDIR=", 0) != 0) entries.emplace_back(*e);
    entries.push_back("TMPDIR=" + spool_.path().string());
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  ProgramRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ZINT_RECOGNISE);
    // The spool files go to a folder of the test's own, checked afterwards.
    return RunProgramApart(arguments, {"TMPDIR=" + spool_.path().string(), "ASAN_OPTIONS=detect_leaks=0"});
  }

  TempFolder in_, out_, spool_;
};

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // "IN/" and "OUT" stand for the folders
  int status;
  const char* said;                    // in standard error (standard output for --help and --version)
  std::set<std::string> written;       // in the output folder afterwards
  std::vector<std::string> notSaid = {};  // in neither output
  bool oneLine = false;                // standard error holds that one line, standard output nothing
};

TEST_F(Recognise, BadInputsTable) {
  const std::string longName = std::string(300, 'n') + ".png";
  const Case cases[] = {
      {"no arguments", {}, 2, "no file to recognise", {}},
      {"help", {"--help"}, 0, "usage: recognise", {}},
      {"version", {"--version"}, 0, "recognise (ZInT) ", {}},
      {"an unknown option", {"-x", "IN/a/page.png"}, 2, "unknown option '-x'", {}},
      {"a missing value at the end", {"-o"}, 2, "option '-o' needs a value", {}},
      {"a missing file", {"-o", "OUT", "IN/none.png"}, 1, "not found: IN/none.png", {}, {"page"}},
      {"a path longer than the fields", {"-o", "OUT", "IN/" + longName}, 1, "path too long", {}, {"not found"}},
      {"a folder", {"-o", "OUT", "IN/a folder.png"}, 1, "is a folder", {}},
      {"an empty file", {"-o", "OUT", "IN/empty.png"}, 1, "is empty", {}},
      {"a truncated PNG", {"-o", "OUT", "IN/cut.png"}, 1, "can't read IN/cut.png", {}},
      {"a text file named .pdf", {"-o", "OUT", "IN/letter.pdf"}, 1, "no image or PDF file", {}},
      {"a JPEG cut short, an end marker added", {"-o", "OUT", "IN/cut.jpg"}, 1,
       "can't read IN/cut.jpg: it is cut short (its image ends before its last row)", {}, {}, true},
      {"a name with quotes", {"-o", "OUT", "IN/my \"best\" score.png"}, 1, "double quote", {}},
      {"a missing output folder", {"-o", "OUT/none", "IN/a/page.png"}, 2, "output folder not found: OUT/none", {}},
      {"an output folder that is a file", {"-o", "IN/a/page.png", "IN/b/page.png"}, 2, "is not a folder", {}},
      {"an unwritable output folder", {"-o", "/proc/self/fdinfo", "IN/a/page.png"}, 2,
       "can't write into the output folder", {}},
      {"an unwritable dump folder", {"-o", "OUT", "-d", "/proc/self/fdinfo", "IN/a/page.png"}, 2,
       "can't write into the dump folder", {}},
      {"a missing settings file", {"-o", "OUT", "-s", "IN/none.cfg", "IN/a/page.png"}, 2,
       "settings file not found: IN/none.cfg", {}},
      {"a garbage settings file", {"-o", "OUT", "-s", "IN/garbage.cfg", "IN/a/page.png"}, 2,
       "can't read the settings file IN/garbage.cfg", {}},
      {"a settings file cut short", {"-o", "OUT", "-s", "IN/unfinished.cfg", "IN/a/page.png"}, 2,
       "can't read the settings file", {}},
      {"a blank page", {"-o", "OUT", "IN/blank.png"}, 1, "No staff was found", {}, {"resolution", "1 staves"}},
      {"random bytes named .png", {"-o", "OUT", "IN/garbage.png"}, 1,
       "can't read IN/garbage.png: it is no image or PDF file this program can read", {}, {"CGCreateImage"}, true},
      {"options after the file, a file after --", {"IN/small.png", "-o", "OUT", "--", "IN/-x.png"}, 0, "",
       {"small.msb", "small.msf", "-x.msb", "-x.msf"}, {"not found"}},
      {"an option after -- is a file", {"-o", "OUT", "--", "-x"}, 1, "not found: -x", {}},
      {"a settings file with an unknown key", {"-o", "OUT", "-s", "IN/unknown-key.cfg", "IN/a/page.png"}, 2,
       "the settings file IN/unknown-key.cfg has an unknown key 'Frobnicate' (the keys are ModeArmature,", {}},
      {"an output folder that takes no file", {"-o", "/proc", "IN/a/page.png"}, 2,
       "can't write into the output folder: /proc (it takes no new files)", {}, {"No such file"}},
      {"a fonts folder without the music font", {"-o", "OUT", "-f", "IN/no fonts", "IN/a/page.png"}, 2,
       "the fonts folder IN/no fonts holds no music font STambrel.ttf", {}},
      {"a fonts folder whose music font is no font", {"-o", "OUT", "-f", "IN/bad fonts", "IN/a/page.png"}, 2,
       "the fonts folder IN/bad fonts holds no music font STambrel.ttf", {}},
      {"a PDF page too wide for the side limit", {"-o", "OUT", "IN/wide.pdf"}, 1,
       "can't read IN/wide.pdf: its page is over the image size limit", {}, {"no image or PDF file"}, true},
      {"a page 32767 pixels wide with a staff at its right edge", {"-o", "OUT", "IN/edge.png"}, 0, "",
       {"edge.msb", "edge.msf"}},
      {"a fonts folder with the music font", {"IN/small.png", "-f", "IN/fonts", "-o", "OUT"}, 0, "",
       {"small.msb", "small.msf"}},
      {"a document cut short", {"-o", "OUT", "IN/cut.lfs"}, 1, "The document file 'cut.lfs' ends too soon", {}},
      {"a document without a page", {"-o", "OUT", "IN/empty.lfs"}, 1, "the document IN/empty.lfs has no page", {}},
      {"a document whose page is gone", {"-o", "OUT", "IN/gone.lfs"}, 1, "none.png' not found", {}},
      {"random bytes named .lfs", {"-o", "OUT", "IN/garbage.lfs"}, 1, "'garbage.lfs' is not a valid LFS file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out_.path());
    fs::create_directories(out_.path());
    std::vector<std::string> arguments;
    for (std::string a : c.arguments) {
      if (a.rfind("IN/", 0) == 0) a = in_.file(a.substr(3));
      else if (a.rfind("OUT", 0) == 0) a = out_.path().string() + a.substr(3);
      arguments.push_back(a);
    }
    const ProgramRun run = Run(arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    std::string said = c.said;
    for (const auto& [mark, folder] : {std::pair<std::string, std::string>{"IN/", in_.path().string() + "/"},
                                       {"OUT", out_.path().string()}})
      for (size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + folder.size()))
        said.replace(at, mark.size(), folder);
    const std::string& where = c.status == 0 && c.arguments.size() == 1 ? run.out : run.err;
    EXPECT_NE(where.find(said), std::string::npos) << "expected '" << said << "' in:\n" << where;
    // What is not said is looked for outside the folders' paths, which may hold any word.
    std::string both = run.out + run.err;
    for (const std::string& folder : {in_.path().string(), out_.path().string()})
      for (size_t at = both.find(folder); at != std::string::npos; at = both.find(folder, at)) both.erase(at, folder.size());
    for (const std::string& notSaid : c.notSaid)
      EXPECT_EQ(both.find(notSaid), std::string::npos) << notSaid << " in:\n" << run.out << run.err;
    if (c.oneLine) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "recognise: " + said + "\n");
    }
    EXPECT_EQ(Names(out_.path()), c.written);
    EXPECT_TRUE(Names(spool_.path()).empty());
  }
}

// A page's name that stands for no file to read: /dev/zero (read whole:
// 25.9 s and 2.1 GB, then "recognition failed"), /dev/urandom (still read
// after 30 s), a FIFO without a writer (waited on for ever), a folder. A
// document whose page is one, or the name given itself, is refused with
// what it names, at once, and nothing is written. (Each run is held to
// a minute and to blocks of 256 MB, so that a read without end fails rather
// than runs on.)
TEST_F(Recognise, APageThatIsNoFileIsRefusedWithWhatItIs) {
  ASSERT_EQ(mkfifo(in_.file("pipe.png").c_str(), 0600), 0);
  WriteAll(in_.file("zero.lfs"), Document({"/dev/zero"}));
  WriteAll(in_.file("urandom.lfs"), Document({"/dev/urandom"}));
  WriteAll(in_.file("pipe.lfs"), Document({"pipe.png"}));
  WriteAll(in_.file("folder.lfs"), Document({"a folder.png"}));
  const std::string page = ": a page is read from an image or PDF file\n";
  const struct {
    std::string given, said;
  } cases[] = {
      {in_.file("zero.lfs"), "recognise: '/dev/zero' is a device, not a file" + page},
      {in_.file("urandom.lfs"), "recognise: '/dev/urandom' is a device, not a file" + page},
      {in_.file("pipe.lfs"), "recognise: '" + in_.file("pipe.png") + "' is a pipe or a socket, not a file" + page},
      {in_.file("folder.lfs"), "recognise: '" + in_.file("a folder.png") + "' is a folder, not a file" + page},
      {in_.file("pipe.png"), "recognise: " + in_.file("pipe.png") + " is a pipe or a socket, not an image or PDF file\n"},
      {"/dev/zero", "recognise: /dev/zero is a device, not an image or PDF file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const ProgramRun run =
        RunProgramApart({"/usr/bin/timeout", "60", ZINT_RECOGNISE, "-j", "1", "-o", out_.path().string(), c.given},
                        {"TMPDIR=" + spool_.path().string(),
                         "ASAN_OPTIONS=detect_leaks=0:max_allocation_size_mb=256:allocator_may_return_null=1"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(Names(out_.path()).empty());
    EXPECT_TRUE(Names(spool_.path()).empty());
  }
}

// A settings file given with -s whose name stands for no file: a FIFO
// without a writer (waited on for ever), /dev/zero (read without end: still
// running after 10 s), /dev/null, a folder, a link to /dev/zero. Each is
// refused before any page is read, at once, with what it is, status 2 and
// nothing written. (Each run is held to 20 s, so that one that waits fails.)
TEST_F(Recognise, ASettingsFileThatIsNoFileIsRefusedAtOnceWithWhatItIs) {
  ASSERT_EQ(mkfifo(in_.file("pipe.cfg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", in_.file("zero.cfg"));
  fs::create_directory(in_.file("folder.cfg"));
  const struct {
    std::string given;
    const char* what;
  } cases[] = {
      {in_.file("pipe.cfg"), "is a pipe or a socket, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {"/dev/null", "is a device, not a file"},
      {in_.file("zero.cfg"), "is a device, not a file"},
      {in_.file("folder.cfg"), "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const ProgramRun run = RunProgramApart({"/usr/bin/timeout", "20", ZINT_RECOGNISE, "-j", "1", "-o",
                                            out_.path().string(), "-s", c.given, in_.file("small.png")},
                                           {"TMPDIR=" + spool_.path().string(), "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(run.err, "recognise: the settings file " + c.given + " " + c.what + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Names(out_.path()).empty());
    EXPECT_TRUE(Names(spool_.path()).empty());
  }
}

TEST_F(Recognise, WritesBothFilesUnderDistinctNamesForOneBaseName) {
  const ProgramRun run =
      Run({"-o", out_.path().string(), in_.file("a/page.png"), in_.file("b/page.png"), in_.file("my score.png")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"page.msb", "page.msf", "page-2.msb", "page-2.msf",
                                                       "my score.msb", "my score.msf"}));
  // The name with a space reaches the result file whole.
  EXPECT_NE(ReadAll(out_.file("my score.msb")).find("\"my score.png\""), std::string::npos);
  EXPECT_EQ(WithoutTimes(out_.file("page.msf")), WithoutTimes(out_.file("page-2.msf")));
  EXPECT_TRUE(Names(spool_.path()).empty());
}

// A document is recognised as Recognise All Pages does it: its pages, from
// the files it names, into one result and music file named after it; a file
// after it is recognised as ever.
TEST_F(Recognise, ADocumentIsOneBatchOfItsPages) {
  const ProgramRun run = Run(
      {"-j", "1", "-o", out_.path().string(), in_.file("song.lfs"), in_.file("one.lfs"), in_.file("small.png")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()),
            (std::set<std::string>{"song.msb", "song.msf", "one.msb", "one.msf", "small.msb", "small.msf"}));
  EXPECT_NE(run.out.find(in_.file("song.lfs") + ": 2 pages\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(in_.file("one.lfs") + ": 1 page\n"), std::string::npos) << run.out;
  const std::string result = ReadAll(out_.file("song.msb"));
  size_t pages = 0;
  for (size_t at = result.find("DebutPage"); at != std::string::npos; at = result.find("DebutPage", at + 1)) ++pages;
  EXPECT_EQ(pages, 2u) << result;
  EXPECT_NE(run.out.find(in_.file("small.png") + ": 1 page"), std::string::npos) << run.out;
  EXPECT_TRUE(Names(spool_.path()).empty());
}

// What a run read of a one-page file: the page's size (its result file's
// Resolution), its key (its music file's first Tonalite) and the bars the
// run counted on it.
struct Lecture {
  int largeur = 0, hauteur = 0;
  std::string tonalite;
  int mesures = -1;
};
Lecture LectureDe(const ProgramRun& run, const std::string& entree, const std::string& resultat,
                  const std::string& musique) {
  Lecture l;
  std::istringstream msb(ReadAll(resultat));
  for (std::string mot; msb >> mot;)
    if (mot == "Resolution" && msb >> l.largeur >> l.hauteur) break;
  const std::string msf = ReadAll(musique);
  const size_t cle = msf.find("Tonalite ");
  if (cle != std::string::npos) l.tonalite = msf.substr(cle, msf.find_first_of(" \n", cle + 9) - cle);
  const size_t page = run.out.find(entree + ": 1 page\n  page 1: ok, ");
  const size_t barres = page == std::string::npos ? page : run.out.find(" bars", page);
  if (barres != std::string::npos) l.mesures = std::stoi(run.out.substr(run.out.rfind(", ", barres) + 2));
  return l;
}

// A document an older program saved, its PDF page lying sideways in its
// file and turned upright, with the scale that program chose written back
// into the page as ForceEchellePdf 1.000 (its scale 1 set the page's height
// as it lay, the upright page's width), reads what the upright file reads:
// its key, its bars and its size within 3 %. Read at the upright page's
// height at scale 1, 1.41 times smaller, its four sharps were read as none
// and its 50 bars as 60.
TEST_F(Recognise, AnOlderProgramsDocumentReadsWhatTheUprightFileReads) {
  const std::string fixtures = std::string(ZINT_TEST_DATA) + "/documents/old-documents/";
  fs::create_directories(in_.path() / "old");
  for (const char* f : {"small-staves-sideways-turned.pdf", "small-staves-upright.pdf"})
    fs::copy_file(fixtures + f, in_.file(std::string("old/") + f));
  std::string document = ReadAll(fixtures + "saved-before-turned-pdf-scale.lfs");
  const size_t dossier = document.find("DOCDIR");
  ASSERT_NE(dossier, std::string::npos);
  document.replace(dossier, 6, (in_.path() / "old").string());
  WriteAll(in_.file("old/saved-before.lfs"), document);

  const ProgramRun run = Run({"-j", "2", "-o", out_.path().string(), in_.file("old/saved-before.lfs"),
                              in_.file("old/small-staves-upright.pdf")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const Lecture droit = LectureDe(run, in_.file("old/small-staves-upright.pdf"), out_.file("small-staves-upright.msb"),
                                  out_.file("small-staves-upright.msf"));
  ASSERT_EQ(droit.tonalite, "Tonalite 4") << run.out;
  ASSERT_EQ(droit.mesures, 50) << run.out;
  const Lecture lue =
      LectureDe(run, in_.file("old/saved-before.lfs"), out_.file("saved-before.msb"), out_.file("saved-before.msf"));
  EXPECT_EQ(lue.tonalite, droit.tonalite);
  EXPECT_EQ(lue.mesures, droit.mesures) << run.out;
  EXPECT_NEAR(lue.largeur, droit.largeur, droit.largeur * 0.03) << "the upright file's width";
  EXPECT_NEAR(lue.hauteur, droit.hauteur, droit.hauteur * 0.03) << "the upright file's height";
  EXPECT_TRUE(Names(spool_.path()).empty());
}

TEST_F(Recognise, AFailedFileLeavesTheOthersAndAnOldResultAlone) {
  WriteAll(out_.file("blank.msb"), "an older result");
  const ProgramRun run = Run({"-o", out_.path().string(), "-s", in_.file("good.cfg"), in_.file("blank.png"),
                              in_.file("a/page.png")});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"blank.msb", "page.msb", "page.msf"}));
  EXPECT_EQ(ReadAll(out_.file("blank.msb")), "an older result");
}

// Two inputs of one base name: the dump of the second is named as its
// result and music files are, so that neither overwrites the other.
TEST_F(Recognise, TheDumpsOfTwoInputsOfOneBaseNameKeepApart) {
  TempFolder dump;
  const ProgramRun run =
      Run({"-j", "1", "-o", out_.path().string(), "-d", dump.path().string(), in_.file("a/small.png"), in_.file("b/small.png")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"small.msb", "small.msf", "small-2.msb", "small-2.msf"}));
  EXPECT_EQ(Names(dump.path()),
            (std::set<std::string>{"small-p1.txt", "small-p1.png", "small-2-p1.txt", "small-2-p1.png"}));
}

// Started in a folder whose path is longer than the engine's folder paths
// hold, writing there (the output folder given relative to it, with a final
// '/'): it works as from anywhere else, says nothing of the folder, and
// names the files it wrote with one '/' after it. (A page file in such a
// folder is refused: its folder's path is kept in a field of 780.)
TEST_F(Recognise, WorksFromAFolderOfAbout800Characters) {
  fs::path deep = out_.path();
  while (deep.string().size() < 800) deep /= std::string(150, 'd');
  fs::create_directories(deep);
  fs::create_directories(deep / "out");
  fs::copy_file(in_.file("small.png"), deep / "long.png");
  const ProgramRun run =
      RunProgramApart({"/usr/bin/env", "-C", deep.string(), ZINT_RECOGNISE, "-o", "out/", in_.file("small.png"),
                       "long.png"},
                      {"TMPDIR=" + spool_.path().string(), "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.err, "recognise: path too long: long.png\n");
  EXPECT_NE(run.out.find("wrote out/small.msb and out/small.msf"), std::string::npos) << run.out;
  EXPECT_EQ(Names(deep / "out"), (std::set<std::string>{"small.msb", "small.msf"}));
  EXPECT_TRUE(Names(spool_.path()).empty());
}

// A page in a folder whose name holds a line break and the word that ends a result file's document: the
// result file records the page's path whole, and the music holds the page's notes, in each of its three bars of
// 2/4 an E4 beamed to a D5, then two E5, all eighths (as its picture shows; pitches in diatonic steps, C4 35).
TEST_F(Recognise, APageInAFolderWithALineBreakKeepsItsMusic) {
  const fs::path folder = in_.path() / "d\nFinDocument x";
  fs::create_directories(folder);
  fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/staff-banzai-tempo.png", folder / "page.png");
  const ProgramRun run = Run({"-j", "1", "-o", out_.path().string(), (folder / "page.png").string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"page.msb", "page.msf"}));
  const std::string path = fs::weakly_canonical(folder / "page.png").string();
  EXPECT_NE(ReadAll(out_.file("page.msb")).find("AuteurPage \"" + path + "\" 1 "), std::string::npos);
  std::ifstream music(out_.file("page.msf"));
  std::string word, notes;
  while (music >> word) {
    if (word == "DebutMesure") notes += "|";
    else if (word == "DureeNote" || word == "Interligne") notes += (music >> word, " " + word);
  }
  EXPECT_EQ(notes, "| 20160 37 20160 43 20160 44 20160 44| 20160 37 20160 43 20160 44 20160 44"
                   "| 20160 37 20160 43 20160 44 20160 44");
  EXPECT_TRUE(Names(spool_.path()).empty());
}

TEST_F(Recognise, WritesTheDumpOfEachPage) {
  TempFolder dump;
  const ProgramRun run = Run({"-o", out_.path().string(), "-d", dump.path().string(), in_.file("a/page.png")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(dump.path()), (std::set<std::string>{"page-p1.txt", "page-p1.png"}));
}

// Whether a worker has made the folder of the file it recognises in the
// run's folder (OUT/.recognise-XXXXXX/N), looked at every millisecond until
// the test's bound: it is then at work on its page. (Its spool files have
// no name in the spool folder, so they can't be watched for.)
bool AWorkerIsAtWork(const fs::path& out) {
  return WaitUntil(
      [&] {
        try {
          for (const auto& run : fs::directory_iterator(out))
            if (run.path().filename().string().rfind(".recognise-", 0) == 0)
              for (const auto& file : fs::directory_iterator(run.path()))
                if (file.is_directory()) return true;
        } catch (const fs::filesystem_error&) {
          // (A folder gone while it was looked at: looked at again.)
        }
        return false;
      },
      1);
}

// Stopped while it works, by a signal to the program alone (kill) or to its
// whole process group (Ctrl-C at a terminal): it ends by that signal, its
// workers with it, and leaves nothing in the output and spool folders. The
// signal goes the moment a worker starts on its page.
TEST_F(Recognise, InterruptedItRemovesItsTemporaryFilesAndStopsItsWorkers) {
  struct Cas {
    const char* name;
    int signal;
    bool group;
    std::vector<std::string> files;
  };
  const Cas cases[] = {
      {"SIGTERM, one file", SIGTERM, false, {"a/page.png"}},
      {"SIGINT, one file", SIGINT, false, {"a/page.png"}},
      {"SIGTERM, three files in three workers", SIGTERM, false, {"a/page.png", "b/page.png", "my score.png"}},
      {"SIGINT to the group (Ctrl-C), three workers", SIGINT, true, {"a/page.png", "b/page.png", "my score.png"}},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out_.path());
    fs::create_directories(out_.path());
    const pid_t pid = Start(c.files);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(AWorkerIsAtWork(out_.path())) << "no worker seen at work";
    kill(c.group ? -pid : pid, c.signal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == c.signal);
    // Nothing of the group is left, not even a worker not yet reaped.
    const bool left = kill(-pid, 0) == 0;
    EXPECT_FALSE(left) << "a worker process is left";
    if (left) kill(-pid, SIGKILL);
    EXPECT_TRUE(Names(out_.path()).empty());
    EXPECT_TRUE(Names(spool_.path()).empty());
  }
}

// Killed (SIGKILL, no handler runs) while its workers recognise: the
// workers end with it rather than finish their files and write them into
// the output folder afterwards; what the run leaves there (its hidden
// folder, a half-written result inside) goes at the next run.
TEST_F(Recognise, KilledItsWorkersEndWithItAndTheNextRunRemovesWhatItLeft) {
  // The orphaned workers come to this process, which reaps them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t pid = Start({"a/page.png", "b/page.png", "my score.png"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(AWorkerIsAtWork(out_.path())) << "no worker seen at work";
  kill(pid, SIGKILL);
  const bool ended = WaitUntil([pid] {
    while (waitpid(-pid, nullptr, WNOHANG) > 0) {
    }
    return waitpid(-pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
  });
  EXPECT_TRUE(ended) << "a worker process is left";
  if (!ended) {
    kill(-pid, SIGKILL);
    while (waitpid(-pid, nullptr, 0) > 0) {
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  std::set<std::string> hidden, written;
  for (const std::string& name : Names(out_.path())) (name[0] == '.' ? hidden : written).insert(name);
  EXPECT_TRUE(written.empty()) << "a worker wrote " << *written.begin() << " after the kill";
  EXPECT_EQ(hidden.size(), 1u) << "the killed run's folder";

  const ProgramRun run = Run({"-o", out_.path().string(), in_.file("small.png")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{"small.msb", "small.msf"}));
}

// A run removes the folders of runs that ended without removing their own,
// and never that of a run still going (which holds it locked), nor a file
// or folder of another name.
TEST_F(Recognise, ARunRemovesTheFoldersOfKilledRunsOnly) {
  for (const char* folder : {".recognise-Ab12cd/0", ".recognise-Held01/0", ".recognise-notes"})
    fs::create_directories(out_.path() / folder);
  WriteAll(out_.file(".recognise-Ab12cd/0/page.msb"), "half a result");
  WriteAll(out_.file(".recognise-Held01/0/page.msb"), "half a result");
  WriteAll(out_.file(".recognise-abcdef"), "a file of the user's");
  const int held = open(out_.file(".recognise-Held01").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const ProgramRun run = Run({"-o", out_.path().string(), in_.file("small.png")});
  close(held);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Names(out_.path()), (std::set<std::string>{".recognise-Held01", ".recognise-notes", ".recognise-abcdef",
                                                        "small.msb", "small.msf"}));
  EXPECT_EQ(ReadAll(out_.file(".recognise-Held01/0/page.msb")), "half a result");
}

}  // namespace
