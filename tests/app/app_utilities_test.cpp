// The shell's utilities: the cursor cache, the memory-error texts, the scrolling pattern's origin, sounds, help pages, the start-up's resource file and the document model's hooks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_utilities.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "program/startup/main_application.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "documents/document.h"
#include "services/app_strings.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/cursors.h"

namespace {

// Filled by RetientErreur once it is installed as the error display; it is shared by the whole
// file, so a test clears it before counting on its content.
std::vector<std::string> gErreurs;
void RetientErreur(const char* texte) { gErreurs.emplace_back(texte); }

// The toolkit's count of applied cursors tells a real load from a skipped one: it is reset between
// calls, so each check sees only what followed the reset.
TEST(AppUtilities, TheCursorIsLoadedOnlyWhenItsIdChanges) {
  ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0);
  KivoResetCursors();
  // Drops any cursor an earlier test left in the cache, since a remembered id would make the first
  // SetCurseur below skip its load.
  LibereCurseur();
  SetCurseur(kCurseurAttente);
  EXPECT_EQ(CurseurCourant(), kCurseurAttente);
  const int32_t appliques = KivoGetCursorCounters().applied;
  EXPECT_GE(appliques, 1) << "the watch was set";
  KivoResetCursors();  // the toolkit forgets it: only a reload would set it again
  SetCurseur(kCurseurAttente);
  EXPECT_EQ(KivoGetCursorCounters().applied, 0) << "the same id is not loaded again";
  SetCurseur(kCurseurFleche);
  EXPECT_EQ(CurseurCourant(), kCurseurFleche);
  EXPECT_EQ(KivoGetCursorCounters().applied, 1);
  LibereCurseur();
  KivoResetCursors();
}

TEST(AppUtilities, MemoryErrorsHaveTheirTexts) {
  // The first four codes have a text of their own; -110 and -1 fall back to the general text with
  // the number in it. The comparison is exact, down to the space that ends the text of -111.
  struct Case {
    OSErr erreur;
    const char* texte;
  } const cases[] = {
      {-108, "Not any memory in heap zone."},
      {-109, "Operation illegale sur un NULL"},
      {-111, "Operation illegale sur un block libre "},
      {-117, "Impossible de deplacer un block locke"},
      {-110, "Erreur memoire N\u00b0 -110"},
      {-1, "Erreur memoire N\u00b0 -1"},
  };
  for (const Case& c : cases) {
    char texte[64];
    TexteErreurMemoire(c.erreur, texte, sizeof texte);
    EXPECT_STREQ(texte, c.texte) << c.erreur;
  }
  // The previous display is kept and put back before the result is compared, so later tests do not
  // write into gErreurs.
  AfficheErreurProc avant = DefinitProcAfficheErreur(RetientErreur);
  gErreurs.clear();
  // This code is not in the table above; its text is checked through the display instead. One
  // entry in gErreurs at the end also shows that the call after the clear displayed nothing.
  KivoSetMemError(-116);
  EXPECT_TRUE(VerifieErreurMemoire());
  KivoClearMemError();
  EXPECT_FALSE(VerifieErreurMemoire());
  DefinitProcAfficheErreur(avant);
  EXPECT_EQ(gErreurs, std::vector<std::string>{"Size check failed"});

  Handle h = NewHandle(8, FourCC("test"));
  // Takes the handle's address so that it can null the caller's variable, which is what makes the
  // second call harmless.
  DisposeHandleEtRaz(&h);
  EXPECT_EQ(h, nullptr);
  DisposeHandleEtRaz(&h);  // none: nothing
}

// The expected values are the negated remainder by a period that divides 64: 70 leaves 6 and gives
// -6. In C++ the remainder takes the sign of the dividend, so -70 leaves -6 and gives 6.
TEST(AppUtilities, ThePatternOriginKeepsTheSignOfTheOffset) {
  EXPECT_EQ(OrigineMotif(70), -6);
  EXPECT_EQ(OrigineMotif(-70), 6);
  EXPECT_EQ(OrigineMotif(64), 0);
  EXPECT_EQ(OrigineMotif(5), -5);
  // Rect lists top, left, bottom, right. Each checked edge is divided as an integer: 10 / 3 gives
  // 3 and 220 / 3 gives 73.
  Rect r{10, 20, 110, 220};
  DiviseRect(&r, 3);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 73);
  Rect puce;
  Rect ligne{0, 0, 20, 100};
  // Fills puce and also changes ligne in place: its left goes from 0 to 4 and its top from 0 to 2.
  DecoupeRectPuce(&ligne, &puce);
  EXPECT_EQ(puce.right, 12);
  EXPECT_EQ(ligne.left, 4);
  EXPECT_EQ(ligne.top, 2);
}

TEST(AppUtilities, SoundsHaveTheirFiles) {
  EXPECT_STREQ(NomSonApplication(0), "Intro.aif");
  EXPECT_STREQ(NomSonApplication(1), "error.aif");
  EXPECT_STREQ(NomSonApplication(2), "Finish.aif");
  // 3 and -1 are the first ids past either end; a caller must be ready for null.
  EXPECT_EQ(NomSonApplication(3), nullptr);
  EXPECT_EQ(NomSonApplication(-1), nullptr);
}

TEST(AppUtilities, TheStyledTextTakesItsStylesFromTheResourceFile) {
  ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0);
  const Rect ecran{0, 0, 600, 800};
  KivoInitGraphics(&ecran);
  KivoInstallTextHooks();
  KivoOffscreen* port = KivoNewOffscreen(200, 100, 32, 1);
  ASSERT_NE(port, nullptr);
  KivoPort* avant = qd.thePort;
  // The text record works in the current port, so an off-screen is made current and no window is
  // needed.
  SetPort(port);
  const Rect boite{0, 0, 100, 200};
  EXPECT_EQ(ChargeTexteStyle(4321, &boite), nullptr) << "no such text";
  TEHandle te = ChargeTexteStyle(1011, &boite);
  ASSERT_NE(te, nullptr);
  // The characters behind hText have no terminating zero, hence the explicit length: four letters
  // and the return.
  EXPECT_EQ(std::string(*(*te)->hText, 5), "ZInT\r");
  TextStyle titre{}, corps{};
  int16_t hauteur = 0, ascent = 0;
  TEGetStyle(0, &titre, &hauteur, &ascent, te);
  // The title line takes offsets 0 to 4, so offset 10 lies beyond it, in the body.
  TEGetStyle(10, &corps, &hauteur, &ascent, te);
  EXPECT_EQ(titre.tsFace, 1) << "the title is bold";
  EXPECT_EQ(titre.tsSize, 14);
  EXPECT_EQ(corps.tsFace, 0);
  EXPECT_EQ(corps.tsSize, 12);
  TEDispose(te);
  {
    // A newer file's text of the same id without runs of its own is not
    // styled by the older file's runs.
    OpenResources autre({{FourCC("TEXT"), 1011, "", "Open pages"}});
    ASSERT_GE(autre.file(), 0);
    // Resources are sought from the most recently opened file back, so the same id now gives the
    // new text. Were the older file's runs still used, offset 0 would be bold and of size 14.
    te = ChargeTexteStyle(1011, &boite);
    ASSERT_NE(te, nullptr);
    EXPECT_EQ(std::string(*(*te)->hText, 10), "Open pages");
    TEGetStyle(0, &titre, &hauteur, &ascent, te);
    EXPECT_EQ(titre.tsFace, 0) << "not the title's bold";
    EXPECT_EQ(titre.tsSize, 12);
    TEDispose(te);
  }
  // The old port comes back before the off-screen is disposed of, otherwise the current port would
  // point to freed memory.
  SetPort(avant);
  KivoDisposeOffscreen(port);
}

TEST(AppStartup, AMissingResourceFileIsToldWithTheFolder) {
  CurrentFolderSaver saver;
  TempFolder vide;
  // The file is sought in the current folder, so an empty one makes the opening fail.
  ASSERT_EQ(chdir(vide.path().c_str()), 0);
  char ici[1024];
  // The expected text is built from getcwd and not from the path given to chdir, as the two can
  // differ when the path goes through a symbolic link.
  ASSERT_NE(getcwd(ici, sizeof ici), nullptr);
  testing::internal::CaptureStdout();
  // Despite the word "exiting" in the message, the function returns, with a negative reference for
  // its caller to act on.
  const int16_t reference = OuvreFichierRessourcesApplication();
  const std::string dit = testing::internal::GetCapturedStdout();
  EXPECT_LT(reference, 0);
  EXPECT_EQ(dit, "Can't found " + std::string(ici) + "/zint.rsr exiting\n");
}

TEST(AppStartup, TheTitleNamesTheProduct) {
  InitTitreApplication();
  EXPECT_STREQ(NomApplication(), "ZInT");
  EXPECT_STREQ(TitreApplication(), "ZInT - 64 bit");
}

// The document model reaches the windows through its hooks: the title, the
// page list's redraw, and the palette's tool and symbol for the command-area
// editing.
TEST(AppStartup, TheDocumentModelReachesThePageWindowTheListAndThePalette) {
  // A copy, not a reference: it must keep the earlier hooks while the installation replaces them,
  // to be handed back at the end.
  const CrochetsDocument avant = Crochets();
  InstalleCrochetsFenetrePage();
  const CrochetsDocument& c = Crochets();
  // These two are compared as pointers and not called; the tool and symbol hooks below are called
  // for their values.
  EXPECT_EQ(c.TitreFenetrePage, ConstruitTitreDocument);
  EXPECT_EQ(c.RedessineListePages, RedessineListePages);
  ASSERT_NE(c.OutilAires, nullptr);
  ASSERT_NE(c.GlypheAires, nullptr);
  const int16_t outil = GetOutilPalette();
  for (int16_t item : {kItemOutil2Palette, kItemOutil1Palette, kItemOutil0Palette}) {
    ChoisitOutilPalette(nullptr, item);
    // Tools are numbered from kItemOutil0Palette, so that item gives 0 and the next tool's gives
    // 1. The restoring call below adds the same base to turn the saved number back into an item.
    EXPECT_EQ(c.OutilAires(), item - kItemOutil0Palette);
  }
  EXPECT_EQ(c.GlypheAires(), GetSymbolePalette());
  ChoisitOutilPalette(nullptr, static_cast<int16_t>(kItemOutil0Palette + outil));
  DefinitCrochetsDocument(&avant);
}

}  // namespace
