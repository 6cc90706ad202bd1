// Sound channels: 'snd ' resources converted to WAVE images and queued for the platform player, and the system beep.
#pragma once

#include "toolkit/base/types.h"

constexpr OSErr badFormat = -206;       // an unknown sample encoding
constexpr OSErr notEnoughHardwareErr = -204;  // an unknown 'snd ' format
constexpr OSErr badSoundData = -207;    // no header, samples past the end, or no image

enum : int16_t { callBackCmd = 13, volumeCmd = 46, bufferCmd = 81 };

struct SndCommand {
  int16_t cmd;
  int16_t param1;
  int64_t param2;
};

struct SndChannel;
using SndCallBackProcPtr = void (*)(SndChannel* channel, SndCommand* command);
struct SndChannel {
  SndCallBackProcPtr callBack;
  bool allocatedHere;  // made by SndNewChannel, freed by SndDisposeChannel
};
using SndChannelPtr = SndChannel*;

OSErr SndNewChannel(SndChannelPtr* channel, int16_t synth, int32_t init, SndCallBackProcPtr callBack);
// Converts and queues the sound, then runs the queue: 0, -1 when the
// platform did not play it (the sound is then dropped and freed), or the
// conversion's error (nothing queued).
OSErr SndPlay(SndChannelPtr channel, Handle sound, bool async);
OSErr SndDisposeChannel(SndChannelPtr channel, bool quiet);
void SysBeep(int16_t duration);
void KivoSetSpeakerOn();
int16_t KivoGetSpeakerLevel();

// 'snd ' (format 1 or 2, standard 8-bit or extended header) to a WAVE image:
// 0, -204 (format), -206 (encoding or sample size), -207 (header or samples
// past the end of the handle, or no image).
OSErr KivoConvertSndToWave(Handle sound, Handle* wave);
// An AIFF file's bytes (uncompressed, 8 or 16 bits, 1 to 8 channels) to a
// WAVE image: 0, -206 (not AIFF, or a format it cannot hold), -207 (a chunk
// or the samples past the end, no COMM or SSND chunk, or no image).
OSErr KivoConvertAiffToWave(const void* bytes, int32_t size, Handle* wave);

// The platform's player and beep: the player takes a WAVE image and answers
// true when it plays it. Null: the headless answers (nothing plays, no beep).
struct KivoSoundPlatform {
  bool (*playWave)(const void* bytes, int32_t size, bool async);
  void (*beep)();
  // The menu bar's flash, the beep of a silent speaker.
  void (*flashMenuBar)();
};
void KivoSetSoundPlatform(const KivoSoundPlatform* platform);
// Queued commands and whether a sound is being played (tests).
int32_t KivoQueuedSoundCount();
bool KivoSoundIsPlaying();
