// The scanner program Rexton's command line: where, under which name, in
// which file type, colour kind, depth and resolution a scan is written, the
// button texts, and whether the program quits after the first scan.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Pixel kinds, as the application passes them with -kind.
constexpr int32_t kRextonKindBlackAndWhite = 0;
constexpr int32_t kRextonKindGray = 1;
constexpr int32_t kRextonKindRGB = 2;

enum class RextonFileType { kBMP, kPNG, kTIFF, kJPEG };

struct RextonSettings {
  std::string destPath;   // -path (1023 bytes at most); empty: "~/Pictures"
  std::string destName;   // -name (511 bytes used); empty: "image_%d"
  int32_t nbBits = -1;    // -nbbits; below 1: not given (8)
  int32_t resolution = -1;  // -resolution in dpi; below 1: not given
  int32_t kind = -1;      // -kind; below 0: not given (RGB)
  std::string fileType;   // -filetype (254 bytes at most)
  int32_t modeQuit = 0;   // -modequit; 1: quit once the file is written
  std::string strOpenScanner = "Open scanner";
  std::string strCloseScanner = "Close scanner";
  std::string strPreview = "Preview";
  std::string strCancel = "Cancel";
  std::string strScanImage = "Scan %s image";  // one "%s": the file type
};

// Results of ParseRextonOptions.
constexpr int16_t kRextonOptionsOK = 0;
constexpr int16_t kRextonMissingValue = -1;   // an option was the last argument
constexpr int16_t kRextonUnknownOption = -2;  // an argument that is no option nor an option's value
constexpr int16_t kRextonBadValue = -3;       // a value the option does not take

// Reads the command line (argv[0], the program, included) into the settings,
// option by option in the order of the table, each option's value being
// compared in turn with the options that follow it. Numbers are plain
// decimals within each option's bounds (-nbbits 1 to 16, -resolution 1 to
// 65535, -kind 0 to 2, -modequit 0 or 1) and -filetype is one of bmp, png,
// tiff, tif, jpg and jpeg; another value leaves its setting as it was. On a
// missing value, `fault` names the option; otherwise it tells the first
// fault of the line (the rest is still read): an argument that is neither an
// option nor an option's value, or the option and its refused value
// separated by a blank.
int16_t ParseRextonOptions(int argc, const char* const* argv, RextonSettings* settings, std::string* fault);
// The message of a failed ParseRextonOptions, for standard error, ending
// with a pointer to --help; the texts of the line it quotes show their
// control bytes escaped ("\x1B").
std::string RextonOptionsMessage(int16_t result, const std::string& fault);

// What the command line asks for besides a scan: "--help" or "-h", or
// "--version", where an option (not its value) stands; the first one wins.
enum class RextonInformation { kNone, kUsage, kVersion };
RextonInformation RextonInformationAsked(int argc, const char* const* argv);
void RextonUsage(FILE* out);
void RextonVersion(FILE* out);

// The file type of a -filetype word: lower-case words only; anything else
// (never let through by the command line) TIFF.
RextonFileType RextonFileTypeOf(const std::string& word);
// The extension a scan file gets: the word itself for a word of its type,
// else the type's usual one.
std::string RextonExtensionOf(const std::string& word);

// The numeric settings as a scan uses them.
int32_t RextonEffectiveKind(const RextonSettings& settings);
int32_t RextonEffectiveBits(const RextonSettings& settings);

// The scan button's title: the text with its first "%s" replaced by the file
// type ("%%" gives '%'; any other '%' stays as it is). At most 254 bytes.
std::string RextonScanTitle(const RextonSettings& settings);

// The folder a scan goes to: -path, or "~/Pictures" with the home folder
// expanded, which is stored back into the settings.
std::string RextonDestinationFolder(RextonSettings* settings);
// The file name (without extension) of the next scan: -name, or "image_%d"
// with the counter incremented first.
std::string RextonNextName(const RextonSettings& settings, int16_t* counter);

// What a scanner's refusal of the pixel kind does: black and white steps up
// to grey, grey to RGB, each with its message; 0 is returned when the kind
// changed, -1 when nothing happens (RGB or another kind).
int16_t RextonKindAfterRefusal(int32_t* kind, std::string* message);
// The kind in words: "black and white", "grey", "colour (RGB)".
std::string RextonKindName(int32_t kind);
// What Rexton did when a refusal took the kind from `before` to `after`, to
// follow the refusal's message; empty when the kind stayed.
std::string RextonKindNote(int32_t before, int32_t after);

// Copies at most `limit` bytes of the text, never cutting a UTF-8 character.
std::string RextonCutText(const std::string& text, size_t limit);
