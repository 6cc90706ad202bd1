// Rexton's command line, file types and the colour kind's step-up.
#include "companions/scanner/rexton_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the command line into a RextonSettings and answers the questions the scanner window asks
// of those settings: names, titles, extensions and the next pixel kind. One table of options
// drives the parser, the check for --help and the wording of a refusal, so these agree on what
// counts as an option. Settings left out keep a marker (empty text or a negative number) that the
// later functions replace with a default. Apart from that table there is no shared state: the
// caller owns the settings and the image counter and passes them in.
enum class Field { kText, kNumber };

// One row of the table. The pointer to member that fits `field` is set and the other is null, so
// `field` must be checked before either is followed.
struct Option {
  const char* name;
  Field field;
  size_t limit;  // texts: bytes kept
  std::string RextonSettings::*text;
  int32_t RextonSettings::*number;
  int32_t minimum = 0, maximum = 0;  // numbers: the values taken
  const char* takes = nullptr;       // what the option takes, for a refusal (null: any text)
};

// The order of the rows matters: ParseRextonOptions goes on comparing an option's value with the
// rows below it. The 0 in the limit place of the number rows is not read, and text rows without
// bounds use the defaults of Option. An option added here also needs its line in RextonUsage.
const Option kOptions[] = {
    {"-path", Field::kText, 1023, &RextonSettings::destPath, nullptr},
    {"-name", Field::kText, 511, &RextonSettings::destName, nullptr},
    {"-nbbits", Field::kNumber, 0, nullptr, &RextonSettings::nbBits, 1, 16, "a whole number of bits from 1 to 16"},
    {"-resolution", Field::kNumber, 0, nullptr, &RextonSettings::resolution, 1, 65535,
     "a whole number of dots per inch from 1 to 65535"},
    {"-kind", Field::kNumber, 0, nullptr, &RextonSettings::kind, 0, 2, "0, 1 or 2"},
    {"-filetype", Field::kText, 254, &RextonSettings::fileType, nullptr, 0, 0, "bmp, png, tiff, tif, jpg or jpeg"},
    {"-modequit", Field::kNumber, 0, nullptr, &RextonSettings::modeQuit, 0, 1, "0 or 1"},
    {"-str_open_scanner", Field::kText, 254, &RextonSettings::strOpenScanner, nullptr},
    {"-str_close_scanner", Field::kText, 254, &RextonSettings::strCloseScanner, nullptr},
    {"-str_preview", Field::kText, 254, &RextonSettings::strPreview, nullptr},
    {"-str_cancel", Field::kText, 254, &RextonSettings::strCancel, nullptr},
    {"-str_scan", Field::kText, 254, &RextonSettings::strScanImage, nullptr},
};

// The file types a scan is written in, as -filetype names them.
constexpr const char* kFileTypeWords[] = {"bmp", "png", "tiff", "tif", "jpg", "jpeg"};

// A decimal made of digits alone, within the bounds.
bool ReadNumber(const char* text, int32_t minimum, int32_t maximum, int32_t* value) {
  // Needs a digit at the start, so empty text, a sign or a leading blank is refused. The cast
  // matters because isdigit takes no negative char values.
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  int64_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    n = n * 10 + (*p - '0');
    // Tested at each digit, so n never grows past ten times the maximum and a long run of digits
    // can't overflow. With a maximum of 16, "170" stops at 17.
    if (n > maximum) return false;
  }
  // Can be judged only once the last digit is in: "12" with a minimum of 10 passes through 1
  // first. Leading zeros do no harm, "007" reads as 7.
  if (n < minimum) return false;
  *value = static_cast<int32_t>(n);
  return true;
}

// Whether the value is one the option takes (every text but a file type).
bool Takes(const Option& option, const char* value) {
  // The number is read and dropped here; ParseRextonOptions reads it again into the setting once
  // it is known to be accepted.
  if (option.field == Field::kNumber) {
    int32_t ignored = 0;
    return ReadNumber(value, option.minimum, option.maximum, &ignored);
  }
  // The file type row is recognised by the member it fills, not by its name. Its words are
  // compared exactly, so "PNG" is refused.
  if (option.text != &RextonSettings::fileType) return true;
  for (const char* word : kFileTypeWords)
    if (std::strcmp(value, word) == 0) return true;
  return false;
}

// A text of the command line as a message quotes it: control bytes escaped,
// so that none reaches the terminal.
std::string Quoted(const std::string& text) {
  std::string quoted;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte is compared unsigned: as a signed char, the bytes of a UTF-8 character would be
    // negative and count as control bytes. They are kept as they are.
    if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the closing null: byte 0x1B becomes \x1B.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return "'" + quoted + "'";
}

// The option of the table named so, or null.
const Option* OptionNamed(const char* argument) {
  for (const Option& option : kOptions)
    if (argument && std::strcmp(argument, option.name) == 0) return &option;
  return nullptr;
}

}  // namespace

// The byte at `end` is the first one dropped. If it continues a character, the cut moves back to
// that character's lead byte: "aé" is 61 C3 A9, and a limit of 2 lands on A9, steps back to C3 and
// keeps "a".
std::string RextonCutText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  // Back off continuation bytes so that no character is cut in two.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Walks the line once and remembers the first fault, but keeps storing the good values after it.
// The result must be checked before the settings are used, as they may be partly filled.
int16_t ParseRextonOptions(int argc, const char* const* argv, RextonSettings* settings, std::string* fault) {
  int16_t result = kRextonOptionsOK;
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i];
    // An argument where an option stands that is none (the program's own
    // path aside): reported once the whole line is read.
    if (i > 0 && !OptionNamed(argument) && result == kRextonOptionsOK) {
      result = kRextonUnknownOption;
      if (fault) *fault = argument ? argument : "";
    }
    // The loop does not stop at a match, and `argument` then holds the value just read. So "-path
    // -name x" sets the folder to "-name" and, at the next row, the name to "x".
    for (const Option& option : kOptions) {
      if (!argument || std::strcmp(argument, option.name) != 0) continue;
      if (i + 1 >= argc) {
        // Overrides a fault noted earlier and ends the reading, as nothing is left on the line.
        if (fault) *fault = option.name;
        return kRextonMissingValue;
      }
      // Moves the outer loop past the value too, so that it is not reported as an unknown
      // argument.
      argument = argv[++i];
      if (!argument) argument = "";
      // A value the option does not take is refused, as the first fault
      // of the line, and leaves the setting as it was.
      if (!Takes(option, argument)) {
        if (result == kRextonOptionsOK) {
          result = kRextonBadValue;
          if (fault) *fault = std::string(option.name) + " " + argument;
        }
      } else if (option.field == Field::kText) {
        settings->*option.text = RextonCutText(argument, option.limit);
      } else {
        // The result can be ignored: Takes has just read the same text within the same bounds.
        ReadNumber(argument, option.minimum, option.maximum, &(settings->*option.number));
      }
    }
  }
  return result;
}

// Gives an empty text for kRextonOptionsOK, and then the pointer to --help is left off as well.
std::string RextonOptionsMessage(int16_t result, const std::string& fault) {
  std::string message;
  if (result == kRextonMissingValue) {
    message = "Rexton: the option " + fault + " needs a value\n";
  } else if (result == kRextonUnknownOption) {
    message = !fault.empty() && fault[0] == '-' ? "Rexton: unknown option " + Quoted(fault) + "\n"
                                                : "Rexton: unexpected argument " + Quoted(fault) + "\n";
  } else if (result == kRextonBadValue) {
    // Splits the fault at its first blank. No option name holds one, so a value may: "-kind a b"
    // gives the name "-kind" and the value "a b".
    const std::string name = fault.substr(0, fault.find(' '));
    const Option* option = OptionNamed(name.c_str());
    const std::string value = fault.size() > name.size() ? fault.substr(name.size() + 1) : std::string();
    message = "Rexton: " + name + " takes " + (option && option->takes ? option->takes : "a value") + ", not " +
              Quoted(value) + "\n";
  }
  if (!message.empty()) message += "Try 'Rexton --help' for more information.\n";
  return message;
}

// Steps over option values as it goes, so "-name --help" names a file and does not ask for the
// usage text. main calls this before GTK is started, so the answer needs no display.
RextonInformation RextonInformationAsked(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i] ? argv[i] : "";
    if (!std::strcmp(argument, "--help") || !std::strcmp(argument, "-h")) return RextonInformation::kUsage;
    if (!std::strcmp(argument, "--version")) return RextonInformation::kVersion;
    if (OptionNamed(argument)) ++i;  // its value
  }
  return RextonInformation::kNone;
}

// The text is itself a printf format, which is why the placeholder is written %%s in order to
// print as %s.
void RextonUsage(FILE* out) {
  std::fprintf(out,
               "usage: Rexton [-path FOLDER] [-name NAME] [-filetype bmp|png|tiff|tif|jpg|jpeg]\n"
               "              [-kind 0|1|2] [-nbbits BITS] [-resolution DPI] [-modequit 0|1]\n"
               "              [-str_open_scanner TEXT] [-str_close_scanner TEXT] [-str_preview TEXT]\n"
               "              [-str_cancel TEXT] [-str_scan TEXT]\n"
               "  Shows the scanners and scans pages into FOLDER/NAME.TYPE (default:\n"
               "  ~/Pictures/image_1.tiff, image_2.tiff, ...).\n"
               "  -kind: 0 black and white, 1 grey, 2 colour (default); a scanner without\n"
               "  the kind asked for steps up to the next one. -nbbits: bits per sample\n"
               "  (default 8). -resolution: dots per inch (default: the first of 300 or more).\n"
               "  -modequit 1: the program ends once the file is written.\n"
               "  -str_...: the buttons' texts; the -str_scan text takes the file type at %%s.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 when the window was closed or the scan written, 1 without a\n"
               "  display or SANE, 2 a usage error.\n");
}

void RextonVersion(FILE* out) { std::fprintf(out, "Rexton (ZInT) %s\n", ZINT_VERSION); }

// The empty word, which is the setting when -filetype was not given, ends up as TIFF too.
RextonFileType RextonFileTypeOf(const std::string& word) {
  if (word == "bmp") return RextonFileType::kBMP;
  if (word == "png") return RextonFileType::kPNG;
  if (word == "jpg" || word == "jpeg") return RextonFileType::kJPEG;
  return RextonFileType::kTIFF;
}

// Keeps the spelling asked for where a type has two: "jpeg" stays "jpeg" and "tif" stays "tif",
// while an empty word gives "tiff".
std::string RextonExtensionOf(const std::string& word) {
  switch (RextonFileTypeOf(word)) {
    case RextonFileType::kBMP: return "bmp";
    case RextonFileType::kPNG: return "png";
    case RextonFileType::kJPEG: return word;
    case RextonFileType::kTIFF: return word == "tif" ? "tif" : "tiff";
  }
  return "tiff";
}

// The default is computed, not stored, so an unset kind stays negative in the settings and can be
// told from a chosen one.
int32_t RextonEffectiveKind(const RextonSettings& settings) {
  return settings.kind < 0 ? kRextonKindRGB : settings.kind;
}

int32_t RextonEffectiveBits(const RextonSettings& settings) { return settings.nbBits < 1 ? 8 : settings.nbBits; }

// The text comes from the command line and is never used as a printf format, so a stray "%d" shows
// as it is. With png, "%%: %s, %s" becomes "%: png, %s".
std::string RextonScanTitle(const RextonSettings& settings) {
  const std::string type = settings.fileType.empty() ? "tiff" : settings.fileType;
  const std::string& text = settings.strScanImage;
  std::string title;
  bool substituted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' at the very end has nothing after it and is copied like other characters.
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == '%') {
        title += '%';
        ++i;
        continue;
      }
      if (text[i + 1] == 's' && !substituted) {
        title += type;
        substituted = true;
        ++i;
        continue;
      }
    }
    title += text[i];
  }
  return RextonCutText(title, 254);
}

std::string RextonDestinationFolder(RextonSettings* settings) {
  if (settings->destPath.empty()) {
    // An unset HOME is taken as empty text, as a std::string can't be built from null.
    const char* home = std::getenv("HOME");
    settings->destPath = std::string(home ? home : "") + "/Pictures";
  }
  return settings->destPath;
}

// With -name the counter stays untouched and each scan gets the same name. Without it, a counter
// of 0 gives "image_1" and is left at 1.
std::string RextonNextName(const RextonSettings& settings, int16_t* counter) {
  if (!settings.destName.empty()) return settings.destName;
  *counter = static_cast<int16_t>(*counter + 1);
  return "image_" + std::to_string(*counter);
}

std::string RextonKindName(int32_t kind) {
  switch (kind) {
    case kRextonKindBlackAndWhite: return "black and white";
    case kRextonKindGray: return "grey";
    case kRextonKindRGB: return "colour (RGB)";
    default: return "colour kind " + std::to_string(kind);
  }
}

std::string RextonKindNote(int32_t before, int32_t after) {
  if (before == after) return {};
  return "Rexton has switched from " + RextonKindName(before) + " to " + RextonKindName(after) +
         ": the next scan is in " + RextonKindName(after) + ".";
}

// Takes one step a call, so a scanner that refuses each kind in turn goes 0, 1, 2 over two calls
// and gets -1 at the third.
int16_t RextonKindAfterRefusal(int32_t* kind, std::string* message) {
  if (*kind == kRextonKindBlackAndWhite) {
    *message = "Can't scan in black&white, switch to gray and retry.";
    *kind = kRextonKindGray;
    return 0;
  }
  if (*kind == kRextonKindGray) {
    *message = "Can't scan in gray switch to RGB and retry.";
    *kind = kRextonKindRGB;
    return 0;
  }
  // Kind and message are left untouched here, and the caller has to supply its own message.
  return -1;
}
