// AIFF sound files (uncompressed PCM) read into WAVE images for the platform's player.
#include <algorithm>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/wave_header.h"
#include "toolkit/ui/sound.h"
#include "toolkit/ui/toolbox_utils.h"

namespace {

constexpr int64_t kChunkHead = 8;

// The COMM chunk's 80-bit extended sample rate as a whole number of hertz;
// 0 for a rate that is no positive whole number up to 768000.
uint32_t ExtendedRate(const uint8_t* p) {
  const int exponent = (KivoBigEndian16At(p) & 0x7FFF) - 16383;
  if (p[0] & 0x80) return 0;  // negative
  const uint64_t mantissa = (static_cast<uint64_t>(KivoBigEndian32At(p + 2)) << 32) | KivoBigEndian32At(p + 6);
  if (exponent < 0 || exponent > 19) return 0;
  const uint64_t rate = mantissa >> (63 - exponent);
  return rate <= 768000 ? static_cast<uint32_t>(rate) : 0;
}

}  // namespace

OSErr KivoConvertAiffToWave(const void* bytes, int32_t size, Handle* wave) {
  if (wave) *wave = nullptr;
  if (!bytes || !wave || size < 12) return badSoundData;
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (std::memcmp(b, "FORM", 4) != 0 || std::memcmp(b + 8, "AIFF", 4) != 0) return badFormat;
  // The form may claim less than the file holds, never more.
  const int64_t end = std::min<int64_t>(size, kChunkHead + static_cast<int64_t>(KivoBigEndian32At(b + 4)));
  const uint8_t* comm = nullptr;
  const uint8_t* ssnd = nullptr;
  int64_t ssndSize = 0;
  for (int64_t p = 12; p + kChunkHead <= end;) {
    const int64_t length = KivoBigEndian32At(b + p + 4);
    if (length > end - p - kChunkHead) return badSoundData;
    if (std::memcmp(b + p, "COMM", 4) == 0 && length >= 18) comm = b + p + kChunkHead;
    if (std::memcmp(b + p, "SSND", 4) == 0 && length >= 8) {
      ssnd = b + p + kChunkHead;
      ssndSize = length;
    }
    p += kChunkHead + length + (length & 1);  // chunks are padded to an even length
  }
  if (!comm || !ssnd) return badSoundData;
  const uint16_t channels = KivoBigEndian16At(comm);
  const uint32_t frames = KivoBigEndian32At(comm + 2);
  const uint16_t bits = KivoBigEndian16At(comm + 6);
  const uint32_t rate = ExtendedRate(comm + 8);
  if (channels < 1 || channels > 8 || (bits != 8 && bits != 16) || rate == 0) return badFormat;
  // The samples start after the chunk's offset and block size, and past the
  // offset those give; the frames must lie inside the chunk.
  const int64_t offset = KivoBigEndian32At(ssnd);
  const int64_t count = static_cast<int64_t>(frames) * channels * (bits / 8);
  if (offset > ssndSize - 8 || count > ssndSize - 8 - offset || count > 0x7FFFFF00) return badSoundData;
  const uint8_t* samples = ssnd + 8 + offset;
  uint8_t* out = nullptr;
  Handle image = KivoBuildWaveImageWithRoom(static_cast<int32_t>(rate), static_cast<int16_t>(bits),
                                            static_cast<int16_t>(channels), frames, &out);
  if (!image) return badSoundData;
  if (bits == 8) {
    // Signed in AIFF, unsigned in WAVE.
    for (int64_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(samples[i] ^ 0x80);
  } else {
    // Big-endian in AIFF, little-endian in WAVE.
    for (int64_t i = 0; i + 1 < count; i += 2) {
      out[i] = samples[i + 1];
      out[i + 1] = samples[i];
    }
  }
  *wave = image;
  return noErr;
}
