// In-memory WAVE header: the RIFF image head (format chunk, optional loop, cue and sampler chunks, data chunk head) of sampled sound.
#pragma once

#include "toolkit/base/types.h"

// The fmt chunk body: 16-byte PCM form, or the 40-byte extensible form for
// rates above 44100, more than 16 bits, more than 2 channels or a channel
// mask of 4 or more. Null when allocation fails.
Handle KivoBuildWaveFormat(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t channelMask);
// The header up to the data chunk's size; the caller appends the samples.
// Loop points are written when loopEnd differs from loopStart. *dataSize
// (may be null) receives the byte count of the samples.
Handle KivoBuildWaveImage(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t channelMask, uint32_t frames,
                          uint32_t loopStart, uint32_t loopEnd, int16_t baseNote, uint32_t* dataSize);
// The whole image of plain sampled sound (no loop, middle C), with room for
// its samples after the header: *samples points there. Null when the samples
// would not fit in a handle or allocation fails.
Handle KivoBuildWaveImageWithRoom(int32_t sampleRate, int16_t bits, int16_t channels, uint32_t frames,
                                  uint8_t** samples);
