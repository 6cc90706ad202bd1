// Escape and Ctrl+. answer a dialog's cancel item as Return answers its default: the error dialog, the first-steps quality dialog and the about box close as their OK does, never through their second item.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "app/quality_dialogs.h"
#include "program/startup/about_box.h"
#include "tests/app/support/settings_fixture.h"

namespace {

constexpr uint16_t kVKPeriod = 47;

// The keys that cancel, each as the one event of a turn.
std::vector<std::vector<KivoStep>> CancelKeys() {
  return {KivoStep::Key(kVKEscape, 27),
          {KivoStep::KeyDown(kVKPeriod, '.', KivoModCommand), KivoStep::KeyUp(kVKPeriod, '.', KivoModCommand)}};
}

class DialogKeys : public SettingsLayer {
 protected:
  // The first item the dialog's loop reports once the keys are read; -1
  // when none.
  static int16_t ItemFor(ContexteDialogue* contexte, const std::vector<KivoStep>& keys) {
    FlushEvents(everyEvent, 0);
    for (const KivoStep& s : keys) KivoHeadlessAdd(s);
    int16_t item = kAucunItem;
    for (int turn = 0; turn < 20 && item == kAucunItem; ++turn) AttendEvenementDialogue(contexte, &item);
    return item;
  }
};

TEST_F(DialogKeys, TheCancelKeysCloseTheOneButtonDialogsAsOkDoes) {
  struct Case {
    const char* what;
    std::function<DialogPtr(ContexteDialogue*)> open;
  } cases[] = {
      {"error dialog", [](ContexteDialogue* c) { return OuvreDialogueErreur("Something went wrong.", c); }},
      {"first-steps quality dialog", [](ContexteDialogue* c) { return OuvreDialogueQualiteImage(c); }},
      {"about box", [](ContexteDialogue* c) { return OuvreAProposDe(c); }},
  };
  for (const Case& c : cases) {
    for (const std::vector<KivoStep>& keys : CancelKeys()) {
      SCOPED_TRACE(c.what);
      ContexteDialogue contexte;
      ASSERT_NE(c.open(&contexte), nullptr);
      EXPECT_EQ(ItemFor(&contexte, keys), 1) << "item 2 is no cancel button";
      FermeDialogue(&contexte);
    }
  }
}

}  // namespace
