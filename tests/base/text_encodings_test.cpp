// Text encodings: the buffer pool, every converter's vectors, line ends,
// round trips of the code page tables and surrogate pairs.
#include "toolkit/base/text_encodings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/memory_testing.h"

namespace {

using Units = std::vector<UniChar>;
using Bytes = std::vector<uint8_t>;

// Turns a literal into bytes up to its first zero, so it can't be used for input that contains a
// zero byte.
Bytes B(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Runs a converter to UTF-16 over an exact-size copy of the input.
template <typename F>
Units ToUnits(F convert, const Bytes& in) {
  // With no spare room behind the input, a memory checker can catch a converter that reads past
  // the count.
  const Bytes copy = in;
  // -1 is no possible count, so a converter that forgets to set n is noticed.
  int32_t n = -1;
  UniChar* out = convert(copy.data(), 0, static_cast<int32_t>(copy.size()), &n);
  Units result = out ? Units(out, out + n) : Units{};
  // A null result must come with a count of 0. For any other result the count is in 16-bit units.
  if (!out) {
    EXPECT_EQ(n, 0);
  }
  // The result was copied above, so the buffer can go back to the pool. Releasing null is allowed.
  KivoReleaseTextBuffer(out);
  return result;
}

// The same for converters that produce bytes: the input count is in 16-bit units and the result
// count in bytes.
template <typename F>
Bytes ToBytes(F convert, const Units& in) {
  const Units copy = in;
  int32_t n = -1;
  Ptr out = convert(copy.data(), 0, static_cast<int32_t>(copy.size()), &n);
  Bytes result = out ? Bytes(out, out + n) : Bytes{};
  if (!out) {
    EXPECT_EQ(n, 0);
  }
  KivoReleaseTextBuffer(out);
  return result;
}

// Runs the general converter with bytes on both sides, whatever the encodings. The result is empty
// when no buffer comes back.
Bytes Convert(const Bytes& in, uint32_t from, uint32_t to) {
  int32_t n = -1;
  // The low five bits of the format hold the encoding id, and ids from kKivoEncodingUTF16 up use
  // two bytes per unit. The converter wants its count in units, so four bytes of UTF-16 are passed
  // as 2.
  const size_t count = (from & 0x1F) >= kKivoEncodingUTF16 ? in.size() / 2 : in.size();
  Ptr out = KivoConvertText(in.data(), 0, static_cast<int32_t>(count), from, to, &n);
  // The count comes back in units for UTF-16 and is doubled to cover the bytes.
  if ((to & 0x1F) >= kKivoEncodingUTF16) n *= 2;
  Bytes result = out ? Bytes(out, out + n) : Bytes{};
  KivoReleaseTextBuffer(out);
  return result;
}

// For UTF-16 on both sides only: the counts are passed on and used as units, without the scaling
// that Convert does.
Units ConvertUnits(const Units& in, uint32_t from, uint32_t to) {
  int32_t n = -1;
  Ptr out = KivoConvertText(in.data(), 0, static_cast<int32_t>(in.size()), from, to, &n);
  const auto* u = reinterpret_cast<const UniChar*>(out);
  Units result = out ? Units(u, u + n) : Units{};
  KivoReleaseTextBuffer(out);
  return result;
}

// These three leave line ends as they are, so tests that use them see only the character mapping.
constexpr uint32_t kMR = kKivoEncodingMacRoman | kKivoLineEndNone;
constexpr uint32_t kU8 = kKivoEncodingUTF8 | kKivoLineEndNone;
constexpr uint32_t kU16 = kKivoEncodingUTF16 | kKivoLineEndNone;

TEST(TextBuffers, FourStaticBuffersThenFreshBlocks) {
  Ptr b[5];
  // The first four requests take the static buffers and the fifth, b[4], gets a fresh block. This
  // needs all four to be free at the start, so a test that forgets to release one makes this one
  // fail.
  for (Ptr& p : b) p = KivoGetTextBuffer(100, FourCC("test"));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(b[i] - b[0], i * (b[1] - b[0])) << "static buffers lie in a row";
  const int64_t blocks = KivoGetMemoryCounters().blocks;
  Ptr extra = KivoGetTextBuffer(100, FourCC("test"));
  EXPECT_EQ(KivoGetMemoryCounters().blocks, blocks + 1);  // a fifth at once is a fresh block
  KivoReleaseTextBuffer(extra);
  KivoReleaseTextBuffer(b[1]);
  // b[1] is the only static buffer free at this point, and 1024 bytes is the largest request it
  // can serve.
  Ptr again = KivoGetTextBuffer(1024, FourCC("test"));
  EXPECT_EQ(again, b[1]);
  KivoReleaseTextBuffer(again);
  for (Ptr p : b) KivoReleaseTextBuffer(p);
  KivoReleaseTextBuffer(nullptr);

  EXPECT_EQ(KivoGetTextBuffer(0, FourCC("test")), nullptr);
  // One byte over the limit gets a fresh block even though all four static buffers are free.
  Ptr big = KivoGetTextBuffer(1025, FourCC("test"));
  Ptr small = KivoGetTextBuffer(1, FourCC("test"));
  EXPECT_EQ(small, b[0]);  // the large one did not take a static buffer
  // Writes the whole requested size, so a block that is too short can be caught.
  std::memset(big, 0, 1025);
  KivoReleaseTextBuffer(big);
  KivoReleaseTextBuffer(small);
}

// The result is the number of bytes used. A broken sequence uses just its first byte, so that
// decoding picks up again at the next one: E2 41 41 keeps both 'A's. A complete sequence with too
// large a value is used up whole: F4 90 80 80 is 0x110000 and takes 4.
TEST(UTF8, DecodeCharVectors) {
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t character;
    int32_t consumed;
  };
  const Case cases[] = {
      {"two-byte e acute", {0xC3, 0xA9}, 0xE9, 2},
      {"lone lead at the end", {0xC3}, 0xFFFD, 1},
      {"four-byte character stays whole", {0xF0, 0x9F, 0x8E, 0xB5}, 0x1F3B5, 4},
      {"stray continuation passes through", {0x85}, 0x85, 1},
      {"bad continuation", {0xE2, 0x41, 0x41}, 0xFFFD, 1},
      {"FE is never a lead", {0xFE, 0x80}, 0xFFFD, 1},
      {"overlong form accepted", {0xC1, 0x81}, 0x41, 2},
      {"five-byte form beyond Unicode", {0xF8, 0x88, 0x80, 0x80, 0x80}, 0xFFFD, 5},
      {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0xFFFD, 4},
      {"ASCII", {'z'}, 'z', 1},
  };
  for (const Case& c : cases) {
    uint32_t character = 0;
    EXPECT_EQ(KivoDecodeUTF8Char(c.bytes.data(), &character, static_cast<int32_t>(c.bytes.size())), c.consumed)
        << c.name;
    EXPECT_EQ(character, c.character) << c.name;
  }
  uint32_t character = 7;
  // With no bytes left the source may be null. Nothing is used, and the character is set to 0.
  EXPECT_EQ(KivoDecodeUTF8Char(nullptr, &character, 0), 0);
  EXPECT_EQ(character, 0u);
}

// The rows sit at the borders between lengths: 0x7FF is the last two-byte character and 0x800 the
// first with three. A surrogate or a value above 0x10FFFF has no UTF-8 form and is written as '?'.
TEST(UTF8, EncodeCharVectors) {
  struct Case {
    uint32_t character;
    Bytes bytes;
  };
  const Case cases[] = {{0x41, {0x41}},
                        {0x7FF, {0xDF, 0xBF}},
                        {0x800, {0xE0, 0xA0, 0x80}},
                        {0xD834, {'?'}},
                        {0xFFFF, {0xEF, 0xBF, 0xBF}},
                        {0x1F3B5, {0xF0, 0x9F, 0x8E, 0xB5}},
                        {0x110000, {'?'}}};
  for (const Case& c : cases) {
    // Four bytes are enough for the longest form.
    uint8_t out[4] = {};
    const int32_t n = KivoEncodeUTF8Char(c.character, out);
    EXPECT_EQ(Bytes(out, out + n), c.bytes) << std::hex << c.character;
  }
}

// The pair for U+1F3B5 follows from 0x1F3B5 - 0x10000 = 0xF3B5: the upper bits, 0x3C, give 0xD83C,
// and the low ten, 0x3B5, give 0xDFB5. In HTML the same character is the decimal number 127925.
TEST(UTF8, CharactersAboveTheBasicPlaneTravelAsSurrogatePairs) {
  const Bytes note = {'a', 0xF0, 0x9F, 0x8E, 0xB5, 'b'};
  const Units units = ToUnits(KivoUTF8ToUnicode, note);
  EXPECT_EQ(units, (Units{'a', 0xD83C, 0xDFB5, 'b'}));
  EXPECT_EQ(ToBytes(KivoUnicodeToUTF8, units), note);
  // Unpaired surrogates become '?'.
  EXPECT_EQ(ToBytes(KivoUnicodeToUTF8, Units{0xD83C, 'x', 0xDFB5}), (Bytes{'?', 'x', '?'}));
  // One character is one '?' in an 8-bit code page, and whole in HTML.
  EXPECT_EQ(ToBytes(KivoUnicodeToMacRoman, units), B("a?b"));
  EXPECT_EQ(ToBytes(KivoUnicodeToShiftJIS, units), B("a?b"));
  EXPECT_EQ(ToBytes(KivoUnicodeToHTML, units), B("a&#127925;b"));
  EXPECT_EQ(ToUnits(KivoHTMLToUnicode, B("&#127925;")), (Units{0xD83C, 0xDFB5}));
}

TEST(MacRoman, Vectors) {
  EXPECT_EQ(ToUnits(KivoMacRomanToUnicode, Bytes{0x8E}), Units{0xE9});
  EXPECT_EQ(ToBytes(KivoUnicodeToMacRoman, Units{0xE9}), Bytes{0x8E});
  EXPECT_EQ(ToBytes(KivoUnicodeToMacRoman, Units{0x100}), Bytes{'?'});
  // 0xF041 is a private-use unit, and it is written as its low byte, 0x41, rather than as '?'.
  EXPECT_EQ(ToBytes(KivoUnicodeToMacRoman, Units{0xF041}), Bytes{0x41});
  EXPECT_EQ(ToUnits(KivoMacRomanToUnicode, Bytes{0xDB, 0xF0}), (Units{0x20AC, 0xF8FF}));
  EXPECT_EQ(KivoUnicodeCharToMacRoman(0x20AC), 0xDB);
  EXPECT_EQ(KivoUnicodeCharToMacRoman(0x3042), '?');
}

TEST(ShiftJIS, Vectors) {
  EXPECT_EQ(ToUnits(KivoShiftJISToUTF16, Bytes{0x82, 0xA0}), Units{0x3042});
  // A lead byte at the end of the input has no partner and becomes U+FFFD; nothing is read past
  // the count.
  EXPECT_EQ(ToUnits(KivoShiftJISToUTF16, Bytes{'a', 0x82}), (Units{'a', 0xFFFD}));
  EXPECT_EQ(ToUnits(KivoShiftJISToUTF16, (Bytes{0x81, 0x40, 0x81, 0x41, 0x82, 0x9F, 0x88, 0x9F})),
            (Units{0x3000, 0x3001, 0x3041, 0x4E9C}));
  // Single bytes have meanings of their own here: 0x5C is the yen sign and the backslash sits at
  // 0x80. The reverse direction below keeps to this, so a backslash is written as 0x80.
  EXPECT_EQ(ToUnits(KivoShiftJISToUTF16, (Bytes{0x5C, 0x80, 0xA0, 0xA1, 0xDF, 0xFD, 0xFE, 0xFF, 0x7F, 0x0A})),
            (Units{0xA5, 0x5C, 0xA0, 0xFF61, 0xFF9F, 0xA9, 0x2122, 0xFFFD, 0xFFFD, 0x0A}));
  EXPECT_EQ(ToBytes(KivoUnicodeToShiftJIS, (Units{0x3042, 0xA5, 0x5C, 0xFF61, 0x0A, 0xF041, 0x0100})),
            (Bytes{0x82, 0xA0, 0x5C, 0x80, 0xA1, 0x0A, 0x41, '?'}));
}

TEST(ShiftJIS, UTF8ThroughUTF16) {
  const Bytes utf8 = {0xE3, 0x81, 0x82, 'x'};  // U+3042
  int32_t n = 0;
  Ptr sjis = KivoUTF8ToShiftJIS(utf8.data(), 0, 4, &n);
  ASSERT_NE(sjis, nullptr);
  EXPECT_EQ(Bytes(sjis, sjis + n), (Bytes{0x82, 0xA0, 'x'}));
  // The first result is the input of the second conversion, so its buffer is held until that is
  // done. n can serve as both count and output because it is passed by value first. The result is
  // UTF-8.
  Ptr back = KivoShiftJISToUnicode(sjis, 0, n, &n);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Bytes(back, back + n), utf8);
  KivoReleaseTextBuffer(back);
  KivoReleaseTextBuffer(sjis);
}

TEST(HTML, Vectors) {
  // <BR> is read as a carriage return, and a name that is not in the table stays as plain text.
  EXPECT_EQ(ToUnits(KivoHTMLToUnicode, B("a&lt;b&#233;<BR>&zz;")),
            (Units{'a', '<', 'b', 0xE9, '\r', '&', 'z', 'z', ';'}));
  EXPECT_EQ(ToBytes(KivoUnicodeToHTML, (Units{'a', '<', 0xE9, '\r'})), B("a&lt;&eacute;<br>"));
  struct Case {
    const char* name;
    const char* html;
    Units units;
  };
  const Case cases[] = {
      {"ampersand at the end", "x&", {'x', '&'}},
      {"input ends before the semicolon", "&amp", {'&', 'a', 'm', 'p'}},
      {"names are case-sensitive", "&AMP;", {'&', 'A', 'M', 'P', ';'}},
      {"numeric zero is no reference", "&#0;", {'&', '#', '0', ';'}},
      {"no number", "&#x41;", {'&', '#', 'x', '4', '1', ';'}},
      {"seven characters then any character ends it", "&abcdefgh", {'&', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
      {"a long known name ends at the eighth character", "&ldquor;", {0x201E}},
      {"Windows-1252 high bytes", "\x80\x7F\x81", {0x20AC, 0x7F, 0xFFFD}},
      {"<br> in mixed case", "<bR><br", {'\r', '<', 'b', 'r'}},
      {"the rows to note", "&sum;&Delta;&ap;&inodot;&apos;", {0x03A3, 0x0394, 0x2245, 0x0131, '\''}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUnits(KivoHTMLToUnicode, B(c.html)), c.units) << c.name;
  // A character with a row in the table is written by name and others beyond ASCII as a decimal
  // number: 0x3042 is 12354. The apostrophe is written as it is, although "&apos;" is understood
  // when reading.
  EXPECT_EQ(ToBytes(KivoUnicodeToHTML, (Units{'"', '&', '>', '\'', 0x7F, 0x3042, 0x2211})),
            B("&quot;&amp;&gt;'&#127;&#12354;&#8721;"));
  // "&sum;" stands for U+03A3 in both directions. That is why U+2211 is written as a number above.
  EXPECT_EQ(ToBytes(KivoUnicodeToHTML, (Units{0x03A3, 0x20AC, 0x00A0})), B("&sum;&euro;&nbsp;"));
}

// The table ends at a row whose character is 0, so no real row may have 0 there. With 147 rows the
// last index is 146, and an added or lost row has to be reflected here.
TEST(HTML, EntityTableHasItsRows) {
  int rows = 0;
  while (KivoEntityTable[rows].character) ++rows;
  EXPECT_EQ(rows, 147);
  EXPECT_STREQ(KivoEntityTable[0].name, "quot");
  EXPECT_STREQ(KivoEntityTable[146].name, "loz");
  EXPECT_EQ(KivoEntityTable[146].character, 0x25CA);
}

// With an automatic source, the kind of line end is found by looking through the text, and only
// that kind is converted. With an automatic target or none, the line ends stay as they are.
TEST(LineEnds, AutomaticSourceAndTarget) {
  constexpr uint32_t kAuto = kKivoEncodingUTF16 | kKivoLineEndAuto;
  constexpr uint32_t kLF = kKivoEncodingUTF16 | kKivoLineEndLF;
  constexpr uint32_t kCR = kKivoEncodingUTF16 | kKivoLineEndCR;
  constexpr uint32_t kCRLF = kKivoEncodingUTF16 | kKivoLineEndCRLF;
  EXPECT_EQ(ConvertUnits({'x', '\r', '\n', 'y'}, kAuto, kLF), (Units{'x', '\n', 'y'}));
  EXPECT_EQ(ConvertUnits({'x', '\r', '\n'}, kAuto, kLF), (Units{'x', '\r', '\n'}));  // ends at the last unit
  EXPECT_EQ(ConvertUnits({'x', '\n', 'y'}, kAuto, kCRLF), (Units{'x', '\r', '\n', 'y'}));
  EXPECT_EQ(ConvertUnits({'x', '\r', 'y'}, kAuto, kLF), (Units{'x', '\n', 'y'}));  // none found: CR
  // The LF is found first and the CR LF later, so CR LF is taken as the text's line end. Only that
  // pair becomes CR, and the lone LF is left in place.
  EXPECT_EQ(ConvertUnits({'a', '\n', 'b', '\r', '\n', 'c'}, kAuto, kCR),
            (Units{'a', '\n', 'b', '\r', 'c'}));  // the last finding wins
  EXPECT_EQ(ConvertUnits({'x', '\r', '\n', 'y'}, kAuto, kAuto), (Units{'x', '\r', '\n', 'y'}));
  EXPECT_EQ(ConvertUnits({'x', '\r', 'y'}, kCR, kKivoEncodingUTF16 | kKivoLineEndNone), (Units{'x', '\r', 'y'}));
}

// CR LF shrinks to CR, so 7 bytes become 5. The conversion goes by the count and not by a
// terminator, so the final zero byte is carried over like any other.
TEST(LineEnds, Windows1252ToMacRoman) {
  const Bytes text = {'a', '\r', '\n', 0x80, '\r', '\n', 0};
  int32_t n = 0;
  Ptr out = KivoWindows1252ToMacRoman(text.data(), 0, static_cast<int32_t>(text.size()), &n);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out, out + n), (Bytes{'a', '\r', 0xDB, '\r', 0}));
  KivoReleaseTextBuffer(out);
}

TEST(ConvertText, OffsetsCountsAndByteOrder) {
  const Bytes text = B("xxhello");
  int32_t n = -1;
  // A count of 0 gives null and sets n to 0, so the caller has no buffer to release.
  EXPECT_EQ(KivoConvertText(text.data(), 2, 0, kMR, kU8, &n), nullptr);
  EXPECT_EQ(n, 0);
  Ptr out = KivoConvertText(text.data(), 2, 3, kMR, kU8, &n);
  EXPECT_EQ(std::string(out, n), "hel");
  KivoReleaseTextBuffer(out);

  const Units units = {0x0041, 0x3042};
  // For UTF-16 the offset counts units, not bytes: 1 selects 0x3042. Its two bytes then change
  // places and give 0x4230.
  out = KivoConvertText(units.data(), 1, 1, kU16, kKivoEncodingUTF16Swapped | kKivoLineEndNone, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(reinterpret_cast<UniChar*>(out)[0], 0x4230);
  const Units swapped = {0x4230, 0x4100};
  KivoReleaseTextBuffer(out);
  EXPECT_EQ(Convert(Bytes(reinterpret_cast<const uint8_t*>(swapped.data()),
                          reinterpret_cast<const uint8_t*>(swapped.data()) + 4),
                    kKivoEncodingUTF16Swapped | kKivoLineEndNone, kU8),
            (Bytes{0xE3, 0x81, 0x82, 'A'}));
  // Encoding ids 8 and above are UTF-16 too.
  EXPECT_EQ(ConvertUnits({0x3042}, 9 | kKivoLineEndNone, kU16), Units{0x3042});
  // 0x82 is U+00E9 and 0x9E is U+20A7, so two bytes of the code page become five in UTF-8.
  EXPECT_EQ(Convert(B("\x82\x9E"), kKivoEncodingCodePage437 | kKivoLineEndNone, kU8),
            (Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xA7}));
  EXPECT_EQ(Convert(B("caf\x8E"), kMR, kKivoEncodingHTML | kKivoLineEndNone), B("caf&eacute;"));
}

TEST(ConvertText, ByteRangesAndLatin1) {
  int32_t n = 0;
  const Bytes bytes = {0x41, 0x42};
  // The last argument is added to each byte: 0xF000 + 0x41 is 0xF041. The same with 0x100 gives
  // U+0141, which is C5 81 in UTF-8.
  UniChar* units = KivoByteRangeToUnicode(bytes.data(), 0, 2, &n, 0xF000);
  EXPECT_EQ(Units(units, units + n), (Units{0xF041, 0xF042}));
  KivoReleaseTextBuffer(units);
  Ptr utf8 = KivoByteRangeToUTF8(bytes.data(), 0, 2, &n, 0x100);
  EXPECT_EQ(Bytes(utf8, utf8 + n), (Bytes{0xC5, 0x81, 0xC5, 0x82}));
  KivoReleaseTextBuffer(utf8);
  // 0xFFF0 + 0x41 is 0x10031, beyond 16 bits, so the sum must not be cut to a unit.
  utf8 = KivoByteRangeToUTF8(bytes.data(), 0, 2, &n, 0xFFF0);  // past U+FFFF: 4 bytes each
  EXPECT_EQ(n, 8);
  KivoReleaseTextBuffer(utf8);
  Ptr latin = KivoLatin1ToUTF8("\xE9", 0, 1, &n);
  EXPECT_EQ(Bytes(latin, latin + n), (Bytes{0xC3, 0xA9}));
  KivoReleaseTextBuffer(latin);
}

// Every byte of each 8-bit table through UTF-16 and UTF-8 and back.
TEST(CodePages, EveryByteRoundTrips) {
  struct Page {
    const char* name;
    uint32_t id;
  };
  for (const Page& page : {Page{"Mac Roman", kKivoEncodingMacRoman}, Page{"Windows-1252", kKivoEncodingWindows1252},
                           Page{"code page 437", kKivoEncodingCodePage437}}) {
    // With line ends left alone, the bytes 0x0A and 0x0D have to come back as themselves too.
    const uint32_t id = page.id | kKivoLineEndNone;
    for (int b = 0; b < 256; ++b) {
      const Bytes one = {static_cast<uint8_t>(b)};
      // Windows-1252's undefined bytes read as U+FFFD, which writes 0x7F.
      const bool undefined = page.id == kKivoEncodingWindows1252 &&
                             (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D);
      const Bytes expected = undefined ? Bytes{0x7F} : one;
      const Bytes utf16 = Convert(one, id, kU16);
      // Each byte must give exactly one 16-bit unit, the zero byte and the undefined ones
      // included.
      ASSERT_EQ(utf16.size(), 2u) << page.name << ' ' << b;
      EXPECT_EQ(Convert(utf16, kU16, id), expected) << page.name << " via UTF-16, byte " << b;
      EXPECT_EQ(Convert(Convert(one, id, kU8), kU8, id), expected) << page.name << " via UTF-8, byte " << b;
    }
  }
}

TEST(ShiftJIS, EveryTwoByteCodeRoundTrips) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // The bytes from 0xA0 to 0xDF are characters on their own and never start a pair.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const Bytes code = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
      const Units units = ToUnits(KivoShiftJISToUTF16, code);
      // A pair without a character still gives one unit, U+FFFD, and the next line skips it.
      ASSERT_EQ(units.size(), 1u);
      if (units[0] == 0xFFFD) continue;
      ++mapped;
      // The way back must give the very same code, so no two mapped codes may share a character.
      EXPECT_EQ(ToBytes(KivoUnicodeToShiftJIS, units), code) << std::hex << lead << ' ' << trail;
    }
  }
  // The loop passes over unmapped codes silently, so a row lost from the table would go unnoticed
  // without this total.
  EXPECT_EQ(mapped, 6879);
}

TEST(ConvertInPlace, BoundedByTheStorage) {
  char roomy[16] = "caf\x8E";
  // The size given is that of the whole storage. The UTF-8 text needs 6 bytes with its terminator
  // and has 16.
  EXPECT_STREQ(KivoMacRomanToUTF8InPlace(roomy, sizeof roomy), "caf\xC3\xA9");
  EXPECT_STREQ(KivoUTF8ToMacRomanInPlace(roomy, sizeof roomy), "caf\x8E");

  // Five bytes of storage hold "caf\x8E" but not its UTF-8 form: unchanged.
  char* tight = static_cast<char*>(std::malloc(5));
  std::memcpy(tight, "caf\x8E", 5);
  // This form returns the same pointer whether it converted or not. A caller that must know uses
  // KivoConvertStringInPlace, which returns paramErr.
  EXPECT_EQ(KivoMacRomanToUTF8InPlace(tight, 5), tight);
  EXPECT_EQ(std::memcmp(tight, "caf\x8E", 5), 0);
  EXPECT_EQ(KivoConvertStringInPlace(tight, 5, kMR, kU8), paramErr);
  EXPECT_EQ(std::memcmp(tight, "caf\x8E", 5), 0);
  std::free(tight);

  // To UTF-16 and back, the terminator included.
  alignas(2) char wide[16] = "ab\x8E";
  // Three characters and the terminator become four units, 8 of the 16 bytes.
  EXPECT_EQ(KivoConvertStringInPlace(wide, sizeof wide, kMR, kU16), noErr);
  UniChar units[4];
  // Copied out rather than read through a cast pointer, since the storage is an array of char.
  std::memcpy(units, wide, sizeof units);
  EXPECT_EQ(Units(units, units + 4), (Units{'a', 'b', 0xE9, 0}));
  EXPECT_EQ(KivoConvertStringInPlace(wide, sizeof wide, kU16, kU8), noErr);
  EXPECT_STREQ(wide, "ab\xC3\xA9");
  EXPECT_EQ(KivoConvertStringInPlace(wide, sizeof wide, kU8, kU8), noErr);

  // No terminator within the storage: nothing is read past it.
  char* unterminated = static_cast<char*>(std::malloc(3));
  std::memcpy(unterminated, "abc", 3);
  EXPECT_EQ(KivoConvertStringInPlace(unterminated, 3, kMR, kU8), paramErr);
  EXPECT_EQ(KivoMacRomanToUTF8InPlace(unterminated, 3), unterminated);
  std::free(unterminated);
}

// Makes every request for a fresh block fail. Static buffers do not need it, so the test's text
// has to be longer than one.
void* FailingMalloc(size_t) { return nullptr; }
// Takes the place of the fatal alert while memory is refused, so that the converters can return
// and their results be checked.
void QuietAlert(const char*) {}

TEST(ConvertText, NoBufferGivesNull) {
  const std::string text(3000, 'a');
  const KivoFatalAlertProc previous = KivoSetFatalAlertProc(QuietAlert);
  KivoSetMallocProc(FailingMalloc);
  int32_t n = -1;
  Ptr a = KivoMacRomanToUTF8(text.data(), 0, 3000, &n);
  // Saved here because the next call writes to the same n.
  const int32_t na = n;
  Ptr b = KivoConvertText(text.data(), 0, 3000, kMR, kU8, &n);
  // Both procs are put back before the first check, so that nothing after this point runs with
  // failing memory.
  KivoSetMallocProc(nullptr);
  KivoSetFatalAlertProc(previous);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(na, 0);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(n, 0);
  // The pool is whole again: four static buffers can be had.
  Ptr held[4];
  for (Ptr& p : held) p = KivoGetTextBuffer(10, FourCC("test"));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(held[i] - held[0], i * (held[1] - held[0]));
  for (Ptr p : held) KivoReleaseTextBuffer(p);
}

// Seeded random texts of valid characters (surrogate pairs included) keep
// every character through UTF-8 and back, in texts larger than a buffer.
TEST(UTF8, RandomTextsRoundTrip) {
  // This kind of generator must not start from 0: shifting and combining zeros would give 0 for
  // ever.
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (int round = 0; round < 50; ++round) {
    Units units;
    // Up to 1499 units, and one more when the last character is a pair. Longer rounds exceed the
    // 1024 bytes of a static buffer, so both kinds of buffer come into use.
    const size_t length = next() % 1500;
    while (units.size() < length) {
      uint32_t c = next() % 0x110000;
      // A surrogate drawn by itself is no character and would come back as '?', so another number
      // is drawn.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      if (c == 0) continue;
      if (c < 0x10000) {
        units.push_back(static_cast<UniChar>(c));
      } else {
        // Splits the 20 bits that remain after taking off 0x10000: the upper ten go into the first
        // unit, the lower ten into the second.
        c -= 0x10000;
        units.push_back(static_cast<UniChar>(0xD800 + (c >> 10)));
        units.push_back(static_cast<UniChar>(0xDC00 + (c & 0x3FF)));
      }
    }
    // An empty text has no characters to compare, so the round is skipped.
    if (units.empty()) continue;
    const Bytes utf8 = ToBytes(KivoUnicodeToUTF8, units);
    ASSERT_EQ(ToUnits(KivoUTF8ToUnicode, utf8), units) << "round " << round;
  }
}

}  // namespace
