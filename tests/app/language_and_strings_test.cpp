// The language file, the application's string lists and version, the text conversion into a bounded buffer and the file-name routines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/language_file.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "recognition/page_loading.h"
#include "services/error_reporting.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/ui/dialog_resources.h"

namespace fs = std::filesystem;

namespace {

// The staged application resource file, open for the whole run.
void OuvreRessources() {
  // The static initialiser runs on the first call only, so each test can call this helper, run
  // alone or in any order, and still share one open file. A negative reference means the file did
  // not open.
  static const int16_t reference = OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr");
  ASSERT_GE(reference, 0) << "the staged zint.rsr is missing";
}

// Built byte by byte because the language file holds zero bytes: a plain C string for 1, 2, 0, 5
// would end after the 2.
std::string Octets(std::initializer_list<int> valeurs) {
  std::string s;
  for (const int v : valeurs) s.push_back(static_cast<char>(v));
  return s;
}

// A preferences folder of the test's own, known to the folder table.
class LanguageFile : public ::testing::Test {
 protected:
  // The temporary folder must be current before KivoGetVolAndDir, which is given no path, only the
  // two places to fill.
  void SetUp() override {
    OuvreRessources();
    fs::current_path(prefs_.path());
    KivoGetVolAndDir(&DossiersApplication.Preferences.volume, &DossiersApplication.Preferences.dossier);
    LangueInterface = kLangueAnglais;
  }
  // The folder table and the interface language are globals of the whole process, so they are put
  // back for the tests that run after this one.
  void TearDown() override {
    DossiersApplication = DossiersApp{};
    LangueInterface = kLangueAnglais;
  }
  // Binary, so that the bytes land unaltered; a file already there is replaced, not extended.
  void Ecrit(const char* nom, const std::string& octets) {
    std::ofstream(prefs_.path() / nom, std::ios::binary) << octets;
  }

  // Constructed with the fixture, hence before SetUp moves the current folder into prefs_.
  CurrentFolderSaver saver_;
  TempFolder prefs_;
};

// The file is two big-endian 16-bit numbers, a marker and a language. Bytes 1, 2 make 1 * 256 + 2
// = 258, and 0, 5 make language 5, which counts only if string list 1000 + 5 exists for it. FF FF
// reads as -1. Whatever cannot be used falls back to 1, English.
TEST_F(LanguageFile, TheMarkerAndTheLanguageListsDecide) {
  struct Case {
    const char* what;
    std::string zint;    // "ZintLangue.cfg", absent when empty
    std::string ancien;  // "Langue.cfg", absent when empty
    int16_t langue;
  } const cases[] = {
      {"marker 258, language 5 with its list 1005", Octets({1, 2, 0, 5}), "", 5},
      {"marker 257", Octets({1, 1, 0, 5}), "", 1},
      {"French", Octets({1, 2, 0, 0}), "", 0},
      {"a language without interface strings", Octets({1, 2, 0, 8}), "", 1},
      {"a language whose list id is another list's", Octets({1, 2, 0, 42}), "", 1},
      {"a negative language", Octets({1, 2, 0xFF, 0xFF}), "", 1},
      {"a file cut after the marker", Octets({1, 2, 0}), "", 1},
      {"an empty file", "", "", 1},
      {"only the older name", "", Octets({1, 2, 0, 3}), 3},
      {"the new name wins over the older one", Octets({1, 2, 0, 0}), Octets({1, 2, 0, 3}), 0},
      {"no file", "", "", 1},
  };
  for (const Case& c : cases) {
    fs::remove(prefs_.path() / "ZintLangue.cfg");
    fs::remove(prefs_.path() / "Langue.cfg");
    // An empty string in the table stands for an absent file, so the one case that needs a file of
    // zero bytes is picked out by its label. Changing that label would silently turn it into a
    // second "no file" case.
    if (!c.zint.empty() || std::strcmp(c.what, "an empty file") == 0) Ecrit("ZintLangue.cfg", c.zint);
    if (!c.ancien.empty()) Ecrit("Langue.cfg", c.ancien);
    // No case expects 4, so a LitLangue that left the language untouched would fail in each of
    // them.
    LangueInterface = 4;
    // The result is true even when there is no file or a bad one: falling back to English is not a
    // failure.
    EXPECT_TRUE(LitLangue()) << c.what;
    EXPECT_EQ(LangueInterface, c.langue) << c.what;
  }
}

TEST_F(LanguageFile, AChangeIsWrittenUnderTheNewNameAndReadFromThen) {
  // With only the older file there, the first read must take its 3. The new file then holds 0, so
  // the last read tells which of the two was used.
  Ecrit("Langue.cfg", Octets({1, 2, 0, 3}));
  ASSERT_TRUE(LitLangue());
  EXPECT_EQ(LangueInterface, 3);
  EcritLangue(0);
  EXPECT_EQ(ReadFileText(prefs_.path() / "ZintLangue.cfg"), Octets({1, 2, 0, 0})) << "big-endian marker and language";
  EXPECT_EQ(ReadFileText(prefs_.path() / "Langue.cfg"), Octets({1, 2, 0, 3})) << "the older file is left alone";
  ASSERT_TRUE(LitLangue());
  EXPECT_EQ(LangueInterface, 0);
}

TEST(AppStrings, ListsComeFromTheResourceFileWithEnglishForTheOtherLanguages) {
  OuvreRessources();
  LangueInterface = kLangueAnglais;
  EXPECT_STREQ(GetChaineLangue(58), "No staff was found on this page.");
  // The list's number picks the language here, not the interface: list 200 gives French months
  // while the interface is English, and list 201 below gives the English ones.
  EXPECT_STREQ(GetChaineIndex(200, 2), "f\u00e9vrier");
  LangueInterface = kLangueFrancais;
  EXPECT_STREQ(GetChaineLangue(1), "Fran\u00e7ais");
  EXPECT_STREQ(GetChaineAlerte(1), "Musique \u00e9crite dans '%s'");
  // The loop relies on the language codes from Italian to Dutch being consecutive. These languages
  // count as available although their texts are the English ones.
  for (int16_t langue = kLangueItalien; langue <= kLangueNeerlandais; ++langue) {
    LangueInterface = langue;
    EXPECT_STREQ(GetChaineLangue(1), "English") << langue;
    EXPECT_STREQ(GetChaineMessage(1), "Recognition finished.") << langue;
    EXPECT_TRUE(LangueDisponible(langue)) << langue;
  }
  LangueInterface = kLangueAnglais;
  EXPECT_FALSE(LangueDisponible(8));
  EXPECT_STREQ(GetChaineIndex(1001, 999), "") << "past the end of the list";
  EXPECT_STREQ(GetChaineIndex(4321, 1), "") << "a missing list";

  // One shared buffer: the second lookup overwrites the first.
  const char* premier = GetChaineIndex(201, 1);
  const char* second = GetChaineIndex(201, 2);
  EXPECT_EQ(premier, second);
  // The pointer from the first lookup now shows item 2, so a caller that needs a text beyond the
  // next lookup must copy it first.
  EXPECT_STREQ(premier, "February");

  char version[32];
  ASSERT_TRUE(GetTexteVersion(version, sizeof version));
  EXPECT_STREQ(version, "1.0");
  // Three bytes leave room for two characters and the terminating zero.
  char court[3];
  GetTexteVersion(court, sizeof court);
  EXPECT_STREQ(court, "1.") << "bounded by its buffer";
}

// A dialog closes by asking for the item list of its own id: every dialog and
// alert of the application has one, in every language.
TEST(AppResources, EveryDialogHasAnItemListByItsOwnId) {
  OuvreRessources();
  // UseResFile changes the current file for the whole process, so the one before is kept and
  // restored at the end.
  const int16_t avant = CurResFile();
  // The file of the error dialog's template is the application's.
  UseResFile(KivoGetHandleResFile(GetResource(FourCC("DLOG"), 1000)));
  for (const ResType type : {FourCC("DLOG"), FourCC("ALRT")}) {
    const int16_t nombre = Count1Resources(type);
    // Without this check, a wrong current file with no such resources would skip the loop and let
    // the test pass.
    EXPECT_GT(nombre, 0);
    // Resource indices start at 1, and Get1IndResource looks in the current file only, as
    // Count1Resources does, so both speak of the same set.
    for (int16_t i = 1; i <= nombre; ++i) {
      int16_t id = 0;
      ResType lu = 0;
      char nom[256];
      GetResInfo(Get1IndResource(type, i), &id, &lu, nom);
      EXPECT_NE(GetResource(FourCC("DITL"), id), nullptr) << "no item list " << id;
    }
  }
  UseResFile(avant);
}

// Window titles are Mac Roman text: an accent written as UTF-8 would show as
// two characters ("Qualit\xC3\xA9" reads "Qualit" + root sign + copyright).
TEST(AppResources, DialogTitlesAreMacRomanText) {
  OuvreRessources();
  const int16_t avant = CurResFile();
  UseResFile(KivoGetHandleResFile(GetResource(FourCC("DLOG"), 1000)));
  const int16_t nombre = Count1Resources(FourCC("DLOG"));
  EXPECT_GT(nombre, 0);
  for (int16_t i = 1; i <= nombre; ++i) {
    Handle h = Get1IndResource(FourCC("DLOG"), i);
    ASSERT_NE(h, nullptr);
    KivoDialogTemplate modele{};
    ASSERT_TRUE(KivoParseDLOG(reinterpret_cast<const uint8_t*>(*h), GetHandleSize(h), &modele));
    // Unsigned, because where plain char is signed a byte such as 0xC3 would be negative and the
    // range test below could not match it.
    const auto* titre = reinterpret_cast<const unsigned char*>(modele.title);
    for (size_t k = 0; titre[k] && titre[k + 1]; ++k) {
      // A two-byte UTF-8 character is a lead byte C2 to DF followed by a byte 80 to BF. A Mac
      // Roman "é" is the single byte 8E, below the lead range, and passes.
      EXPECT_FALSE(titre[k] >= 0xC2 && titre[k] <= 0xDF && titre[k + 1] >= 0x80 && titre[k + 1] <= 0xBF)
          << "UTF-8 in a dialog title: " << modele.title;
    }
  }
  UseResFile(avant);
}

// The errors of files speak the interface language: French from the French
// list, English from the English one.
TEST(AppStrings, FileErrorsSpeakTheInterfaceLanguage) {
  OuvreRessources();
  // Page images read as the program reads them.
  KivoInstallImageDecoding();
  TempFolder dossier;
  const std::string d = dossier.path().string();
  std::ofstream(dossier.path() / "faux.png") << "not an image";
  std::ofstream(dossier.path() / "coupe.lfs") << "DebutDocument\n";
  fs::copy_file(ZINT_TEST_DATA "/images/score-page.png", dossier.path() / "page.png");
  // The page is closed but the list and the document are not, so the reader has one whole page
  // when the text runs out.
  std::ofstream(dossier.path() / "une.lfs") << "DebutDocument\nDebutListe\nDebutPage\nLibPath \"" << d
                                            << "/\"\nNomFichier \"page.png\"\nFinPage\n";
  fs::copy_file(ZINT_TEST_DATA "/images/score-locked.pdf", dossier.path() / "verrou.pdf");
  // A page cut at 45 % of its scans, its end marker added after the cut.
  fs::copy_file(ZINT_TEST_DATA "/crashes/H18-jpeg-cut-short-then-end-marker-accepted.image", dossier.path() / "coupe.jpg");
  // Static because the error hook is a plain function: a lambda without captures converts to one,
  // but can reach only static data. The hook it replaces is kept and put back at the end.
  static std::vector<std::string> messages;
  const AfficheErreurProc avant = DefinitProcAfficheErreur([](const char* texte) { messages.emplace_back(texte); });
  // Loads one page image from the test's folder and expects no image back; the reason arrives
  // through the error hook. LibPath ends with a slash, as in the documents, since the name is
  // joined to it.
  const auto image = [&](const char* nom) {
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", d.c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", nom);
    EXPECT_EQ(ChargeImagePage(&page), nullptr);
  };
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string francais, anglais;
  } const cases[] = {
      {"a missing page image", [&] { image("absente.png"); }, "Fichier '" + d + "/absente.png' introuvable",
       "File '" + d + "/absente.png' not found"},
      {"not an image", [&] { image("faux.png"); }, "'faux.png' n'est pas un fichier graphique valide",
       "'faux.png' is not a valid graphic file"},
      {"an image cut short", [&] { image("coupe.jpg"); },
       "'coupe.jpg' est tronqu\u00e9 : son image s'arr\u00eate avant sa derni\u00e8re ligne",
       "'coupe.jpg' is cut short: its image ends before its last row"},
      {"a locked PDF", [&] { EXPECT_EQ(NbPagesFichier(d.c_str(), "verrou.pdf"), 0); },
       "Impossible de charger le fichier PDF '" + d +
           "/verrou.pdf' : il est verrouill\u00e9 (il demande un mot de passe ou n'autorise pas l'impression)",
       "Can't load the PDF file '" + d +
           "/verrou.pdf': it is locked (it asks for a password or does not allow printing)"},
      {"a missing document", [&] { EXPECT_FALSE(ChargeDocumentLfs(d.c_str(), "absent.lfs", true)); },
       "Fichier 'absent.lfs' introuvable", "File 'absent.lfs', not found"},
      {"a document cut short", [&] { EXPECT_FALSE(ChargeDocumentLfs(d.c_str(), "coupe.lfs", true)); },
       "Le fichier document 'coupe.lfs' se termine trop t\u00f4t : 0 pages ont \u00e9t\u00e9 lues",
       "The document file 'coupe.lfs' ends too soon: 0 pages were read"},
      {"a document cut after its first page", [&] { EXPECT_FALSE(ChargeDocumentLfs(d.c_str(), "une.lfs", true)); },
       "Le fichier document 'une.lfs' se termine trop t\u00f4t : 1 page a \u00e9t\u00e9 lue",
       "The document file 'une.lfs' ends too soon: 1 page was read"},
  };
  for (const int16_t langue : {kLangueFrancais, kLangueAnglais}) {
    // Set before the action runs, as the message is put together in the language current at that
    // moment.
    LangueInterface = langue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (langue == kLangueFrancais ? " in French" : " in English"));
      messages.clear();
      c.action();
      // Exactly one: a silent failure and an error reported twice both fail here.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], langue == kLangueFrancais ? c.francais : c.anglais);
    }
  }
  LangueInterface = kLangueAnglais;
  VideDocument();
  DefinitProcAfficheErreur(avant);
}

TEST(AppStrings, MacRomanConversionStaysInsideItsBuffer) {
  LangueInterface = kLangueAnglais;
  char cafe[8] = "caf\x8E";
  // The text is converted in place: "é" grows from one byte to two, making 5 bytes and a zero,
  // which fit in 8. The buffer of 5 below holds only 4 bytes of text, so the whole "é" is dropped
  // and the result is false.
  EXPECT_TRUE(ConvertitTexteUTF8(cafe, sizeof cafe));
  EXPECT_STREQ(cafe, "caf\u00e9");
  char serre[5] = "caf\x8E";
  EXPECT_FALSE(ConvertitTexteUTF8(serre, sizeof serre)) << "the result is cut";
  EXPECT_STREQ(serre, "caf") << "never half a character";
  // A full 1024-byte text whose every character doubles in UTF-8.
  char plein[1024];
  std::memset(plein, 0x8E, sizeof plein - 1);
  plein[sizeof plein - 1] = 0;
  EXPECT_FALSE(ConvertitTexteUTF8(plein, sizeof plein));
  // 1023 characters would need 2046 bytes. The buffer has 1023 besides its zero, enough for 511
  // whole characters, or 1022 bytes.
  EXPECT_EQ(std::strlen(plein), 1022u);
  EXPECT_EQ(std::string(plein, 2), "\u00e9");
  char vide[4] = "";
  EXPECT_TRUE(ConvertitTexteUTF8(vide, sizeof vide));

  char taille[16];
  TexteTaille(taille, sizeof taille, 2048);
  EXPECT_STREQ(taille, "2Kb");
  // 1536 is one and a half times 1024, and shows as 2, not cut down to 1.
  TexteTaille(taille, sizeof taille, 1536);
  EXPECT_STREQ(taille, "2Kb");
}

// A text of the lists takes its parameters at "^0" to "^3" and never as a
// printf format; the result is cut to its buffer between two characters.
TEST(AppStrings, ParametersFillTheirPlacesAndTheTextIsCutBetweenCharacters) {
  const char* const parametres[] = {"3", "5", "/tmp/été.msf"};
  struct Cas {
    const char* modele;
    int16_t nombre;
    // The size includes the terminating zero. With 11, "'/tmp/" takes 6 bytes, "é" 2 and "t" 1,
    // making 9; the next "é" would need 11 where 10 are free.
    size_t taille;
    const char* resultat;
  } const cas[] = {
      {"^0 of ^1: '^2'", 3, 64, "3 of 5: '/tmp/été.msf'"},
      {"^2 ^0^0 %s %d ^", 3, 64, "/tmp/été.msf 33 %s %d ^"},
      {"^3 and ^1", 2, 64, " and 5"},  // a parameter not given
      {"^9^a", 3, 64, "^9^a"},
      {"'^2'", 3, 11, "'/tmp/ét"},  // 10 bytes would hold half of the second "é": it is left out
      {"'^2'", 3, 8, "'/tmp/"},     // and here half of the first
      {"", 3, 4, ""},
  };
  for (const Cas& c : cas) {
    char texte[64];
    // Filled with a letter so that the comparison holds only if the routine writes its own
    // terminating zero.
    std::memset(texte, 'x', sizeof texte);
    RemplaceParametres(c.modele, parametres, c.nombre, texte, c.taille);
    EXPECT_STREQ(texte, c.resultat) << c.modele << " in " << c.taille;
  }
}

TEST(FileNames, ExtensionsAreChangedTestedAndSplit) {
  // Only what follows the last dot is replaced. An empty extension removes the dot too, while a
  // null one removes an extension that is there but leaves a bare dot on a name that has none.
  struct Change {
    const char* nom;
    const char* extension;
    const char* resultat;
  } const changes[] = {
      {"page.tif", "msb", "page.msb"},
      {"page", "msb", "page.msb"},
      {"page.tif", "", "page"},
      {"page.tif", nullptr, "page"},
      {"page", nullptr, "page."},
      {"a.b.c", "d", "a.b.d"},
  };
  for (const Change& c : changes) {
    // The name is changed in place, so the buffer needs room for the longer result.
    char nom[32];
    std::strcpy(nom, c.nom);
    EXPECT_TRUE(ChangeExtension(nom, sizeof nom, c.extension)) << c.nom;
    EXPECT_STREQ(nom, c.resultat) << c.nom;
  }
  // "page.longer" needs 12 bytes with its zero, more than the 8 here.
  char petit[8] = "page";
  EXPECT_FALSE(ChangeExtension(petit, sizeof petit, "longer"));
  EXPECT_STREQ(petit, "page") << "unchanged when the result does not fit";

  // Case is ignored on both sides, and only the part after the last dot counts.
  EXPECT_TRUE(TesteExtension("SONATE.LFS", "lfs"));
  EXPECT_TRUE(TesteExtension("a.b.pdf", "PDF"));
  EXPECT_FALSE(TesteExtension("lfs", "lfs")) << "no dot";
  EXPECT_FALSE(TesteExtension("page.lfs.bak", "lfs"));

  // The routine is given no sizes, so both buffers must be large enough for whatever part of the
  // name they receive.
  char base[513], extension[513];
  DecoupeNomExtension("page.one.png", base, extension);
  EXPECT_STREQ(base, "page.one");
  EXPECT_STREQ(extension, "png");
  DecoupeNomExtension("page", base, extension);
  EXPECT_STREQ(base, "page");
  // The buffer still held "png" from the call before, so this shows that a missing extension is
  // written as an empty text.
  EXPECT_STREQ(extension, "");
  // A null base is accepted when only the extension is wanted.
  DecoupeNomExtension("page.png", nullptr, extension);
  EXPECT_STREQ(extension, "png");
}

}  // namespace
