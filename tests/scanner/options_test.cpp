// Rexton's command line: options read in the table's order, values the
// options do not take and arguments that are no options refused, help and
// version, file types, titles and the colour kind's step-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/scanner/rexton_options.h"
#include "companions/scanner/rexton_window.h"

namespace {

// Runs the parser on the given options and returns the settings even when the line is refused, so
// a test can check what a refused value left behind. The result code and the faulty argument come
// back through the two pointers, which may be null when a test does not need them.
RextonSettings Parse(std::vector<const char*> arguments, int16_t* result = nullptr, std::string* missing = nullptr) {
  // The parser expects the program's name first, as in main. The list is taken by value, so this
  // insertion does not change the caller's table of cases.
  arguments.insert(arguments.begin(), "Rexton");
  RextonSettings settings;
  // The array has no null pointer after its last argument, unlike main's argv, so the count alone
  // marks its end.
  const int16_t r = ParseRextonOptions(static_cast<int>(arguments.size()), arguments.data(), &settings, missing);
  if (result) *result = r;
  return settings;
}

TEST(RextonOptions, TheApplicationsCommandLine) {
  const RextonSettings s = Parse({"-path", "/tmp/scans", "-name", "VelmarScanFile", "-nbbits", "8", "-resolution",
                                  "200", "-kind", "1", "-filetype", "png", "-modequit", "1", "-str_open_scanner",
                                  "Ouvrir", "-str_close_scanner", "Fermer", "-str_preview", "Aperçu", "-str_cancel",
                                  "Annuler", "-str_scan", "Numériser en %s"});
  EXPECT_EQ(s.destPath, "/tmp/scans");
  EXPECT_EQ(s.destName, "VelmarScanFile");
  EXPECT_EQ(s.nbBits, 8);
  EXPECT_EQ(s.resolution, 200);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.fileType, "png");
  EXPECT_EQ(s.modeQuit, 1);
  EXPECT_EQ(s.strOpenScanner, "Ouvrir");
  EXPECT_EQ(s.strCloseScanner, "Fermer");
  EXPECT_EQ(s.strPreview, "Aperçu");
  EXPECT_EQ(s.strCancel, "Annuler");
  // The placeholder gives way to the file type's word: "Numériser en %s" with png becomes
  // "Numériser en png".
  EXPECT_EQ(RextonScanTitle(s), "Numériser en png");
}

TEST(RextonOptions, NoOptionsGiveTheDefaults) {
  const RextonSettings s = Parse({});
  // The kind and the bits are read through their helpers because the fields themselves hold -1
  // when no option sets them. The resolution below is checked raw and keeps that -1.
  EXPECT_EQ(RextonEffectiveKind(s), kRextonKindRGB);
  EXPECT_EQ(RextonEffectiveBits(s), 8);
  EXPECT_EQ(s.resolution, -1);
  EXPECT_EQ(RextonFileTypeOf(s.fileType), RextonFileType::kTIFF);
  EXPECT_EQ(s.modeQuit, 0);
  EXPECT_EQ(RextonScanTitle(s), "Scan tiff image");
  EXPECT_EQ(OpenControlTitle(s, false), "Open scanner");
  EXPECT_EQ(OpenControlTitle(s, true), "Close scanner");
  EXPECT_EQ(OverviewControlTitle(s, false), "Preview");
  EXPECT_EQ(OverviewControlTitle(s, true), "Cancel");
  EXPECT_EQ(ScanControlTitle(s, true), "Cancel");
  // The default folder and name: ~/Pictures, stored back, and image_1, image_2...
  RextonSettings copy = s;
  // HOME must be set before the folder is asked for, since the default path is built from it.
  setenv("HOME", "/home/someone", 1);
  // The call needs a settings object it can write to, hence the copy: it fills the empty destPath
  // with the folder it returns, as the next check shows.
  EXPECT_EQ(RextonDestinationFolder(&copy), "/home/someone/Pictures");
  EXPECT_EQ(copy.destPath, "/home/someone/Pictures");
  // The caller keeps the counter. It goes up before it is used, so 0 gives image_1 and leaves 1,
  // then 1 gives image_2 and leaves 2.
  int16_t counter = 0;
  EXPECT_EQ(RextonNextName(copy, &counter), "image_1");
  EXPECT_EQ(RextonNextName(copy, &counter), "image_2");
  copy.destName = "page";
  EXPECT_EQ(RextonNextName(copy, &counter), "page");
  // A name given by the user is returned as it is and uses up no number, so the counter still
  // stands at 2.
  EXPECT_EQ(counter, 2);
}

// Each option with a value of its own kind takes only the values it can use:
// any other is refused with the option, the value and what it takes, and
// leaves the setting as it was.
TEST(RextonOptions, AValueTheOptionDoesNotTakeIsRefused) {
  struct Case {
    std::vector<const char*> arguments;
    // A pointer to member lets one table check four different number fields with the same line of
    // code.
    int32_t RextonSettings::*number;  // the setting read, or null for the file type
    int32_t value;                    // what it holds after the line
    const char* message;              // the message's first line, empty when taken
  };
  const auto S = &RextonSettings::resolution;
  const auto K = &RextonSettings::kind;
  const auto B = &RextonSettings::nbBits;
  const auto Q = &RextonSettings::modeQuit;
  // The text stops just before the quoted value, so the resolution cases below can give that value
  // alone as their message.
  const std::string resolution = "Rexton: -resolution takes a whole number of dots per inch from 1 to 65535, not ";
  // The cases sit on both sides of each limit: 65535 is taken and 65536 refused. 2147483648 is one
  // more than a signed 32-bit number holds and must be refused, not wrapped to a negative one.
  // When an option is repeated with a bad value, the earlier good one stays: 300 then x leaves
  // 300.
  const Case cases[] = {
      {{"-resolution", "300"}, S, 300, ""},
      {{"-resolution", "1"}, S, 1, ""},
      {{"-resolution", "65535"}, S, 65535, ""},
      {{"-resolution", "abc"}, S, -1, "'abc'"},
      {{"-resolution", ""}, S, -1, "''"},
      {{"-resolution", "12abc"}, S, -1, "'12abc'"},
      {{"-resolution", "  75"}, S, -1, "'  75'"},
      {{"-resolution", "+150"}, S, -1, "'+150'"},
      {{"-resolution", "-5"}, S, -1, "'-5'"},
      {{"-resolution", "0"}, S, -1, "'0'"},
      {{"-resolution", "65536"}, S, -1, "'65536'"},
      {{"-resolution", "2147483648"}, S, -1, "'2147483648'"},
      {{"-resolution", "99999999999"}, S, -1, "'99999999999'"},
      {{"-resolution", "300", "-resolution", "x"}, S, 300, "'x'"},
      {{"-kind", "0"}, K, 0, ""},
      {{"-kind", "2"}, K, 2, ""},
      {{"-kind", "7"}, K, -1, "Rexton: -kind takes 0, 1 or 2, not '7'"},
      {{"-kind", "-1"}, K, -1, "Rexton: -kind takes 0, 1 or 2, not '-1'"},
      {{"-kind", "1", "-kind", "x"}, K, 1, "Rexton: -kind takes 0, 1 or 2, not 'x'"},
      {{"-nbbits", "1"}, B, 1, ""},
      {{"-nbbits", "16"}, B, 16, ""},
      {{"-nbbits", "0"}, B, -1, "Rexton: -nbbits takes a whole number of bits from 1 to 16, not '0'"},
      {{"-nbbits", "eight"}, B, -1, "Rexton: -nbbits takes a whole number of bits from 1 to 16, not 'eight'"},
      {{"-modequit", "1"}, Q, 1, ""},
      {{"-modequit", "2"}, Q, 0, "Rexton: -modequit takes 0 or 1, not '2'"},
      {{"-modequit", "yes"}, Q, 0, "Rexton: -modequit takes 0 or 1, not 'yes'"},
      {{"-filetype", "gif"}, nullptr, 0, "Rexton: -filetype takes bmp, png, tiff, tif, jpg or jpeg, not 'gif'"},
      {{"-filetype", "PNG"}, nullptr, 0, "Rexton: -filetype takes bmp, png, tiff, tif, jpg or jpeg, not 'PNG'"},
      {{"-filetype", ""}, nullptr, 0, "Rexton: -filetype takes bmp, png, tiff, tif, jpg or jpeg, not ''"},
      // Control bytes are shown escaped, never sent to the terminal.
      {{"-kind", "\x1b]0;title\a"}, K, -1, "Rexton: -kind takes 0, 1 or 2, not '\\x1B]0;title\\x07'"},
      // The first fault of the line is told.
      {{"-kind", "9", "-x"}, K, -1, "Rexton: -kind takes 0, 1 or 2, not '9'"},
      {{"-x", "-kind", "9"}, K, -1, "Rexton: unknown option '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    int16_t result = 0;
    std::string fault;
    const RextonSettings s = Parse(c.arguments, &result, &fault);
    std::string expected = c.message;
    // Completes the short form: "'abc'" becomes the whole resolution message ending in 'abc'.
    // Reading the first character of an empty string is defined and gives a null character, so the
    // accepted cases stay empty.
    if (expected[0] == '\'') expected = resolution + expected;
    const std::string message = RextonOptionsMessage(result, fault);
    // An accepted line has an empty message with no line break; find then returns npos and substr
    // keeps the whole empty text, so both outcomes go through the same comparison.
    EXPECT_EQ(message.substr(0, message.find('\n')), expected);
    if (expected.empty()) {
      EXPECT_EQ(result, kRextonOptionsOK);
    } else {
      EXPECT_NE(result, kRextonOptionsOK);
      EXPECT_NE(message.find("\nTry 'Rexton --help' for more information.\n"), std::string::npos) << message;
    }
    // A null pointer to member counts as false, which sends the file type cases to the text check
    // instead.
    if (c.number) {
      EXPECT_EQ(s.*c.number, c.value);
    } else if (!expected.empty()) {
      EXPECT_EQ(s.fileType, "") << "a file type refused is not kept";
    }
  }
  // Not given counts as the defaults.
  EXPECT_EQ(RextonEffectiveBits(Parse({"-nbbits", "0"})), 8);
  EXPECT_EQ(RextonEffectiveKind(Parse({"-kind", "-1"})), kRextonKindRGB);
  // Zero is a real kind, so the default may stand in for -1 but not for 0.
  EXPECT_EQ(RextonEffectiveKind(Parse({"-kind", "0"})), kRextonKindBlackAndWhite);
}

TEST(RextonOptions, FileTypesAreLowerCaseWords) {
  struct Case {
    const char* word;
    RextonFileType type;
    const char* extension;
  };
  // Types and extensions are separate answers: tif and tiff are both kTIFF, yet each keeps its own
  // spelling as extension. An unknown, empty or upper-case word falls back to kTIFF and "tiff".
  const Case cases[] = {
      {"jpeg", RextonFileType::kJPEG, "jpeg"}, {"jpg", RextonFileType::kJPEG, "jpg"},
      {"JPG", RextonFileType::kTIFF, "tiff"},  {"png", RextonFileType::kPNG, "png"},
      {"PNG", RextonFileType::kTIFF, "tiff"},  {"bmp", RextonFileType::kBMP, "bmp"},
      {"tif", RextonFileType::kTIFF, "tif"},   {"tiff", RextonFileType::kTIFF, "tiff"},
      {"", RextonFileType::kTIFF, "tiff"},     {"gif", RextonFileType::kTIFF, "tiff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The command line keeps the words it takes, those written under their own name.
    EXPECT_EQ(Parse({"-filetype", c.word}).fileType, std::string(c.extension) == c.word ? c.word : "");
    // The word goes straight to the two helpers, past the parser, so their fallback is tested even
    // for words such as "PNG" that the command line refuses.
    EXPECT_EQ(RextonFileTypeOf(c.word), c.type);
    EXPECT_EQ(RextonExtensionOf(c.word), c.extension);
  }
}

TEST(RextonOptions, AnOptionLastOnTheLineIsMissingItsValue) {
  for (const char* option : {"-path", "-name", "-nbbits", "-kind", "-modequit", "-str_scan"}) {
    SCOPED_TRACE(option);
    int16_t result = 0;
    std::string missing;
    // A complete option comes first, so the fault must be found at the end of a line that began
    // well. When the option under test is -kind itself, its second use is the one without a value.
    Parse({"-kind", "1", option}, &result, &missing);
    EXPECT_EQ(result, kRextonMissingValue);
    EXPECT_EQ(missing, option);
  }
}

TEST(RextonOptions, AValueIsComparedWithTheOptionsAfterIt) {
  // "-name" is -path's value, then read as the option that follows it.
  const RextonSettings s = Parse({"-path", "-name", "page"});
  EXPECT_EQ(s.destPath, "-name");
  EXPECT_EQ(s.destName, "page");
  // ...but never with those before it: "-path" as -name's value stays a value.
  const RextonSettings t = Parse({"-name", "-path", "/x"});
  EXPECT_EQ(t.destName, "-path");
  // Once -name has taken "-path", "/x" stands alone and does not become the path. Parse is not
  // asked for the result here; the refusal of "/x" is checked in a later test.
  EXPECT_EQ(t.destPath, "");
}

// Limits count bytes, not characters, and a cut must not leave part of a UTF-8 character behind.
TEST(RextonOptions, TextsAreCutToTheirLimitsOnCharacterBoundaries) {
  const std::string longName(600, 'n');
  EXPECT_EQ(Parse({"-name", longName.c_str()}).destName.size(), 511u);
  const std::string longPath(2000, 'p');
  EXPECT_EQ(Parse({"-path", longPath.c_str()}).destPath.size(), 1023u);
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "é";  // two bytes each
  const std::string cut = Parse({"-str_cancel", accents.c_str()}).strCancel;
  // The 200 accents make 400 bytes. 254 bytes are 127 whole characters, and one byte more would
  // split the next.
  EXPECT_EQ(cut.size(), 254u);
  // "aé" is three bytes long; a plain cut at two would keep half of the é, so the cut falls back
  // to "a".
  EXPECT_EQ(RextonCutText("aé", 2), "a");
}

TEST(RextonOptions, ScanTitleTakesOnlyItsOwnPlaceholder) {
  struct Case {
    const char* text;
    const char* title;
  };
  // The first %s is replaced and a second one stays as text, while %% becomes a single percent
  // sign. Other sequences such as %n and %d come out unchanged, so a title from the command line
  // cannot act as a printf format.
  const Case cases[] = {
      {"Scan %s image", "Scan png image"}, {"%s%s", "png%s"},     {"100%% %s", "100% png"},
      {"%n%d %x", "%n%d %x"},              {"ends in %", "ends in %"}, {"no placeholder", "no placeholder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RextonSettings s = Parse({"-filetype", "png", "-str_scan", c.text});
    EXPECT_EQ(RextonScanTitle(s), c.title);
  }
}

TEST(RextonOptions, HelpAndVersionAreAskedWhereAnOptionStands) {
  using enum RextonInformation;
  struct Case {
    std::vector<const char*> arguments;
    RextonInformation asked;
  };
  // The search must step over values: in "-name --help" the second word is the page's name. When
  // both are asked for, the first on the line wins, so --version before --help gives kVersion.
  const Case cases[] = {
      {{"--help"}, kUsage},
      {{"-h"}, kUsage},
      {{"-kind", "1", "--help"}, kUsage},
      {{"--version"}, kVersion},
      {{"-kind", "1", "--version", "--help"}, kVersion},
      {{"-name", "--help"}, kNone},  // a page named so
      {{"-name", "--version"}, kNone},
      {{"-str_scan", "-h", "-modequit", "1"}, kNone},
      {{"-kind", "1"}, kNone},
      {{}, kNone},
  };
  for (const Case& c : cases) {
    std::vector<const char*> arguments = c.arguments;
    // The program's name is added by hand here because Parse calls the settings parser, not this
    // function.
    arguments.insert(arguments.begin(), "Rexton");
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(RextonInformationAsked(static_cast<int>(arguments.size()), arguments.data()), c.asked);
  }
}

// An argument where an option should stand is refused with its name; the
// rest of the line is still read, and a missing value is told first.
TEST(RextonOptions, AnArgumentThatIsNoOptionIsRefused) {
  struct Case {
    std::vector<const char*> arguments;
    int16_t result;
    const char* fault;
    const char* message;  // its first line
  };
  // One result code covers two wordings: an argument starting with a dash is an unknown option,
  // any other an unexpected argument. Option names are matched with their case, so -Kind is
  // unknown. In "-x -name" the missing value is told although -x comes first.
  const Case cases[] = {
      {{"-kind", "1", "-name", "page"}, kRextonOptionsOK, "", ""},
      {{"-x"}, kRextonUnknownOption, "-x", "Rexton: unknown option '-x'"},
      {{"--verbose", "-kind", "1"}, kRextonUnknownOption, "--verbose", "Rexton: unknown option '--verbose'"},
      {{"-kind", "1", "scan.tiff"}, kRextonUnknownOption, "scan.tiff", "Rexton: unexpected argument 'scan.tiff'"},
      {{"-Kind", "1"}, kRextonUnknownOption, "-Kind", "Rexton: unknown option '-Kind'"},
      {{"-x", "-name"}, kRextonMissingValue, "-name", "Rexton: the option -name needs a value"},
      // A value compared with the options before it in the table stays a
      // value; what follows it is an argument of its own.
      {{"-name", "-path", "/x"}, kRextonUnknownOption, "/x", "Rexton: unexpected argument '/x'"},
      {{"-path", "-name", "page"}, kRextonOptionsOK, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    int16_t result = 0;
    std::string fault;
    const RextonSettings s = Parse(c.arguments, &result, &fault);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(fault, c.fault);
    const std::string message = RextonOptionsMessage(result, fault);
    EXPECT_EQ(message.substr(0, message.find('\n')), c.message);
    if (result != kRextonOptionsOK) {
      EXPECT_NE(message.find("\nTry 'Rexton --help' for more information.\n"), std::string::npos) << message;
    }
  }
  // The options around an unknown one are read all the same.
  int16_t result = 0;
  // An unknown option takes no value with it, so -filetype right after -x is still read as an
  // option.
  const RextonSettings s = Parse({"-kind", "1", "-x", "-filetype", "png"}, &result);
  EXPECT_EQ(result, kRextonUnknownOption);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.fileType, "png");
}

TEST(RextonKind, RefusalStepsUpOneKind) {
  struct Case {
    int32_t kind;
    int16_t result;
    int32_t after;
    const char* message;
  };
  // A result of 0 means that the kind moved up and a retry makes sense. At 2 there is nothing
  // higher, and -1 or an unknown number such as 5 has no next step: these return -1 with the kind
  // unchanged and no message.
  const Case cases[] = {
      {0, 0, 1, "Can't scan in black&white, switch to gray and retry."},
      {1, 0, 2, "Can't scan in gray switch to RGB and retry."},
      {2, -1, 2, ""},
      {-1, -1, -1, ""},
      {5, -1, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The kind is both input and output, so a copy is passed and the table's value stays as it
    // was.
    int32_t kind = c.kind;
    std::string message;
    EXPECT_EQ(RextonKindAfterRefusal(&kind, &message), c.result);
    EXPECT_EQ(kind, c.after);
    EXPECT_EQ(message, c.message);
  }
}

TEST(RextonKind, TheNoteNamesWhatTheStepUpDid) {
  struct Case {
    int32_t before, after;
    const char* note;
  };
  // The note depends on a change between the two kinds: when before and after are equal, as when
  // no step was possible, it is empty.
  const Case cases[] = {
      {0, 1, "Rexton has switched from black and white to grey: the next scan is in grey."},
      {1, 2, "Rexton has switched from grey to colour (RGB): the next scan is in colour (RGB)."},
      {2, 2, ""},
      {-1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(RextonKindNote(c.before, c.after), c.note);
  }
  // A number outside the known kinds still gets a readable name, made from the number itself.
  EXPECT_EQ(RextonKindName(5), "colour kind 5");
}

}  // namespace
