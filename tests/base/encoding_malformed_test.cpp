// Malformed UTF-8, Shift-JIS and HTML inputs: each converts within its input
// and output, whatever the bytes (the sanitizers watch every access).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/base/text_encodings.h"

namespace {

using Units = std::vector<UniChar>;
using Bytes = std::vector<uint8_t>;

// The input sits at the very end of its own heap block, so that one byte
// read too far is caught.
Units Decode(UniChar* (*convert)(const void*, int32_t, int32_t, int32_t*), const Bytes& in) {
  auto block = std::make_unique<uint8_t[]>(in.size());
  std::memcpy(block.get(), in.data(), in.size());
  int32_t n = -1;
  UniChar* out = convert(block.get(), 0, static_cast<int32_t>(in.size()), &n);
  // The units are copied before the converter's buffer is released, since the release ends its
  // life. A null result counts as no units.
  Units result = out ? Units(out, out + n) : Units{};
  KivoReleaseTextBuffer(out);
  return result;
}

// One conversion case: the name appears in the failure message, and the expected output is given
// in UTF-16 units, so a character above U+FFFF takes two entries.
struct Row {
  const char* name;
  Bytes in;
  Units out;
};

// A sequence cut short gives U+FFFD for its lead byte alone, and decoding goes on at the next
// byte. Continuation bytes left over then come out as their own values, so E3 81 gives FFFD, 0081.
// A complete six-byte form is consumed whole and gives a single FFFD. F4 8F BF BF is U+10FFFF, the
// last code point a surrogate pair can express, hence DBFF DFFF.
TEST(MalformedInput, UTF8Table) {
  const Row rows[] = {
      {"truncated two-byte", {'a', 0xC3}, {'a', 0xFFFD}},
      {"truncated three-byte", {0xE3, 0x81}, {0xFFFD, 0x81}},
      {"truncated four-byte", {0xF0, 0x9F, 0x8E}, {0xFFFD, 0x9F, 0x8E}},
      {"truncated six-byte lead", {0xFC, 0x80}, {0xFFFD, 0x80}},
      {"lead then ASCII", {0xC3, 'A'}, {0xFFFD, 'A'}},
      {"lone continuation bytes", {0x80, 0xBF}, {0x80, 0xBF}},
      {"FE and FF", {0xFE, 0xFF}, {0xFFFD, 0xFFFD}},
      {"surrogate written in UTF-8 passes through", {0xED, 0xA0, 0x80}, {0xD800}},
      {"six-byte form beyond Unicode", {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0xFFFD}},
      {"four-byte maximum", {0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
      {"a four-byte lead alone at the end", {'x', 0xF0}, {'x', 0xFFFD}},
      {"NUL inside", {'a', 0, 'b'}, {'a', 0, 'b'}},
  };
  for (const Row& r : rows) EXPECT_EQ(Decode(KivoUTF8ToUnicode, r.in), r.out) << r.name;
}

// Unlike in UTF-8, a bad trail byte is consumed together with its lead: 82 20 gives one FFFD and
// no space after it.
TEST(MalformedInput, ShiftJISTable) {
  const Row rows[] = {
      {"lead byte at the end", {'a', 0x82}, {'a', 0xFFFD}},
      {"lead byte with a bad trail", {0x82, 0x20}, {0xFFFD}},
      {"lead byte with a control trail", {0x82, 0x0A}, {0xFFFD}},
      {"unassigned two-byte code", {0xEB, 0x51}, {0xFFFD}},
      {"top lead byte at the end", {0xFC}, {0xFFFD}},
      {"0x7F has no one-byte pair", {0x7F}, {0xFFFD}},
      {"control bytes are themselves", {0x00, 0x1F}, {0x00, 0x1F}},
      {"trail-range byte alone", {0x40, 0xFC}, {'@', 0xFFFD}},
  };
  for (const Row& r : rows) EXPECT_EQ(Decode(KivoShiftJISToUTF16, r.in), r.out) << r.name;
}

// Text that is not a complete reference or tag comes through unchanged. 999999 is 0xF423F; less
// 0x10000 that is 0xE423F, whose upper ten bits are 0x390 and lower ten 0x23F, giving the pair
// DB90 DE3F.
TEST(MalformedInput, HTMLTable) {
  const Row rows[] = {
      {"ampersand alone", {'&'}, {'&'}},
      {"unterminated reference at the end", {'&', '#', '6', '5'}, {'&', '#', '6', '5'}},
      {"six digits above U+FFFF make a pair", {'&', '#', '9', '9', '9', '9', '9', '9', ';'}, {0xDB90, 0xDE3F}},
      {"negative number", {'&', '#', '-', '5', ';'}, {0xFFFD}},
      {"br cut short", {'<', 'b', 'r'}, {'<', 'b', 'r'}},
  };
  for (const Row& r : rows) EXPECT_EQ(Decode(KivoHTMLToUnicode, r.in), r.out) << r.name;
}

// Seeded random byte strings through every decoder and back to every
// encoder: no access outside the buffers, and lengths within the sizes.
TEST(MalformedInput, RandomBytesThroughEveryConverter) {
  // The fixed seed makes each run produce the same inputs, so a failure can be repeated. The
  // generator wraps modulo 2^32, and the shift drops the low bits, which repeat soonest in such a
  // generator.
  uint32_t seed = 77;
  auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return seed >> 8;
  };
  const uint32_t ids[] = {kKivoEncodingCodePage437, kKivoEncodingWindows1252, kKivoEncodingMacRoman,
                          kKivoEncodingHTML,        kKivoEncodingUTF8,        kKivoEncodingShiftJIS,
                          kKivoEncodingUTF16,       kKivoEncodingUTF16Swapped};
  // The bytes are chosen to start references, tags, line ends and multi-byte sequences, so that
  // short random inputs reach those branches far more often than evenly spread bytes would.
  const uint8_t alphabet[] = {'&', '#', ';', '<', 'b', 'r', '>', '1', '\r', '\n', 0x80, 0x82, 0xA0,
                              0xC3, 0xE3, 0xF0, 0xF8, 0xFC, 0xFE, 0x9F, 0xBF, 'a',  0xD8, 0xDC};
  for (int round = 0; round < 400; ++round) {
    const size_t length = 1 + next() % 40;
    auto block = std::make_unique<uint8_t[]>(length);
    for (size_t i = 0; i < length; ++i) block[i] = alphabet[next() % sizeof alphabet];
    // The encoding id sits in the low five bits, and a random value from 0 to 7 is put in the
    // three bits above it. The width test below therefore masks with 0x1F.
    const uint32_t from = ids[next() % 8] | (next() % 8) << 5;
    const uint32_t to = ids[next() % 8] | (next() % 8) << 5;
    const bool wide = (from & 0x1F) >= kKivoEncodingUTF16;
    // The UTF-16 encodings count units, not bytes: a block of 7 bytes gives 3 units and leaves the
    // last byte out. A block of 1 byte gives 0, the one way to reach the empty case below, where
    // the result is null.
    const auto count = static_cast<int32_t>(wide ? length / 2 : length);
    int32_t n = -1;
    Ptr out = KivoConvertText(block.get(), 0, count, from, to, &n);
    if (count == 0) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    EXPECT_GE(n, 0);
    KivoReleaseTextBuffer(out);
  }
}

}  // namespace

#include "toolkit/base/encoding_codecs.h"

namespace {

// The codecs never write past their output, whatever its size: a character
// that does not fit whole is not started.
TEST(CodecBounds, OutputsStopAtTheirEnd) {
  using namespace kivo_encoding;
  // In UTF-8 these take 2, 3, 4 (the surrogate pair) and 1 bytes, 10 in all.
  const std::vector<UniChar> units = {0xE9, 0x20AC, 0xD83C, 0xDFB5, '&'};
  for (size_t size = 0; size <= 16; ++size) {
    std::vector<uint8_t> out(size);
    const size_t n8 = EncodeUTF8(units, out);
    EXPECT_LE(n8, size);
    // The steps are the running totals 2, 5, 9 and 10. With 8 bytes of room, the first two
    // characters fit and the pair does not, so 5 bytes are written.
    const size_t expected8 = size < 2 ? 0 : size < 5 ? 2 : size < 9 ? 5 : size < 10 ? 9 : 10;
    EXPECT_EQ(n8, expected8) << size;
    EXPECT_LE(EncodeHTML(units, out), size);
    EXPECT_LE(EncodeShiftJIS(units, out), size);
    EXPECT_LE(EncodeCodePage(MacRoman(), units, out), size);
  }
  // The first four bytes decode to a surrogate pair. Room for 1 unit therefore gives 0, room for 2
  // gives the pair, and room for 3 adds the 'a'.
  const std::vector<uint8_t> bytes = {0xF0, 0x9F, 0x8E, 0xB5, 'a', '&', 'a', 'm', 'p', ';'};
  for (size_t size = 0; size <= 4; ++size) {
    std::vector<UniChar> out(size);
    const size_t n = DecodeUTF8(bytes, out);
    EXPECT_EQ(n, size < 2 ? 0 : size) << size;  // a pair is written whole or not at all
    EXPECT_LE(DecodeHTML(bytes, out), size);
    EXPECT_LE(DecodeShiftJIS(bytes, out), size);
  }
}

}  // namespace
