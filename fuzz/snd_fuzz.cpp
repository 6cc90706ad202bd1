// Fuzz harness of the 'snd ' reader: conversion to a WAVE image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/ui/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Handle snd = NewHandle(static_cast<int32_t>(size), FourCC("snd "));
  if (!snd) return 0;
  if (size) std::memcpy(*snd, data, size);
  Handle wave = nullptr;
  if (KivoConvertSndToWave(snd, &wave) == 0 && wave) DisposeHandle(wave);
  DisposeHandle(snd);
  return 0;
}
