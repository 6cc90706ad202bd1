// The laid-out alert: its size and button places from the measured texts, and its loop over Return, Enter, Escape and Command-period's character 3.
#include "toolkit/ui/kivo_alert.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/headless_events.h"

namespace {

// A width of -1 stands for an absent button. A parent of 400 leaves 400 - 16 = 384; one of 600
// would leave 584 but is held to 500, and one of 100 would leave 84 but is raised to 220. A wide
// row of buttons may go past 500.
TEST(AlertLayout, TextWidthFollowsTheParentAndTheButtons) {
  EXPECT_EQ(KivoAlertTextWidth(0, 40, -1, -1), 500);
  EXPECT_EQ(KivoAlertTextWidth(600, 40, -1, -1), 500);
  EXPECT_EQ(KivoAlertTextWidth(400, 40, -1, -1), 384);
  EXPECT_EQ(KivoAlertTextWidth(100, 40, -1, -1), 220);
  // (200 + 42) + (200 + 42) + (100 + 52) + 36 = 672.
  EXPECT_EQ(KivoAlertTextWidth(0, 200, 200, 100), 672);
}

TEST(AlertLayout, ButtonsAreSetFromTheRight) {
  KivoAlertLayout l;
  // A Point holds v before h, so the message is 64 high and 400 wide, and the zero Point means no
  // informative text. Button widths are the text plus 32: 72, 92 and 112. From the right, the
  // default button spans 507 to 579, cancel 405 to 497, and the other one 213 to 325, after the
  // wider gap of 80.
  KivoLayoutAlert(500, 16, Point{64, 400}, Point{0, 0}, 40, 60, 80, &l);
  EXPECT_EQ(l.width, 600);
  EXPECT_EQ(l.height, 64 + 16 + 58);
  EXPECT_EQ(l.buttons, 3);
  EXPECT_EQ(l.defaultButton.right, 600 - 21);
  EXPECT_EQ(l.defaultButton.right - l.defaultButton.left, 72);
  EXPECT_EQ(l.defaultButton.bottom, l.height - 16);
  EXPECT_EQ(l.defaultButton.top, l.height - 16 - 16 - 8);
  EXPECT_EQ(l.cancelButton.right, l.defaultButton.left - 10);
  EXPECT_EQ(l.cancelButton.right - l.cancelButton.left, 92);
  EXPECT_EQ(l.otherButton.right, l.cancelButton.left - 80);
  EXPECT_EQ(l.otherButton.right - l.otherButton.left, 112);
  EXPECT_EQ(l.message.left, 96);
  EXPECT_EQ(l.message.bottom, 80);
  EXPECT_EQ(l.message.right, 584);
  EXPECT_TRUE(EmptyRect(&l.informative));
  // Without a cancel button the other one ends 10 left of the default one.
  KivoLayoutAlert(500, 16, Point{16, 400}, Point{40, 400}, 40, -1, 80, &l);
  EXPECT_EQ(l.buttons, 2);
  EXPECT_TRUE(EmptyRect(&l.cancelButton));
  EXPECT_EQ(l.otherButton.right, l.defaultButton.left - 10);
  // The message starts at 16 and is 16 high, so it ends at 32. The informative text follows 8
  // lower at 40 and, being 40 high itself, ends at 80.
  EXPECT_EQ(l.informative.top, 16 + 24);
  EXPECT_EQ(l.informative.bottom, 16 + 40 + 24);
  // A tiny message: never below 220 x 114.
  KivoLayoutAlert(0, 10, Point{0, 0}, Point{0, 0}, 10, -1, -1, &l);
  EXPECT_GE(l.width, 220);
  // By the sum used for the first layout the height would be 0 + 16 + 58 = 74, so the minimum of
  // 114 applies.
  EXPECT_EQ(l.height, 114);
}

class KivoAlerts : public WindowLayer {
 protected:
  KivoHeadlessSession session_;
};

// The keys are queued before KivoAlert runs, and its loop reads them until one of them answers. A
// case whose first key must be ignored therefore ends with a key that does answer, and the result
// shows which of the two was taken.
TEST_F(KivoAlerts, EscapeAnswersOnlyWithACancelButton) {
  struct Case {
    const char* what;
    const char* cancel;
    const char* other;
    std::vector<KivoStep> keys;
    // 1 is the default button, 2 cancel and 3 the other one.
    int16_t answer;
  } cases[] = {
      {"Escape with a cancel button", "Cancel", nullptr, KivoStep::Key(kVKEscape, 27), 2},
      {"Command-period with a cancel button", "Cancel", nullptr, {KivoStep::KeyDown(47, '.', KivoModCommand)}, 2},
      {"Return", "Cancel", "Don't save", KivoStep::Key(kVKReturn, 13), 1},
      {"Enter", nullptr, nullptr, KivoStep::Key(kVKEnter, 3), 1},
      {"Escape ignored without cancel, then Return", nullptr, nullptr,
       {KivoStep::KeyDown(kVKEscape, 27), KivoStep::KeyDown(kVKReturn, 13)}, 1},
      {"an empty cancel text is no button", "", "Other",
       {KivoStep::KeyDown(kVKEscape, 27), KivoStep::KeyDown(kVKReturn, 13)}, 1},
      {"Command-D is Don't save (Escape after it is not read)", "Cancel", "Don't save",
       {KivoStep::KeyDown(kVKD, 'd', KivoModCommand), KivoStep::KeyDown(kVKEscape, 27)}, 3},
      {"Command-D without a third button, then Return", "Cancel", nullptr,
       {KivoStep::KeyDown(kVKD, 'd', KivoModCommand), KivoStep::KeyDown(kVKReturn, 13)}, 1},
      {"a plain d, then Escape", "Cancel", "Don't save",
       {KivoStep::KeyDown(kVKD, 'd'), KivoStep::KeyDown(kVKEscape, 27)}, 2},
  };
  for (const Case& c : cases) {
    session_.play(c.keys);
    EXPECT_EQ(KivoAlert(nullptr, 2, "Save the changes?", "They are lost otherwise.", "Save", c.cancel, c.other, 0),
              c.answer)
        << c.what;
    // The alert has to take its window away whichever key ended it.
    EXPECT_EQ(FrontWindow(), nullptr) << c.what;
    // The Command-D case leaves its Escape unread. The case after it has a Cancel button, so a
    // leftover Escape could answer it with 2 in place of the expected 1.
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(KivoAlerts, WithoutAnIconTheMessageKeepsItsPlace) {
  // No icon source gives an image here: no platform icons, files or resources.
  KivoSetAlertIconDrawer(nullptr);
  int16_t buttons = 0;
  DialogPtr d = KivoNewAlertDialog(nullptr, 0, "Done.", nullptr, "OK", nullptr, nullptr, kKivoTextUTF8, &buttons);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(buttons, 1);
  ASSERT_EQ(CountDITL(d), 2) << "the button and the message";
  EXPECT_EQ(d->defaultItem, 1);
  // 0 means that no item answers Escape, as there is no cancel text.
  EXPECT_EQ(d->cancelItem, 0);
  Handle message = nullptr;
  // The message item comes right after the buttons: item 2 here with OK alone, item 3 in the next
  // test with OK and Cancel.
  ASSERT_EQ(KivoGetDialogItemControl(d, 2, &message), 0);
  auto c = reinterpret_cast<ControlHandle>(message);
  // The same left edge as in the layout test, so the room for the icon is kept even when none is
  // drawn.
  EXPECT_EQ((*c)->bounds.left, 96);
  EXPECT_EQ((*c)->procID, 1000);
  EXPECT_EQ((*c)->itemDraw, KivoDrawAlertMessageItem);
  EXPECT_EQ(KivoGetControlText(c), "Done.");
  KivoDisposeAlertDialog(d);
}

// The message and the informative text keep every byte given, past the 255
// an item list entry holds, in UTF-8 whatever the caller's encoding: the
// items draw what the layout measured.
TEST_F(KivoAlerts, TheItemsHoldTheWholeTextsInUtf8) {
  std::string question = "'/home/anna/Scores for the winter concert season 2026/Choir parts and piano accompaniment/";
  question += "Velmar Documents/ZInT/Results/song.msf' holds the music of the page '/home/anna/Scores for the spring";
  question += " concert season 2026/Choir parts and piano accompaniment/song.png', whose music file has that name too.";
  question += " Replace it with the music of this page?";
  ASSERT_GT(question.size(), 300u);
  const std::string note(280, 'n');
  const struct {
    const char* what;
    std::string message, informative;
    int32_t encoding;
    // The expected texts are UTF-8, so one Mac Roman byte can become two: 0x8E comes out as C3 A9
    // and 0x83 as C3 89. The literals are split before "crire" because a hex escape takes in all
    // hex digits that follow, and c is one.
    std::string shownMessage, shownInformative;
  } cases[] = {
      {"long texts", question, note, kKivoTextUTF8, question, note},
      {"Mac Roman", "Port\x8E? \x83t\x8E", "\x83" "crire", kKivoTextMacRoman, "Port\xC3\xA9? \xC3\x89t\xC3\xA9",
       "\xC3\x89" "crire"},
      {"UTF-8", "Port\xC3\xA9 \xE2\x80\xA6", "", kKivoTextUTF8, "Port\xC3\xA9 \xE2\x80\xA6", ""},
  };
  KivoSetAlertIconDrawer(nullptr);
  for (const auto& c : cases) {
    int16_t buttons = 0;
    DialogPtr d = KivoNewAlertDialog(nullptr, 1, c.message.c_str(), c.informative.c_str(), "OK", "Cancel", nullptr,
                                     c.encoding, &buttons);
    ASSERT_NE(d, nullptr) << c.what;
    const int16_t items = CountDITL(d);
    // Two buttons and the message make 3 items. The informative text is a fourth, and an empty one
    // gets no item at all.
    ASSERT_EQ(items, c.informative.empty() ? 3 : 4) << c.what;
    // A missing control gives a text that matches no expected one, so the case fails with a
    // readable message and no null handle is followed.
    const auto text = [&](int16_t item) {
      Handle control = nullptr;
      KivoGetDialogItemControl(d, item, &control);
      return control ? KivoGetControlText(reinterpret_cast<ControlHandle>(control)) : std::string("(no control)");
    };
    EXPECT_EQ(text(3), c.shownMessage) << c.what;
    if (!c.informative.empty()) {
      EXPECT_EQ(text(4), c.shownInformative) << c.what;
    }
    KivoDisposeAlertDialog(d);
  }
}

}  // namespace
