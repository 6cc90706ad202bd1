// The page-list window: the icons' places, clicks on icons and in the gaps between them (the insertion point), the scroll range, and the window with three pages by its pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "app/dialog_items.h"
#include "app/windows/page_list_window.h"
#include "documents/document.h"
#include "tests/app/support/palettes_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"

namespace {

// The page window's icon for the fourth button, drawn here for the test.
constexpr const char* kIconeReconnaissance =
    "cicn 1007 \"TestRecognise\" {\n"
    "  colour \"g 208020\"\n"
    "  row \"                \" row \"   gggggggggg   \" row \"  g          g  \" row \"  g  g    g  g  \"\n"
    "  row \"  g  g    g  g  \" row \"  g  g    g  g  \" row \"  g          g  \" row \"  g gg    gg g  \"\n"
    "  row \"  g   gggg   g  \" row \"  g          g  \" row \"   gggggggggg   \" row \"                \"\n"
    "  row \"                \" row \"                \" row \"                \" row \"                \"\n"
    "}\n";

class PageList : public PalettesLayer {
 protected:
  void SetUp() override {
    PalettesLayer::SetUp();
    StartPalettes(kIconeReconnaissance);
    VideDocument();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AjouteEntreePage(), i);
    std::strcpy(PageDuDocument(0)->NomFichier, "page1.tif");
    std::strcpy(PageDuDocument(1)->NomFichier, "page2.png");
    std::strcpy(PageDuDocument(2)->NomFichier, "the-third-scanned-page.tiff");
    ListePages.PageCourante = 0;
    ListePages.PointInsertion = 3;
    CreeFenetreListePages();
    ASSERT_TRUE(FenetreListePagesOuverte());
    // The icons as the idle step would leave them: the first made, the
    // second not yet, the third failed.
    PageDocument* p = PageDuDocument(0);
    KivoPort* image = PageImage();
    p->Icone = FabriqueIconePage(image, &p->HauteurIcone);
    p->IconeFaite = 1;
    KivoDisposeOffscreen(image);
    PageDuDocument(1)->HauteurIcone = 60;
    PageDuDocument(2)->IconeFaite = 1;
    PageDuDocument(2)->HauteurIcone = 50;
  }
  void TearDown() override {
    FermeFenetreListePages(&GetPortListePages()->window);
    VideDocument();
    PalettesLayer::TearDown();
  }
  // A white 8-bit page with five staff lines and a few heads.
  static KivoPort* PageImage() {
    KivoPort* avant = nullptr;
    GetPort(&avant);
    KivoOffscreen* image = KivoNewOffscreen(600, 800, 8, 1);
    SetPort(image);
    BackColor(whiteColor);
    EraseRect(&image->portRect);
    ForeColor(blackColor);
    for (int staff = 0; staff < 4; ++staff)
      for (int line = 0; line < 5; ++line) {
        const Rect r{static_cast<int16_t>(100 + staff * 160 + line * 16), 60,
                     static_cast<int16_t>(104 + staff * 160 + line * 16), 540};
        PaintRect(&r);
      }
    for (int head = 0; head < 8; ++head) {
      const Rect r{static_cast<int16_t>(104 + (head % 5) * 8), static_cast<int16_t>(120 + head * 50),
                   static_cast<int16_t>(122 + (head % 5) * 8), static_cast<int16_t>(144 + head * 50)};
      PaintOval(&r);
    }
    SetPort(avant);
    return image;
  }
  static Rect Icon(int16_t i) {
    Rect r{};
    EXPECT_TRUE(RectIconePage(i, &r)) << i;
    return r;
  }
};

TEST_F(PageList, IconsStandOneUnderTheOtherWith48PixelGaps) {
  EXPECT_EQ(LargeurIconesListePages(), 120 - 16 - 40);
  const int16_t h0 = PageDuDocument(0)->HauteurIcone;
  EXPECT_EQ(h0, 800 * 64 / 600);
  struct Case {
    int16_t page, top, bottom;
  } const cases[] = {
      {0, 24, static_cast<int16_t>(24 + h0)},
      {1, static_cast<int16_t>(24 + h0 + 48), static_cast<int16_t>(24 + h0 + 48 + 60)},
      {2, static_cast<int16_t>(24 + h0 + 48 + 60 + 48), static_cast<int16_t>(24 + h0 + 48 + 60 + 48 + 50)},
      {3, static_cast<int16_t>(24 + h0 + 48 + 60 + 48 + 50 + 48), static_cast<int16_t>(24 + h0 + 48 + 60 + 48 + 50 + 49)},
  };
  for (const Case& k : cases) {
    const Rect r = Icon(k.page);
    EXPECT_EQ(r.top, k.top) << k.page;
    EXPECT_EQ(r.bottom, k.bottom) << k.page;
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 84);
  }
}

TEST_F(PageList, AClickInTheGapSetsTheInsertionPointAfterTheIconAbove) {
  const Rect r0 = Icon(0), r1 = Icon(1);
  ASSERT_EQ(r1.top - r0.bottom, 48);
  for (int16_t v : {r0.bottom, static_cast<int16_t>(r0.bottom + 23), static_cast<int16_t>(r0.bottom + 24),
                    static_cast<int16_t>(r1.top - 1)}) {
    ListePages.PointInsertion = 3;
    ListePages.PageCourante = 0;
    ClicListePages(Point{v, 50});
    EXPECT_EQ(ListePages.PointInsertion, 1) << "at " << v;
    EXPECT_EQ(ListePages.PageCourante, -1) << "no page is current";
  }
  // Above the first icon: before it; below the last page's slot: the end.
  ClicListePages(Point{static_cast<int16_t>(r0.top - 10), 50});
  EXPECT_EQ(ListePages.PointInsertion, 0);
  const Rect fin = Icon(3);
  ClicListePages(Point{static_cast<int16_t>(fin.top + 10), 50});
  EXPECT_EQ(ListePages.PointInsertion, 4) << "count + 1";
}

// A page icon dragged in the list picks its page and leaves the window as
// it was: no outline of a resize follows the mouse (without a compositor
// it covered the list in black) and the window keeps its size.
TEST_F(PageList, DraggingAnIconResizesNothing) {
  DialogPtr d = GetPortListePages();
  WindowPtr w = &d->window;
  Rect avant{};
  GetWindowPortBounds(w, &avant);
  const Rect r2 = Icon(2);
  const int16_t h = static_cast<int16_t>((r2.left + r2.right) / 2), v = static_cast<int16_t>(r2.top + 10);
  session_.play(Drag(w, {Point{v, h}, Point{static_cast<int16_t>(v + 30), static_cast<int16_t>(h + 20)},
                         Point{static_cast<int16_t>(v + 60), static_cast<int16_t>(h + 40)}}));
  EventRecord e{};
  ASSERT_TRUE(TakeMouseDown(&e));
  EXPECT_TRUE(ClicFenetreListePages(d, &e, kItemListePages));
  EXPECT_EQ(ListePages.PageCourante, 2);
  Rect apres{};
  GetWindowPortBounds(w, &apres);
  EXPECT_EQ(apres.right - apres.left, avant.right - avant.left);
  EXPECT_EQ(apres.bottom - apres.top, avant.bottom - avant.top);
  FlushEvents(everyEvent, 0);
}

TEST_F(PageList, ClickingTheCurrentPageDoesNotSelectItAgain) {
  ListePages.PageMarquee = 7;  // a page selection would clear it
  const Rect r0 = Icon(0);
  ClicListePages(Point{static_cast<int16_t>(r0.top + 10), 40});
  EXPECT_EQ(ListePages.PageCourante, 0);
  EXPECT_EQ(ListePages.PageMarquee, 7);
  EXPECT_EQ(ListePages.PointInsertion, 3);
  // Through the window's click call, from a global point.
  DialogPtr d = GetPortListePages();
  EventRecord e{};
  e.what = mouseDown;
  e.where = GlobalOf(&d->window, 40, static_cast<int16_t>(r0.top + 20));
  EXPECT_TRUE(ClicFenetreListePages(d, &e, kItemListePages));
  EXPECT_EQ(ListePages.PageMarquee, 7);
  EXPECT_FALSE(ClicFenetreListePages(nullptr, &e, kItemListePages)) << "another window";
}

TEST_F(PageList, TheScrollBarRangesOverThePagesAndHidesThoseAbove) {
  ControlHandle c = ControleDeItem(GetPortListePages(), kItemAscenseurListePages);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetControlMaximum(c), 3);
  SetControlValue(c, 1);
  Rect r{};
  EXPECT_FALSE(RectIconePage(0, &r));
  EXPECT_TRUE(EmptyRect(&r));
  EXPECT_EQ(Icon(1).top, 24);
  SetControlValue(c, 3);
  SupprimeEntreePage(2);
  RedessineListePages();
  EXPECT_EQ(GetControlMaximum(c), 2);
  EXPECT_EQ(GetControlValue(c), 2) << "a value past the new maximum comes back to it";
}

TEST_F(PageList, AnEmptyDocumentShowsTheInsertionMarkAtTheTop) {
  VideDocument();
  ListePages.PointInsertion = 0;
  DialogPtr d = GetPortListePages();
  DessineListePages(&d->window, kItemListePages);
  const Rect slot = Icon(0);
  ASSERT_EQ(slot.top, 24);
  uint32_t p = 0;
  const KivoPort& port = d->window.port;
  const int x = 30;
  std::memcpy(&p, port.contentBase + (slot.top - 4) * port.rowStride + x * 4, 4);
  EXPECT_EQ(p & 0xFF0000, 0xFF0000u) << std::hex << p;
  EXPECT_EQ(p & 0x00FFFF, 0u) << std::hex << p;
}

// In the dark look the background is tiled in dark greys, not the light
// checkerboard.
TEST_F(PageList, TheDarkLookTilesTheBackgroundInDarkGreys) {
  KivoSetDarkModeRequest(1);
  KivoUpdateDarkMode();
  ASSERT_TRUE(KivoIsDarkMode());
  DialogPtr d = GetPortListePages();
  DrawDialog(d);
  const KivoPort& port = d->window.port;
  // Below the icons and their labels, at the view's left: the background alone.
  for (const int y : {440, 460, 470}) {
    for (const int x : {4, 10, 20}) {
      uint32_t p = 0;
      std::memcpy(&p, port.contentBase + y * port.rowStride + x * 4, 4);
      EXPECT_LT(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF), 3u * 0x50) << x << "," << y << " " << std::hex << p;
    }
  }
  KivoSetDarkModeRequest(0);
  KivoUpdateDarkMode();
}

// Names come from the file system in UTF-8 and are shown as written on
// disk: é, ü and a letter that Mac Roman has not.
TEST_F(PageList, NamesAreShownAsWrittenOnDisk) {
  std::strcpy(PageDuDocument(0)->NomFichier, "Bach page \xC3\xA9.png");
  std::strcpy(PageDuDocument(1)->NomFichier, "M\xC3\xBCller.tif");
  std::strcpy(PageDuDocument(2)->NomFichier, "\xD0\x96\xCE\xA9.png");
  DialogPtr d = GetPortListePages();
  DrawDialog(d);
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "page-list-utf8", 40, 80));
}

TEST_F(PageList, LooksAsDrawnWithThreePages) {
  DialogPtr d = GetPortListePages();
  DrawDialog(d);
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "page-list", 40, 80));
}

}  // namespace

namespace {

TEST_F(PageList, MovingTheInsertionPointLeavesNoMarkBehind) {
  DialogPtr d = GetPortListePages();
  DessineListePages(&d->window, kItemListePages);
  const Rect fin = Icon(3);
  const Rect r0 = Icon(0);
  const KivoPort& port = d->window.port;
  const auto rouge = [&port](int y) {
    uint32_t p = 0;
    std::memcpy(&p, port.contentBase + y * port.rowStride + 30 * 4, 4);
    return (p & 0xFFFFFF) == 0xFF0000;
  };
  EXPECT_TRUE(rouge(fin.top - 4));
  ClicListePages(Point{static_cast<int16_t>(r0.bottom + 30), 50});
  EXPECT_TRUE(rouge(Icon(1).top - 4));
  EXPECT_FALSE(rouge(fin.top - 4)) << "the old mark is gone";
}

}  // namespace

namespace {

// A theme whose dialog background is a pattern, as the image themes' is.
void PatternedBackground(int16_t, int16_t, bool) { BackPat(&qd.gray); }

TEST_F(PageList, LabelsKeepTheirGroundOverAPatternedBackgroundAndLongNamesWrapInsideTheView) {
  // Just narrower than the view: centred on one line its box and bevel would
  // pass the view's edges.
  std::strcpy(PageDuDocument(0)->NomFichier, "anna-magdalena-05.png");
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  const auto avant = hooks.setThemeBackground;
  hooks.setThemeBackground = PatternedBackground;
  DialogPtr d = GetPortListePages();
  DessineListePages(&d->window, kItemListePages);
  hooks.setThemeBackground = avant;
  const KivoPort& port = d->window.port;
  const auto pixel = [&port](int x, int y) {
    uint32_t p = 0;
    std::memcpy(&p, port.contentBase + y * port.rowStride + x * 4, 4);
    return p & 0xFFFFFF;
  };
  Rect vue{};
  GetRectItem(d, kItemListePages, &vue);
  const Rect r = Icon(0);
  const uint32_t sarcelle = pixel(vue.left + 5, r.bottom + 21);
  EXPECT_EQ(sarcelle, 0x0C7F7Fu) << std::hex << sarcelle;
  // The name's box spans the view and is two lines high: its ground is
  // teal down to the second line, and the view's edges stay clear of it.
  EXPECT_EQ(pixel(vue.left + 5, r.bottom + 42), 0x0C7F7Fu) << std::hex << pixel(vue.left + 5, r.bottom + 42);
  EXPECT_EQ(pixel(vue.right - 6, r.bottom + 21), 0x0C7F7Fu);
  // The page number's box: teal too, not the pattern.
  const auto milieu = (vue.left + vue.right) / 2;
  for (int y = r.bottom + 4; y < r.bottom + 16; ++y) {
    const uint32_t p = pixel(milieu - 8, y);
    EXPECT_TRUE(p == 0x0C7F7Fu || (p & 0xFF) < 0x40) << std::hex << p << " at " << y;
  }
}

}  // namespace
