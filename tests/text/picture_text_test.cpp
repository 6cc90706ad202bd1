// Text in pictures: recorded text replays in its own font through DrawPicture, UTF-8 text announced by comments in binary pictures, and measuring in a temporary context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Adds the picture hooks to the text layer. They are installed for each test anew, which matters
// because one test below resets them to their defaults.
class PictureText : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    KivoInstallPictureHooks();
  }
};

// Ports and picture frames share this size, so pictures replay unscaled and pixels can be compared
// one by one.
constexpr int16_t kWidth = 120, kHeight = 50;

// Counts the pixels that differ. Both ports must be at least kWidth by kHeight, since the loops do
// not ask for their bounds.
int Differing(const TestPort& a, const TestPort& b) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

struct FontCase {
  const char* name;
  int16_t font;
  const char* text;
};

// Each case drawn directly, and recorded then replayed: the same pixels.
void ExpectReplayInFont(bool vector, const FontCase& c) {
  const Rect frame{0, 0, kHeight, kWidth};
  // TextFont and TextSize act on the current port and only PenAt is told which one, so this must
  // run while the given port is current. In the recorder it runs after OpenPicture, so that font
  // and size become part of the picture.
  const auto setUp = [&](KivoPort* port) {
    TextFont(c.font);
    TextSize(24);
    PenAt(port, 10, 36);
  };
  TestPort direct(kWidth, kHeight);
  setUp(direct.port());
  DrawText(c.text, 0, static_cast<int16_t>(std::strlen(c.text)));
  // Two blank ports would also agree, so the comparison below means something only if the direct
  // drawing left ink.
  ASSERT_FALSE(InkOf(direct).Empty()) << c.name;
  PicHandle pic = nullptr;
  {
    TestPort recorder(kWidth, kHeight);
    // The mode picks the kind of picture, 0 for text and 1 for binary, and is set before
    // OpenPicture starts the recording.
    recorder.port()->quickDrawMode = vector ? 0 : 1;
    pic = OpenPicture(&frame);
    setUp(recorder.port());
    DrawText(c.text, 0, static_cast<int16_t>(std::strlen(c.text)));
    ClosePicture();
    EXPECT_TRUE(InkOf(recorder).Empty()) << c.name << ": recording draws nothing";
  }
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(KivoIsNotFPCT(pic), !vector);
  TestPort replay(kWidth, kHeight);
  // The replay port gets a different font and size on purpose: equal pixels can then come only
  // from what the picture recorded.
  TextFont(0);
  TextSize(12);
  DrawPicture(pic, &frame);
  EXPECT_EQ(Differing(direct, replay), 0) << c.name << (vector ? " (text picture)" : " (binary picture)");
  EXPECT_EQ(replay.port()->txFont, 0) << "the port keeps its own font";
  // Drawn in the system font instead, the text would look different.
  TestPort other(kWidth, kHeight);
  TextSize(24);
  PenAt(other.port(), 10, 36);
  DrawText(c.text, 0, static_cast<int16_t>(std::strlen(c.text)));
  EXPECT_GT(Differing(other, replay), 0) << c.name;
  if (std::strcmp(c.name, "music font") == 0) replay.WritePng(vector ? "replay-music-fpct" : "replay-music-binary");
  KillPicture(pic);
}

TEST_F(PictureText, RecordedTextReplaysInItsOwnFont) {
  int16_t serif = 0;
  GetFNum("Times", &serif);
  // Font 0 is the system font. If the serif family resolved to it, the last comparison in
  // ExpectReplayInFont would find no difference.
  ASSERT_NE(serif, 0);
  const FontCase cases[] = {
      {"music font", kKivoMusicFontNumber, "&?\xCF"},
      {"serif font", serif, "Wig"},
  };
  for (const auto& c : cases) {
    ExpectReplayInFont(true, c);
    ExpectReplayInFont(false, c);
  }
}

TEST_F(PictureText, FontNumberSlotMapsNamesThroughTheFontTable) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  EXPECT_EQ(hooks.fontNumber(KivoGetFontName(kKivoMusicFontNumber)), kKivoMusicFontNumber);
  int16_t substitute = 0;
  GetFNum("no such family at all", &substitute);
  // An unknown family gets the table's substitute; only the empty name is expected to give 0
  // outright.
  EXPECT_EQ(hooks.fontNumber("no such family at all"), substitute) << "what the font table makes of the name";
  EXPECT_EQ(hooks.fontNumber(""), 0);
  KivoResetGraphicsHooks();
  EXPECT_EQ(KivoGetGraphicsHooks().fontNumber(KivoGetFontName(kKivoMusicFontNumber)), 0) << "default: no table";
}

// Opcodes (and comment kinds) of a recorded binary picture, walked for the
// records that text recording makes.
std::vector<std::string> Records(Handle pic) {
  std::vector<std::string> out;
  const auto* b = reinterpret_cast<const uint8_t*>(*pic);
  const int32_t size = GetHandleSize(pic);
  int32_t at = 42;
  // Copies the two bytes out because a byte pointer gives no guarantee of alignment for a direct
  // 16-bit read.
  const auto word = [&](int32_t p) {
    int16_t v;
    std::memcpy(&v, b + p, 2);
    return v;
  };
  while (at + 2 <= size) {
    // Opcodes start at even offsets. The text record "Caf\x8E" has 5 + 4 = 9 data bytes, so one
    // padding byte follows and is skipped here.
    if (at & 1) ++at;
    const uint8_t op = b[at + 1];
    at += 2;
    switch (op) {
      case 0x01: at += word(at); break;
      case 0x03: case 0x05: case 0x08: case 0x0D: at += 2; break;
      case 0x04: at += 1; break;
      case 0x06: case 0x07: at += 4; break;
      case 0x09: at += 8; break;
      case 0x1A: case 0x1B: at += 6; break;
      // Four bytes of position come first, then a count byte at offset 4 and the characters from
      // offset 5. The record is passed over by 5 plus the count.
      case 0x28: out.push_back("text " + std::string(reinterpret_cast<const char*>(b + at + 5), b[at + 4])); at += 5 + b[at + 4]; break;
      case 0x29: at += 2 + b[at + 1]; break;
      case 0x2C: at += 2 + word(at); break;
      // A comment holds its kind, the size of its data and the data. Only the kind is listed.
      case 0xA1: out.push_back("comment " + std::to_string(word(at))); at += 4 + word(at + 2); break;
      case 0xFF: return out;
      // The length of an unknown record cannot be told, so the walk stops. The "op" entry it
      // leaves makes the comparison fail with the opcode in view.
      default: out.push_back("op " + std::to_string(op)); return out;
    }
  }
  return out;
}

TEST_F(PictureText, Utf8TextInBinaryPicturesIsAnnouncedAndReplaysAsUnicode) {
  struct Case {
    const char* name;
    const char* text;
    float angle;
    // What Records() must list, in order. The e-acute exists in Mac Roman as 0x8E, so plain text
    // is enough; the arrow does not and leaves '?' in the text record, with two comments before
    // it. Turned text gets the comments even when it is plain ASCII.
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"Mac Roman text, unturned", "Caf\xC3\xA9", 0, {"text Caf\x8E"}},
      {"text beyond Mac Roman", "a\xE2\x86\x92" "b", 0, {"comment 100", "comment 5478", "text a?b"}},
      {"turned text", "Tilt", 30, {"comment 100", "comment 5478", "text Tilt"}},
  };
  const Rect frame{0, 0, kHeight, kWidth};
  for (const auto& c : cases) {
    const auto length = static_cast<int32_t>(std::strlen(c.text));
    TestPort direct(kWidth, kHeight);
    TextSize(18);
    PenAt(direct.port(), 10, 36);
    KivoDrawUtf8TextInPort(direct.port(), c.text, 0, length, c.angle);
    // Taken right after the direct drawing, as the reference for the pen of the recording port.
    const float endH = direct.port()->penLocH, endV = direct.port()->penLocV;
    PicHandle pic = nullptr;
    {
      TestPort recorder(kWidth, kHeight);
      pic = OpenPicture(&frame);
      TextSize(18);
      PenAt(recorder.port(), 10, 36);
      KivoDrawUtf8TextInPort(recorder.port(), c.text, 0, length, c.angle);
      // Recorded as DrawText, the pen moves by the rounded width.
      EXPECT_NEAR(recorder.port()->penLocH, endH, 0.5f) << c.name << ": the pen advances as in drawing";
      EXPECT_NEAR(recorder.port()->penLocV, endV, 0.5f) << c.name;
      ClosePicture();
    }
    const auto records = Records(pic);
    EXPECT_EQ(records, c.records) << c.name;
    TestPort replay(kWidth, kHeight);
    DrawPicture(pic, &frame);
    const InkBox want = InkOf(direct), got = InkOf(replay);
    ASSERT_FALSE(got.Empty()) << c.name;
    // Looser than the exact match in ExpectReplayInFont: 8 of the 6000 pixels may differ. The ink
    // boxes then make sure that the text also sits in the same place, to within a pixel.
    EXPECT_LE(Differing(direct, replay), 8) << c.name;
    EXPECT_NEAR(got.left, want.left, 1) << c.name;
    EXPECT_NEAR(got.right, want.right, 1) << c.name;
    EXPECT_NEAR(got.top, want.top, 1) << c.name;
    EXPECT_NEAR(got.bottom, want.bottom, 1) << c.name;
    KillPicture(pic);
  }
}

TEST_F(PictureText, MeasuringInATemporaryContextAgreesWithTheMeasure) {
  const uint16_t text[] = {'W', 'i', 'd', 't', 'h'};
  // Size 0 must still give a positive width, so it does not mean text without extent.
  for (const float size : {0.0f, 9.0f, 30.0f}) {
    const float measured = KivoCoreTextMeasureString(0, 0, size, text, 5);
    const float temporary = KivoCoreTextDrawString(kKivoTemporaryTextContext, 0, 0, size, text, 5, nullptr, 0, 1, 0, 0);
    EXPECT_GT(measured, 0.0f);
    EXPECT_NEAR(temporary, measured, 0.01f) << size;
  }
  // With a count of 0 the characters passed are not measured, and the width is exactly 0.
  EXPECT_EQ(KivoCoreTextDrawString(kKivoTemporaryTextContext, 0, 0, 12, text, 0, nullptr, 0, 1, 0, 0), 0.0f);
}

}  // namespace
