// One running program per user, preferences folder and command-file suffix: the first start listens, a later one hands its documents over and ends.
#pragma once

#include <cstdint>

// What KivoJoinRunningProgram found.
enum : int16_t {
  kKivoFirstStart = 0,      // this process is the program that runs (and listens)
  kKivoHandedOver = 1,      // another one runs: it was told to read its request file
  kKivoHandOverFailed = 2,  // another one holds the place but takes no knock
};

// Called once at the very start, before the display is opened. The first
// start of the program (for this user and preferences folder) binds a local
// socket named after them and the suffix, and from then on each knock on it
// makes the event pump read the request file ("VelmarManager<suffix>.cmd").
// A later start appends "open <path>" for each of `paths` (absolute) to that
// file, knocks and answers kKivoHandedOver: it should end at once.
int16_t KivoJoinRunningProgram(const char* suffix, const char* const* paths, int32_t count);
// Stops listening (the end of a test).
void KivoLeaveRunningProgram();
