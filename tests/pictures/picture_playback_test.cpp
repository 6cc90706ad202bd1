// DrawPicture in a scratch copy of the port, the comment procedure, the reader's text, font names and path fall-backs, and gradient fills through an alpha mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"

namespace {

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoInstallPictureHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

// Opcodes of a recorded binary picture (0xCAFE form) after its header, with
// their offsets: a walk that knows the lengths of the opcodes used here.
std::vector<uint8_t> Opcodes(Handle pic) {
  std::vector<uint8_t> ops;
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  const int32_t size = GetHandleSize(pic);
  int32_t at = 42;
  const auto word = [&](int32_t p) {
    int16_t v;
    std::memcpy(&v, b + p, 2);
    return v;
  };
  while (at + 2 <= size) {
    if (at & 1) ++at;
    const uint8_t op = b[at + 1];
    ops.push_back(op);
    at += 2;
    switch (op) {
      case 0x01: at += word(at); break;
      case 0x03: case 0x05: case 0x08: case 0x0D: at += 2; break;
      case 0x04: at += 1; break;
      case 0x06: at += 4; break;
      case 0x07: case 0x0B: case 0x0C: case 0x21: at += 4; break;
      case 0x09: case 0x0A: case 0x02: at += 8; break;
      case 0x1A: case 0x1B: case 0x1F: at += 6; break;
      case 0x20: at += 8; break;
      case 0x22: at += 6; break;
      case 0x23: at += 2; break;
      case 0x28: at += 5 + b[at + 4]; break;
      case 0x29: case 0x2A: at += 2 + b[at + 1]; break;
      case 0x2C: at += 2 + word(at); break;
      case 0x30: case 0x31: case 0x50: case 0x51: at += 8; break;
      case 0x60: case 0x61: at += 12; break;
      case 0xA0: at += 2; break;
      case 0xA1: at += 4 + word(at + 2); break;
      case 0xFF: return ops;
      default: ADD_FAILURE() << "opcode " << int(op) << " not walked"; return ops;
    }
  }
  return ops;
}

bool Has(const std::vector<uint8_t>& ops, uint8_t op) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

TEST_F(Playback, DrawPictureLeavesThePortStateAndRecordsIntoAnOpenPicture) {
  const Rect frame{0, 0, 40, 40};
  PicHandle pic;
  {
    TestPort recorder(40, 40);
    pic = OpenPicture(&frame);
    PenSize(3, 3);
    const RGBColor red{65535, 0, 0};
    RGBForeColor(&red);
    const Rect clip{5, 5, 30, 30};
    ClipRect(&clip);
    TextSize(30);
    const Rect r{10, 10, 20, 20};
    PaintRect(&r);
    MoveTo(2, 2);
    LineTo(30, 35);
    ClosePicture();
  }
  TestPort port(40, 40);
  PenSize(2, 1);
  const RGBColor blue{0, 0, 65535};
  RGBForeColor(&blue);
  TextSize(9);
  TextFont(4);
  const Rect clip{0, 0, 38, 38};
  ClipRect(&clip);
  RgnHandle before = NewRgn();
  GetClip(before);
  PicHandle outer = OpenPicture(&frame);
  DrawPicture(pic, &frame);
  KivoPort* p = port.port();
  EXPECT_EQ(qd.thePort, p) << "the port is current again";
  EXPECT_EQ(p->pnSize.h, 2);
  EXPECT_EQ(p->pnSize.v, 1);
  EXPECT_EQ(p->rgbFgColor.blue, 65535);
  EXPECT_EQ(p->rgbFgColor.red, 0);
  EXPECT_EQ(p->txSize, 9.0f);
  EXPECT_EQ(p->txFont, 4);
  ASSERT_EQ(GetHandleSize(reinterpret_cast<Handle>(p->clipRgn)), GetHandleSize(reinterpret_cast<Handle>(before)));
  EXPECT_EQ(std::memcmp(*p->clipRgn, *before, static_cast<size_t>(GetHandleSize(reinterpret_cast<Handle>(before)))), 0)
      << "the port's clip is as before";
  ClosePicture();
  DisposeRgn(before);
  ASSERT_NE(outer, nullptr);
  const auto ops = Opcodes(outer);
  EXPECT_TRUE(Has(ops, 0x31)) << "the played rect is recorded in the open picture";
  EXPECT_TRUE(Has(ops, 0x07)) << "and its pen size";
  // The playback ends with the pen and clip of a fresh port, recorded too.
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[ops.size() - 2], 0x01);
  // Replayed, the recorded picture draws like the inner one.
  TestPort a(40, 40), b(40, 40);
  SetPort(a.port());
  DrawPicture(pic, &frame);
  SetPort(b.port());
  DrawPicture(outer, &frame);
  a.WritePng("playback-inner");
  b.WritePng("playback-recorded");
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differing += a.Pixel(x, y) != b.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  KillPicture(outer);
  KillPicture(pic);
}

std::vector<std::string> gComments;
void CollectComment(int16_t kind, int16_t size, Handle data) {
  gComments.push_back(std::to_string(kind) + ":" + std::to_string(size) + ":" +
                      (data ? std::string(*data, static_cast<size_t>(GetHandleSize(data))) : std::string()));
}

TEST_F(Playback, TheCommentProcedureTakesCommentsInsteadOfThePicture) {
  TestPort port(20, 20);
  KivoQDProcs procs{};
  procs.commentProc = CollectComment;
  const Rect frame{0, 0, 20, 20};
  PicHandle pic = OpenPicture(&frame);
  port.port()->procs = &procs;
  gComments.clear();
  Handle data = NewHandle(3, FourCC("test"));
  std::memcpy(*data, "abc", 3);
  PicComment(200, 3, data);
  PicComment(201, 0, nullptr);
  EXPECT_EQ(gComments, (std::vector<std::string>{"200:3:abc", "201:0:"}));
  port.port()->procs = nullptr;
  PicComment(202, 0, nullptr);
  ClosePicture();
  const auto ops = Opcodes(pic);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 0xA0), 1) << "only the comment made without the procedure";
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 0xA1), 0);
  DisposeHandle(data);
  KillPicture(pic);
}

// ---------------------------------------------------------------------------
// The reader, with hooks that write down what they are given.

struct Call {
  std::string what;
  int32_t kind = 0, verb = 0;
  std::string text;
  int16_t font = 0, face = 0;
  float x = 0, y = 0, size = 0, angle = 0;
  int32_t count = 0;
};

struct Log {
  std::vector<Call> calls;
  bool refuse = false;  // the shape hook declines every kind but paths
};

bool LogText(void* context, const char* text, int32_t length, int16_t font, int16_t face, int16_t, const float*, bool,
             float x, float y, float size, float, float angle) {
  Call c;
  c.what = "text";
  c.text.assign(text, static_cast<size_t>(length));
  c.font = font;
  c.face = face;
  c.x = x;
  c.y = y;
  c.size = size;
  c.angle = angle;
  static_cast<Log*>(context)->calls.push_back(c);
  return true;
}

bool LogShape(void* context, int32_t kind, int32_t verb, const KivoShapeData* data, const float*, const float*,
              const Pattern*, int16_t, const float*) {
  auto* log = static_cast<Log*>(context);
  Call c;
  c.what = "shape";
  c.kind = kind;
  c.verb = verb;
  c.count = kind == 6 && data->path ? data->path->count : data->pointCount;
  log->calls.push_back(c);
  return !log->refuse || kind == 6;
}

// A binary picture built opcode by opcode on a port that records.
class Built {
 public:
  explicit Built(const Rect& frame) : port_(100, 100), frame_(frame) { pic_ = OpenPicture(&frame_); }
  ~Built() { KillPicture(pic_); }
  void Op(uint16_t op, const void* data = nullptr, int32_t length = 0) { KivoPictureAppend(op, data, length); }
  void Data(const void* data, int32_t length) { KivoPictureAppend(0, data, length); }
  PicHandle Close() {
    ClosePicture();
    return pic_;
  }

 private:
  TestPort port_;
  Rect frame_;
  PicHandle pic_;
};

int16_t TestFontNumber(const char* name) { return std::strcmp(name, "Gamma") == 0 ? 77 : 5; }

void FontName(Built& b, int16_t id, const char* name) {
  const auto n = static_cast<uint8_t>(std::strlen(name));
  const auto length = static_cast<int16_t>(3 + n);
  b.Op(0x2C, &length, 2);
  b.Data(&id, 2);
  b.Data(&n, 1);
  b.Data(name, n);
}

void LongText(Built& b, int16_t h, int16_t v, const char* text) {
  uint8_t data[300];
  const Point at{v, h};
  std::memcpy(data, &at, 4);
  data[4] = static_cast<uint8_t>(std::strlen(text));
  std::memcpy(data + 5, text, data[4]);
  b.Op(0x28, data, 5 + data[4]);
}

TEST_F(Playback, ReaderHandsTextWithItsMappedFontPositionAndSize) {
  KivoGetGraphicsHooks().fontNumber = TestFontNumber;
  // Fonts of the code page: one-byte text converts from Mac Roman.
  KivoGetGraphicsHooks().fontCodePage = [](int16_t) { return int16_t{1}; };
  const Rect frame{0, 0, 50, 50};
  Built b(frame);
  FontName(b, 300, "Delta");
  FontName(b, 300, "Gamma");  // the same picture id again: replaces the pair
  const int16_t font = 300, size = 10, mode = 1;
  const uint8_t face = 1;
  b.Op(0x03, &font, 2);
  b.Op(0x0D, &size, 2);
  b.Op(0x04, &face, 1);
  b.Op(0x05, &mode, 2);
  LongText(b, 10, 20, "Hi");
  const uint8_t dh[4] = {5, 2, 'y', 'o'};
  b.Op(0x29, dh, 4);
  const uint8_t roman[2] = {1, 0x8A};  // Mac Roman a-umlaut
  const uint8_t dv[3] = {4, roman[0], roman[1]};
  b.Op(0x2A, dv, 3);
  // A Unicode text announced by its comment replaces the next text's bytes.
  const uint16_t unicode[3] = {45, 0x65E5, 0x672C};  // angle 45, then two characters
  Handle comment = NewHandle(6, FourCC("test"));
  std::memcpy(*comment, unicode, 6);
  PicComment(5478, 6, comment);
  DisposeHandle(comment);
  LongText(b, 1, 1, "??");
  LongText(b, 2, 2, "ok");
  PicHandle pic = b.Close();
  Log log;
  KivoPictureHooks hooks{&log, nullptr, nullptr, nullptr, LogText, nullptr};
  const KivoFRect dst{100, 0, 200, 100};  // twice the frame, moved right
  ASSERT_EQ(KivoBrowsePicture(pic, &dst, &hooks), noErr);
  ASSERT_EQ(log.calls.size(), 5u);
  const Call& first = log.calls[0];
  EXPECT_EQ(first.text, "Hi");
  EXPECT_EQ(first.font, 77) << "picture font 300 is the local font of the name Gamma";
  EXPECT_EQ(first.face, 1);
  EXPECT_FLOAT_EQ(first.x, 120);
  EXPECT_FLOAT_EQ(first.y, 40);
  EXPECT_FLOAT_EQ(first.size, 20) << "the size scales with the picture";
  EXPECT_EQ(first.angle, 0.0f);
  EXPECT_EQ(log.calls[1].text, "yo");
  EXPECT_FLOAT_EQ(log.calls[1].x, 130) << "moved by its horizontal offset";
  EXPECT_EQ(log.calls[2].text, "\xC3\xA4") << "one-byte text as UTF-8";
  EXPECT_FLOAT_EQ(log.calls[2].y, 48);
  EXPECT_EQ(log.calls[3].text, "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(log.calls[3].angle, 45.0f);
  EXPECT_EQ(log.calls[4].text, "ok") << "the pending text is used once";
  EXPECT_EQ(log.calls[4].angle, 0.0f);
}

TEST_F(Playback, RefusedLinesAndPolygonsFallBackToPaths) {
  const Rect frame{0, 0, 50, 50};
  Built b(frame);
  const Point diag[2] = {{2, 2}, {30, 40}};
  b.Op(0x20, diag, 8);
  const Point flat[2] = {{10, 5}, {10, 45}};
  b.Op(0x20, flat, 8);
  const Point pts[3] = {{2, 2}, {30, 5}, {20, 30}};
  Handle poly = KivoNewPoly(pts, 3);
  b.Op(0x70, *poly, GetHandleSize(poly));
  KillPoly(poly);
  const Rect r{5, 5, 25, 25};
  const int16_t angles[2] = {0, 90};
  uint8_t arc[12];
  std::memcpy(arc, &r, 8);
  std::memcpy(arc + 8, angles, 4);
  b.Op(0x60, arc, 12);
  PicHandle pic = b.Close();
  Log log;
  log.refuse = true;
  KivoPictureHooks hooks{&log, nullptr, nullptr, LogShape, nullptr, nullptr};
  ASSERT_EQ(KivoBrowsePicture(pic, nullptr, &hooks), noErr);
  std::vector<std::string> seen;
  for (const Call& c : log.calls)
    seen.push_back(std::to_string(c.kind) + "/" + std::to_string(c.verb) + "/" + std::to_string(c.count));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "4/1/6", "6/1/6",  // a slanted line: its pen outline as a polygon, then as a path
                      "0/1/0", "6/1/5",  // a straight one: a rect, then the rect's path
                      "4/5/3", "6/0/3",  // a framed polygon: closed frame to the hook, open path after
                      "2/5/0",           // a framed arc reaches the hook as the closed frame
                  }));
}

TEST_F(Playback, FramedArcsAndPolygonsReplayOpen) {
  // The reader hands frames as closed frames; DrawPicture still draws the arc
  // alone (no wedge to the centre) as the direct verb does.
  const Rect frame{0, 0, 40, 40};
  const Rect r{4, 4, 36, 36};
  TestPort direct(40, 40);
  FrameArc(&r, 0, 90);
  TestPort replay(40, 40);
  PicHandle pic = OpenPicture(&frame);
  FrameArc(&r, 0, 90);
  ClosePicture();
  DrawPicture(pic, &frame);
  KillPicture(pic);
  EXPECT_EQ(replay.Pixel(20, 20), 0xFFFFFFFFu) << "no line to the centre";
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) differing += direct.Pixel(x, y) != replay.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// ---------------------------------------------------------------------------
// Gradients.

uint8_t Red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }

TEST_F(Playback, GradientFillsPaintTheShapeThroughItsAlphaMask) {
  TestPort port(60, 30);
  port.port()->quickDrawMode = 0;
  port.Clear(0xFF00FF00);  // green ground: what the mask leaves shows it
  KivoShapeRecord shape{{10, 5, 50, 25}, 6};
  KivoShapeStyle style{};
  style.direction = 1;  // horizontal
  style.fillKind = 2;
  for (int k = 0; k < 3; ++k) {
    style.colours[0][k] = 0;
    style.colours[1][k] = 0xFFFF;
  }
  CreatePathFromShape(kPathShapeRoundRect, &shape, 1, &style);
  port.WritePng("gradient-round-rect");
  // Outside the shape, and in the rounded-off corner, the ground stays.
  EXPECT_EQ(port.Pixel(5, 15), 0xFF00FF00u);
  EXPECT_EQ(port.Pixel(10, 5), 0xFF00FF00u);
  // Inside: grey rising from black at the left to the mean in the middle and
  // white at the right, opaque.
  const uint32_t left = port.Pixel(11, 15), middle = port.Pixel(30, 15), right = port.Pixel(48, 15);
  EXPECT_EQ(left >> 24, 0xFFu);
  EXPECT_LT(Red(left), 20);
  EXPECT_NEAR(Red(middle), 127, 12);
  EXPECT_GT(Red(right), 235);
  EXPECT_EQ(Red(middle), static_cast<uint8_t>(middle >> 8)) << "a grey";
  EXPECT_EQ(static_cast<uint8_t>(middle), Red(middle));
  for (int x = 12; x < 48; ++x) EXPECT_LE(Red(port.Pixel(x, 15)), Red(port.Pixel(x + 1, 15)) + 1) << x;
  // The edge pixels of the rounded corners are partly covered: ground and fill mixed.
  int mixed = 0;
  for (int y = 5; y < 12; ++y)
    for (int x = 10; x < 17; ++x) {
      const uint32_t p = port.Pixel(x, y);
      mixed += p != 0xFF00FF00u && static_cast<uint8_t>(p >> 8) != Red(p);
    }
  EXPECT_GT(mixed, 0);
}

TEST_F(Playback, VerticalFourColourGradientRunsEachHalf) {
  TestPort port(20, 40);
  port.port()->quickDrawMode = 0;
  KivoShapeRecord shape{{0, 0, 20, 40}, 0};
  KivoShapeStyle style{};
  style.direction = 0;
  style.fillKind = 4;
  const uint16_t colours[4][3] = {{0xFFFF, 0, 0}, {0, 0, 0}, {0, 0, 0xFFFF}, {0, 0xFFFF, 0}};
  std::memcpy(style.colours, colours, sizeof colours);
  CreatePathFromShape(kPathShapeRect, &shape, 1, &style);
  port.WritePng("gradient-four");
  EXPECT_GT(Red(port.Pixel(10, 0)), 240) << "colour 1 at the top";
  EXPECT_LT(Red(port.Pixel(10, 19)), 20) << "colour 2 at the middle";
  EXPECT_GT(port.Pixel(10, 20) & 0xFF, 240u) << "colour 3 starts the bottom half";
  EXPECT_GT((port.Pixel(10, 39) >> 8) & 0xFF, 240u) << "colour 4 at the bottom";
}

}  // namespace
