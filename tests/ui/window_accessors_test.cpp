// The accessor layer: identity conversions, window bounds and frame insets, SizeWindow, the control definition registry and the refCon forward slots.
#include "toolkit/ui/window_accessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/regions.h"

namespace {

class WindowAccessors : public WindowLayer {
 protected:
  void TearDown() override {
    KivoClearControlDefinitions();
    WindowLayer::TearDown();
  }
  std::string LastLogLine() const {
    std::ifstream in(home_.preferences() / "LogKivo.txt");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
  TempHome home_;
};

TEST_F(WindowAccessors, WindowsDialogsAndPortsAreOneAddress) {
  WindowPtr w = Make(0, true);
  EXPECT_EQ(static_cast<void*>(GetWindowPort(w)), static_cast<void*>(w));
  EXPECT_EQ(static_cast<void*>(GetDialogFromWindow(w)), static_cast<void*>(w));
  EXPECT_EQ(GetWindowFromPort(GetWindowPort(w)), w);
  EXPECT_EQ(GetDialogWindow(GetDialogFromWindow(w)), w);
  EXPECT_EQ(GetWindowPort(nullptr), nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(KivoGetWindowPortBitMap(w), &w->port.portBits);
}

TEST_F(WindowAccessors, BoundsAndInsetsOfTheFrame) {
  WindowPtr w = Make(0, true, Rect{100, 200, 300, 500});
  Rect port, content, structure, insets;
  GetWindowPortBounds(w, &port);
  EXPECT_EQ(port.right - port.left, 300);
  EXPECT_EQ(port.bottom - port.top, 200);
  GetWindowBounds(w, kWindowContentBounds, &content);
  EXPECT_EQ(content.left, 200);
  EXPECT_EQ(content.top, 100);
  CarboniseGetWindowStructureBounds(w, &structure);
  EXPECT_LE(structure.left, content.left);
  EXPECT_LT(structure.top, content.top) << "a document window has a title bar";
  KivoGetWindowFrameInsets(w, &insets);
  EXPECT_EQ(insets.top, content.top - structure.top);
  EXPECT_EQ(insets.right, structure.right - content.right);
  EXPECT_GE(insets.left, 0);
  EXPECT_GE(insets.bottom, 0);
}

TEST_F(WindowAccessors, SizeWindowWithUpdateInvalidatesTheNewArea) {
  WindowPtr w = Make(0, true, Rect{100, 100, 200, 200});
  SizeWindow(w, 150, 80, true);
  Rect port;
  GetWindowPortBounds(w, &port);
  EXPECT_EQ(port.right - port.left, 150);
  EXPECT_EQ(port.bottom - port.top, 80);
  EXPECT_FALSE(EmptyRgn(w->updateRgn));
  SizeWindow(nullptr, 10, 10, true);  // ignored
}

TEST_F(WindowAccessors, ControlDefinitionsAreKeptByKind) {
  const uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  uint8_t got[12] = {};
  EXPECT_EQ(KivoGetControlDefinition(80, got), -50) << "nothing registered";
  EXPECT_EQ(KivoRegisterControlDefinition(5, record), 0);
  for (int16_t procID : {80, 87, 95}) {
    std::memset(got, 0, sizeof got);
    EXPECT_EQ(KivoGetControlDefinition(procID, got), 0) << procID;
    EXPECT_EQ(std::memcmp(got, record, 12), 0) << procID;
  }
  EXPECT_EQ(KivoGetControlDefinition(96, got), -50);
  EXPECT_EQ(KivoRegisterControlDefinition(-1, record), 0);
  EXPECT_EQ(KivoGetControlDefinition(-17, got), 0) << "divisions round toward zero";
  EXPECT_EQ(KivoGetControlDefinition(-15, got), -50);
  EXPECT_EQ(KivoRegisterControlDefinition(5, nullptr), -50);
  // The records hold no procedure: controls made later must not find them.
  KivoClearControlDefinitions();
}

TEST_F(WindowAccessors, MagicWindowsWriteOnlyThroughRegisteredSlots) {
  WindowPtr w = Make(0, false);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50);
  EXPECT_NE(LastLogLine().find("CarboniseSetMagicWindow: Bad forward pointeur"), std::string::npos);
  // A refCon that is the application's own number is not written through.
  SetWRefCon(w, 0x1234);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50);
  EXPECT_NE(LastLogLine().find("no registered slot"), std::string::npos);
  uint64_t slot = 0;
  SetWRefCon(w, reinterpret_cast<uintptr_t>(&slot));
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), -50) << "not registered yet";
  EXPECT_EQ(slot, 0u);
  KivoRegisterMagicSlot(&slot);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 7), 0);
  EXPECT_EQ(slot, 7u);
  KivoUnregisterMagicSlot(&slot);
  EXPECT_EQ(CarboniseSetMagicWindow(w, 9), -50);
  EXPECT_EQ(slot, 7u);
}

}  // namespace
