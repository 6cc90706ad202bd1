// Tests of the PackBits variant and the base64url codec that carry pixel data in text pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

namespace {

// Copies out the handle's full size, zero bytes included, so the callers below can dispose the
// handle before the result is compared.
std::vector<uint8_t> Bytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + GetHandleSize(h));
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& in, bool newline = false) {
  Handle h = KivoPackBits(in.data(), static_cast<int32_t>(in.size()), newline);
  auto out = Bytes(h);
  DisposeHandle(h);
  return out;
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& in) {
  Handle h = KivoUnpackBits(in.data(), static_cast<int32_t>(in.size()));
  auto out = Bytes(h);
  DisposeHandle(h);
  return out;
}

// The encoded handle counts a closing zero byte in its size. The string stops at the first zero,
// so length plus one equalling the handle size also shows that no zero sits inside the text.
std::string Encode(const std::vector<uint8_t>& in) {
  Handle h = KivoBase64Encode(in.data(), static_cast<int32_t>(in.size()));
  EXPECT_EQ((*h)[GetHandleSize(h) - 1], 0);
  std::string s(*h);
  EXPECT_EQ(static_cast<int32_t>(s.size()) + 1, GetHandleSize(h));
  DisposeHandle(h);
  return s;
}

// The decoder fills a handle the caller owns, here starting at size zero. The text goes in as a C
// string, so it must hold no zero byte.
std::vector<uint8_t> Decode(const std::string& text) {
  Handle h = NewHandle(0, FourCC("test"));
  KivoBase64Decode(text.c_str(), h);
  auto out = Bytes(h);
  DisposeHandle(h);
  return out;
}

TEST(PackBits, PackedRows) {
  struct Case {
    const char* name;
    std::vector<uint8_t> in, out;
  };
  std::vector<uint8_t> twoHundred(200, 7);
  // A control byte n below 0x80 precedes n + 1 literal bytes; above 0x80 it repeats the next byte
  // 257 - n times; 0x80 itself ends the data. So 0x81 gives 128 copies and 0xB9 (185) gives 72.
  const Case cases[] = {
      {"two equal bytes are a run", {0x41, 0x41}, {0xFF, 0x41, 0x80}},
      {"three different bytes are a literal", {1, 2, 3}, {0x02, 1, 2, 3, 0x80}},
      {"200 equal bytes are runs of 128 and 72", twoHundred, {0x81, 7, 0xB9, 7, 0x80}},
      {"empty input is the end marker alone", {}, {0x80}},
      {"literal then run", {1, 2, 5, 5, 5}, {0x01, 1, 2, 0xFE, 5, 0x80}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pack(c.in), c.out) << c.name;
  EXPECT_EQ(Pack({9}, true), (std::vector<uint8_t>{0, 9, 0x80, 0x0A}));
}

TEST(PackBits, LongLiteralIsCutAt128) {
  std::vector<uint8_t> in(130);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i);
  const auto out = Pack(in);
  // The 130 bytes all differ, so no run can form: a control byte with 128 literals, another with
  // 2, then the end marker, 133 bytes in all. The second control byte therefore sits at index 129.
  ASSERT_EQ(out.size(), 1 + 128 + 1 + 2 + 1u);
  EXPECT_EQ(out[0], 127);
  EXPECT_EQ(out[129], 1);
}

TEST(PackBits, UnpackStopsAtEndMarkerAndAtTheEndOfData) {
  EXPECT_EQ(Unpack({0xFF, 0x41, 0x80, 0x00, 0x55}), (std::vector<uint8_t>{0x41, 0x41}));
  EXPECT_EQ(Unpack({0x05, 1, 2}), (std::vector<uint8_t>{1, 2}));  // literal cut by the end
  EXPECT_EQ(Unpack({0xFE}), (std::vector<uint8_t>{}));            // run without its byte
  EXPECT_EQ(Unpack({}), (std::vector<uint8_t>{}));
}

TEST(PackBits, SeededRoundTrips) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> in(rng() % 600);
    // One to four distinct values make runs frequent and mix them with literals.
    const int alphabet = 1 + static_cast<int>(rng() % 4);
    for (auto& b : in) b = static_cast<uint8_t>(rng() % alphabet);
    EXPECT_EQ(Unpack(Pack(in)), in) << "seed round " << round;
  }
  std::vector<uint8_t> big(300000, 3);  // grows past the initial capacity while unpacking
  EXPECT_EQ(Unpack(Pack(big)), big);
}

TEST(Base64, Samples) {
  EXPECT_EQ(Encode({'a', 'b', 'c'}), "YWJj");
  EXPECT_EQ(Encode({0xFF}), "_w");
  EXPECT_EQ(Encode({}), "");
  // The 16 bits split into 62, 63 and, padded with two zero bits, 60: '-', '_' and '8'.
  EXPECT_EQ(Encode({0xFB, 0xFF}), "-_8");
  EXPECT_EQ(Decode("_w"), (std::vector<uint8_t>{0xFF}));
  // Decoding also takes the standard alphabet's '/' and trailing padding, which Encode does not
  // produce.
  EXPECT_EQ(Decode("/w=="), (std::vector<uint8_t>{0xFF}));
  EXPECT_EQ(Decode("YW\nJj "), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(Decode(""), (std::vector<uint8_t>{}));
}

TEST(Base64, EveryByteValueIsSafeToDecode) {
  std::string all;
  // Starts at 1 because a zero would end the C string.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  const auto out = Decode(all);  // high bytes must be skipped, never index past the table
  // The 62 letters and digits plus '-', '_', '+' and '/' each give 6 bits: 396 bits make 49 whole
  // bytes, and the last 4 bits are dropped. The '=' in mid-text does not stop decoding.
  EXPECT_EQ(out.size(), 66u * 6 / 8);
}

TEST(Base64, SeededRoundTrips) {
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    std::vector<uint8_t> in(rng() % 100);
    for (auto& b : in) b = static_cast<uint8_t>(rng());
    EXPECT_EQ(Decode(Encode(in)), in);
  }
}

}  // namespace
