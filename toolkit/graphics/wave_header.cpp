// In-memory WAVE header: format chunk in its PCM or extensible form, loop, cue and sampler chunks, written little-endian into a handle.
#include "toolkit/graphics/wave_header.h"

#include <cstring>

#include "toolkit/base/memory.h"

namespace {

// Assembles the header in one handle: RIFF head, format chunk, optional loop chunks, then the data
// chunk's head. KivoBuildWaveImage gets the format body from KivoBuildWaveFormat, copies it in and
// frees it. KivoBuildWaveImageWithRoom builds on that and grows the handle for the samples.
// Numbers go out byte by byte, so the host's byte order doesn't matter.
void Le16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Le32(uint8_t* p, uint32_t v) {
  Le16(p, v);
  Le16(p + 2, v >> 16);
}

constexpr uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The loop chunk takes 16 bytes, cue 60 and smpl 68, chunk heads included.
constexpr int32_t kLoopBytes = 144;

}  // namespace

Handle KivoBuildWaveFormat(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t channelMask) {
  const uint32_t rate = static_cast<uint32_t>(sampleRate);
  const uint32_t nb = static_cast<uint16_t>(bits), nc = static_cast<uint16_t>(channels);
  // The 16-byte form has no field for the channel mask, so a mask of 1 to 3 is dropped here.
  if (sampleRate < 44101 && bits <= 16 && channels <= 2 && channelMask < 4) {
    Handle h = NewHandleClear(16, FourCC("Awv2"));
    if (!h) return nullptr;
    auto* p = reinterpret_cast<uint8_t*>(*h);
    Le16(p, 1);
    Le16(p + 2, nc);
    Le32(p + 4, rate);
    Le32(p + 8, rate * nb * nc / 8);
    Le16(p + 12, nc * nb / 8);
    Le16(p + 14, nb);
    return h;
  }
  Handle h = NewHandleClear(40, FourCC("Awv1"));
  if (!h) return nullptr;
  auto* p = reinterpret_cast<uint8_t*>(*h);
  Le16(p, 0xFFFE);
  Le16(p + 2, nc);
  Le32(p + 4, rate);
  Le32(p + 8, rate * (nb / 8) * nc);
  Le16(p + 12, (nb / 8) * nc);
  Le16(p + 14, nb);
  // Bytes that follow this field: 2 for valid bits, 4 for the mask and 16 for the GUID.
  Le16(p + 16, 22);
  Le16(p + 18, nb);
  Le32(p + 20, channelMask);
  std::memcpy(p + 24, kPcmGuid, 16);
  return h;
}

Handle KivoBuildWaveImage(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t channelMask, uint32_t frames,
                          uint32_t loopStart, uint32_t loopEnd, int16_t baseNote, uint32_t* dataSize) {
  Handle fmt = KivoBuildWaveFormat(sampleRate, bits, channels, channelMask);
  if (!fmt) return nullptr;
  const int32_t F = GetHandleSize(fmt);
  const int32_t L = loopEnd != loopStart ? kLoopBytes : 0;
  // The product is taken in 64 bits because it counts bits before the division: 44100 frames of
  // 16-bit stereo give 176400 bytes.
  const uint32_t D = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint16_t>(channels)) *
                                           static_cast<uint16_t>(bits) * frames / 8);
  // The 28 bytes are 12 of RIFF head and 8 each for the fmt and data chunk heads, so a PCM header
  // without a loop is 44 bytes.
  Handle image = NewHandleClear(28 + F + L, FourCC("Awv3"));
  if (!image) {
    DisposeHandle(fmt);
    return nullptr;
  }
  auto* p = reinterpret_cast<uint8_t*>(*image);
  std::memcpy(p, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes but counts the samples still to be added: 36 +
  // D for plain PCM.
  Le32(p + 4, static_cast<uint32_t>(F + L + 20) + D);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  Le32(p + 16, static_cast<uint32_t>(F));
  std::memcpy(p + 20, *fmt, static_cast<size_t>(F));
  DisposeHandle(fmt);
  if (L) {
    uint8_t* q = p + 20 + F;
    // The low 24 bits of loopEnd are one past the last looped frame, so 1000 is written as 999.
    // The top byte is kept apart in H.
    const uint32_t E = (loopEnd & 0xFFFFFFu) - 1, H = loopEnd & 0xFF000000u;
    std::memcpy(q, "loop", 4);
    Le32(q + 4, 8);
    Le32(q + 8, loopStart);
    Le32(q + 12, H | E);
    std::memcpy(q + 16, "cue ", 4);
    Le32(q + 20, 52);
    Le32(q + 24, 2);
    for (int k = 0; k < 2; ++k) {
      uint8_t* c = q + 28 + 24 * k;
      Le32(c, static_cast<uint32_t>(k + 1));
      std::memcpy(c + 8, "data", 4);
      Le32(c + 20, k == 0 ? loopStart : E);
    }
    std::memcpy(q + 76, "smpl", 4);
    Le32(q + 80, 60);
    // A rate of 0 has no sample period: it is written as 0.
    Le32(q + 92, sampleRate > 0 ? 1000000000u / static_cast<uint32_t>(sampleRate) : 0u);
    // A baseNote of 0 falls back to 60, middle C.
    Le32(q + 96, baseNote ? static_cast<uint32_t>(baseNote) : 60u);
    Le32(q + 112, 1);
    Le32(q + 120, 1);
    Le32(q + 128, loopStart);
    Le32(q + 132, E);
    Le32(q + 136, H);
  }
  uint8_t* tail = p + 20 + F + L;
  std::memcpy(tail, "data", 4);
  Le32(tail + 4, D);
  if (dataSize) *dataSize = D;
  return image;
}

Handle KivoBuildWaveImageWithRoom(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t frames,
                                  uint8_t** samples) {
  const int64_t bytes = static_cast<int64_t>(frames) * channels * (bits / 8);
  // The limit leaves 255 bytes below the 32-bit maximum, enough for the 44- or 68-byte header, so
  // the sum below can't overflow.
  if (bytes < 0 || bytes > 0x7FFFFF00) return nullptr;
  Handle image = KivoBuildWaveImage(sampleRate, bits, channels, 0, frames, 0, 0, 60, nullptr);
  if (!image) return nullptr;
  const int32_t headerSize = GetHandleSize(image);
  SetHandleSize(image, headerSize + static_cast<int32_t>(bytes));
  if (MemError() != noErr || GetHandleSize(image) != headerSize + static_cast<int32_t>(bytes)) {
    DisposeHandle(image);
    return nullptr;
  }
  *samples = reinterpret_cast<uint8_t*>(*image) + headerSize;
  // The samples pointer is taken after the resize, which may move the block; resizing the handle
  // again can make it stale.
  return image;
}
