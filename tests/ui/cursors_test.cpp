// Tests of the Cursor Manager: theme, 'CURS' and 'crsr' cursors, their damaged resources, what reaches the platform, hiding and obscuring.
#include "toolkit/ui/cursors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/ui/support/open_resources.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/screens.h"

namespace {

std::vector<std::string> gShown;  // what the platform was asked to show
// Goes up on a platform hide and down on a show, so 1 means hidden once and any imbalance stays
// visible.
int gHidden = 0;

// Replaces the real platform. Named shapes and bitmaps both land in gShown as text, so a test can
// compare one list for either kind of cursor.
const KivoCursorPlatform kRecorder = {
    [](const char* name) { gShown.push_back(name); },
    [](const uint32_t*, int32_t side, int16_t h, int16_t v) {
      // The hot spot is written h first, the reverse of its order in the resources.
      gShown.push_back("bitmap " + std::to_string(side) + " hot " + std::to_string(h) + "," + std::to_string(v));
    },
    [] { ++gHidden; },
    [] { --gHidden; },
    nullptr};

class CursorsTest : public ::testing::Test {
 protected:
  // The records are cleared last, so anything the two calls above send to the recorder isn't
  // counted in the test.
  void SetUp() override {
    KivoSetCursorPlatform(&kRecorder);
    KivoResetCursors();
    gShown.clear();
    gHidden = 0;
  }
  // The reset runs while the recorder is still installed, so it can't reach the real platform.
  void TearDown() override {
    KivoResetCursors();
    KivoSetCursorPlatform(nullptr);
  }
  ErrorCapture errors_;
};

// Builds a 'CURS' resource: 16 image rows, 16 mask rows, then the hot spot with v before h, 34
// big-endian words or 68 bytes. The words are held as 32-bit values so that 0x8001 and 0xFFFF stay
// positive until they are written.
std::string Curs() {
  std::vector<int32_t> words;
  for (int i = 0; i < 16; ++i) words.push_back(i == 0 ? 0x8001 : 0x00F0);
  for (int i = 0; i < 16; ++i) words.push_back(0xFFFF);
  words.push_back(3);  // v
  words.push_back(5);  // h
  std::string s;
  for (int32_t w : words) s += BigEndianWords({w});
  return s;
}

// Overwrites four bytes in place, high byte first; the string must already reach at + 4. For 96 it
// writes 00 00 00 60.
void PutBE32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}
void PutBE16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}

// A 16 x 16 8-bit colour cursor: left half value 1 (red), right half value
// 0 (black); the mask covers the top eight rows. Hot spot (v 2, h 4).
std::string Crsr() {
  // The parts follow one another: a 96-byte header, a 50-byte pixel map, 256 bytes of pixels, and
  // a colour table of 8 bytes plus two 8-byte entries, 426 in all.
  constexpr size_t kMap = 96, kData = 146, kTable = 402;
  // Zero filling matters, since the fields not written below, such as the green and blue of the
  // red entry, are meant to be 0.
  std::string s(kTable + 8 + 16, '\0');
  PutBE16(s, 0, 0x8001);
  PutBE32(s, 2, kMap);
  PutBE32(s, 6, kData);
  for (int i = 0; i < 16; ++i) PutBE16(s, 52 + 2 * static_cast<size_t>(i), i < 8 ? 0xFFFF : 0);
  PutBE16(s, 84, 2);
  PutBE16(s, 86, 4);
  // The high bit marks a pixel map and isn't part of the row length.
  PutBE16(s, kMap + 4, 0x8010);  // row bytes 16
  PutBE16(s, kMap + 10, 16);
  PutBE16(s, kMap + 12, 16);
  PutBE16(s, kMap + 32, 8);  // pixel size
  PutBE32(s, kMap + 42, kTable);
  for (size_t y = 0; y < 16; ++y)
    for (size_t x = 0; x < 16; ++x) s[kData + y * 16 + x] = x < 8 ? 1 : 0;
  // The field holds the number of entries less one.
  PutBE16(s, kTable + 6, 1);  // two entries
  PutBE16(s, kTable + 8, 0);  // value 0: black
  PutBE16(s, kTable + 16, 1);  // value 1: red
  PutBE16(s, kTable + 18, 0xFFFF);
  return s;
}

// A theme cursor has no bitmap. SetCursor receives just the Cursor itself, so the marker in its
// data and the id in its mask are what tell which shape is meant.
TEST_F(CursorsTest, ThemeCursorsAreMadeOnceAndShowStandardShapes) {
  CursHandle a = GetCursor(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetCursor(3), a) << "one handle per id";
  uint32_t marker = 0, id = 0;
  std::memcpy(&marker, (*a)->data, 4);
  std::memcpy(&id, (*a)->mask, 4);
  EXPECT_EQ(marker, 0xC0DEF0CAu);
  EXPECT_EQ(id, 3u);

  SetCursor(*GetCursor(4));
  SetCursor(*GetCursor(4));
  EXPECT_EQ(gShown, (std::vector<std::string>{"text"})) << "the I-beam, once";
  SetCursor(*GetCursor(0));
  EXPECT_EQ(gShown.back(), "default");
  // Two shapes have been set by now and the depth is still 1: a new shape replaces the previous
  // one instead of piling up on it.
  const KivoCursorCounters before = KivoGetCursorCounters();
  EXPECT_EQ(before.depth, 1);

  // An unknown number is refused before the platform's stack is touched.
  SetCursor(*GetCursor(3));
  const KivoCursorCounters after = KivoGetCursorCounters();
  EXPECT_EQ(after.pops, before.pops);
  EXPECT_EQ(after.pushes, before.pushes);
  EXPECT_EQ(after.depth, 1);
  EXPECT_EQ(gShown.back(), "default");

  struct Case {
    int16_t number;
    const char* name;
  };
  // The numbers with a null name cover a gap in the table, a number past its end and a negative
  // one.
  const Case names[] = {{0, "default"}, {4, "text"},      {5, "crosshair"}, {8, "grab"},     {9, "pointer"},
                        {14, "w-resize"}, {15, "n-resize"}, {16, "e-resize"}, {17, "s-resize"}, {3, nullptr},
                        {18, nullptr},    {-1, nullptr}};
  for (const Case& c : names) {
    if (c.name)
      EXPECT_STREQ(KivoStandardCursorName(c.number), c.name);
    else
      EXPECT_EQ(KivoStandardCursorName(c.number), nullptr) << c.number;
  }
}

TEST_F(CursorsTest, CursResourcesAndTheirDamagedForms) {
  // The 40 bytes kept for 129 hold the whole image but just four rows of the mask.
  OpenResources file({{FourCC("CURS"), 128, "", Curs()}, {FourCC("CURS"), 129, "", Curs().substr(0, 40)}});
  CursHandle c = GetCursor(128);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((*c)->data[0], 0x8001) << "host order";
  EXPECT_EQ((*c)->mask[15], 0xFFFF);
  EXPECT_EQ((*c)->hotSpot.v, 3);
  EXPECT_EQ((*c)->hotSpot.h, 5);
  EXPECT_EQ(GetCursor(128), c);
  SetCursor(*c);
  EXPECT_EQ(gShown, (std::vector<std::string>{"bitmap 16 hot 5,3"}));

  EXPECT_EQ(GetCursor(129), nullptr) << "truncated";
  // The damaged resource is reported once, and the message names its type and id.
  ASSERT_EQ(errors_.messages().size(), 1u);
  EXPECT_NE(errors_.messages()[0].find("'CURS' 129"), std::string::npos);
  EXPECT_EQ(GetCursor(130), nullptr) << "missing";
  SetCursor(nullptr);
  EXPECT_EQ(gShown.size(), 1u) << "null changes nothing";
}

TEST_F(CursorsTest, ColourCursorReadRenderedAndAppliedOnce) {
  OpenResources file({{FourCC("crsr"), 200, "", Crsr()}});
  CCrsrHandle c = GetCCursor(200);
  ASSERT_NE(c, nullptr);
  // The field is a signed 16-bit value, so the constant needs the cast to compare equal.
  EXPECT_EQ((*c)->crsrType, static_cast<int16_t>(0x8001));
  EXPECT_EQ((*c)->crsrHotSpot.v, 2);
  EXPECT_EQ((*c)->crsrHotSpot.h, 4);
  // 16 rows of 16 bytes, which is also the distance from the pixel data at 146 to the colour table
  // at 402.
  EXPECT_EQ((*c)->crsrDataSize, 256);
  EXPECT_EQ((*c)->crsrMask[7], 0xFFFF);
  EXPECT_EQ(reinterpret_cast<PixMap*>(*(*c)->crsrMap)->pixelSize, 8);

  // At scale 1 every target pixel is one source pixel.
  uint32_t argb[16 * 16];
  ASSERT_TRUE(KivoRenderColourCursor(c, 1.0f, argb, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Rows from 8 down are outside the mask and come out fully transparent. Inside it, value 1
      // gives opaque red and value 0 opaque black.
      const uint32_t expected = y >= 8 ? 0 : x < 8 ? 0xFFFF0000u : 0xFF000000u;
      ASSERT_EQ(argb[y * 16 + x], expected) << x << "," << y;
    }

  struct Side {
    float scale;
    int32_t side;
  };
  // The side is 16 times the scale, kept between 8 and 32: 0.4 would give 6.4 and is raised to 8,
  // 3 would give 48 and is lowered to 32.
  for (const Side& s : {Side{1, 16}, Side{2, 32}, Side{0.4f, 8}, Side{3, 32}, Side{1.5f, 24}})
    EXPECT_EQ(KivoColourCursorSide(s.scale), s.side) << s.scale;

  SetCCursor(c);
  SetCCursor(c);
  EXPECT_EQ(KivoGetCursorCounters().applied, 1) << "the same colour cursor is applied once";
  EXPECT_EQ(gShown, (std::vector<std::string>{"bitmap 16 hot 4,2"}));
  DisposeCCursor(c);
}

TEST_F(CursorsTest, DamagedCrsrResourcesAreRefused) {
  const std::string good = Crsr();
  std::string badDepth = good;
  PutBE16(badDepth, 96 + 32, 3);
  std::string tablePastEnd = good;
  // 200 stands for 201 entries of 8 bytes, 1608 bytes where 16 are present.
  PutBE16(tablePastEnd, 402 + 6, 200);
  std::string mapPastEnd = good;
  // The offset is close to the largest signed 32-bit number, so adding the map's 50 bytes
  // overflows. A bounds check that adds first could let it through.
  PutBE32(mapPastEnd, 2, 0x7FFFFFF0);
  std::string dataAfterTable = good;
  // The pixel data would start at 420, after the table at 402, which makes the size taken from the
  // two offsets negative.
  PutBE32(dataAfterTable, 6, 420);
  std::string shortRows = good;
  // 4 bytes per row, where 16 pixels of 8 bits need 16.
  PutBE16(shortRows, 96 + 4, 0x8004);
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"truncated header", good.substr(0, 60)},
      {"truncated table", good.substr(0, good.size() - 4)},
      {"truncated pixel data", good.substr(0, 200)},
      {"pixel size 3", badDepth},
      {"table larger than the resource", tablePastEnd},
      {"pixel map past the end", mapPastEnd},
      {"data after the table", dataAfterTable},
      {"rows too short for 16 pixels", shortRows},
  };
  // Ids are handed out from 300 in the order of the cases, and the second loop counts again from
  // 300 to match them.
  int16_t id = 300;
  std::vector<FixtureResource> resources;
  for (const Case& c : cases) resources.push_back({FourCC("crsr"), id++, "", c.data});
  OpenResources file(resources);
  id = 300;
  for (const Case& c : cases) {
    // Clearing per case ties the single expected message to the resource just read.
    errors_.clear();
    EXPECT_EQ(GetCCursor(id++), nullptr) << c.name;
    EXPECT_EQ(errors_.messages().size(), 1u) << c.name;
  }
  EXPECT_EQ(KivoGetCursorCounters().applied, 0);
}

// Hide calls nest. The platform is told at the first hide and again when the level returns to 0,
// so two hides need two shows.
TEST_F(CursorsTest, HideShowAndObscure) {
  KivoHeadlessSession session;
  SetCursor(*GetCursor(0));
  ShowCursor();
  EXPECT_EQ(KivoGetCursorHideLevel(), 0) << "ShowCursor at level 0 changes nothing";
  EXPECT_EQ(gHidden, 0);
  HideCursor();
  HideCursor();
  EXPECT_EQ(gHidden, 1);
  ShowCursor();
  EXPECT_EQ(gHidden, 1);
  // Cleared before the last show, so the one entry found afterwards is the cursor being applied
  // again.
  gShown.clear();
  ShowCursor();
  EXPECT_EQ(gHidden, 0);
  EXPECT_EQ(gShown, (std::vector<std::string>{"default"})) << "shown again, re-applied";

  // The first move sets the position before the cursor is obscured. The second repeats it and must
  // not bring the cursor back; the third differs by one pixel and does.
  session.play({KivoStep::Move(10, 10), KivoStep::Move(10, 10), KivoStep::Move(11, 10)});
  CocoaProcessNextEvent();
  ObscureCursor();
  EXPECT_TRUE(KivoIsCursorObscured());
  EXPECT_EQ(gHidden, 1);
  CocoaProcessNextEvent();
  Point pt;
  KivoGetGlobalMouse(&pt);
  EXPECT_TRUE(KivoIsCursorObscured()) << "the mouse has not moved";
  CocoaProcessNextEvent();
  KivoGetGlobalMouse(&pt);
  EXPECT_FALSE(KivoIsCursorObscured());
  EXPECT_EQ(gHidden, 0);
}

}  // namespace
