// The LZH block decoder: round trips through the test encoder, the carried
// copy across pieces, single-code blocks, and every kind of bad table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "tools/lzh_encoder.h"
#include "tutorials/lzh_decoder.h"

namespace {

std::vector<std::string> gAlerts;
void RecordAlert(const char* text) { gAlerts.emplace_back(text); }

class LzhDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    gAlerts.clear();
    previous_ = KivoSetFatalAlertProc(RecordAlert);
  }
  void TearDown() override { KivoSetFatalAlertProc(previous_); }
  bool BadTableReported() const {
    for (const std::string& a : gAlerts)
      if (a.find("Unrecoverable error while unpacking file: Bad table") != std::string::npos) return true;
    return false;
  }
  KivoFatalAlertProc previous_ = nullptr;
};

std::vector<uint8_t> Decode(const std::vector<uint8_t>& packed, uint32_t size, uint32_t* written) {
  std::vector<uint8_t> out(size + 16, 0xEE);
  *written = DecodeAR(false, packed.data(), static_cast<uint32_t>(packed.size()), false, out.data(), size);
  for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the limit at " << i;
  out.resize(size);
  return out;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Random(size_t n, uint32_t seed, int alphabet) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& block, bool* complete) {
  Handle h = DecompresseBloc(block.data(), static_cast<int32_t>(block.size()), complete);
  EXPECT_NE(h, nullptr);
  if (!h) return {};
  std::vector<uint8_t> out(*h, *h + GetHandleSize(h));
  DisposeHandle(h);
  return out;
}

struct RoundTrip {
  const char* name;
  std::vector<uint8_t> data;
};

TEST_F(LzhDecoder, RoundTripsThroughTheEncoder) {
  std::vector<uint8_t> repeated(20000);
  for (size_t i = 0; i < repeated.size(); ++i) repeated[i] = static_cast<uint8_t>("score"[i % 5]);
  std::vector<uint8_t> farMatch = Random(8192, 7, 256);
  const std::vector<uint8_t> head(farMatch.begin(), farMatch.begin() + 300);
  farMatch.insert(farMatch.end(), head.begin(), head.end());  // a match 8192 back
  const RoundTrip cases[] = {
      {"one literal", Text("A")},
      {"two literals", Text("AB")},
      {"text with repeats", Text("first steps with scores, first steps with scores, first steps")},
      {"one byte repeated (distance 1)", std::vector<uint8_t>(1000, 'z')},
      {"runs across pieces of 8192", repeated},
      {"random bytes", Random(30000, 1, 256)},
      {"small alphabet", Random(50000, 2, 4)},
      {"a match exactly 8192 back", farMatch},
      {"over 65535 tokens (two blocks)", Random(70000, 3, 256)},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> packed = lzh::Encode(c.data);
    uint32_t written = 0;
    EXPECT_EQ(Decode(packed, static_cast<uint32_t>(c.data.size()), &written), c.data);
    EXPECT_EQ(written, c.data.size());
    bool complete = false;
    EXPECT_EQ(Unpack(lzh::PackedBlock(c.data), &complete), c.data);
    EXPECT_TRUE(complete);
  }
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(LzhDecoder, EqualSizesAreCopiedWithoutDecoding) {
  // The stored bytes are also a valid stream of other bytes: they stay as they are.
  const std::vector<uint8_t> stream = lzh::Encode(std::vector<uint8_t>(40, 'x'));
  std::vector<uint8_t> block = {0, 0, 0, static_cast<uint8_t>(stream.size()), 0, 0, 0, static_cast<uint8_t>(stream.size())};
  block.insert(block.end(), stream.begin(), stream.end());
  bool complete = false;
  EXPECT_EQ(Unpack(block, &complete), stream);
  EXPECT_TRUE(complete);
}

TEST_F(LzhDecoder, SizeZeroWritesNothing) {
  uint8_t out[4] = {1, 2, 3, 4};
  const uint8_t input[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DecodeAR(false, input, 4, false, out, 0), 0u);
  EXPECT_EQ(out[0], 1);
  bool complete = false;
  const std::vector<uint8_t> block = {0, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
  EXPECT_TRUE(Unpack(block, &complete).empty());
  EXPECT_TRUE(complete);
  // Both sizes 0: stored, and nothing to copy (found by fuzzing).
  const std::vector<uint8_t> empty = {0, 0, 0, 0, 0, 0, 0, 0, 0xFA, 0x07};
  EXPECT_TRUE(Unpack(empty, &complete).empty());
  EXPECT_TRUE(complete);
}

// A block header whose character/length count is 0: one code for every
// position, taking no bits, so a tiny stream yields any number of that byte.
TEST_F(LzhDecoder, SingleCodeBlockTakesNoBits) {
  lzh::BitWriter w;
  w.Put(100, 16);     // codes in the block
  w.Put(0, 5);        // code-length code: count 0
  w.Put(0, 5);        //   its single symbol
  w.Put(0, 9);        // character/length code: count 0
  w.Put('Q', 9);      //   its single code
  w.Put(0, 4);        // position code: count 0
  w.Put(0, 4);        //   its single class
  const std::vector<uint8_t> packed = w.Finish();
  uint32_t written = 0;
  EXPECT_EQ(Decode(packed, 100, &written), std::vector<uint8_t>(100, 'Q'));
  EXPECT_EQ(written, 100u);
}

// Distance 1 repeats the last byte; a copy running past a piece of 8192 bytes
// carries over into the next piece.
TEST_F(LzhDecoder, OverlappingCopyCarriedAcrossPieces) {
  std::vector<lzh::Token> tokens;
  for (int i = 0; i < 8190; ++i) tokens.push_back({0, 'a' + i % 3});
  tokens.push_back({0, 'k'});
  tokens.push_back({256, 1});  // 8191 .. 8446: 'k' repeated across the piece boundary
  tokens.push_back({0, 'e'});
  lzh::BitWriter w;
  lzh::PutBlock(w, tokens);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 8190; ++i) expected.push_back(static_cast<uint8_t>('a' + i % 3));
  expected.push_back('k');
  expected.insert(expected.end(), 256, 'k');
  expected.push_back('e');
  uint32_t written = 0;
  EXPECT_EQ(Decode(w.Finish(), static_cast<uint32_t>(expected.size()), &written), expected);
}

TEST_F(LzhDecoder, TruncatedStreamDecodesZeroBitsWithinTheLimit) {
  const std::vector<uint8_t> data = Random(5000, 9, 256);
  std::vector<uint8_t> packed = lzh::Encode(data);
  packed.resize(packed.size() / 2);
  uint32_t written = 0;
  const std::vector<uint8_t> out = Decode(packed, 5000, &written);
  EXPECT_LE(written, 5000u);
  // The packed size in the block claims more than the block holds: read no further.
  std::vector<uint8_t> block = lzh::PackedBlock(data);
  block.resize(block.size() / 2);
  bool complete = true;
  Handle h = DecompresseBloc(block.data(), static_cast<int32_t>(block.size()), &complete);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 5000);
  DisposeHandle(h);
}

// A block holds fewer bytes than its header claims: the codes that would be
// read from the missing bytes are no data, so the block is incomplete, and
// the decoder stops within a piece of them (a block claiming 64 MB and
// holding no byte decoded them all as zeros, and counted as complete).
TEST_F(LzhDecoder, ABlockHoldingFewerBytesThanItClaimsIsIncomplete) {
  const std::vector<uint8_t> data = Random(20000, 4, 16);
  const std::vector<uint8_t> whole = lzh::PackedBlock(data);
  const auto claim = [](uint32_t unpacked, uint32_t packed) {
    std::vector<uint8_t> block(8);
    for (int i = 0; i < 4; ++i) {
      block[i] = static_cast<uint8_t>(unpacked >> (24 - 8 * i));
      block[4 + i] = static_cast<uint8_t>(packed >> (24 - 8 * i));
    }
    return block;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    bool complete;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"cut to three quarters", {whole.begin(), whole.begin() + static_cast<long>(whole.size() * 3 / 4)}, false},
      {"cut to its header", {whole.begin(), whole.begin() + 8}, false},
      {"64 MB claimed, no byte held", claim(64u << 20, 1000), false},
      {"64 MB claimed from no byte", claim(64u << 20, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool complete = !c.complete;
    const std::vector<uint8_t> out = Unpack(c.block, &complete);
    EXPECT_EQ(complete, c.complete);
    if (c.complete) {
      EXPECT_EQ(out, data);
    }
  }
  // The decode itself stops within a piece of the input's end.
  const std::vector<uint8_t> packed = lzh::Encode(data);
  uint32_t written = 0;
  Decode({packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)}, 20000, &written);
  EXPECT_LT(written, 20000u);
  std::vector<uint8_t> none;
  EXPECT_EQ(DecodeAR(false, none.data(), 0, false, std::vector<uint8_t>(1 << 16).data(), 1 << 16), 0u);
}

// Block headers with bad code lengths: each one is refused as "Bad table" and
// decoding stops with a short result, never touching memory outside its tables.
struct BadHeader {
  const char* name;
  void (*write)(lzh::BitWriter& w);
};

void ValidTHeader(lzh::BitWriter& w) {
  // Code-length code: symbols 0..4 with lengths 3,3,2,2,2 (complete).
  w.Put(5, 5);
  w.Put(3, 3);
  w.Put(3, 3);
  w.Put(2, 3);
  w.Put(0, 2);  // zero run after index 3: none
  w.Put(2, 3);
  w.Put(2, 3);
}

const BadHeader kBadHeaders[] = {
    {"code-length count above 19",
     [](lzh::BitWriter& w) { w.Put(25, 5); }},
    {"code-length single code at or past 19",
     [](lzh::BitWriter& w) {
       w.Put(0, 5);
       w.Put(20, 5);
     }},
    {"character count above 510",
     [](lzh::BitWriter& w) {
       ValidTHeader(w);
       w.Put(511, 9);
     }},
    {"character single code at or past 510",
     [](lzh::BitWriter& w) {
       w.Put(0, 5);
       w.Put(0, 5);
       w.Put(0, 9);
       w.Put(510, 9);
     }},
    {"position count above 14",
     [](lzh::BitWriter& w) {
       w.Put(0, 5);
       w.Put(0, 5);
       w.Put(0, 9);
       w.Put('a', 9);
       w.Put(15, 4);
     }},
    {"position single code at or past 14",
     [](lzh::BitWriter& w) {
       w.Put(0, 5);
       w.Put(0, 5);
       w.Put(0, 9);
       w.Put('a', 9);
       w.Put(0, 4);
       w.Put(15, 4);
     }},
    {"unary length above 16",
     [](lzh::BitWriter& w) {
       w.Put(2, 5);
       w.Put(7, 3);
       w.Put(0xFFF, 12);  // 7 + 12 ones and more
       w.Put(0xFF, 8);
     }},
    {"lengths that do not fill the code space",
     [](lzh::BitWriter& w) {
       w.Put(3, 5);
       w.Put(1, 3);
       w.Put(2, 3);
       w.Put(3, 3);
       w.Put(0, 2);
     }},
    {"lengths that overfill the code space",
     [](lzh::BitWriter& w) {
       w.Put(3, 5);
       w.Put(1, 3);
       w.Put(1, 3);
       w.Put(1, 3);
       w.Put(0, 2);
     }},
    {"zero run past 510 character lengths",
     [](lzh::BitWriter& w) {
       ValidTHeader(w);
       w.Put(510, 9);
       w.Put(0b00, 2);      // symbol 2: code 00 of the code-length code above
       w.Put(511, 9);       // 531 zero lengths
     }},
};

TEST_F(LzhDecoder, BadTablesAreRefused) {
  for (const BadHeader& c : kBadHeaders) {
    SCOPED_TRACE(c.name);
    gAlerts.clear();
    lzh::BitWriter w;
    w.Put(10, 16);
    c.write(w);
    std::vector<uint8_t> packed = w.Finish();
    packed.resize(packed.size() + 64, 0);
    uint32_t written = 99;
    Decode(packed, 100, &written);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(BadTableReported());
  }
}

TEST_F(LzhDecoder, ConstruitTableChecksTheCodeSpace) {
  uint16_t table[256];
  const uint8_t complete[4] = {1, 2, 3, 3};
  EXPECT_TRUE(ConstruitTable(4, complete, 8, table));
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[127], 0);
  EXPECT_EQ(table[128], 1);
  EXPECT_EQ(table[192], 2);
  EXPECT_EQ(table[255], 3);
  EXPECT_TRUE(gAlerts.empty());
  const uint8_t tooLong[2] = {17, 1};
  EXPECT_FALSE(ConstruitTable(2, tooLong, 8, table));
  const uint8_t incomplete[3] = {1, 2, 0};
  EXPECT_FALSE(ConstruitTable(3, incomplete, 8, table));
  EXPECT_TRUE(BadTableReported());
}

TEST_F(LzhDecoder, StreamInputAndOutput) {
  const std::vector<uint8_t> data = Random(20000, 5, 16);
  const std::vector<uint8_t> packed = lzh::Encode(data);
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  ASSERT_TRUE(in && out);
  std::fwrite(packed.data(), 1, packed.size(), in);
  std::rewind(in);
  EXPECT_EQ(DecodeAR(true, in, static_cast<uint32_t>(packed.size()), true, out, 20000), 20000u);
  std::rewind(out);
  std::vector<uint8_t> back(20000);
  EXPECT_EQ(std::fread(back.data(), 1, back.size(), out), back.size());
  EXPECT_EQ(back, data);
  std::fclose(in);
  std::fclose(out);
}

// The encoder checked by an independent extractor: Debian's lhasa unpacks
// the same stream wrapped as an archive member.
TEST_F(LzhDecoder, EncoderAgreesWithLhasa) {
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lhasa is not installed";
  const std::filesystem::path dir = std::filesystem::path(ZINT_BUILD_DIR) / "lzh-lhasa-check";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> data = Random(30000, 11, 8);
  const std::vector<uint8_t> text = Text("first steps with scores, first steps with scores");
  data.insert(data.begin(), text.begin(), text.end());
  const std::vector<uint8_t> archive = lzh::LhaArchive("member.bin", data);
  {
    std::ofstream f(dir / "check.lzh", std::ios::binary);
    f.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  const std::string command = "cd '" + dir.string() + "' && timeout 30 lha -xq check.lzh >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream f(dir / "member.bin", std::ios::binary);
  const std::vector<uint8_t> back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, data);
  std::filesystem::remove_all(dir);
}

}  // namespace
