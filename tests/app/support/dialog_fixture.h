// Test helpers of the application's dialog layer: a 1024 x 768 screen with the hand-drawn theme and the application's fonts, dialog items as real controls, resources compiled from a source text, scripted events, and the error path recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/error_dialog.h"
#include "app/shell_hooks.h"
#include "services/app_strings.h"
#include "services/interface_hooks.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/fake_screens.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/headless_events.h"
#include "tools/resource_source.h"

// The dark look for a scope: asked for on entry, given up on exit.
struct DarkLook {
  DarkLook() {
    KivoSetDarkModeRequest(1);
    KivoUpdateDarkMode();
  }
  ~DarkLook() {
    KivoSetDarkModeRequest(0);
    KivoUpdateDarkMode();
  }
  DarkLook(const DarkLook&) = delete;
  DarkLook& operator=(const DarkLook&) = delete;
};

// The sum of a port's pixel's three channels (0 to 765), at a local point.
inline uint32_t Lightness(const KivoPort& port, int x, int y) {
  uint32_t p = 0;
  std::memcpy(&p, port.contentBase + y * port.rowStride + x * 4, 4);
  return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

class AppDialogLayer : public WindowLayer {
 public:
  // The global point of a local one of the dialog.
  static Point Global(DialogPtr d, int16_t h, int16_t v) {
    return Point{static_cast<int16_t>(v + d->window.port.globalTop), static_cast<int16_t>(h + d->window.port.globalLeft)};
  }
  // A click at the centre of an item.
  static std::vector<KivoStep> Click(DialogPtr d, int16_t item) {
    Rect r{};
    GetDialogItem(d, item, nullptr, nullptr, &r);
    const Point p = Global(d, static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    return {KivoStep::Down(p.h, p.v), KivoStep::Up(p.h, p.v)};
  }
  // Scripts the steps when every earlier one has been read (for procedures
  // called from inside a dialog's loop).
  static void PlayWhenIdle(const std::vector<KivoStep>& steps) {
    if (KivoHeadlessPending() > 0) return;
    for (const KivoStep& s : steps) KivoHeadlessAdd(s);
  }

 protected:
  static inline std::vector<std::string> errors;
  static void RecordError(const char* text) { errors.emplace_back(text); }

  // `source` is compiled into the open resource file.
  void Start(const std::string& source) {
    ASSERT_GE(resources_.file(), 0);
    std::string why;
    ASSERT_GT(CompileResourceSource(source, "dialogs.r", &why), 0) << why;
  }
  void SetUp() override {
    WindowLayer::SetUp();
    // One screen of 1024 x 768.
    gFakeScreens = {{0, 0, 1024, 768, 0, 0, 1024, 768, 1.0f, 24}};
    KivoSetScreenSource(&kFakeScreens);
    KivoScreenChanged(-1, -1);
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    KivoTheme* theme = KivoNewPropertyList();
    const uint8_t one = 1;
    KivoSetProperty(theme, kThemeValueType, kThemeDrawByHandValue, 1, &one);
    KivoSetCurrentTheme(theme, "Hand");
    InitDialogs(nullptr);
    // The shell's windows answer the engine's and the documents' calls, as
    // in the program.
    InstalleCrochetsInterface();
    errors.clear();
    previous_ = DefinitProcAfficheErreur(RecordError);
    langue_ = LangueInterface;
    LangueInterface = kLangueAnglais;
  }
  void TearDown() override {
    DefinitCrochetsInterface(nullptr);
    LangueInterface = langue_;
    DefinitProcAfficheErreur(previous_);
    KivoResetWindows();
    KivoDisposeCurrentTheme();
    KivoSetScreenSource(nullptr);
    KivoResetScreens();
    WindowLayer::TearDown();
  }
  TempHome home_;
  OpenResources resources_{{}};
  KivoHeadlessSession session_;
  AfficheErreurProc previous_ = nullptr;
  int16_t langue_ = kLangueAnglais;
};
