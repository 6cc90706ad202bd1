// The error dialog and the question alerts with the application's own resources: texts shown as they stand, the keys and clicks that close them, the missing dialog, and the dialog's picture.
#include "app/error_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "documents/music_owner.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/kivo_alert.h"

namespace {

std::string Resources(const char* name) {
  std::ifstream in(std::string(ZINT_TEST_DATA "/../../resources/") + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string DialogResources() { return Resources("zint_dialogs.r"); }

class ErrorDialog : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(DialogResources());
    InitDialogueErreur();
  }
  // Shows the error with the steps scripted; the steps not read are returned.
  size_t Show(const std::vector<KivoStep>& steps, const char* format, const char* argument) {
    session_.play(steps);
    AfficheErreur(format, argument);
    return session_.pending();
  }
};

TEST_F(ErrorDialog, TextsAreShownAsTheyStand) {
  struct Case {
    const char* what;
    void (*show)();
    const char* shown;
  } cases[] = {
      {"a '%' in the argument", [] { AfficheErreur("File %s", "a%b"); }, "File a%b"},
      {"a window error whose text holds '%'", [] { AfficheErreurFenetre(nullptr, 0, "Can't read %s", "50%s%n.tif"); },
       "Can't read 50%s%n.tif"},
      {"a Mac Roman byte", [] { AfficheErreur("Port%ce", '\x8E'); }, "Port\xC3\xA9\x65"},
  };
  for (const Case& k : cases) {
    session_.play(KivoStep::Key(kVKReturn, 13));
    k.show();
    EXPECT_STREQ(TexteDialogueErreur(), k.shown) << k.what;
    EXPECT_EQ(FrontWindow(), nullptr) << k.what << ": the dialog is closed";
    FlushEvents(everyEvent, 0);
  }
  EXPECT_TRUE(errors.empty()) << "the dialog took the place of the recorder";
}

TEST_F(ErrorDialog, OnlyItsButtonOrReturnClosesIt) {
  // Switching to another application and back does not close it.
  session_.play({KivoStep::Deactivate(), KivoStep::Activate(), KivoStep::Ticks(5)});
  session_.play(KivoStep::Key(kVKEnter, 3));
  AfficheErreur("%s", "Enter");
  EXPECT_EQ(session_.pending(), 0u);
  EXPECT_EQ(FrontWindow(), nullptr);
  // A click on OK: the dialog's place is known once it is open.
  ContexteDialogue c;
  DialogPtr d = OuvreDialogueErreur("Click", &c);
  ASSERT_NE(d, nullptr);
  session_.play(Click(d, 1));
  int16_t item = kAucunItem;
  for (int turn = 0; turn < 4 && item < 1; ++turn) AttendEvenementDialogue(&c, &item);
  EXPECT_EQ(item, 1);
  FermeDialogue(&c);
}

TEST_F(ErrorDialog, LooksAsDrawn) {
  ContexteDialogue c;
  DialogPtr d = OuvreDialogueErreur("The file \"score 50%.tif\" could not be opened: its image data is cut short.", &c);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "error-dialog", 40, 60));
  FermeDialogue(&c);
}

// In the dark look the message stands out light from the dialog's dark
// ground (the alert of a locked PDF file among others).
TEST_F(ErrorDialog, TheDarkLookDrawsTheMessageLight) {
  const DarkLook sombre;
  ASSERT_TRUE(KivoIsDarkMode());
  ContexteDialogue c;
  DialogPtr d = OuvreDialogueErreur("The PDF file 'locked.pdf' is protected by a password.", &c);
  ASSERT_NE(d, nullptr);
  DrawDialog(d);
  const KivoPort& port = d->window.port;
  const auto lumiere = [&port](int x, int y) { return Lightness(port, x, y); };
  Rect r{};
  GetRectItem(d, 2, &r);
  const uint32_t fond = lumiere(r.right - 2, r.bottom - 2);
  uint32_t encre = 0;
  for (int y = r.top; y < r.top + 20 && y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) encre = std::max(encre, lumiere(x, y));
  EXPECT_LT(fond, 3u * 0x60) << "a dark ground";
  EXPECT_GT(encre, 3u * 0xC0) << "light letters";
  FermeDialogue(&c);
}

TEST_F(ErrorDialog, QuestionsAnswerWithTheirButtons) {
  struct Case {
    int16_t language;
    std::vector<KivoStep> keys;
    bool answer;
  } cases[] = {
      {kLangueAnglais, KivoStep::Key(kVKReturn, 13), true},
      {kLangueAnglais, KivoStep::Key(kVKEscape, 27), false},
      {kLangueFrancais, KivoStep::Key(kVKEscape, 27), false},
      {kLangueItalien, KivoStep::Key(kVKReturn, 13), true},  // English buttons
  };
  for (const Case& k : cases) {
    LangueInterface = k.language;
    session_.play(k.keys);
    EXPECT_EQ(DemandeConfirmation(nullptr, 0, "Erase 100% of \"a%s\"?"), k.answer) << k.language;
    EXPECT_EQ(FrontWindow(), nullptr);
    FlushEvents(everyEvent, 0);
  }
}

// The questions with the application's strings, each looked at when its
// alert waits for an answer, then answered Cancel.
class Questions : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(DialogResources() + Resources("zint_strings.r"));
    idle_ = KivoGetEventHooks().idle;
    KivoGetEventHooks().idle = LookThenCancel;
    Expect(nullptr);
  }
  // The next question is compared with the reference image `image`, when one is given.
  static void Expect(const char* image) {
    image_ = image;
    shown_ = false;
    matched_ = ::testing::AssertionFailure() << "the question was not shown";
    message_.clear();
  }
  void TearDown() override {
    KivoGetEventHooks().idle = idle_;
    AppDialogLayer::TearDown();
  }
  // The question in front: its picture against the reference image and its message's text.
  static void LookThenCancel(const EventRecord*) {
    auto* d = reinterpret_cast<DialogPtr>(FrontWindow());
    if (shown_ || !d || KivoHeadlessPending() > 0) return;
    shown_ = true;
    if (image_) matched_ = MatchesReferencePng(&d->window.port, "app", image_, 40, 120);
    for (int16_t i = 1; i <= CountDITL(d); ++i) {
      Handle control = nullptr;
      KivoGetDialogItemControl(d, i, &control);
      auto c = reinterpret_cast<ControlHandle>(control);
      if (c && *c && (*c)->itemDraw == KivoDrawAlertMessageItem) message_ = KivoGetControlText(c);
    }
    PlayWhenIdle(KivoStep::Key(kVKEscape, 27));
  }
  static inline const char* image_ = nullptr;
  static inline bool shown_ = false;
  static inline ::testing::AssertionResult matched_ = ::testing::AssertionSuccess();
  static inline std::string message_;
  void (*idle_)(const EventRecord*) = nullptr;
};

// The question a page's recognition asks before its music replaces the
// music of a page of the same name in another long folder: the alert shows
// the whole question, a path longer than two lines shortened in its middle
// (its start and its file's name kept), and its buttons.
TEST_F(Questions, AReplaceQuestionWithLongFoldersShowsWhole) {
  const char* const musique = "/home/anna-magdalena/Documents/Velmar Documents/ZInT/Results/song.msf";
  const char* const page =
      "/home/anna-magdalena/Scores for the winter concert season 2026/Choir parts and piano accompaniment/"
      "Second half of the concert, after the interval/song.png";
  const struct {
    int16_t language;
    const char* image;
    const char* end;  // how the question ends
  } cases[] = {
      {kLangueAnglais, "replace-question-long-folders", "Replace it with the music of this page?"},
      {kLangueFrancais, "replace-question-long-folders-fr", "La remplacer par la musique de cette page ?"},
  };
  for (const auto& c : cases) {
    LangueInterface = c.language;
    const char* const parametres[] = {musique, page};
    char question[4096];
    RemplaceParametres(GetChaineAlerte(kQuestionPageSurAutrePage), parametres, 2, question, sizeof question);
    ASSERT_GT(std::strlen(question), 255u) << "longer than an item list entry holds";
    Expect(c.image);
    EXPECT_FALSE(DemandeConfirmation(nullptr, 0, question)) << c.image;
    EXPECT_TRUE(matched_) << c.image;
    EXPECT_TRUE(message_.ends_with(c.end)) << message_;
    EXPECT_NE(message_.find("'/home/anna-magdalena/Scores"), std::string::npos) << message_;
    EXPECT_NE(message_.find("'/home/anna-magdalena/Documents/Velmar Documents/ZInT/Results/song.msf'"),
              std::string::npos)
        << "a path of two lines shows whole: " << message_;
    EXPECT_NE(message_.find("\xE2\x80\xA6"), std::string::npos) << "a longer one gives up its middle: " << message_;
    EXPECT_NE(message_.find("after the interval/song.png'"), std::string::npos) << message_;
    EXPECT_EQ(FrontWindow(), nullptr);
    FlushEvents(everyEvent, 0);
  }
}

// A question longer than the error dialog's text (an untitled document's
// batch names each of its pages' files) is asked whole: the list of files
// gives up its middle, and the question still ends with what it asks.
TEST_F(Questions, AQuestionPastAThousandBytesIsAskedWhole) {
  std::string pages;
  for (int i = 1; i <= 30; ++i)
    pages += (pages.empty() ? "" : ", ") + std::string("/home/anna-magdalena/Scores/Choir parts/page-") +
             std::to_string(i) + ".png";
  const char* const parametres[] = {"/home/anna-magdalena/Documents/Velmar Documents/ZInT/Results/page-1-all.msf",
                                    pages.c_str()};
  char question[4096];
  RemplaceParametres(GetChaineAlerte(kQuestionLotSurAutreLot), parametres, 2, question, sizeof question);
  ASSERT_GT(std::strlen(question), 1024u);
  Expect(nullptr);
  EXPECT_FALSE(DemandeConfirmation(nullptr, 0, question));
  EXPECT_TRUE(shown_);
  EXPECT_TRUE(message_.ends_with("page-30.png'). Replace it with the music of every page of this document?"))
      << message_;
  EXPECT_NE(message_.find("a document ('/home/anna-magdalena/"), std::string::npos) << message_;
  EXPECT_NE(message_.find("\xE2\x80\xA6"), std::string::npos) << message_;
}

using ErrorDialogDeathTest = AppDialogLayer;

TEST_F(ErrorDialogDeathTest, WithoutItsDialogTheErrorEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Start("STR# 5 { \"x\" }");
  DefinitProcAfficheErreur(nullptr);
  InitDialogueErreur();
  EXPECT_EXIT(AfficheErreur("Can't open %s", "a.tif"), ::testing::ExitedWithCode(1),
              "Can't open a.tif\nBad resource file : DLOG 1000 not found");
}

}  // namespace
