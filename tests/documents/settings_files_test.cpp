// Recognition settings ("ZintStd.cfg") and preferences ("ZintPref.cfg") files.
#include <gtest/gtest.h>

#include <cstring>

#include "documents/document_files.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "documents/tagged_text.h"
#include "tests/documents/support/documents_fixture.h"

namespace {

using SettingsFiles = DocumentsTest;

// Exercises the settings and preferences files from both ends: what a missing, partial, odd or
// full file loads as, and what a save writes. Most tests put a file in place with WriteFile or a
// save call, load it with ChargeConfigStandard or LitPreferences, then check single fields or the
// whole record. Whole records are compared byte by byte, padding included, so both sides must come
// from code that sets every byte alike. The preferences live in one global record, reset by the
// fixture before each test. Two tests read the settings block from a tagged-text stream, which is
// global too and has to be put back before its FILE is closed.
bool SameConfig(const ConfigReconnaissance& a, const ConfigReconnaissance& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SettingsFiles, DefaultsOfTheRecognitionSettings) {
  ConfigReconnaissance c;
  // The 0x5a fill makes a field that loading leaves untouched show up as a nonsense value instead
  // of passing as a default by luck.
  std::memset(&c, 0x5a, sizeof c);
  ChargeConfigStandard(&c);  // no file
  EXPECT_EQ(c.ModeArmature, 1);
  EXPECT_EQ(c.RechercherClef, 2);
  EXPECT_EQ(c.NotationAbregee, 1);
  EXPECT_EQ(c.TigeObligatoire, 1);
  EXPECT_EQ(c.AutoriserAppogiatures, 1);
  EXPECT_EQ(c.AutoriserTuplets, 1);
  EXPECT_EQ(c.AutoriserCorpsInverse, 0);
  EXPECT_EQ(c.AutoriserEffets, 1);
  EXPECT_EQ(c.AutoriserLiaisons, 1);
  EXPECT_EQ(c.AutoriserRondes, 0);
  EXPECT_EQ(c.AutoriserRuptures, 1);
  EXPECT_EQ(c.calculerTailleTige, 0);
  EXPECT_EQ(c.PourcentGraceNote, 4);
}

TEST_F(SettingsFiles, OneKeyChangesOnlyThatSetting) {
  WriteFile(PreferencesPath("ZintStd.cfg"), "\nDebutConfig \n\t AutoriserRondes 1 \nFinConfig ");
  ConfigReconnaissance expected, c;
  InitConfigReconnaissance(&expected);
  expected.AutoriserRondes = 1;
  ChargeConfigStandard(&c);
  EXPECT_TRUE(SameConfig(c, expected));
}

TEST_F(SettingsFiles, StandardSettingsRoundTripAndLayout) {
  ConfigReconnaissance c;
  InitConfigReconnaissance(&c);
  c.ModeArmature = 0x10002;  // written by its low 16 bits
  c.RechercherClef = -1;
  c.PourcentGraceNote = -300;
  c.calculerTailleTige = 1;
  EcritConfigStandard(&c);
  const std::string text = ReadFile(PreferencesPath("ZintStd.cfg"));
  // rfind with position 0 can match only at the start, so this checks how the file begins and with
  // it the order of the first two keys.
  EXPECT_EQ(text.rfind("\nDebutConfig \n\t ModeArmature 2 \n\t RechercherClef -1 ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\t PourcentGraceNote -300 \nFinConfig "), std::string::npos);
  ConfigReconnaissance back;
  // Nothing initializes back beforehand, so the comparison below holds only if loading fills the
  // whole record itself.
  ChargeConfigStandard(&back);
  // 0x10002 is 65538, and its low 16 bits are 2, so the reloaded field differs from the one in
  // memory until the expectation is adjusted.
  c.ModeArmature = 2;
  EXPECT_TRUE(SameConfig(back, c));
}

TEST_F(SettingsFiles, UnknownKeysAreSkippedWithTheirLine) {
  // The quoted Chemin value holds a line break, FinConfig and a ModeArmature 0, and must pass as
  // one value. TigeObligatoire after it proves that reading went on, and the ModeArmature 0 behind
  // the real FinConfig must stay unread, so 5 survives both.
  WriteFile(PreferencesPath("ZintStd.cfg"),
            "\nDebutConfig \n\t CleFuture 7 8 9 \n\t ModeArmature 5 \n\t Bloc \"a b\" "
            "\n\t Chemin \"/a\nFinConfig\n\t ModeArmature 0\" 3 "
            "\n\t TigeObligatoire 256 \nFinConfig \n\t ModeArmature 0 ");
  ConfigReconnaissance c;
  ChargeConfigStandard(&c);
  EXPECT_EQ(c.ModeArmature, 5);       // not range-checked
  EXPECT_EQ(c.TigeObligatoire, 0);    // the low byte of 256
  EXPECT_EQ(c.RechercherClef, 2);
}

TEST_F(SettingsFiles, FirstKeyAfterTheOpeningWordOfAFileIsRead) {
  // However the opening word ends, the key after it is read, on its line or the next.
  for (const char* text : {"DebutConfig\nModeArmature 0\nFinConfig\n", "\nDebutConfig \n\t ModeArmature 0 \nFinConfig ",
                           "DebutConfig ModeArmature 0 FinConfig", "DebutConfig\r\nModeArmature 0\r\nFinConfig"}) {
    WriteFile(PreferencesPath("ZintStd.cfg"), text);
    ConfigReconnaissance c;
    ChargeConfigStandard(&c);
    // The default is 1, so a 0 here can only have come from the file; a reader that dropped the
    // rest of the opening line would fail on the text written as a single line.
    EXPECT_EQ(c.ModeArmature, 0) << text;
    EXPECT_EQ(c.RechercherClef, 2) << text;
  }
}

TEST_F(SettingsFiles, SettingsBlockInsideADocumentStream) {
  FILE* f = std::tmpfile();
  FILE* previous = SetFluxTexte(f);
  ConfigReconnaissance c;
  InitConfigReconnaissance(&c);
  // The default is 1, so a block that was passed over instead of read would leave back different
  // from c.
  c.AutoriserEffets = 0;
  DebutBloc("DebutDocument");
  EXPECT_TRUE(EcritConfigReconnaissance(&c));
  FinBloc("FinDocument");
  std::rewind(f);
  SetFluxTexte(f);
  ConfigReconnaissance back;
  InitConfigReconnaissance(&back);
  // Without a handler LitBloc passes over words, DebutDocument among them, until it has taken
  // DebutConfig. The settings reader expects to start right behind that word.
  EXPECT_TRUE(LitBloc("DebutConfig", nullptr));
  EXPECT_TRUE(LitBlocConfigReconnaissance(&back));
  EXPECT_TRUE(SameConfig(back, c));
  SetFluxTexte(previous);
  std::fclose(f);
}

// A document's keys as its file reader takes them: "DebutConfig" hands over to the settings block, and
// the document's keys after "FinConfig" are its own again.
ConfigReconnaissance* gConfigDocument = nullptr;
// CleDocument has no parameter for its results, so it delivers them through this variable and
// gConfigDocument.
int16_t gPageDocument = 0;
// The result of the nested block is handed on, because a false answer ends the enclosing LitBloc
// with false: a settings block that is cut short fails the document as well.
bool CleDocument(const char* cle) {
  if (std::strcmp(cle, "DebutConfig") == 0) return LitBlocConfigReconnaissance(gConfigDocument);
  if (std::strcmp(cle, "NumPage") == 0) gPageDocument = LitCourt();
  else IgnoreLigne();
  return true;
}

TEST_F(SettingsFiles, DocumentSettingsBlockKeepsItsFirstKeyWhereverItStands) {
  for (const char* text : {"DebutDocument\nDebutConfig ModeArmature 0\nAutoriserRondes 1\nFinConfig\nNumPage 3\n"
                           "FinDocument\n",
                           "DebutDocument\n\tDebutConfig\n\t\tModeArmature 0\n\t\tAutoriserRondes 1\n\tFinConfig\n"
                           "\tNumPage 3\nFinDocument\n"}) {
    FILE* f = std::tmpfile();
    std::fputs(text, f);
    std::rewind(f);
    FILE* previous = SetFluxTexte(f);
    ConfigReconnaissance c;
    InitConfigReconnaissance(&c);
    // Has to be set before the document block is read, since CleDocument passes it on as soon as
    // it meets DebutConfig.
    gConfigDocument = &c;
    gPageDocument = 0;
    EXPECT_TRUE(LitBloc("DebutDocument", nullptr));
    EXPECT_TRUE(LitBloc("FinDocument", CleDocument));
    SetFluxTexte(previous);
    std::fclose(f);
    EXPECT_EQ(c.ModeArmature, 0) << text;
    EXPECT_EQ(c.AutoriserRondes, 1) << text;
    // NumPage stands behind FinConfig, so a 3 shows that the settings reader took its own end word
    // and nothing beyond it.
    EXPECT_EQ(gPageDocument, 3) << text;
  }
}

TEST_F(SettingsFiles, PreferencesDefaultsWithoutAFileAndWithAnEmptyOne) {
  // The null case has to come first: once the empty file is written, it stays in the folder for
  // the rest of the test.
  for (const char* contents : {static_cast<const char*>(nullptr), ""}) {
    if (contents) WriteFile(PreferencesPath("ZintPref.cfg"), contents);
    // Overwrites the defaults that SetUp left, so that the comparison passes only if
    // LitPreferences restores the whole record.
    std::memset(&PreferencesApplication, 0x33, sizeof PreferencesApplication);
    EXPECT_TRUE(LitPreferences());
    PreferencesApplicationRecord d;
    InitPreferences(&d);
    EXPECT_EQ(std::memcmp(&PreferencesApplication, &d, sizeof d), 0);
    EXPECT_STREQ(PreferencesApplication.FileType, "tiff");
    EXPECT_EQ(PreferencesApplication.CouleurAires, 96);
    EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, 32);
    EXPECT_EQ(PreferencesApplication.ChargeAuto, 1);
    EXPECT_EQ(PreferencesApplication.CouleurNoteOk, 225);
  }
}

TEST_F(SettingsFiles, PreferencesOneKeyChangesOnlyThatPreference) {
  WriteFile(PreferencesPath("ZintPref.cfg"), "\nDebutConfig \n\t ProfondeurMaxCalcul 12 \nFinConfig ");
  LitPreferences();
  PreferencesApplicationRecord expected;
  InitPreferences(&expected);
  // 12 lies inside the accepted range of 8 to 256, so it arrives unclamped.
  expected.ProfondeurMaxCalcul = 12;
  EXPECT_EQ(std::memcmp(&PreferencesApplication, &expected, sizeof expected), 0);
}

TEST_F(SettingsFiles, PreferencesFirstKeyOnTheOpeningLineIsRead) {
  // In the first text a second key follows a value on the same line, so the reader must go on by
  // words and may not drop the line after a value.
  for (const char* text : {"DebutConfig ChargeAuto 0 ProfondeurMaxCalcul 12 FinConfig",
                           "DebutConfig\nChargeAuto 0\nProfondeurMaxCalcul 12\nFinConfig\n",
                           "\nDebutConfig \n\t ChargeAuto 0 \n\t ProfondeurMaxCalcul 12 \nFinConfig "}) {
    WriteFile(PreferencesPath("ZintPref.cfg"), text);
    LitPreferences();
    EXPECT_EQ(PreferencesApplication.ChargeAuto, 0) << text;
    EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, 12) << text;
  }
}

TEST_F(SettingsFiles, PreferencesRoundTripInKeyOrder) {
  PreferencesApplicationRecord& p = PreferencesApplication;
  p.ChargeAuto = -2;
  p.JoueAussitot = 0;
  std::strcpy(p.FileType, "jpeg");
  // The FinConfig inside the quoted name must not end the block; if it did, the keys written after
  // NomPlugIn would keep their defaults and the final comparison would fail.
  std::strcpy(p.NomPlugIn, "/opt/un greffon\nFinConfig \xe9t\xe9");  // a folder's name may hold a line break
  p.ScanMode = 2;
  // 300 needs more than 8 bits: cut to one byte it would come back as 44.
  p.CouleurNoteSupprimee = 300;
  std::strcpy(p.ServeurTutoriels, "127.0.0.1:8080");
  EcritPreferences();
  const std::string text = ReadFile(PreferencesPath("ZintPref.cfg"));
  const char* keys[] = {"ChargeAuto", "TeslirPremierPlan", "JoueAussitot", "AutoriseSons",
                        "ZoomWindows", "SplashScreen", "AccicheQualiteTitre",
                        "ChargerDernierDocument", "Notification", "AccicheQualiteNllePage",
                        "TwainFileTransfert", "TwainDebug", "TwainAssist", "CloseRexton",
                        "NomPlugIn", "CouleurNoteOk", "CouleurNoteModifiee",
                        "CouleurNoteSupprimee", "CouleurAires", "FileType",
                        "ProfondeurMaxCalcul", "ScanMode", "ServeurTutoriels", "VolumeTutoriels"};
  size_t at = 0;
  for (const char* key : keys) {
    // Each search starts just past the previous hit, so a key written out of order is not found.
    // The line start and the closing blank keep a key from matching inside a longer word.
    const size_t found = text.find(std::string("\n\t ") + key + " ", at);
    // Must stop the test: npos + 1 wraps to 0, and the next search would start over from the top
    // of the file.
    ASSERT_NE(found, std::string::npos) << key;
    at = found + 1;
  }
  EXPECT_NE(text.find("\n\t FileType \"jpeg\" "), std::string::npos);
  // p refers to the global record, so a copy is needed before InitPreferences wipes it; what
  // matches afterwards was read from the file.
  const PreferencesApplicationRecord written = p;
  InitPreferences(&p);
  LitPreferences();
  EXPECT_EQ(std::memcmp(&p, &written, sizeof p), 0);
}

TEST_F(SettingsFiles, ScannerFileTypeAcceptsOnlyTheScannerFormats) {
  struct Case {
    const char* name;
    const char* inFile;
    const char* expected;
  } cases[] = {
      {"png kept", "png", "png"},
      {"bmp kept", "bmp", "bmp"},
      {"unknown format falls back", "gif", "tiff"},
      {"path-like text falls back", "../x", "tiff"},
      {"case differs", "PNG", "tiff"},
      {"long name cut to 9 then refused", "jpegjpegjpeg", "tiff"},
      {"empty falls back", "", "tiff"},
  };
  for (const Case& c : cases) {
    WriteFile(PreferencesPath("ZintPref.cfg"),
              std::string("\nDebutConfig \n\t FileType \"") + c.inFile + "\" \nFinConfig ");
    // "jpegjpegjpeg" is cut to "jpegjpegj", which is no known format, so it ends as "tiff". A
    // comparison of the first letters alone would wrongly take it for "jpeg".
    LitPreferences();
    EXPECT_STREQ(PreferencesApplication.FileType, c.expected) << c.name;
  }
}

TEST_F(SettingsFiles, RefittingDepthReadIsClamped) {
  struct Case {
    const char* inFile;
    int16_t expected;
  } cases[] = {{"12", 12}, {"3", 8}, {"-40", 8}, {"30000", 256}, {"256", 256}, {"x", 8}};
  // 30000 fits an int16_t, so its drop to 256 is the work of the clamp and not of narrowing. "x"
  // is no number, reads as 0 and is raised to 8 like the other small values.
  for (const Case& c : cases) {
    WriteFile(PreferencesPath("ZintPref.cfg"),
              std::string("\nDebutConfig \n\t ProfondeurMaxCalcul ") + c.inFile + " \nFinConfig ");
    LitPreferences();
    EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, c.expected) << c.inFile;
  }
}

TEST_F(SettingsFiles, UnwritablePreferencesFolderIsSkippedSilently) {
  WriteFile(Path("plain-file"), "x");
  // The variable outlasts this test; the next SetUp points it at a new folder again.
  setenv("XDG_CONFIG_HOME", Path("plain-file").c_str(), 1);  // the parent is a regular file
  EcritPreferences();
  ConfigReconnaissance c;
  InitConfigReconnaissance(&c);
  EcritConfigStandard(&c);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(LitPreferences());
  EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, 32);
}

TEST_F(SettingsFiles, FailedWriteKeepsTheOldPreferences) {
  PreferencesApplication.ProfondeurMaxCalcul = 20;
  EcritPreferences();
  const std::string before = ReadFile(PreferencesPath("ZintPref.cfg"));
  PreferencesApplication.ProfondeurMaxCalcul = 40;
  DefinitLimiteEcritureTest(100);  // the disk fills up part way
  EcritPreferences();
  // -1 lifts the limit, which is global and would otherwise cut later writes too.
  DefinitLimiteEcritureTest(-1);
  EXPECT_EQ(ReadFile(PreferencesPath("ZintPref.cfg")), before);
  // Memory still holds 40 at this point, so the 20 below can only come from the preserved file.
  LitPreferences();
  EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, 20);
}

}  // namespace
