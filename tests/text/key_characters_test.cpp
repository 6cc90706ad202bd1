// Tests of key characters: Mac Roman bytes, two-byte composition with its time limit, the 'KCHR' translation and the code-page switch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/text/text_fixture.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/text/kivo_string.h"

namespace {

// Composition state carries over from call to call, so the reset drops any lead byte still
// waiting, and the time arguments build on each other. 0x82 at 1000 is held and 0xA0 at 1060
// completes it, since 60 ticks are still in time. The next 0x82 waits from 2000 to 2061, one tick
// too long. 'a' (0x61) could also be a Shift-JIS trail byte, so only the clock makes it stand
// alone.
TEST(KeyCharacters, ByteAndTwoByteComposition) {
  EXPECT_EQ(KivoByteToChar('A'), 'A');
  EXPECT_EQ(static_cast<uint16_t>(KivoByteToChar(0x8A)), 0x00E4);
  KivoResetKeyComposition();
  EXPECT_EQ(KivoKeyByteToCharAt(0x82, 1000), 0) << "a lead byte waits";
  EXPECT_EQ(static_cast<uint16_t>(KivoKeyByteToCharAt(0xA0, 1060)), 0x3042) << "trail within 60 ticks";
  EXPECT_EQ(KivoKeyByteToCharAt(0x82, 2000), 0);
  EXPECT_EQ(KivoKeyByteToCharAt('a', 2061), 'a') << "after 61 ticks the trail byte stands alone";
  EXPECT_EQ(KivoKeyByteToCharAt('b', 2062), 'b');
}

// A layout with two tables (plain, shift) and one dead key: option-e
// (table 1, key 14) followed by 'e' gives 0x8E, by 'x' the no-match '`'.
std::vector<uint8_t> Layout() {
  // The 260 bytes hold the modifier map from offset 2 and the table count at 258; two tables of
  // 128 key codes follow, so the dead-key records start at 516.
  std::vector<uint8_t> k(260 + 2 * 128, 0);
  k[0] = 0;
  k[1] = 2;
  k[2 + 0x02] = 1;  // shift -> table 1
  k[258] = 0;
  k[259] = 2;
  k[260 + 14] = 'e';
  k[260 + 7] = 'x';
  k[260 + 128 + 14] = 0;  // dead key in table 1
  k[260 + 128 + 7] = 'X';
  const uint8_t records[] = {0, 1, 1, 14, 0, 1, 'e', 0x8E, 0, '`'};
  k.insert(k.end(), records, records + sizeof records);
  return k;
}

TEST(KeyCharacters, KeyTranslateTablesAndDeadKeys) {
  const std::vector<uint8_t> k = Layout();
  const auto size = static_cast<int32_t>(k.size());
  uint32_t state = 0;
  EXPECT_EQ(KivoKeyTranslateSized(k.data(), size, 14, &state), 'e');
  // The low byte is the key code, the high byte the modifiers: 0x0207 looks up k[2 + 0x02], finds
  // table 1 and reads key 7 there.
  EXPECT_EQ(KivoKeyTranslateSized(k.data(), size, 0x0207, &state), 'X') << "the shift table";
  EXPECT_EQ(KivoKeyTranslateSized(k.data(), size, 0x020E, &state), 0u) << "dead key";
  EXPECT_NE(state, 0u);
  EXPECT_EQ(KivoKeyTranslateSized(k.data(), size, 14, &state), 0x8Eu) << "completion";
  EXPECT_EQ(state, 0u);
  // The completion above cleared the state, so the dead key has to be pressed again before the
  // no-match case.
  KivoKeyTranslateSized(k.data(), size, 0x020E, &state);
  EXPECT_EQ(KivoKeyTranslateSized(k.data(), size, 7, &state), (static_cast<uint32_t>('`') << 16) | 'x')
      << "no completion: the no-match character and the character";
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(KeyTranslate(nullptr, 14, &state), 0u);
  // Cut layouts answer 0 instead of reading past their end.
  for (int32_t cut : {0, 100, 259, 270, size - 3}) {
    // The layout has 526 bytes. The cuts leave nothing, end inside the modifier map, between the
    // two bytes of the table count, inside the first table, and, at 523, between 'e' and its 0x8E.
    std::vector<uint8_t> shortLayout(k.begin(), k.begin() + cut);
    uint32_t s = 0;
    KivoKeyTranslateSized(shortLayout.data(), cut, 0x020E, &s);
    KivoKeyTranslateSized(shortLayout.data(), cut, 14, &s);
  }
}

using CodePage = TextLayer;

TEST_F(CodePage, SwitchAndFontsDecideTheConversion) {
  EXPECT_EQ(KivoFontUsesTextEncoding(0), 1);
  EXPECT_EQ(KivoFontUsesTextEncoding(kKivoMusicFontNumber), 0);
  const uint8_t bytes[] = {0xCF, 38};
  int32_t n = 0;
  // The returned buffer belongs to the caller and must be released before u is used for the next
  // result.
  uint16_t* u = KivoFontBytesToUnicode(kKivoMusicFontNumber, bytes, 2, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(u[0], 0x00CF) << "music bytes are their own code points";
  EXPECT_EQ(u[1], 38);
  KivoReleaseTextBuffer(u);
  u = KivoFontBytesToUnicode(0, bytes, 2, &n);
  EXPECT_EQ(u[0], 0x0153) << "Mac Roman 0xCF in a text font";
  KivoReleaseTextBuffer(u);
  // Mode and language outlive the calls that set them, so both are set back here; otherwise later
  // tests would convert with the wrong encoding.
  KivoSetTextEncodingMode(false);
  EXPECT_EQ(KivoFontUsesTextEncoding(0), 0);
  KivoSetTextEncodingMode(true);
  EXPECT_EQ(KivoGetLanguageEncoding(), kKivoTextMacRoman);
  KivoSetLanguage(5);
  EXPECT_EQ(KivoGetLanguageEncoding(), kKivoTextJapanese);
  KivoSetLanguage(0);
}

}  // namespace
