// The harnesses the replay program holds: each one's name and its renamed libFuzzer entries.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzHarness {
  const char* name;                             // NAME of fuzz/NAME_fuzz.cpp; null ends the table
  int (*testOneInput)(const uint8_t*, size_t);  // its LLVMFuzzerTestOneInput
  int (*initialize)(int*, char***);             // its LLVMFuzzerInitialize, null when it has none
};

// Written by fuzz/CMakeLists.txt from the harnesses found there.
extern const FuzzHarness kFuzzHarnesses[];
