// Test helpers of the settings dialogs: the staged application resource file over the dialog layer, and a script of actions played one per turn of a dialog's loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/tab_dialogs.h"
#include "services/app_strings.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/resources.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/windows.h"

// One action of a script: called with the open dialog once every event of
// the previous action has been read.
using ActionDialogue = std::function<void(DialogPtr dialogue)>;

class SettingsLayer : public AppDialogLayer {
 public:
  static inline std::vector<ActionDialogue> script;
  static inline size_t next = 0;
  // Plays the next action; the last one again while the dialog runs on (a
  // dialog coming back to the front may take a click to become active).
  static void Play(DialogPtr dialogue) {
    shown = dialogue;
    if (KivoHeadlessPending() > 0 || script.empty()) return;
    const size_t n = next < script.size() ? next++ : script.size() - 1;
    script[n](dialogue);
  }
  static ActionDialogue ClickItem(int16_t item) {
    return [item](DialogPtr d) { PlayWhenIdle(Click(d, item)); };
  }
  // A click on an item that asks a question, answered by its first button
  // once the question is in front (it drops the input queued before it).
  static ActionDialogue ClickConfirmed(int16_t item) {
    return [item](DialogPtr d) {
      ++answers;
      PlayWhenIdle(Click(d, item));
    };
  }
  static void AnswerQuestion(const EventRecord*) {
    if (answers <= 0 || KivoHeadlessPending() > 0 || !shown || FrontWindow() == &shown->window) return;
    --answers;
    PlayWhenIdle(KivoStep::Key(kVKReturn, 13));
  }
  static ActionDialogue Return() {
    return [](DialogPtr) { PlayWhenIdle(KivoStep::Key(kVKReturn, 13)); };
  }
  static ActionDialogue Escape() {
    return [](DialogPtr) { PlayWhenIdle(KivoStep::Key(kVKEscape, 27)); };
  }
  // Compares the tab dialog with its reference image `image` (the result
  // in `*matched`), then cancels it.
  static ActionDialogue MatchThenCancel(const char* image, bool* matched) {
    return [image, matched](DialogPtr d) {
      *matched = MatchesReferencePng(&d->window.port, "app", image, 40, 120);
      PlayWhenIdle(Click(d, kItemOngletAnnuler));
    };
  }

 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    KivoInstallPictureHooks();  // as the toolkit's start-up does
    script.clear();
    next = 0;
    answers = 0;
    shown = nullptr;
    idle_ = KivoGetEventHooks().idle;
    KivoGetEventHooks().idle = AnswerQuestion;
    rsrc_ = OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr");
    ASSERT_GE(rsrc_, 0) << "the staged zint.rsr is missing";
  }
  void TearDown() override {
    KivoGetEventHooks().idle = idle_;
    if (rsrc_ >= 0) CloseResFile(rsrc_);
    DefinitFichierRessourcesApplication(-1);
    AppDialogLayer::TearDown();
  }
  static inline int answers = 0;       // questions to answer with Return
  static inline DialogPtr shown = nullptr;  // the dialog the script plays on
  int16_t rsrc_ = -1;
  void (*idle_)(const EventRecord*) = nullptr;
};
