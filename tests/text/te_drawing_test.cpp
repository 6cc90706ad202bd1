// Tests of TextEdit drawing: hilite regions, the XOR caret and its blink, justification, scrolling, activation, and a styled record drawn at 100 points compared with its reference image.

#include <tuple>

#include "tests/support/reference_png.h"
#include "tests/text/te_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"

namespace {

using TextEditDrawing = TextEditTest;

int16_t NoText(TEHandle, int32_t, const char*, int32_t, int32_t) { return 1; }

// A record in a small port of its own, text drawn as nothing: only erasing, hilite and caret show.
TEHandle Bare(TextEditTest* t, const std::string& text, int16_t width) {
  (void)t;
  const Rect r{0, 0, 24, width};
  TEHandle te = TENew(&r, &r);
  (*te)->hooks.measure = MonoMeasure;
  (*te)->hooks.fontInfo = MonoFontInfo;
  (*te)->hooks.drawText = NoText;
  TextStyle style{};
  TESetStyle(doAll, &style, false, te);
  TESetText(text.data(), static_cast<int32_t>(text.size()), te);
  return te;
}

const Rect* ptr(const Rect& r) { return &r; }

Rect Bounds(RgnHandle rgn) {
  Rect r;
  GetRegionBounds(rgn, &r);
  return r;
}

TEST_F(TextEditDrawing, HiliteRegionsCoverTheSelectedLines) {
  TEHandle te = Keep(Bare(this, "abcdef\rghijkl\rmn", 80));
  (*te)->viewRect = Rect{0, 0, 60, 90};
  const struct {
    const char* name;
    int32_t start, end;
    Rect bounds;
    bool empty;
  } cases[] = {
      {"inside one line", 1, 3, {0, 10, 12, 30}, false},
      {"a caret range is empty", 2, 2, {0, 0, 0, 0}, true},
      {"two lines", 4, 9, {0, 0, 24, 90}, false},
      {"to the end: the last line to the view's right", 15, 16, {24, 10, 36, 90}, false},
  };
  for (const auto& c : cases) {
    RgnHandle rgn = KivoTEGetHiliteRgn(c.start, c.end, te);
    EXPECT_EQ(EmptyRgn(rgn), c.empty) << c.name;
    if (!c.empty) {
      EXPECT_TRUE(EqualRect(&c.bounds, ptr(Bounds(rgn)))) << c.name;
    }
    DisposeRgn(rgn);
  }
  // Three lines: the middle one whole, the last up to the end point.
  RgnHandle rgn = KivoTEGetHiliteRgn(3, 16, te);
  EXPECT_TRUE(PtInRgn(Point{30, 85}, rgn));
  EXPECT_TRUE(PtInRgn(Point{18, 2}, rgn));
  EXPECT_FALSE(PtInRgn(Point{5, 20}, rgn)) << "before the start on the first line";
  DisposeRgn(rgn);
}

TEST_F(TextEditDrawing, CaretIsAnXORLineThatBlinksAndWidensInOverwriteMode) {
  TestPort port(40, 16);
  TEHandle te = Keep(Bare(this, "ab", 40));
  (*te)->viewRect = Rect{0, 0, 16, 40};
  TESetSelect(1, 1, te);
  TEActivate(te);
  EXPECT_EQ(port.Ascii(), AsciiOf({
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "..........#.............................",
                              "........................................",
                              "........................................",
                              "........................................",
                              "........................................",
                          }));
  // The blink: not before the caret time, then off, then on.
  TEIdle(te);
  EXPECT_NE(port.Pixel(10, 5), 0xFFFFFFFFu);
  TheScript().tick += 12;
  TEIdle(te);
  EXPECT_EQ(port.Pixel(10, 5), 0xFFFFFFFFu) << "blinked off";
  TheScript().tick += 12;
  TEIdle(te);
  EXPECT_NE(port.Pixel(10, 5), 0xFFFFFFFFu) << "blinked on";
  // Overwrite mode at the end of the text: 8 points wide.
  KivoTEDrawCaret(te, false);
  EXPECT_EQ(InkOf(port).Empty(), true) << "XOR twice leaves nothing";
  KivoTEInsertMode = 0;
  TESetSelect(2, 2, te);
  KivoTESetCaretPoint(te, 2);
  KivoTEDrawCaret(te, true);
  const InkBox ink = InkOf(port);
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.right, 27);
  // Over a character: as wide as the character.
  KivoTEDrawCaret(te, false);
  KivoTESetCaretPoint(te, 0);
  (*te)->selStart = (*te)->selEnd = 0;
  KivoTEDrawCaret(te, true);
  EXPECT_EQ(InkOf(port).right - InkOf(port).left + 1, 10);
  TEDeactivate(te);
  EXPECT_TRUE(InkOf(port).Empty());
}

TEST_F(TextEditDrawing, ActiveSelectionsAreInvertedAndScrollingByNothingDrawsNothing) {
  TestPort port(40, 16);
  TEHandle te = Keep(Bare(this, "abcd", 40));
  (*te)->viewRect = Rect{0, 0, 16, 40};
  TESetSelect(1, 3, te);
  TEActivate(te);
  const InkBox ink = InkOf(port);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 29);
  EXPECT_EQ(ink.top, 0);
  EXPECT_EQ(ink.bottom, 11);
  port.SetPixel(39, 15, 0xFF123456u);
  TEScroll(0, 0, te);
  EXPECT_EQ(port.Pixel(39, 15), 0xFF123456u) << "TEScroll(0, 0) draws nothing";
  port.SetPixel(39, 15, 0xFFFFFFFFu);
  // Moving the selection redraws the old hilite away and inverts the new one.
  TESetSelect(0, 1, te);
  const InkBox moved = InkOf(port);
  EXPECT_EQ(moved.left, 0);
  EXPECT_EQ(moved.right, 9);
  TEDeactivate(te);
  EXPECT_TRUE(InkOf(port).Empty());
}

TEST_F(TextEditDrawing, JustificationIndentsLinesThatFit) {
  TEHandle te = Keep(Bare(this, "ab\rabcdefghijk", 60));
  const struct {
    int16_t just;
    float first;
  } cases[] = {{0, 0.0f}, {-2, 0.0f}, {1, 20.0f}, {-1, 40.0f}, {7, 0.0f}};
  for (const auto& c : cases) {
    (*te)->just = c.just;
    float indent = -1;
    KivoTELineIndent(te, 0, nullptr, &indent);
    EXPECT_FLOAT_EQ(indent, c.first) << c.just;
  }
  // A line wider than the destination (no room to wrap it) gets no indent.
  (*te)->just = -1;
  (*te)->noWrap = 1;
  TECalText(te);
  float indent = -1;
  KivoTELineIndent(te, 1, nullptr, &indent);
  EXPECT_FLOAT_EQ(indent, 0.0f);
  int32_t p[2];
  TEGetPoint(1, te, p);
  EXPECT_EQ(p[0], 50) << "right-justified: the caret after the first character";
}

TEST_F(TextEditDrawing, StyledRecordMatchesItsReferenceImage) {
  TestPort port(100, 64);
  TextFont(3);
  TextSize(12);
  // Two records of two fonts: one with a selection over both, one with its caret.
  const Rect top{2, 2, 30, 98}, bottom{34, 2, 62, 98};
  TEHandle a = Keep(TEStyleNew(&top, &top));
  TEHandle b = Keep(TEStyleNew(&bottom, &bottom));
  const std::string text = "Kivo edits styled text";
  for (TEHandle te : {a, b}) {
    TESetText(text.data(), static_cast<int32_t>(text.size()), te);
    KivoTESetSelectRange(te, 5, 11);
    const TextStyle times{20, 0, 14, {0, 0, 0x9999}};
    TESetStyle(doFont | doSize | doColor, &times, false, te);
  }
  ASSERT_EQ((*a)->nLines, 2) << "wrapped at 96 points";
  TESetSelect(2, 8, a);
  TEActivate(a);
  TESetSelect(14, 14, b);
  TEActivate(b);
  TEUpdate(&top, a);
  TEUpdate(&bottom, b);
  // Glyph edges depend on the system's font rendering: 48 per channel, 20 pixels.
  EXPECT_TRUE(MatchesReferencePng(port.port(), "text", "te-styled", 48, 20));
}

}  // namespace

namespace {

TEST_F(TextEditDrawing, TextBoxesWrapInTheBoxAndCentreTheirLines) {
  TestPort port(120, 80);
  TextFont(3);
  TextSize(12);
  const Rect box{10, 10, 70, 110};
  const std::string text = "two short lines of text";
  const RGBColor grey{0xC000, 0xC000, 0xC000};
  RGBBackColor(&grey);
  TETextBox(text.data(), static_cast<int32_t>(text.size()), &box, &box, false, false, 0, 4);
  EXPECT_EQ(port.Pixel(108, 68), 0xFFC0C0C0u) << "the box erased in the back colour, lines included";
  EXPECT_EQ(port.Pixel(5, 5), 0xFFFFFFFFu) << "nothing outside the box";
  const uint32_t grey32 = 0xFFC0C0C0u;
  InkBox top{1 << 30, 1 << 30, -1, -1};
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const uint32_t p = port.Pixel(x, y);
      if (p == grey32 || p == 0xFFFFFFFFu) continue;
      top.left = std::min(top.left, x), top.right = std::max(top.right, x);
      top.top = std::min(top.top, y), top.bottom = std::max(top.bottom, y);
    }
  ASSERT_FALSE(top.Empty());
  EXPECT_GE(top.left, 10);
  EXPECT_LE(top.right, 109) << "wrapped inside the box";
  EXPECT_LT(top.top, 16) << "from the box's top";
  // Centred: the same lines lower in the box.
  port.Clear(0xFFFFFFFFu);
  TETextBox(text.data(), static_cast<int32_t>(text.size()), nullptr, &box, false, true, 0, 4);
  InkBox centred = InkOf(port);
  ASSERT_FALSE(centred.Empty());
  EXPECT_GT(centred.top, top.top + 5);
  EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 40.0, 6.0);
  BackColor(whiteColor);
}

}  // namespace

namespace {

TEST_F(TextEditDrawing, SelViewAndTheClickLoopScrollTheSelectionIntoView) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r";
  TEHandle te = Keep(Bare(this, text, 80));
  (*te)->viewRect = Rect{0, 0, 60, 80};
  TESetSelect(50, 50, te);
  EXPECT_EQ((*te)->destRect.top, 0) << "no automatic view: nothing moves";
  TEAutoView(true, te);
  TESetSelect(50, 50, te);
  EXPECT_EQ((*te)->destRect.top, -72) << "line 10 brought to the view's bottom";
  int32_t p[2];
  TEGetPoint(50, te, p);
  EXPECT_EQ(p[1], 60);
  EXPECT_EQ((*te)->caretV, 60) << "the caret follows the scroll";
  TESetSelect(0, 0, te);
  EXPECT_EQ((*te)->destRect.top, 0) << "back to the first line's top";
  // The click loop scrolls toward the mouse, never past the text's ends.
  EXPECT_EQ(KivoTEClickLoop(50, te), 1);
  EXPECT_EQ((*te)->destRect.top, -72);
  KivoTEClickLoop((*te)->teLength, te);
  EXPECT_EQ((*te)->destRect.top, 60 - 31 * 12);
  KivoTEClickLoop(0, te);
  EXPECT_EQ((*te)->destRect.top, 0);
  // Sideways: a long line that does not wrap.
  TEHandle wide = Keep(Bare(this, "abcdefghijklmnopqrst", 200));
  (*wide)->viewRect = Rect{0, 0, 24, 50};
  TEAutoView(true, wide);
  TESetSelect(15, 15, wide);
  EXPECT_EQ((*wide)->destRect.left, 50 - 150 - 1);
  EXPECT_EQ((*wide)->destRect.right, 200 - 101);
}

struct Drawn {
  int32_t first, count;
  float h;
};
std::vector<Drawn>& DrawLog() {
  static std::vector<Drawn> log;
  return log;
}
int16_t LogDraw(TEHandle, int32_t, const char*, int32_t first, int32_t count) {
  DrawLog().push_back(Drawn{first, count, qd.thePort->penLocH});
  return 1;
}

TEST_F(TextEditDrawing, RightToLeftStretchesAreDrawnFromTheirLastSegment) {
  TestPort port(200, 30);
  // "ab " then two Hebrew pairs in two styles, then " cd".
  const std::string text = "ab \xD7\x90\xD7\x91\xD7\x92\xD7\x93 cd";
  TEHandle te = Keep(TEStyleNew(&port.port()->portRect, &port.port()->portRect));
  (*te)->hooks.measure = MonoMeasure;
  (*te)->hooks.fontInfo = MonoFontInfo;
  (*te)->hooks.drawText = LogDraw;
  TESetText(text.data(), static_cast<int32_t>(text.size()), te);
  KivoTESetSelectRange(te, 7, 11);
  const TextStyle bold{0, kKivoFaceBold, 0, {0, 0, 0}};
  TESetStyle(doFace, &bold, false, te);
  DrawLog().clear();
  TEUpdate(&port.port()->portRect, te);
  // Segments: "ab ", the two Hebrew pairs and the blank after them (a blank keeps the
  // direction before it; its style run starts anew), then " cd"... as "cd".
  const std::vector<std::tuple<int32_t, int32_t, float>> want = {
      {0, 3, 0.0f}, {11, 1, 30.0f}, {7, 4, 40.0f}, {3, 4, 60.0f}, {12, 2, 80.0f}};
  ASSERT_EQ(DrawLog().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(DrawLog()[i].first, std::get<0>(want[i])) << i;
    EXPECT_EQ(DrawLog()[i].count, std::get<1>(want[i])) << i;
    EXPECT_FLOAT_EQ(DrawLog()[i].h, std::get<2>(want[i])) << i;
  }
}

}  // namespace
