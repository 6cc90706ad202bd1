// Test helpers of the page list, the tool palette and the custom controls: the application's palette resources compiled into the open resource file, and scripted clicks and drags at local points of a window.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/support/dialog_fixture.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/ui/window_accessors.h"

class PalettesLayer : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    KivoInstallPictureHooks();
  }
  void TearDown() override {
    AppDialogLayer::TearDown();
    KivoClearControlDefinitions();
  }
  // resources/zint_palettes.r, then `extra`.
  void StartPalettes(const std::string& extra = "") {
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/../../resources/zint_palettes.r");
    std::stringstream source;
    source << in.rdbuf();
    ASSERT_FALSE(source.str().empty());
    Start(source.str() + "\n" + extra);
  }
  // The global point of a local point of the window.
  static Point GlobalOf(WindowPtr w, int16_t h, int16_t v) {
    return Point{static_cast<int16_t>(v + w->port.globalTop), static_cast<int16_t>(h + w->port.globalLeft)};
  }
  // Button down at the first local point, moves through the others, up at the last.
  static std::vector<KivoStep> Drag(WindowPtr w, const std::vector<Point>& local) {
    std::vector<KivoStep> steps;
    for (size_t i = 0; i < local.size(); ++i) {
      const Point g = GlobalOf(w, local[i].h, local[i].v);
      if (i == 0) {
        // The mouse stays a moment where it went down.
        steps.push_back(KivoStep::Down(g.h, g.v));
        steps.push_back(KivoStep::Move(g.h, g.v));
      } else {
        steps.push_back(KivoStep::Move(g.h, g.v));
      }
    }
    // The mouse rests at the last point a moment before it goes up.
    const Point last = GlobalOf(w, local.back().h, local.back().v);
    steps.push_back(KivoStep::Move(last.h, last.v));
    steps.push_back(KivoStep::Up(last.h, last.v));
    return steps;
  }
  // Reads the scripted mouse-down (so that the mouse is where it went down).
  static bool TakeMouseDown(EventRecord* e) {
    for (int i = 0; i < 8; ++i)
      if (GetNextEvent(everyEvent, e) && e->what == mouseDown) return true;
    return false;
  }
};
