// Tests of sound channels: 'snd ' conversion with its damaged forms, the play queue and SysBeep.
#include "toolkit/ui/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/ui/headless_events.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v >> 16));
  Put16(b, static_cast<uint16_t>(v));
}

// A format-1 'snd ' with one data type and one command, then a standard
// header of `length` 8-bit samples (only `present` of them stored).
Bytes StandardSnd(uint32_t length, uint32_t present, uint16_t format = 1, uint8_t encoding = 0) {
  // Offsets that the damaged cases rely on: command count at 10, the command at 12, sound header
  // at 20, its encoding byte at 40, samples from 42.
  Bytes b;
  Put16(b, format);
  Put16(b, 1);  // data types
  b.insert(b.end(), 6, 0);
  Put16(b, 1);  // commands
  b.insert(b.end(), 8, 0);
  Put32(b, 0);        // sample pointer
  Put32(b, length);   // length
  // The rate is 16.16 fixed point, so the whole number of samples per second sits in the upper
  // half.
  Put32(b, 22050u << 16);
  Put32(b, 0);
  Put32(b, 0);
  b.push_back(encoding);
  b.push_back(60);
  for (uint32_t i = 0; i < present; ++i) b.push_back(static_cast<uint8_t>(0x80 + i));
  return b;
}

// A format-2 'snd ' with an extended header: 16-bit stereo, big-endian.
Bytes ExtendedSnd(uint32_t frames, uint32_t framesStored, bool marked = false) {
  Bytes b;
  Put16(b, 2);
  Put16(b, 0);
  Put16(b, 0);  // no commands
  Bytes h(64, 0);
  b.insert(b.end(), h.begin(), h.end());
  // With no data types and no commands the header follows three 16-bit words, so it starts at byte
  // 6; the offsets below count from there.
  const size_t at = 6;
  auto set32 = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + o + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  set32(4, 2);
  set32(8, 44100u << 16);
  // The encoding byte is at offset 20 of both header kinds, which is what lets a reader tell them
  // apart before using the other fields.
  b[at + 20] = 255;
  set32(22, frames);
  b[at + 48] = 0;
  b[at + 49] = 16;
  if (marked) {
    // These two bytes mark samples that the converter must keep in their stored order instead of
    // swapping them.
    b[at + 50] = 0xBE;
    b[at + 51] = 0x16;
  }
  for (uint32_t i = 0; i < framesStored * 2; ++i) Put16(b, static_cast<uint16_t>(0x0102 + i));
  return b;
}

// The caller owns the handle and disposes it. An empty vector may have a null data pointer, so
// nothing is copied then.
Handle ToHandle(const Bytes& b) {
  Handle h = NewHandle(static_cast<int32_t>(b.size()), FourCC("snd "));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// Copying avoids a misaligned read. The bytes are taken in host order, which equals the
// little-endian order of a WAVE field on a little-endian host.
uint32_t LE32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

TEST(SoundConversion, Table) {
  struct Case {
    const char* name;
    Bytes snd;
    OSErr result;
  };
  Bytes headerPastEnd = StandardSnd(4, 4);
  // The cut falls inside the command, two bytes before the header would start at 20.
  headerPastEnd.resize(18);
  Bytes manyCommands = StandardSnd(4, 4);
  // Changes the command count from 1 to 0x7F01 = 32513, whose 8-byte entries would need 260104
  // bytes.
  manyCommands[10] = 0x7F;
  // The huge counts probe 32-bit overflow: 42 + 0xFFFFFFFF wraps to 41, and 0x40000000 frames of 4
  // bytes wrap to 0, so a plain end check on wrapped sums would accept them.
  const Case cases[] = {
      {"standard 8-bit", StandardSnd(4, 4), noErr},
      {"extended 16-bit stereo", ExtendedSnd(3, 3), noErr},
      {"format 3", StandardSnd(4, 4, 3), notEnoughHardwareErr},
      {"unknown encoding", StandardSnd(4, 4, 1, 254), badFormat},
      {"sample count past the end", StandardSnd(1000, 4), badSoundData},
      {"sample count far past the end", StandardSnd(0xFFFFFFFF, 4), badSoundData},
      {"extended frames past the end", ExtendedSnd(0x40000000, 3), badSoundData},
      {"header past the end", headerPastEnd, badSoundData},
      {"commands past the end", manyCommands, badSoundData},
      {"one byte", Bytes{0}, badSoundData},
  };
  for (const Case& c : cases) {
    Handle snd = ToHandle(c.snd);
    // A non-null start value proves that a refused conversion itself sets the result to null.
    Handle wave = reinterpret_cast<Handle>(1);
    EXPECT_EQ(KivoConvertSndToWave(snd, &wave), c.result) << c.name;
    if (c.result == noErr) {
      ASSERT_NE(wave, nullptr) << c.name;
      EXPECT_EQ(std::string(*wave, 4), "RIFF") << c.name;
      DisposeHandle(wave);
    } else {
      EXPECT_EQ(wave, nullptr) << c.name;
    }
    DisposeHandle(snd);
  }
}

TEST(SoundConversion, SamplesAndRates) {
  Handle snd = ToHandle(StandardSnd(4, 4));
  Handle wave = nullptr;
  ASSERT_EQ(KivoConvertSndToWave(snd, &wave), noErr);
  const int32_t n = GetHandleSize(wave);
  EXPECT_EQ(LE32(*wave + 24), 22050u) << "the integer part of the rate";
  EXPECT_EQ(std::memcmp(*wave + n - 4, "\x80\x81\x82\x83", 4), 0) << "8-bit samples as they are";
  DisposeHandle(wave);
  DisposeHandle(snd);

  for (bool marked : {false, true}) {
    snd = ToHandle(ExtendedSnd(1, 1, marked));
    ASSERT_EQ(KivoConvertSndToWave(snd, &wave), noErr);
    const int32_t size = GetHandleSize(wave);
    EXPECT_EQ(LE32(*wave + 24), 44100u);
    uint16_t first;
    // One stereo frame of 16-bit samples is the last 4 bytes. Stored as 01 02, the first sample
    // reads 0x0102 after swapping and 0x0201 when left alone, on a little-endian host.
    std::memcpy(&first, *wave + size - 4, 2);
    EXPECT_EQ(first, marked ? 0x0201 : 0x0102) << (marked ? "marked: kept as stored" : "swapped to host order");
    DisposeHandle(wave);
    DisposeHandle(snd);
  }
}

// An AIFF file: its COMM chunk (the rate as an 80-bit extended number),
// then, when given, a chunk of odd length before its SSND chunk of the
// samples as stored.
Bytes Aiff(uint16_t channels, uint32_t frames, uint16_t bits, uint32_t rate, const Bytes& samples,
           const Bytes& oddChunk = {}) {
  Bytes comm;
  Put16(comm, channels);
  Put32(comm, frames);
  Put16(comm, bits);
  int exponent = 31;
  uint32_t mantissa = rate;
  // Normalises the mantissa until its top bit is set, as the extended format wants: 22050 takes 17
  // shifts, giving exponent 14, stored with the bias as 16397. A rate of 0 has no bit to find, so
  // the first test keeps the loop from running for ever.
  while (mantissa && !(mantissa & 0x80000000u)) {
    mantissa <<= 1;
    --exponent;
  }
  Put16(comm, rate ? static_cast<uint16_t>(16383 + exponent) : 0);
  Put32(comm, mantissa);
  Put32(comm, 0);
  Bytes body{'A', 'I', 'F', 'F'};
  const auto chunk = [&body](const char* id, const Bytes& data) {
    body.insert(body.end(), id, id + 4);
    Put32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    // The pad byte keeps the next chunk on an even offset but is not counted in the size, so a
    // reader must skip it itself.
    if (data.size() & 1) body.push_back(0);
  };
  chunk("COMM", comm);
  if (!oddChunk.empty()) chunk("NAME", oddChunk);
  // SSND data opens with two 32-bit fields, offset and block size, both 0 here, before the
  // samples.
  Bytes ssnd(8, 0);
  ssnd.insert(ssnd.end(), samples.begin(), samples.end());
  chunk("SSND", ssnd);
  Bytes file{'F', 'O', 'R', 'M'};
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The application's sounds are AIFF files: read into WAVE images, 16-bit
// samples turned little-endian, 8-bit ones unsigned; a damaged file, cut
// anywhere, is refused.
TEST(AiffConversion, Table) {
  const Bytes mono16 = Aiff(1, 2, 16, 22050, {0x12, 0x34, 0xFF, 0xFE});
  struct Case {
    const char* name;
    Bytes file;
    OSErr result;
    uint32_t rate;
    Bytes samples;  // as the WAVE image holds them
  };
  Bytes notAiff = mono16;
  notAiff[11] = 'C';  // AIFC
  Bytes formPastEnd = mono16;
  // Raises the form size from 50 to 90 in its low byte; the chunks stay whole, so the file is
  // still accepted.
  formPastEnd[7] = static_cast<uint8_t>(formPastEnd[7] + 40);
  // 8-bit samples shift by 0x80 from signed to unsigned: 0x00 becomes 0x80 and 0xFF becomes 0x7F.
  // Three mono frames need 6 bytes where 4 are stored, and the far case, 0xFFFFFFFF frames of 16
  // bytes, overflows 32 bits.
  const Case cases[] = {
      {"16-bit mono", mono16, noErr, 22050, {0x34, 0x12, 0xFE, 0xFF}},
      {"8-bit stereo after a chunk of odd length", Aiff(2, 2, 8, 8000, {0x00, 0x7F, 0x80, 0xFF}, {'a', 'b', 'c'}),
       noErr, 8000, {0x80, 0xFF, 0x00, 0x7F}},
      {"a form that claims more than the file", formPastEnd, noErr, 22050, {0x34, 0x12, 0xFE, 0xFF}},
      {"frames past the samples", Aiff(1, 3, 16, 22050, {0x12, 0x34, 0xFF, 0xFE}), badSoundData, 0, {}},
      {"frames far past the samples", Aiff(8, 0xFFFFFFFF, 16, 22050, {0x12, 0x34}), badSoundData, 0, {}},
      {"12 bits", Aiff(1, 2, 12, 22050, {0x12, 0x34, 0xFF, 0xFE}), badFormat, 0, {}},
      {"no channel", Aiff(0, 2, 16, 22050, {0x12, 0x34, 0xFF, 0xFE}), badFormat, 0, {}},
      {"a rate of 0", Aiff(1, 2, 16, 0, {0x12, 0x34, 0xFF, 0xFE}), badFormat, 0, {}},
      {"AIFC", notAiff, badFormat, 0, {}},
      {"a few bytes", Bytes{'F', 'O', 'R', 'M'}, badSoundData, 0, {}},
  };
  for (const Case& c : cases) {
    Handle wave = reinterpret_cast<Handle>(1);
    EXPECT_EQ(KivoConvertAiffToWave(c.file.data(), static_cast<int32_t>(c.file.size()), &wave), c.result) << c.name;
    if (c.result != noErr) {
      EXPECT_EQ(wave, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(wave, nullptr) << c.name;
    const int32_t n = GetHandleSize(wave);
    EXPECT_EQ(std::string(*wave, 4), "RIFF") << c.name;
    EXPECT_EQ(LE32(*wave + 24), c.rate) << c.name;
    // Keeps the pointer arithmetic of the next check inside the handle.
    ASSERT_GE(n, static_cast<int32_t>(c.samples.size()));
    EXPECT_EQ(Bytes(*wave + n - c.samples.size(), *wave + n), c.samples) << c.name;
    DisposeHandle(wave);
  }
  // Cut anywhere, the file is refused, never read past its end.
  for (size_t cut = 0; cut < mono16.size(); ++cut) {
    // An exact-size copy puts the end of the data at the end of the vector, so a memory checker
    // can catch a read past it. A cut of 0 passes an empty buffer.
    const Bytes part(mono16.begin(), mono16.begin() + static_cast<std::ptrdiff_t>(cut));
    Handle wave = nullptr;
    EXPECT_NE(KivoConvertAiffToWave(part.data(), static_cast<int32_t>(part.size()), &wave), noErr) << cut;
    EXPECT_EQ(wave, nullptr) << cut;
  }
}

int gPlays = 0;
// The fake player's answer. SetUp does not reset it, so a test sets it before playing.
bool gPlayerWorks = false;
int gCallbacks = 0;

class SoundQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, because the platform is handed over by address and has to outlive SetUp. Its
    // captureless lambdas can reach only globals, hence the counters above.
    static const KivoSoundPlatform platform = {
        [](const void*, int32_t, bool) {
          ++gPlays;
          return gPlayerWorks;
        },
        nullptr, nullptr};
    KivoSetSoundPlatform(&platform);
    gPlays = 0;
    gCallbacks = 0;
  }
  void TearDown() override { KivoSetSoundPlatform(nullptr); }
};

TEST_F(SoundQueueTest, PlayQueueTable) {
  SndChannelPtr channel = nullptr;
  ASSERT_EQ(SndNewChannel(&channel, 0, 0, [](SndChannel*, SndCommand*) { ++gCallbacks; }), noErr);
  ASSERT_NE(channel, nullptr);
  Handle snd = ToHandle(StandardSnd(4, 4));

  gPlayerWorks = false;
  EXPECT_EQ(SndPlay(channel, snd, true), -1) << "the player fails: the sound is dropped and freed";
  EXPECT_EQ(KivoQueuedSoundCount(), 0);
  EXPECT_FALSE(KivoSoundIsPlaying());

  Handle bad = ToHandle(StandardSnd(4, 4, 3));
  EXPECT_EQ(SndPlay(channel, bad, true), notEnoughHardwareErr);
  // The one call is the failed play above; the bad resource was refused before it reached the
  // player.
  EXPECT_EQ(gPlays, 1) << "a format 3 resource queues nothing";
  EXPECT_EQ(KivoQueuedSoundCount(), 0);

  gPlayerWorks = true;
  EXPECT_EQ(SndPlay(channel, snd, true), noErr);
  EXPECT_TRUE(KivoSoundIsPlaying());
  EXPECT_EQ(SndPlay(channel, snd, true), noErr) << "the next one replaces the one played";

  // The same refusal that gave -1 with nothing playing now leaves the sound queued, since an
  // earlier one still plays.
  gPlayerWorks = false;
  EXPECT_EQ(SndPlay(channel, snd, true), noErr) << "while another plays the sound waits";
  EXPECT_EQ(KivoQueuedSoundCount(), 1);
  // Disposing the channel both empties the queue and stops the sound being played.
  EXPECT_EQ(SndDisposeChannel(channel, true), noErr);
  EXPECT_EQ(KivoQueuedSoundCount(), 0);
  EXPECT_FALSE(KivoSoundIsPlaying());
  // SndPlay leaves the resource with the caller: the same handle was played several times and is
  // freed here.
  DisposeHandle(snd);
  DisposeHandle(bad);
}

TEST_F(SoundQueueTest, SysBeepOfASilentSpeakerWaits) {
  KivoHeadlessSession session;
  static int flashes = 0;
  static int beeps = 0;
  // Replaces the platform of SetUp with one that has no player, only a beep and a flash.
  static const KivoSoundPlatform platform = {nullptr, [] { ++beeps; }, [] { ++flashes; }};
  KivoSetSoundPlatform(&platform);
  // The silent branch needs a speaker level of 0, so the test stops here if it is not.
  ASSERT_EQ(KivoGetSpeakerLevel(), 0);
  const uint32_t before = session.ticks();
  SysBeep(30);
  EXPECT_EQ(session.ticks() - before, 30u);
  EXPECT_EQ(flashes, 2);
  EXPECT_EQ(beeps, 0);
  KivoSetSpeakerOn();
  SysBeep(30);
  EXPECT_EQ(beeps, 1);
  // The total is still 30 ticks: the audible beep adds no wait, unlike the silent one, which
  // flashed twice and waited its full duration.
  EXPECT_EQ(session.ticks() - before, 30u);
}

}  // namespace
