// The Linux platform layer's system services: documents and URLs through the
// desktop's default applications (GIO), sound files through GStreamer.
#pragma once

#include <cstdint>

// Fills the base layer's platform hook table; called once at start-up.
void KivoInstallPlatformServices();

// The calls the table holds.
int32_t KivoGioOpenDocument(const char* path);   // 0 when an application took it, else -1
int32_t KivoGioOpenURL(const char* url);         // 1 when an application took it, else 0
int32_t KivoGioShowInFolder(const char* path);   // 1 when the folder was opened, else 0
int32_t KivoGstPlaySoundFile(const char* path);  // 1 while it plays, else 0

// The sound channels' player: a WAVE image from memory (the bytes are
// copied), started at once; without `async` it returns when the sound ended.
// True while it plays.
bool SystemDependantPlayWave(const void* bytes, int32_t size, bool async);

// Stops and frees every sound still playing (also done at exit).
void KivoGstStopAllSounds();
