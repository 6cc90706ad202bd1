// Sound channels: the sound command queue, 'snd ' to WAVE conversion, and SysBeep.
#include <cstring>
#include <deque>

#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/wave_header.h"
#include "toolkit/ui/sound.h"
#include "toolkit/ui/toolbox_utils.h"

namespace {

// Plays sound resources one after another: SndPlay converts a resource to a WAVE image, appends it
// to gQueue and calls RunQueue, which hands the front element to the installed platform player. An
// image belongs to its queue element until the player accepts it, then to gPlaying, which holds it
// until the next one starts or a channel is disposed. The queue, gPlaying and the callback sound
// are shared by all channels, so disposing one channel stops and frees everything. SysBeep stands
// apart and depends on gSpeaker alone.
struct QueuedSound {
  int16_t cmd;
  Handle wave;  // bufferCmd: the WAVE image, owned by the element
  // Read for volumeCmd only, where it is divided by 32: 256 gives a speaker level of 8.
  int16_t level;
  bool async;
  SndChannelPtr channel;
};

std::deque<QueuedSound> gQueue;
// Nothing clears this when a sound ends by itself, so KivoSoundIsPlaying stays true until the next
// start or disposal.
Handle gPlaying = nullptr;
Handle gCallbackSound = nullptr;
// At 0, the starting value, SysBeep flashes the menu bar instead of beeping.
int16_t gSpeaker = 0;
KivoSoundPlatform gPlatform{};


// Ten silent 8-bit samples at 22050 Hz.
void BuildCallbackSound() {
  if (gCallbackSound) return;
  gCallbackSound = KivoBuildWaveImage(22050, 8, 1, 0, 10, 0, 0, 60, nullptr);
  if (!gCallbackSound) return;
  // Unsigned 8-bit samples rest at 0x80, not at 0.
  const uint8_t silence[10] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  PtrAndHand(silence, gCallbackSound, sizeof silence);
}

bool Play(Handle wave, bool async) {
  if (!gPlatform.playWave || !wave) return false;
  return gPlatform.playWave(*wave, GetHandleSize(wave), async);
}

void Drop(QueuedSound& e) {
  if (e.wave) DisposeHandle(e.wave);
  e.wave = nullptr;
}

OSErr RunQueue() {
  OSErr result = noErr;
  while (!gQueue.empty()) {
    QueuedSound& e = gQueue.front();
    Handle sound = e.cmd == callBackCmd ? gCallbackSound : e.cmd == bufferCmd ? e.wave : nullptr;
    // No image means a volume change, or a SndPlay without a sound. The element is removed, the
    // run stops with noErr, and later elements wait for the next run.
    if (!sound) {
      if (e.cmd == volumeCmd) gSpeaker = static_cast<int16_t>(e.level >> 5);
      Drop(e);
      gQueue.pop_front();
      break;
    }
    // A refusal while an earlier image is held leaves the element at the front, to be tried first
    // by the next run.
    if (!Play(sound, e.async)) {
      if (!gPlaying) {
        // Nothing else plays: the sound is lost, and freed with its element.
        result = -1;
        Drop(e);
        gQueue.pop_front();
      }
      break;
    }
    // The earlier image is released only once the player has accepted its successor.
    if (gPlaying) DisposeHandle(gPlaying);
    gPlaying = nullptr;
    // The callback sound is shared and stays with gCallbackSound, so it must not move to gPlaying,
    // which would free it.
    if (e.cmd == callBackCmd) {
      SndCommand command{callBackCmd, 0, 0};
      if (e.channel && e.channel->callBack) e.channel->callBack(e.channel, &command);
    } else {
      gPlaying = e.wave;
      e.wave = nullptr;
    }
    gQueue.pop_front();
  }
  return result;
}

}  // namespace

void KivoSetSoundPlatform(const KivoSoundPlatform* platform) { gPlatform = platform ? *platform : KivoSoundPlatform{}; }
int32_t KivoQueuedSoundCount() { return static_cast<int32_t>(gQueue.size()); }
bool KivoSoundIsPlaying() { return gPlaying != nullptr; }
void KivoSetSpeakerOn() { gSpeaker = 1; }
int16_t KivoGetSpeakerLevel() { return gSpeaker; }

OSErr SndNewChannel(SndChannelPtr* channel, int16_t, int32_t, SndCallBackProcPtr callBack) {
  if (!channel) return paramErr;
  // A caller may pass its own channel record; then only the callback is set.
  if (!*channel) {
    *channel = reinterpret_cast<SndChannelPtr>(KivoNewBlockClear(sizeof(SndChannel), FourCC("aws1")));
    if (!*channel) return MemError() != noErr ? MemError() : static_cast<OSErr>(-108);
    (*channel)->allocatedHere = true;
  }
  (*channel)->callBack = callBack;
  BuildCallbackSound();
  return noErr;
}

OSErr SndPlay(SndChannelPtr channel, Handle sound, bool async) {
  Handle wave = nullptr;
  if (sound) {
    const OSErr err = KivoConvertSndToWave(sound, &wave);
    if (err != noErr) return err;
  }
  gQueue.push_back({bufferCmd, wave, 0, async, channel});
  return RunQueue();
}

OSErr SndDisposeChannel(SndChannelPtr channel, bool) {
  if (gPlaying) DisposeHandle(gPlaying);
  gPlaying = nullptr;
  // Elements have no destructor, so their images must be freed before the queue is cleared.
  for (QueuedSound& e : gQueue) Drop(e);
  gQueue.clear();
  if (channel && channel->allocatedHere) KivoDisposeBlock(channel);
  if (gCallbackSound) DisposeHandle(gCallbackSound);
  gCallbackSound = nullptr;
  return noErr;
}

void SysBeep(int16_t duration) {
  if (gSpeaker == 0) {
    if (gPlatform.flashMenuBar) gPlatform.flashMenuBar();
    // A negative duration would turn into a huge unsigned wait, so it counts as 0.
    Delay(duration > 0 ? static_cast<uint32_t>(duration) : 0, nullptr);
    if (gPlatform.flashMenuBar) gPlatform.flashMenuBar();
    return;
  }
  if (gPlatform.beep) gPlatform.beep();
}

OSErr KivoConvertSndToWave(Handle sound, Handle* wave) {
  if (wave) *wave = nullptr;
  if (!sound || !*sound || !wave) return badSoundData;
  const int32_t size = GetHandleSize(sound);
  const auto* b = reinterpret_cast<const uint8_t*>(*sound);
  if (size < 2) return badSoundData;
  int64_t p;
  const auto format = static_cast<int16_t>(KivoBigEndian16At(b));
  if (format == 1) {
    if (size < 4) return badSoundData;
    p = 4 + 6 * static_cast<int64_t>(KivoBigEndian16At(b + 2));
  } else if (format == 2) {
    p = 4;
  } else {
    return notEnoughHardwareErr;
  }
  if (p + 2 > size) return badSoundData;
  // Skips the command count and its 8-byte commands to reach the sound header. Format 1 with one
  // 6-byte entry and one command: 4 + 6 = 10, then 10 + 2 + 8 = 20.
  p += 2 + 8 * static_cast<int64_t>(KivoBigEndian16At(b + p));
  if (p >= size || size - p < 22) return badSoundData;
  const uint8_t* h = b + p;
  const int64_t left = size - p;  // bytes from the header on
  uint32_t rate = KivoBigEndian32At(h + 8);
  // The rate is 16.16 fixed point, so the upper half is whole hertz: 0x56EE8BA3 gives 22254.
  // Values from 0xF0000001 up carry plain hertz in the low 28 bits: 0xF000AC44 gives 44100.
  rate = rate >= 0xF0000001u ? (rate & 0x0FFFFFFFu) : (rate >> 16);
  const uint8_t encoding = h[20];
  int16_t channels = 1, bits = 8;
  uint32_t frames = 0;
  int64_t samplesAt = 0;
  bool hostOrder = false;
  if (encoding == 0) {
    frames = KivoBigEndian32At(h + 4);
    samplesAt = 22;
  } else if (encoding == 255) {
    if (left < 64) return badSoundData;
    const uint32_t count = KivoBigEndian32At(h + 4);
    if (count < 1 || count > 8) return badFormat;
    channels = static_cast<int16_t>(count);
    frames = KivoBigEndian32At(h + 22);
    bits = static_cast<int16_t>(KivoBigEndian16At(h + 48));
    if (bits != 8 && bits != 16) return badFormat;
    // With this mark the 16-bit samples are already in host order and the swap below is skipped.
    hostOrder = h[50] == 0xBE && h[51] == 0x16;
    samplesAt = 64;
  } else {
    return badFormat;
  }
  // The sample count must lie inside the resource.
  const int64_t bytes = static_cast<int64_t>(frames) * channels * (bits / 8);
  // The product is 64-bit, so a huge frame count cannot wrap past this test. 1000 stereo 16-bit
  // frames need 4000 bytes after the 64-byte header.
  if (bytes > left - samplesAt) return badSoundData;
  uint8_t* out = nullptr;
  Handle image = KivoBuildWaveImageWithRoom(static_cast<int32_t>(rate), bits, channels, frames, &out);
  if (!image) return badSoundData;
  std::memcpy(out, h + samplesAt, static_cast<size_t>(bytes));
  if (bits == 16 && !hostOrder) {
    for (int64_t i = 0; i + 1 < bytes; i += 2) {
      const uint16_t v = KivoBigEndian16At(out + i);
      std::memcpy(out + i, &v, 2);
    }
  }
  *wave = image;
  return noErr;
}
