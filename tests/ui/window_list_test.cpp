// Tests of window records and the layered window list: layer order, creation, classes, titles and disposal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/text_mode.h"
#include "toolkit/themes/theme_window_regions.h"

namespace {

using WindowListTest = WindowLayer;

std::vector<WindowPtr> Order() {
  std::vector<WindowPtr> out;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow) out.push_back(w);
  return out;
}

TEST_F(WindowListTest, ProcIDsGiveTheirClass) {
  struct Case {
    int16_t procID;
    uint32_t windowClass;
  };
  const Case cases[] = {{1057, 105}, {1059, 105}, {1087, 105}, {1058, 106}, {1089, 106}, {1, 103},  {2, 103},
                        {3, 103},    {5, 104},    {6, 12},     {7, 101},    {12, 106},   {20, 20},  {0, 106},
                        {4, 106},    {8, 106},    {19, 106},   {-3, 106},   {300, 106}};
  for (const Case& c : cases) EXPECT_EQ(KivoClassForProcID(c.procID), c.windowClass) << c.procID;
}

TEST_F(WindowListTest, LayerOrderCases) {
  // A floating window made after a document goes in front of it; a later
  // document goes behind every floating window.
  WindowPtr doc1 = Make(0, true);
  WindowPtr palette = Make(1057, true);
  WindowPtr doc2 = Make(0, true);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{palette, doc2, doc1}));
  // 103 and 104 form one layer in front of the floating one: the last
  // brought to front is first.
  WindowPtr modal = Make(1, true);
  WindowPtr movable = Make(5, true);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{movable, modal, palette, doc2, doc1}));
  BringToFront(modal);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{modal, movable, palette, doc2, doc1}));
  // A document turned floating comes in front of all documents.
  KivoApplyWindowClass(doc1, kFloatingWindowClass);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{modal, movable, doc1, palette, doc2}));
  // Back to a document: the back of the document layer.
  KivoApplyWindowClass(doc1, kDocumentWindowClass);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{modal, movable, palette, doc2, doc1}));
}

TEST_F(WindowListTest, SendBehindPlacesWithinTheLayer) {
  WindowPtr a = Make(0, false);
  WindowPtr b = Make(0, false);
  WindowPtr c = Make(0, false);
  WindowPtr f = Make(1057, false);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{f, c, b, a}));
  SendBehind(c, a);  // behind a window of its layer
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{f, b, a, c}));
  SendBehind(a, f);  // behind a window of a layer in front: front of its layer
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{f, a, b, c}));
  SendBehind(a, nullptr);  // to the back of its layer
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{f, b, c, a}));
  SendBehind(f, nullptr);  // a floating window never goes behind documents
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{f, b, c, a}));
}

TEST_F(WindowListTest, FirstWindowInFrontOfAllHeadsTheList) {
  const Rect r{60, 40, 200, 300};
  WindowPtr w = KivoNewWindowRecord(nullptr, &r, "One", false, 0, kInFrontOfAll, true, 0, 8);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(KivoGetWindowList(), w);
  EXPECT_EQ(w->nextWindow, nullptr);
  EXPECT_EQ(FrontWindow(), nullptr);  // created invisible
  // Behind null into an empty list also heads it.
  DisposeWindow(w);
  w = KivoNewWindowRecord(nullptr, &r, "Two", true, 0, nullptr, true, 0, 8);
  EXPECT_EQ(KivoGetWindowList(), w);
  EXPECT_EQ(FrontWindow(), w);
}

TEST_F(WindowListTest, CreationNormalisesAndCutsTallBounds) {
  const Rect tall{30, 400, 10030, 10};  // left and right swapped, 10000 high
  WindowPtr w = KivoNewWindowRecord(nullptr, &tall, "", false, 0, kInFrontOfAll, false, 7, 8);
  ASSERT_NE(w, nullptr);
  Rect content;
  KivoGetWindowContentRect(w, &content);
  EXPECT_EQ(content.top, 30);
  EXPECT_EQ(content.left, 10);
  EXPECT_EQ(content.right, 400);
  EXPECT_EQ(content.bottom - content.top, 8192);
  EXPECT_EQ(GetWRefCon(w), 7u);
  EXPECT_EQ(w->windowKind, 8);
  EXPECT_EQ(w->iconID, -9999);
  EXPECT_EQ(w->colorIconID, -9997);
  EXPECT_TRUE(EmptyRgn(w->updateRgn));
}

TEST_F(WindowListTest, UnknownClassIsADocument) {
  WindowPtr palette = Make(1057, false);
  WindowPtr w = Make(0, false);
  KivoApplyWindowClass(w, 999);
  EXPECT_EQ(w->windowClass, kDocumentWindowClass);
  KivoApplyWindowClass(w, 50);
  EXPECT_EQ(w->windowClass, kDocumentWindowClass);
  EXPECT_EQ(KivoGetWindowList(), palette);
  EXPECT_TRUE(KivoIsKnownWindowClass(12));
  EXPECT_FALSE(KivoIsKnownWindowClass(107));
}

TEST_F(WindowListTest, ClassSetsTheBrush) {
  struct Case {
    int16_t procID;
    int16_t kind;
    int16_t brush;
  };
  const Case cases[] = {{7, 8, 3}, {1, 8, 1}, {5, 8, 5}, {1057, 8, 7}, {0, 8, 15}, {0, 2, 1}, {6, 8, 103}};
  for (const Case& c : cases) {
    const Rect r{100, 100, 200, 200};
    WindowPtr w = KivoNewWindowRecord(nullptr, &r, "", false, c.procID, kInFrontOfAll, false, 0, c.kind);
    EXPECT_EQ(w->themeBrush, c.brush) << c.procID << " kind " << c.kind;
    DisposeWindow(w);
  }
}

TEST_F(WindowListTest, TitleIsCutOnACharacterBoundary) {
  // 200 'a' then 40 'é' (two bytes each in UTF-8): 280 bytes, cut to 255 or
  // fewer without splitting the last character.
  std::string roman(200, 'a');
  roman += std::string(40, '\x8E');  // é in Mac Roman
  char out[256];
  KivoConvertWindowTitle(roman.data(), static_cast<int32_t>(roman.size()), false, out);
  const size_t n = std::strlen(out);
  EXPECT_EQ(n, 254u);
  EXPECT_EQ(static_cast<uint8_t>(out[n - 2]), 0xC3);
  EXPECT_EQ(static_cast<uint8_t>(out[n - 1]), 0xA9);
  // A short title converts whole.
  KivoConvertWindowTitle("Caf\x8E", 4, false, out);
  EXPECT_STREQ(out, "Caf\xC3\xA9");
}

// The toolkit's strings are UTF-8 on this platform: a title made of a
// file's name is kept as written, a letter that Mac Roman has not included;
// with Mac Roman strings the title is converted from them.
TEST_F(WindowListTest, TitlesAreTakenAsTheToolkitsStringsAreWritten) {
  WindowPtr w = Make(0, true);
  struct Case {
    const char* what;
    bool utf8;
    std::string title;
    std::string shown;
  } const cases[] = {
      {"é", true, "Bach page \xC3\xA9.png", "Bach page \xC3\xA9.png"},
      {"ü", true, "M\xC3\xBCller.tif", "M\xC3\xBCller.tif"},
      {"a Cyrillic letter", true, "\xD0\x96 page.png", "\xD0\x96 page.png"},
      {"a Greek letter after é", true, "\xC3\xA9\xCE\xA9", "\xC3\xA9\xCE\xA9"},
      {"a malformed byte", true, "a\xFFz", "a\xEF\xBF\xBDz"},
      {"Mac Roman strings", false, "Caf\x8E", "Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    KivoSetTextIsUTF8(c.utf8);
    SetWTitle(w, c.title.c_str());
    EXPECT_EQ(std::string(w->title), c.shown) << c.what;
  }
  KivoSetTextIsUTF8(true);
  // A long UTF-8 title is cut within 255 bytes on a character boundary.
  const std::string long_ = std::string(253, 'a') + "\xC3\xA9\xC3\xA9";
  SetWTitle(w, long_.c_str());
  EXPECT_EQ(std::string(w->title), std::string(253, 'a') + "\xC3\xA9");
  DisposeWindow(w);
}

TEST_F(WindowListTest, ModifiedFlagAndNullWindows) {
  WindowPtr w = Make(0, true);
  EXPECT_EQ(KivoSetWindowModifiedFlag(w, true), 0);
  EXPECT_TRUE(w->flags & 0x400);
  EXPECT_EQ(SetWindowModified(w, false), 0);
  EXPECT_FALSE(w->flags & 0x400);
  EXPECT_EQ(KivoSetWindowModifiedFlag(nullptr, true), -1);
  BringToFront(nullptr);
  SendBehind(nullptr, w);
  SelectWindow(nullptr);
  CloseWindow(nullptr);
  DisposeWindow(nullptr);
}

TEST_F(WindowListTest, ClosingTheActiveDocumentSelectsTheNext) {
  WindowPtr back = Make(0, true);
  WindowPtr front = Make(0, true);
  EXPECT_TRUE(front->hilited);
  EXPECT_FALSE(back->hilited);
  DisposeWindow(front);
  EXPECT_EQ(FrontWindow(), back);
  EXPECT_TRUE(back->hilited);
  // A record in the caller's storage is torn down but kept.
  KivoWindowRecord storage;
  const Rect r{100, 100, 200, 200};
  WindowPtr mine = KivoNewWindowRecord(&storage, &r, "", true, 0, kInFrontOfAll, false, 0, 8);
  ASSERT_EQ(mine, &storage);
  CloseWindow(mine);
  EXPECT_EQ(FrontWindow(), back);
  EXPECT_EQ(storage.strucRgn, nullptr);
}

TEST_F(WindowListTest, OverlayWindowsStayOutOfTheList) {
  WindowPtr doc = Make(0, true);
  const Rect r{50, 50, 150, 250};
  WindowPtr menu = KivoNewOverlayWindow(&r, nullptr, kPlainWindowClass);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(KivoGetOverlayWindowList(), menu);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{doc}));
  KivoShowHideWindow(menu, true);
  EXPECT_EQ(FrontWindow(), doc);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{120, 60}, &found), inSysWindow);
  EXPECT_EQ(found, nullptr);
  KivoDisposeOverlayWindow(menu);
  EXPECT_EQ(KivoGetOverlayWindowList(), nullptr);
  EXPECT_EQ(Order(), (std::vector<WindowPtr>{doc}));
}

}  // namespace
