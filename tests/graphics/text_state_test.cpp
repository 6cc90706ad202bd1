// Text state setters of the port and what they record into an open picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

// Checks that the text setters store their value in the current port and also append a record to
// an open picture. Each recording test makes a TestPort, which becomes the current port. Recorded
// then wraps one setter call in a picture and returns the bytes that call added, while Bytes and
// Native16 build the sequence to compare with. The last test makes no port and checks that the
// calls still return.
class TextState : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphicsForTest(); }
};

// Bytes recorded by `fn` on the current port.
std::vector<uint8_t> Recorded(void (*fn)()) {
  KivoPort* port = qd.thePort;
  const Rect frame{0, 0, 1, 1};
  Handle picture = KivoGetGraphicsHooks().openPicture(&frame);
  fn();
  const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
  // An empty picture already uses 10 bytes, so the copy starts behind them and a setter that
  // records nothing gives an empty vector. The copy has to be made before the picture is closed
  // and its handle disposed.
  std::vector<uint8_t> out(bytes + 10, bytes + port->picRecording.used);
  KivoGetGraphicsHooks().closePicture();
  DisposeHandle(picture);
  return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

std::vector<uint8_t> Native16(int16_t v) {
  uint8_t b[2];
  std::memcpy(b, &v, 2);
  return {b[0], b[1]};
}

TEST_F(TextState, SettersStoreAndRecord) {
  TestPort tp(2, 2);
  KivoPort* port = tp.port();
  // The opcode is written high byte first, but its operand keeps the machine's byte order, hence
  // Native16 for the second half.
  auto expect = Bytes({0, 0x03});
  for (uint8_t b : Native16(3)) expect.push_back(b);
  EXPECT_EQ(Recorded([] { TextFont(1); }), expect) << "font 1 is recorded and stored as 3";
  EXPECT_EQ(port->txFont, 3);
  EXPECT_EQ(port->txCodePage, 1) << "a font without table entry gives 1";

  // The port keeps the exact float while the picture gets a whole number, with halves rounded away
  // from zero: 12.5 gives 13 and -2.5 gives -3. 0.4 would round to 0 but is recorded as 1; a true
  // 0 stays 0.
  struct SizeCase {
    float size;
    int16_t recorded;
  } sizes[] = {{0.4f, 1}, {0.0f, 0}, {12.5f, 13}, {-2.5f, -3}, {9.49f, 9}};
  for (const SizeCase& c : sizes) {
    // Recorded takes a plain function pointer, so the lambda cannot capture c; a static carries
    // the size instead.
    static float gSize;
    gSize = c.size;
    auto want = Bytes({0, 0x0D});
    for (uint8_t b : Native16(c.recorded)) want.push_back(b);
    EXPECT_EQ(Recorded([] { TextSize(gSize); }), want) << c.size;
    EXPECT_FLOAT_EQ(port->txSize, c.size);
  }
  EXPECT_EQ(Recorded([] { TextFace(5); }), Bytes({0, 0x04, 5}));
  EXPECT_EQ(port->txFace, 5);
  const auto mode = Recorded([] { TextMode(2); });
  EXPECT_EQ(mode.size(), 4u);
  EXPECT_EQ(port->txMode, 2);
  EXPECT_EQ(Recorded([] { SpaceExtra(7); }).size(), 6u);
  EXPECT_EQ(port->spExtra, 7);

  port->quickDrawMode = 0;
  EXPECT_TRUE(Recorded([] { TextFace(1); }).empty()) << "the anti-aliased engine records nothing here";
}

TEST_F(TextState, NamedFontsRecordTheirName) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.fontName = [](int16_t font, Str255 name) {
    if (font != 20) return false;
    // The name is a Pascal string: a length byte, then the characters without a terminator.
    name[0] = 4;
    std::memcpy(name + 1, "Nota", 4);
    return true;
  };
  hooks.fontCodePage = [](int16_t font) -> int16_t { return font == 20 ? 9 : -1; };
  TestPort tp(2, 2);
  const auto bytes = Recorded([] { TextFont(20); });
  auto want = Bytes({0, 0x2C});
  // The 7 is the length of the data after it: 2 bytes of font number, 1 length byte and 4
  // characters. With opcode and length the record has 11 bytes, so one pad byte follows.
  for (uint8_t b : Native16(7)) want.push_back(b);
  for (uint8_t b : Native16(20)) want.push_back(b);
  want.push_back(4);
  for (char ch : std::string("Nota")) want.push_back(static_cast<uint8_t>(ch));
  want.push_back(0);  // pad to an even offset before the next opcode
  want.push_back(0);
  want.push_back(0x03);
  for (uint8_t b : Native16(20)) want.push_back(b);
  EXPECT_EQ(bytes, want);
  EXPECT_EQ(tp.port()->txCodePage, 9);
  FontInfo info{1, 1, 1, 1};
  GetFontInfo(&info);
  EXPECT_EQ(info.ascent, 0) << "no font table yet: zeroes";
}

TEST_F(TextState, NoPortNoChange) {
  TextFont(4);
  TextSize(12);
  // The fields start at 1, so a 0 afterwards shows that GetFontInfo wrote them even without a
  // port.
  FontInfo info{1, 1, 1, 1};
  GetFontInfo(&info);
  EXPECT_EQ(info.widMax, 0);
  KivoFlushTextCaches();
}

}  // namespace
