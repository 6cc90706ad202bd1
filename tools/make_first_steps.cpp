// Makes the shipped "first steps" tutorial project of one language: frames
// composed from the help's screenshots of the real program (its windows and
// its menus), balloons naming the commands by the items of the program's own
// menu resources, a magnifier, the recorded cursor and two sounds, written
// with the project file writer.
// Usage: make_first_steps PICTURES MENUS.r en|fr OUTPUT.vlt
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/project_writer.h"

namespace {

using project_writer::Bytes;
using project_writer::Chunks;
using project_writer::Tag;

// Composes a six-step tutorial in memory and writes it in one go at the end. main checks the
// arguments, reads the menus and loads the pictures before it draws, so a bad input stops it
// before the output is touched. The balloon texts take their menu names through Format and then
// become Mac Roman. For each step, DrawFrame makes the pixels and the step lambda appends them
// with the cursor and balloon to one chunk list, which goes packed into the project after its
// header.
constexpr int kWidth = 480;
constexpr int kHeight = 360;

// The menus of a menu source: id, then title and items in order (separators
// included, so that item n is entry n).
struct Menu {
  std::string title;
  std::vector<std::string> items;
};

// The quoted text that starts at `from` (just after its opening quote).
std::string Quoted(const std::string& text, size_t* from) {
  std::string out;
  size_t i = *from;
  while (i < text.size() && text[i] != '"') {
    // A backslash is dropped and the character after it is taken as it stands, so an escaped quote
    // doesn't end the text.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i++];
  }
  *from = i + 1;
  // The caller's position is now just past the closing quote, or past the end of the text when the
  // quote is missing; ReadMenus copes with both.
  return out;
}

// Reads every "MENU id { title "..." item "..." ... }" of the source.
std::map<int, Menu> ReadMenus(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::map<int, Menu> menus;
  for (size_t at = text.find("MENU "); at != std::string::npos; at = text.find("MENU ", at + 5)) {
    // The word counts only at the start of a line, so a mention of it further along a line is
    // passed over.
    if (at > 0 && text[at - 1] != '\n') continue;
    const int id = std::atoi(text.c_str() + at + 5);
    // The first closing brace ends the menu, so its quoted texts can't contain one. Without a
    // brace the scan runs to the end of the source.
    const size_t end = text.find('}', at);
    Menu menu;
    for (size_t i = text.find('{', at); i != std::string::npos && i < end;) {
      // Looks for a letter that could start "title" or "item"; the comparisons below want the
      // whole word, one space and a quote.
      const size_t word = text.find_first_of("ti", i);
      if (word == std::string::npos || word >= end) break;
      const bool title = text.compare(word, 7, "title \"") == 0;
      const bool item = text.compare(word, 6, "item \"") == 0;
      if (!title && !item) {
        // The letter belongs to some other word, so the search moves on by one character.
        i = word + 1;
        continue;
      }
      size_t from = text.find('"', word) + 1;
      const std::string value = Quoted(text, &from);
      if (title) menu.title = value;
      else menu.items.push_back(value);
      // Going on after the closing quote keeps words inside a title or item from being read as
      // keywords.
      i = from;
    }
    // A later menu with the same id replaces the earlier one. A source that can't be opened gives
    // no menus at all, which main reports as missing.
    menus[id] = menu;
  }
  return menus;
}

// UTF-8 to the Mac Roman bytes the player draws balloons in; a character
// without a Mac Roman form becomes '?'.
std::string MacRoman(const std::string& utf8) {
  static const std::map<uint32_t, uint8_t> kTable = {
      {0xE0, 0x88}, {0xE2, 0x89}, {0xE7, 0x8D}, {0xE9, 0x8E}, {0xE8, 0x8F}, {0xEA, 0x90}, {0xEB, 0x91},
      {0xEE, 0x94}, {0xEF, 0x95}, {0xF4, 0x99}, {0xF9, 0x9D}, {0xFB, 0x9E}, {0xFC, 0x9F}, {0xC9, 0x83},
      {0xC0, 0xCB}, {0xAB, 0xC7}, {0xBB, 0xC8}, {0xA0, 0xCA}, {0x2026, 0xC9}, {0x2019, 0xD5}, {0x2018, 0xD4},
      {0x201C, 0xD2}, {0x201D, 0xD3}, {0x2013, 0xD0}, {0x2014, 0xD1}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    uint32_t code = c;
    size_t n = 1;
    // The first byte tells the length of the sequence and gives its high bits; each later byte
    // adds six. C3 89 gives 3 << 6 | 9 = 0xC9, which the table turns into 0x83.
    if (c >= 0xF0) code = c & 0x07, n = 4;
    else if (c >= 0xE0) code = c & 0x0F, n = 3;
    else if (c >= 0xC0) code = c & 0x1F, n = 2;
    // The bound on the string's size keeps a sequence cut off at the end from reading past it.
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) code = code << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += n;
    // ASCII is the same in both encodings and needs no table entry.
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    const auto found = kTable.find(code);
    out += found == kTable.end() ? '?' : static_cast<char>(found->second);
  }
  return out;
}

// Item `number` of a menu, as the menu shows it.
std::string Item(const std::map<int, Menu>& menus, int id, size_t number) {
  const auto m = menus.find(id);
  // Items count from 1. A missing menu or item gives "?", which shows up in the balloon instead of
  // stopping the program.
  if (m == menus.end() || number < 1 || number > m->second.items.size()) return "?";
  return m->second.items[number - 1];
}

std::string Title(const std::map<int, Menu>& menus, int id) {
  const auto m = menus.find(id);
  return m == menus.end() ? "?" : m->second.title;
}

// Replaces each "%1", "%2"... of the format by the arguments.
std::string Format(std::string text, const std::vector<std::string>& arguments) {
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string mark = "%" + std::to_string(k + 1);
    // The search resumes after the inserted text, so an argument that contains its own mark isn't
    // expanded again. Marks are matched as plain text and "%1" also matches the start of "%10", so
    // a format can use nine at most.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arguments[k].size()))
      text.replace(at, mark.size(), arguments[k]);
  }
  return text;
}

// The words of one language: the balloons of the six steps, "%n" standing
// for menu titles and items.
struct Words {
  const char* suffix;  // of the pictures' names
  int menuBase;        // ids of its menus: base + k
  const char* balloons[6];
};

// Both languages keep the same order of steps and the same meaning of the marks, because main
// fills them from one list: item then title in the second and fourth texts, two items in the last.
constexpr Words kEnglish{
    "en",
    2000,
    {"Welcome to ZInT. These first steps take a page of printed music to a music file.",
     "Choose %1 in the %2 menu (Ctrl+I) and pick a page image or a PDF file.",
     "The page appears in the page window, ready to be read.",
     "Choose %1 in the %2 menu (Ctrl+R).",
     "The symbols found are drawn over the page, and the music file is written into Velmar Documents/ZInT/Results.",
     "%1 keeps the pages as a document; %2 opens the music there."}};

constexpr Words kFrench{
    "fr",
    1000,
    {"Bienvenue dans ZInT. Ces premiers pas mènent une page de musique imprimée jusqu'au fichier de musique.",
     "Choisissez %1 dans le menu %2 (Ctrl+I) et prenez l'image d'une page ou un fichier PDF.",
     "La page s'affiche dans la fenêtre de la page, prête à être lue.",
     "Choisissez %1 dans le menu %2 (Ctrl+R).",
     "Les symboles trouvés sont dessinés sur la page, et le fichier de musique est écrit dans Velmar "
     "Documents/ZInT/Results.",
     "%1 garde les pages dans un document ; %2 y ouvre la musique."}};

// Builds names such as menu-file-fr.png. The caller owns the surface returned and must destroy it;
// null means the failure has already been printed.
cairo_surface_t* Picture(const std::string& folder, const std::string& name, const Words& words) {
  const std::string path = folder + "/" + name + "-" + words.suffix + ".png";
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns a surface in an error state, not null, so the status has to be asked
  // for.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_first_steps: can't read %s\n", path.c_str());
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// One frame: a window's screenshot fitted to the frame on the desktop's
// colour, and a menu's screenshot (or none) at its own size over its top left.
std::vector<uint16_t> DrawFrame(cairo_surface_t* window, cairo_surface_t* menu) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.36, 0.45, 0.58);
  cairo_paint(cr);
  const double w = cairo_image_surface_get_width(window), h = cairo_image_surface_get_height(window);
  // The smaller ratio makes the whole window fit. A 960 x 600 window has ratios 0.5 and 0.6, so it
  // is drawn 480 x 300 with 30 rows of background above and below.
  const double scale = std::min(kWidth / w, kHeight / h);
  // The saved state is restored before the menu is drawn; otherwise the menu would be scaled and
  // shifted with the window.
  cairo_save(cr);
  cairo_translate(cr, (kWidth - w * scale) / 2, (kHeight - h * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, window, 0, 0);
  // The filter belongs to the current source pattern, so it has to be set after the source and
  // before painting.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
  cairo_restore(cr);
  if (menu) {
    cairo_set_source_surface(cr, menu, 8, 8);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    // A line one pixel wide centred on 7.5 fills exactly pixel 7, just outside the menu that
    // starts at 8. The extra 1 in the size puts the opposite sides just beyond the menu as well.
    cairo_rectangle(cr, 7.5, 7.5, cairo_image_surface_get_width(menu) + 1, cairo_image_surface_get_height(menu) + 1);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // Cairo wants pending drawing flushed before the pixels are read directly.
  cairo_surface_flush(s);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // An RGB24 pixel is a 32-bit word in the machine's own byte order, so the shifts find red,
      // green and blue on either kind of machine. Rows are stepped by the stride, which may be
      // longer than the pixels need.
      const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      pixels[static_cast<size_t>(y) * kWidth + x] = project_writer::Pixel16(
          static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
    }
  cairo_surface_destroy(s);
  return pixels;
}

// An arrow cursor of 11 x 16: mask and second plane.
Bytes Arrow() {
  std::vector<std::string> mask, inner;
  for (int y = 0; y < 16; ++y) {
    std::string m(11, '#'), i(11, '.');
    // The arrow widens from 1 to 11 pixels over rows 0 to 10, then narrows from 5 to 1 over rows
    // 11 to 15.
    const int w = y < 11 ? y + 1 : 16 - y;
    for (int x = 0; x < 11; ++x) {
      const bool in = x < w && y < 16;
      m[x] = in ? '.' : '#';                                  // mask 0: black
      // The first and last pixel of a row stay black as the outline: row 5 is 6 wide, so pixels 1
      // to 4 turn white.
      i[x] = in && x > 0 && x < w - 1 && y < 14 ? '#' : '.';  // inverted to white inside
    }
    mask.push_back(m);
    inner.push_back(i);
  }
  return project_writer::CursorImage(mask, inner);
}

struct Balloon {
  // The steps in main fill these fields by position, so their order can't change without changing
  // those lists.
  int16_t left, top, right, bottom;
  int16_t tipH, tipV, baseH, baseV;
  std::string text;
};

void AddBalloon(Chunks& c, const Balloon& b) {
  c.Open(Tag("bego"));
  c.Short(Tag("objt"), 0).Rect(Tag("objr"), b.left, b.top, b.right, b.bottom);
  c.Point(Tag("obpp"), b.tipH, b.tipV).Point(Tag("obpr"), b.baseH, b.baseV);
  c.Font(0, "Sans").Short(Tag("osze"), 12).Short(Tag("ofac"), 0);
  // The text must already be Mac Roman. Its bytes go in without a closing zero.
  c.Chunk(Tag("objd"), Bytes(b.text.begin(), b.text.end()));
  c.Open(Tag("endo"));
}

// Rows of the menus' screenshots (pixels from their top) where the commands
// named stand: the title row, then an item every 25 pixels.
constexpr int16_t kRangeeOuvrirImage = 140;
// The first item of the processing menu, the one the fourth balloon names.
constexpr int16_t kRangeeReconnaitre = 38;
// The third item of the file menu: 38 + 2 x 25 = 88.
constexpr int16_t kRangeeEnregistrer = 88;

// What is wrong with a path named on the command line, which must be a
// folder (`folder`) or a file that can be read; empty when nothing is.
std::string WhatIsWrong(const char* path, bool folder, const char* what) {
  struct stat s {};
  if (stat(path, &s) != 0) {
    // ENOTDIR means that a part of the path before the last is not a folder, so the path can't
    // exist either.
    if (errno == ENOENT || errno == ENOTDIR) return std::string("the ") + what + " " + path + " is not there";
    return std::string("can't read the ") + what + " " + path + ": " + std::strerror(errno);
  }
  if (folder && !S_ISDIR(s.st_mode)) return std::string("the ") + what + " " + path + " is not a folder";
  if (!folder && S_ISDIR(s.st_mode)) return std::string("the ") + what + " " + path + " is a folder";
  // A folder needs the search right as well as the read right, since the pictures inside it are
  // opened by name.
  if (access(path, folder ? R_OK | X_OK : R_OK) != 0)
    return std::string("can't read the ") + what + " " + path + ": " + std::strerror(errno);
  return {};
}

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: make_first_steps PICTURES MENUS.r en|fr OUTPUT.vlt\n"
               "  Makes the first steps tutorial of one language from the help's screenshots\n"
               "  in PICTURES and the menus of the menu source MENUS.r.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 written, 1 an input or the output failed, 2 a usage error.\n");
}

// The format may take one string at most. The result is the exit status, so main can return the
// call directly.
int UsageError(const char* format, const char* value) {
  std::fprintf(stderr, "make_first_steps: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\nusage: make_first_steps PICTURES MENUS.r en|fr OUTPUT.vlt\n"
                       "Try 'make_first_steps --help' for more information.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Options are looked for before the arguments are counted, so --help works in any place and with
  // any number of arguments, unless an unknown option comes before it.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("make_first_steps (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    // A lone "-" counts as an ordinary argument. A path that starts with a dash has to be given as
    // ./-name.
    if (argv[i][0] == '-' && argv[i][1] != 0) return UsageError("unknown option '%s'", argv[i]);
  }
  if (argc != 5) return UsageError("%s", argc < 5 ? "a pictures folder, a menu source, a language and an output file are needed" : "too many arguments");
  if (std::string(argv[3]) != "en" && std::string(argv[3]) != "fr")
    return UsageError("the language is en or fr, not '%s'", argv[3]);
  for (const std::string& wrong : {WhatIsWrong(argv[1], true, "pictures folder"), WhatIsWrong(argv[2], false, "menu source")}) {
    // Both paths have been checked by now, but only the first problem is printed.
    if (wrong.empty()) continue;
    std::fprintf(stderr, "make_first_steps: %s\n", wrong.c_str());
    return 1;
  }
  const Words& words = std::string(argv[3]) == "fr" ? kFrench : kEnglish;
  const std::map<int, Menu> menus = ReadMenus(argv[2]);
  // 1001, 1003 and 1005 for French; 2001, 2003 and 2005 for English.
  const int file = words.menuBase + 1, acquisition = words.menuBase + 3, processing = words.menuBase + 5;
  // Checks that the menus exist, not how many items they hold; an item number beyond a menu's end
  // shows as "?" in its balloon.
  if (menus.count(file) == 0 || menus.count(acquisition) == 0 || menus.count(processing) == 0) {
    std::fprintf(stderr, "make_first_steps: the menu source %s lacks the %s menus %d, %d and %d\n", argv[2],
                 std::string(argv[3]) == "fr" ? "French" : "English", file, acquisition, processing);
    return 1;
  }
  const char* names[] = {"empty-window", "page-window", "page-result", "menu-acquisition", "menu-processing",
                         "menu-file"};
  std::map<std::string, cairo_surface_t*> pictures;
  for (const char* name : names) {
    cairo_surface_t* p = Picture(argv[1], name, words);
    if (!p) {
      // Releases the pictures loaded before the one that failed.
      for (auto& [named, picture] : pictures) cairo_surface_destroy(picture);
      return 1;
    }
    pictures[name] = p;
  }
  // The menu names go in before the conversion, so their accents are converted together with the
  // sentence around them.
  const std::string balloons[6] = {
      MacRoman(words.balloons[0]),
      MacRoman(Format(words.balloons[1], {Item(menus, acquisition, 7), Title(menus, acquisition)})),
      MacRoman(words.balloons[2]),
      MacRoman(Format(words.balloons[3], {Item(menus, processing, 1), Title(menus, processing)})),
      MacRoman(words.balloons[4]),
      MacRoman(Format(words.balloons[5], {Item(menus, file, 3), Item(menus, file, 7)}))};

  Chunks steps;
  // Appends one whole frame, from begf to endf, to steps. The calls below therefore set the order
  // of the tutorial.
  auto step = [&](const std::vector<uint16_t>& frame, int16_t ms, int16_t h, int16_t v, uint8_t sound,
                  const Balloon& balloon, bool magnifier) {
    steps.Open(Tag("begf"));
    steps.Short(Tag("nbms"), ms).Short(Tag("cptt"), 1);
    // The rectangle has the size of the cursor made by Arrow, 11 x 16: a cursor at 300, 200 gives
    // 300, 200, 311, 216.
    steps.Rect(Tag("rfrc"), h, v, static_cast<int16_t>(h + 11), static_cast<int16_t>(v + 16));
    // Sound 0 means none, and the chunk is then left out; the first and fifth steps pass 1 and 2.
    if (sound) steps.Byte(Tag("rfrb"), sound);
    steps.Chunk(Tag("rwdt"), project_writer::PackFrame(frame));
    steps.Chunk(Tag("frcd"), Arrow());
    AddBalloon(steps, balloon);
    if (magnifier) {
      // The start of the first system, enlarged beside it.
      steps.Open(Tag("bego"));
      steps.Short(Tag("objt"), 3).Rect(Tag("objr"), 44, 36, 74, 58).Point(Tag("obpp"), 250, 60);
      steps.Open(Tag("endo"));
    }
    steps.Open(Tag("endf"));
  };
  // These names, and the menu names below, must match the list loaded above: the map would add a
  // null picture for an unknown one.
  cairo_surface_t* vide = pictures["empty-window"];
  cairo_surface_t* page = pictures["page-window"];
  cairo_surface_t* resultat = pictures["page-result"];
  step(DrawFrame(vide, nullptr), 3000, 300, 200, 1, {130, 110, 400, 190, 0, 0, 0, 0, balloons[0]}, false);
  // The cursor and the balloon's tip are both placed from the row constant, so they move together
  // when a new screenshot shifts the command.
  step(DrawFrame(vide, pictures["menu-acquisition"]), 3500, 90, kRangeeOuvrirImage + 4, 0,
       {210, 150, 460, 230, 150, static_cast<int16_t>(kRangeeOuvrirImage + 8), 210, 180, balloons[1]}, false);
  step(DrawFrame(page, nullptr), 3000, 380, 300, 0, {240, 230, 460, 300, 200, 200, 280, 230, balloons[2]}, false);
  step(DrawFrame(page, pictures["menu-processing"]), 3000, 90, kRangeeReconnaitre + 4, 0,
       {200, 110, 450, 170, 150, static_cast<int16_t>(kRangeeReconnaitre + 8), 220, 110, balloons[3]}, false);
  // The only step with the magnifier, since its rectangle fits the result page shown here.
  step(DrawFrame(resultat, nullptr), 4500, 380, 300, 2, {200, 230, 470, 320, 150, 100, 260, 230, balloons[4]},
       true);
  step(DrawFrame(resultat, pictures["menu-file"]), 4000, 90, kRangeeEnregistrer + 4, 0,
       {200, 250, 470, 340, 120, static_cast<int16_t>(kRangeeEnregistrer + 8), 240, 250, balloons[5]}, false);

  Chunks project;
  project.Header(kWidth, kHeight, 2, "ZInT first steps");
  project.Short(Tag("xize"), kWidth).Short(Tag("yize"), kHeight);
  // The steps must be complete by this point, because their chunks are packed as they stand now.
  project.Packed(steps);
  project.End();
  // DrawFrame has copied the pixels out, so the pictures are no longer needed and are released
  // before the write, whether it succeeds or not.
  for (auto& [name, p] : pictures) cairo_surface_destroy(p);
  if (!project_writer::WriteFile(argv[4], project.bytes())) {
    std::fprintf(stderr, "make_first_steps: can't write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
