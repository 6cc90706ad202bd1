// The abort poll and the progress window: the time estimate and its format, the clamped percentage and bounded texts, the abort flag answered at once, the stop button clicked, the wait for Ok after an error, and the window's picture.
#include "services/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialog_items.h"
#include "documents/document.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/reference_png.h"
#include "tests/ui/support/recording_platform.h"

namespace {

std::string Source(const char* name) {
  std::ifstream in(std::string(ZINT_TEST_DATA) + "/../../resources/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgressWindow : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(Source("zint_strings.r") + Source("zint_progress.r"));
    sons_ = SonsAutorises;
    SonsAutorises = false;
    VideDocument();
    SetInterruption(false);
    AfficheProgression(0);
    AutoriseFenetreProgression(true);
  }
  void TearDown() override {
    AttendOkProgression();
    AutoriseFenetreProgression(false);
    SetInterruption(false);
    VideDocument();
    SonsAutorises = sons_;
    AppDialogLayer::TearDown();
  }
  // Polls as a long pass does, the clock moving 3 ticks between polls, until
  // the flag is set or the turns are spent.
  bool Poll(int turns) {
    for (int i = 0; i < turns; ++i) {
      session_.advance(3);
      if (TesteInterruption()) return true;
    }
    return false;
  }
  // The window of a run of `pages` pages named `nom`, a page of that file
  // name current.
  DialogPtr FenetreSurPage(const char* page, int16_t pages, const char* nom) {
    const int16_t n = AjouteEntreePage();
    if (n < 0) return nullptr;
    std::snprintf(PageDuDocument(n)->NomFichier, sizeof PageDuDocument(n)->NomFichier, "%s", page);
    ListePages.PageCourante = n;
    OuvreFenetreProgression(pages, nom);
    return FenetreProgression();
  }
  // A click on Ok as the user answers the line awaiting it: once the button
  // has stood for the double-click time (a quicker click is one meant for
  // Stop).
  static std::vector<KivoStep> ClickOk(DialogPtr d) {
    std::vector<KivoStep> steps{KivoStep::Ticks(GetDblTime())};
    for (const KivoStep& s : Click(d, 1)) steps.push_back(s);
    return steps;
  }
  bool sons_ = true;
};

TEST_F(ProgressWindow, DurationsAndTheEstimate) {
  const struct {
    int32_t seconds;
    const char* text;
  } durations[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {125, "2:05"}, {3600, "60:00"}, {-7, "0:00"}};
  for (const auto& d : durations) {
    char text[16];
    FormateDuree(d.seconds, text, sizeof text);
    EXPECT_STREQ(text, d.text) << d.seconds;
  }
  // Before any page: 20 s a page, so three pages make a minute.
  OuvreFenetreProgression(3, nullptr);
  EXPECT_STREQ(TexteEstimeProgression(), "1:00");
  // Pages of 10 s: 30 s for the three.
  AjoutePageTraitee(600);
  AjoutePageTraitee(600);
  EXPECT_EQ(ListePages.NbPagesTraites, 2);
  EXPECT_EQ(ListePages.DureeTraitementTotal, 1200);
  EXPECT_STREQ(TexteEstimeProgression(), "0:30");
  // The elapsed time follows the clock: 125 s read 2:05.
  session_.advance(125 * 60);
  TraiteEvenementsProgression();
  EXPECT_STREQ(TexteEcouleProgression(), "2:05");
}

// The counters come from the document file, whatever it says: a page added
// stops them at the top of their range, and a negative one counts as none.
TEST_F(ProgressWindow, APageAddedHoldsTheCountersToTheirRange) {
  const struct {
    int32_t pages, ticks, added;
    int32_t pagesAfter, ticksAfter;
  } cases[] = {
      {2, 1200, 600, 3, 1800},
      {INT32_MAX, INT32_MAX, 600, INT32_MAX, INT32_MAX},
      {INT32_MAX - 1, INT32_MAX - 10, 600, INT32_MAX, INT32_MAX},
      {-5, -100, 60, 1, 60},
      {0, 0, -60, 1, 0},
  };
  OuvreFenetreProgression(3, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages in " + std::to_string(c.ticks) + " ticks");
    ListePages.NbPagesTraites = c.pages;
    ListePages.DureeTraitementTotal = c.ticks;
    AjoutePageTraitee(c.added);
    EXPECT_EQ(ListePages.NbPagesTraites, c.pagesAfter);
    EXPECT_EQ(ListePages.DureeTraitementTotal, c.ticksAfter);
  }
}

TEST_F(ProgressWindow, PercentageIsClampedAndTextsAreBounded) {
  const struct {
    int16_t given, kept;
  } cases[] = {{40, 40}, {150, 100}, {-5, 0}, {100, 100}, {32767, 100}};
  for (const auto& c : cases) {
    AfficheProgression(c.given);
    EXPECT_EQ(DernierePourcentageProgression(), c.kept) << c.given;
  }
  // Long texts are cut to their lines' 255 bytes, never past a character.
  const std::string longue(2000, 'x');
  AfficheStatut(nullptr, false, "%s", longue.c_str());
  EXPECT_EQ(std::string(DerniereLigneStatut()), longue.substr(0, 255));
  std::string e;
  for (int i = 0; i < 200; ++i) e += "\xC3\xA9";  // 400 bytes of 'é'
  AfficheStatut(nullptr, false, "ab%s", e.c_str());
  EXPECT_EQ(std::string(DerniereLigneStatut()), "ab" + e.substr(0, 252));
  DefinitTexteProgression(longue.c_str(), 409, 0, 1);
  EXPECT_EQ(std::string(DerniereLigneCouleur()).size(), 255u);
  AfficheErreurProgression("%s", longue.c_str());
  EXPECT_EQ(std::string(DerniereErreurProgression()).size(), 511u);
  // A '%' in a list string is shown as it stands.
  AfficheStatutIndex(1);
  EXPECT_STREQ(DerniereLigneStatut(), "Music written to '%s'");
  AfficheMessageProgression(2);
  EXPECT_STREQ(DernierMessageProgression(), "Finding the staves");
  EffaceDerniereErreurProgression();
}

TEST_F(ProgressWindow, ASetFlagAnswersAtOnceAndTheStopButtonSetsIt) {
  // Window closed: a click anywhere is not looked at.
  session_.play({KivoStep::Down(300, 300), KivoStep::Up(300, 300)});
  EXPECT_FALSE(Poll(2));
  FlushEvents(everyEvent, 0);
  EventRecord lu;
  while (session_.pending() > 0) GetNextEvent(everyEvent, &lu);

  OuvreFenetreProgression(2, "score.lfs");
  DialogPtr d = FenetreProgression();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->window.title, "Recognition of score.lfs");
  // Set already: true at once, the window's events untouched.
  SetInterruption(true);
  EXPECT_STREQ(DerniereLigneStatut(), "Stopping\xE2\x80\xA6");
  session_.play(Click(d, 1));
  const size_t waiting = session_.pending();
  session_.advance(10);
  EXPECT_TRUE(TesteInterruption());
  EXPECT_EQ(session_.pending(), waiting);
  // Cleared: the click on the stop button sets it.
  SetInterruption(false);
  EXPECT_TRUE(Poll(6));
  // Within 2 ticks of the last poll nothing is looked at: a click elsewhere
  // in the window does not set it either.
  SetInterruption(false);
  while (session_.pending() > 0) GetNextEvent(everyEvent, &lu);
  session_.play(Click(d, 9));
  EXPECT_FALSE(Poll(6));
}

// A click shorter than the time between two polls: by the next poll the
// button is up again and only its mouse-down waits in the queue. On the
// stop button it stops the work; elsewhere in the window it does not.
TEST_F(ProgressWindow, AClickBetweenTwoPollsOnTheStopButtonStopsTheWork) {
  const struct {
    int16_t item;
    bool stops;
  } cases[] = {{1, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    SetInterruption(false);
    OuvreFenetreProgression(3, "score.lfs");
    DialogPtr d = FenetreProgression();
    ASSERT_NE(d, nullptr);
    session_.play(Click(d, c.item));
    // Both native events read into the queue, as the system does while the work runs.
    EventRecord e{};
    while (session_.pending() > 0) EventAvail(0, &e);
    ASSERT_FALSE(Button());
    EXPECT_EQ(Poll(6), c.stops);
    AttendOkProgression();
    FlushEvents(everyEvent, 0);
    KivoResetEventState();
  }
  SetInterruption(false);
}

TEST_F(ProgressWindow, KeyboardStops) {
  const struct {
    const char* what;
    bool ctrl;
    std::vector<uint16_t> keys;
    int16_t button;
    bool stops;
  } cases[] = {
      {"nothing", false, {}, 0, false},
      {"Escape", false, {53}, 0, true},
      {"Ctrl and '.'", true, {43}, 0, true},
      {"'.' alone", false, {43}, 0, false},
      {"Ctrl alone", true, {}, 0, false},
      {"the button alone", false, {}, 1, false},
      {"the button with Ctrl", true, {}, 1, true},
  };
  for (const auto& c : cases) {
    KivoResetEventState();
    KivoSetNativeModifierFlags(c.ctrl ? kNativeCommand : 0);
    for (uint16_t k : c.keys) KivoSetKeyDown(k);
    KivoSetButtonState(c.button);
    EXPECT_EQ(TesteArretClavier(), c.stops) << c.what;
  }
  KivoResetEventState();
}

// Keys typed during the work, read by the poll: Escape and Ctrl+. stop it as
// the stop button does; the other keys wait in the queue as they came.
TEST_F(ProgressWindow, StopKeysTypedDuringTheWorkStopIt) {
  const struct {
    const char* what;
    bool fenetre;
    std::vector<KivoStep> keys;
    bool stops;
    uint16_t waiting;  // the character of a key left in the queue, 0 for none
  } cases[] = {
      {"Escape", true, KivoStep::Key(kVKEscape, 27), true, 0},
      {"Ctrl+.", true, KivoStep::Key(47, '.', KivoModCommand), true, 0},
      {"Ctrl+A waits, Escape stops", true,
       {KivoStep::KeyDown(kVKA, 'a', KivoModCommand), KivoStep::KeyUp(kVKA, 'a', KivoModCommand),
        KivoStep::KeyDown(kVKEscape, 27), KivoStep::KeyUp(kVKEscape, 27)},
       true, 'a'},
      {"'.' alone", true, KivoStep::Key(47, '.'), false, '.'},
      {"Escape without the window: nothing runs", false, KivoStep::Key(kVKEscape, 27), false, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetInterruption(false);
    if (c.fenetre) OuvreFenetreProgression(3, nullptr);
    session_.play(c.keys);
    EXPECT_EQ(Poll(6), c.stops);
    AttendOkProgression();
    EventRecord e{};
    const bool attend = GetNextEvent(keyDownMask, &e);
    EXPECT_EQ(attend, c.waiting != 0);
    if (attend) {
      EXPECT_EQ(e.message & 0xFF, c.waiting);
      if (c.waiting == 'a') {
        EXPECT_TRUE(e.modifiers & cmdKey) << "with its modifiers";
      }
    }
    FlushEvents(everyEvent, 0);
    KivoResetEventState();
  }
  SetInterruption(false);
}

// One press is one stop. A work that clears the flag once it has stopped
// and goes on (a stopped batch writing the music of the pages it read) is
// not stopped again by the key or the button of that stop, held down as a
// person holds them (some 120 ms for a key, 150 ms for a click: several
// polls); once let go, a new press stops it again.
TEST_F(ProgressWindow, OnePressIsOneStop) {
  OuvreFenetreProgression(3, nullptr);
  DialogPtr d = FenetreProgression();
  ASSERT_NE(d, nullptr);
  const std::vector<KivoStep> stop = Click(d, 1);
  const struct {
    const char* what;
    KivoStep down, up;
  } cases[] = {
      {"Escape", KivoStep::KeyDown(kVKEscape, 27), KivoStep::KeyUp(kVKEscape, 27)},
      {"Ctrl+.", KivoStep::KeyDown(47, '.', KivoModCommand), KivoStep::KeyUp(47, '.', KivoModCommand)},
      {"the Stop button", stop[0], stop[1]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetInterruption(false);
    session_.play({c.down});
    EXPECT_TRUE(Poll(6)) << "the press stops the work";
    SetInterruption(false);
    EXPECT_FALSE(Poll(6)) << "the same press, still held, stopped it again";
    session_.play({c.up});
    EXPECT_FALSE(Poll(6)) << "let go";
    session_.play({c.down, KivoStep::Ticks(7), c.up});
    EXPECT_TRUE(Poll(6)) << "a new press stops it";
    SetInterruption(false);
    EXPECT_FALSE(Poll(6));
    FlushEvents(everyEvent, 0);
  }
  SetInterruption(false);
}

TEST_F(ProgressWindow, AnErrorKeepsTheWindowUntilOk) {
  OuvreFenetreProgression(1, nullptr);
  ASSERT_NE(FenetreProgression(), nullptr);
  AttendOkProgression();
  EXPECT_EQ(FenetreProgression(), nullptr) << "no error: closed without waiting";

  OuvreFenetreProgression(1, nullptr);
  DialogPtr d = FenetreProgression();
  AfficheErreurProgression("No staff on page %d", 3);
  EXPECT_STREQ(DerniereLigneCouleur(), "No staff on page 3");
  PlayWhenIdle(ClickOk(d));
  AttendOkProgression();
  EXPECT_EQ(FenetreProgression(), nullptr);
  EXPECT_EQ(session_.pending(), 0u) << "the click on Ok closed it";
  EffaceDerniereErreurProgression();
}

// The clicks meant for Stop are no answer to the line that awaits Ok once
// the work has stopped: the second click of a double click on Stop that
// comes as the button turns into Ok, or one that waited in the queue while
// the work ended, leaves the line to be read, and Return closes the window
// once Ok has stood for the double-click time; a click by then closes it.
TEST_F(ProgressWindow, OkTakesNoClickMeantForStop) {
  const struct {
    const char* what;
    bool queued;    // its mouse-down read into the queue before the work ended
    int32_t after;  // else ticks from the line's showing to the click
    bool closes;
  } cases[] = {
      {"the second click of a double click on Stop", false, 6, false},
      {"a click waiting in the queue", true, 0, false},
      {"a click once Ok has stood for the double-click time", false, GetDblTime() + 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetInterruption(false);
    OuvreFenetreProgression(3, "score.lfs");
    DialogPtr d = FenetreProgression();
    ASSERT_NE(d, nullptr);
    session_.play(Click(d, 1));
    ASSERT_TRUE(Poll(6)) << "Stop";
    AfficheBilanProgression("Stopped after 1 of 3 pages: their music was written.");
    if (c.queued) {
      session_.play(Click(d, 1));
      EventRecord e{};
      while (session_.pending() > 0) EventAvail(0, &e);
    } else {
      session_.play({KivoStep::Ticks(c.after)});
      session_.play(Click(d, 1));
    }
    // Return, once Ok has stood for the double-click time: it stays in the
    // queue when the click closed the window.
    session_.play({KivoStep::Ticks(GetDblTime())});
    session_.play(KivoStep::Key(kVKReturn, 13));
    AttendOkProgression();
    EXPECT_EQ(FenetreProgression(), nullptr);
    EventRecord touche{};
    EXPECT_EQ(GetNextEvent(keyDownMask, &touche), c.closes)
        << (c.closes ? "the click did not close it" : "a click meant for Stop closed it");
    FlushEvents(everyEvent, 0);
    KivoResetEventState();
  }
  SetInterruption(false);
}

// A page's load brings its window forward over the progress window (a
// batch whose first page cannot be read never brings the progress window
// back): the summary that waits for Ok comes in front of it, and a click on
// Ok closes it.
TEST_F(ProgressWindow, TheSummaryWaitingForOkStandsInFrontOfAPageBroughtForward) {
  Start("DLOG 2990 { box 40 0 760 1024 proc 4 visible 1 items 2990 title \"ZInT - untitled - q1.png\" }\n"
        "DITL 2990 { user 0 0 720 1024 }\n");
  OuvreFenetreProgression(3, "q1-all.msf");
  DialogPtr d = FenetreProgression();
  ASSERT_NE(d, nullptr);
  DialogPtr page = GetNewDialog(2990, nullptr, kInFrontOfAll);
  ASSERT_NE(page, nullptr);
  SelectWindow(&page->window);
  ASSERT_EQ(FrontWindow(), &page->window) << "the page's window over the progress window";
  AfficheBilanProgression("'/home/anna/q1.png' could not be read: no music file was written.");
  // Return, which the page's window (a dialog) passes on to the wait as
  // well, ends it when the click does not: it stays in the queue when the
  // click closed the summary.
  session_.play(ClickOk(d));
  session_.play({KivoStep::Ticks(GetDblTime())});
  session_.play(KivoStep::Key(kVKReturn, 13));
  AttendOkProgression();
  EXPECT_EQ(FenetreProgression(), nullptr);
  EventRecord touche{};
  EXPECT_TRUE(GetNextEvent(keyDownMask, &touche)) << "the click on Ok went to the window over the summary";
  FlushEvents(everyEvent, 0);
  DisposeDialog(page);
}

// A window manager raises a window at a click in it: a click in the page's
// window while the summary waits for its Ok, in its first moments (when a
// click on Ok is no answer yet) or later, brings the summary back over it
// (the native windows restacked, the summary the key window).
TEST_F(ProgressWindow, AClickInThePageWindowBringsTheWaitingSummaryBackOverIt) {
  Start("DLOG 2990 { box 40 0 760 1024 proc 4 visible 1 items 2990 title \"ZInT - untitled - q1.png\" }\n"
        "DITL 2990 { user 0 0 720 1024 }\n");
  PlatformRecord rec;
  gPlatformRecord = &rec;
  KivoSetWindowPlatform(&recording_platform::kTable);
  for (const int32_t apres : {0, static_cast<int32_t>(GetDblTime()) + 1}) {
    SCOPED_TRACE(apres ? "once Ok takes clicks" : "in the summary's first moments");
    OuvreFenetreProgression(3, "q1-all.msf");
    DialogPtr d = FenetreProgression();
    ASSERT_NE(d, nullptr);
    const std::string titre = d->window.title;
    DialogPtr page = GetNewDialog(2990, nullptr, kInFrontOfAll);
    ASSERT_NE(page, nullptr);
    SelectWindow(&page->window);
    AfficheBilanProgression("'/home/anna/q1.png' could not be read: no music file was written.");
    // The wait brings the summary in front once; the click, once more.
    session_.play({KivoStep::Ticks(apres), KivoStep::Down(20, 60), KivoStep::Up(20, 60)});
    session_.play(ClickOk(d));
    const size_t avant = rec.restacks.size();
    AttendOkProgression();
    EXPECT_EQ(FenetreProgression(), nullptr);
    EXPECT_EQ(std::count(rec.restacks.begin() + static_cast<std::ptrdiff_t>(avant), rec.restacks.end(), titre), 2);
    FlushEvents(everyEvent, 0);
    DisposeDialog(page);
  }
  KivoSetWindowPlatform(nullptr);
  gPlatformRecord = nullptr;
}

TEST_F(ProgressWindow, LooksAsDrawn) {
  for (const char* nom : {"page-1.png", "page-2.png"}) {
    const int16_t n = AjouteEntreePage();
    ASSERT_GE(n, 0);
    std::snprintf(PageDuDocument(n)->NomFichier, sizeof PageDuDocument(n)->NomFichier, "%s", nom);
  }
  ListePages.PageCourante = 1;
  // A document saved keeps its folder without the last '/': the line joins them.
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "/home/anna/Scores");
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "Suite.lfs");
  OuvreFenetreProgression(2, "Suite.lfs");
  DialogPtr d = FenetreProgression();
  ASSERT_NE(d, nullptr);
  AjoutePageTraitee(900);
  AfficheMessageProgression(3);
  AfficheProgression(40);
  AfficheStatut(nullptr, false, "Staff %d of %d", 4, 9);
  AfficheErreurProgression("%s", "No staff was found on this page.");
  session_.advance(65 * 60);
  TraiteEvenementsProgression();
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "progress-window", 40, 80));
  PlayWhenIdle(ClickOk(d));
  EffaceDerniereErreurProgression();
}

// A run stopped without writing its music waits for Ok with the line that
// says so, and the status line names the file an earlier run left: a
// path too long for the line gives up its middle, so that the file's name
// and what is said of it show.
TEST_F(ProgressWindow, AStopsLinesShowTheirEnds) {
  DialogPtr d = FenetreSurPage("page-4.png", 6, "score-all.msf");
  ASSERT_NE(d, nullptr);
  AfficheMessageProgression(3);
  AfficheProgression(60);
  AfficheBilanProgression("Stopped after 3 of 6 pages: no music file was written.");
  AfficheStatut(nullptr, false, "'%s' is from an earlier run.",
                "/home/anna-magdalena/Scores to read/Documents/Velmar Documents/ZInT/Results/score-all.msf");
  TraiteEvenementsProgression();
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "progress-window-stopped", 40, 80));
  PlayWhenIdle(ClickOk(d));
}

// The line of a batch that could not read a page names the page's file by
// its path and says what was written: a path too long for the line gives up
// its own middle, so that the reason stays whole.
TEST_F(ProgressWindow, AnUnreadablePagesLineShortensItsPathNotItsReason) {
  DialogPtr d = FenetreSurPage("p3.png", 4, "Suite-all.msf");
  ASSERT_NE(d, nullptr);
  AfficheProgression(50);
  AfficheBilanProgression("'/home/anna-magdalena/my scores/Notebook for Anna Magdalena Bach/p3.png' could not be "
                          "read: the music of the pages before it (2 of 4) was written.");
  TraiteEvenementsProgression();
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "progress-window-unreadable", 40, 80));
  PlayWhenIdle(ClickOk(d));
}

// The labels and messages are UTF-8 text: in French their accents show as
// written ("Écoulé :", "Analyse des portées").
TEST_F(ProgressWindow, FrenchLabelsKeepTheirAccents) {
  LangueInterface = kLangueFrancais;
  DialogPtr d = FenetreSurPage("menuet.png", 1, "menuet.msf");
  ASSERT_NE(d, nullptr);
  AfficheMessageProgression(3);
  AfficheProgression(40);
  TraiteEvenementsProgression();
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "progress-window-fr", 40, 80));
}

}  // namespace
