// Tests of TextEdit driven through the event layer: scripted keys with modifiers, clicks and drags on the headless backend's clock, and cut, copy and paste through the Scrap Manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/graphics/support/test_port.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/text_edit_events.h"

namespace {

// Every character (UTF-8 sequence) 10 points wide, lines 12 high.
float Mono(TEHandle, int32_t, const char* text, int32_t first, int32_t count) {
  int32_t chars = 0;
  for (int32_t i = first; i < first + count; ++i) chars += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
  return static_cast<float>(chars) * 10.0f;
}
void MonoInfo(float info[4]) {
  info[0] = 9.0f;
  info[1] = 3.0f;
  info[2] = 10.0f;
  info[3] = 0.0f;
}

class TextEditEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoResetEventHooks();
    KivoResetScrap();
    KivoSetPasteboard(nullptr);
    session_ = std::make_unique<KivoHeadlessSession>();
    KivoInstallTextEditEvents();
    port_ = std::make_unique<TestPort>(200, 100);
  }
  void TearDown() override {
    if (te_) TEDispose(te_);
    port_.reset();
    KivoResetTEEventHooks();
    session_.reset();
    KivoResetScrap();
    KivoResetEventHooks();
  }
  void Make(const std::string& text) {
    const Rect r{0, 0, 100, 200};
    te_ = TENew(&r, &r);
    (*te_)->hooks.measure = Mono;
    (*te_)->hooks.fontInfo = MonoInfo;
    TextStyle style{};
    TESetStyle(doAll, &style, false, te_);
    TESetText(text.data(), static_cast<int32_t>(text.size()), te_);
  }
  std::string Text() const { return std::string(*(*te_)->hText, static_cast<size_t>((*te_)->teLength)); }
  // Takes every scripted event and gives keys and clicks to the record, as a dialog would.
  void Run() {
    EventRecord e;
    while (KivoHeadlessPending() > 0 || KivoQueuedEventCount() > 0) {
      if (!GetNextEvent(everyEvent, &e)) continue;
      if (e.what == keyDown || e.what == autoKey) {
        KivoTEKeyEvent(static_cast<uint32_t>(e.message), te_);
      } else if (e.what == mouseDown) {
        Point local = e.where;
        GlobalToLocal(&local);
        TEClick(local, (e.modifiers & shiftKey) != 0, te_);
      }
    }
  }

  TempHome home_;
  ErrorCapture errors_;
  std::unique_ptr<KivoHeadlessSession> session_;
  std::unique_ptr<TestPort> port_;
  TEHandle te_ = nullptr;
};

TEST_F(TextEditEvents, ScriptedKeysTypeDeleteAndExtendWithShift) {
  Make("ab");
  TESetSelect(2, 2, te_);
  session_->play(KivoStep::Key(kVKA, 'x'));
  session_->play(KivoStep::Key(kVKLeft, 28));
  session_->play(KivoStep::Key(kVKLeft, 28, KivoModShift));
  session_->play(KivoStep::Key(kVKLeft, 28, KivoModShift));
  Run();
  EXPECT_EQ(Text(), "abx");
  EXPECT_EQ((*te_)->selStart, 0);
  EXPECT_EQ((*te_)->selEnd, 2) << "the anchor stays at 2 while shift is held";
  session_->play(KivoStep::Key(kVKDelete, 8));
  Run();
  EXPECT_EQ(Text(), "x");
  session_->play(KivoStep::Key(kVKRight, 29, KivoModCommand));
  session_->play(KivoStep::Key(kVKDelete, 8));
  session_->play(KivoStep::Key(kVKDelete, 8));
  Run();
  EXPECT_EQ(Text(), "") << "backspace at 0 deletes nothing more";
}

TEST_F(TextEditEvents, ClicksDragsAndDoubleClicksOnTheScriptedClock) {
  Make("alpha-beta gamma\rdelta");
  // A drag from the second character onto the second line.
  session_->play({KivoStep::Down(15, 5), KivoStep::Ticks(2), KivoStep::Move(40, 6), KivoStep::Ticks(2),
                  KivoStep::Move(22, 18), KivoStep::Up(22, 18)});
  Run();
  EXPECT_EQ((*te_)->selStart, 1);
  EXPECT_EQ((*te_)->selEnd, 19);
  // A double click within the double-click time selects the word, up to the hyphen.
  session_->play({KivoStep::Ticks(60), KivoStep::Down(25, 5), KivoStep::Up(25, 5), KivoStep::Ticks(3),
                  KivoStep::Down(25, 5), KivoStep::Up(25, 5)});
  Run();
  EXPECT_EQ((*te_)->selStart, 0);
  EXPECT_EQ((*te_)->selEnd, 5);
  // Later than the double-click time: two single clicks.
  session_->play({KivoStep::Ticks(60), KivoStep::Down(25, 5), KivoStep::Up(25, 5),
                  KivoStep::Ticks(static_cast<int32_t>(GetDblTime()) + 1), KivoStep::Down(25, 5), KivoStep::Up(25, 5)});
  Run();
  EXPECT_EQ((*te_)->selStart, 2);
  EXPECT_EQ((*te_)->selEnd, 2);
  // Shift-click extends from the anchor.
  session_->play({KivoStep::Ticks(60), KivoStep::Down(95, 5, KivoModShift), KivoStep::Up(95, 5, KivoModShift)});
  Run();
  EXPECT_EQ((*te_)->selStart, 2);
  EXPECT_EQ((*te_)->selEnd, 9);
}

TEST_F(TextEditEvents, CutCopyAndPasteGoThroughTheScrapManager) {
  Make("na\xC3\xAFve text");
  TESetSelect(0, 6, te_);
  TECopy(te_);
  Handle h = NewHandle(0, FourCC("test"));
  ASSERT_EQ(Getscrap(h, FourCC("TEXT"), nullptr), 5);
  EXPECT_EQ(std::string(*h, 5), "na\x95ve") << "Mac Roman";
  ASSERT_EQ(Getscrap(h, FourCC("utxt"), nullptr), 10);
  TECut(te_);
  EXPECT_EQ(Text(), " text");
  TESetSelect(5, 5, te_);
  TEPaste(te_);
  EXPECT_EQ(Text(), " textna\xC3\xAFve");
  // An empty scrap leaves the selection and the text.
  ZeroScrap();
  TESetSelect(0, 3, te_);
  TEPaste(te_);
  EXPECT_EQ(Text(), " textna\xC3\xAFve");
  EXPECT_EQ((*te_)->selEnd, 3);
  // Only 'TEXT' there: read as Mac Roman.
  Putscrap(2, FourCC("TEXT"), "\x8E!");
  TEPaste(te_);
  EXPECT_EQ(Text(), "\xC3\xA9!xtna\xC3\xAFve");
  DisposeHandle(h);
}

}  // namespace
