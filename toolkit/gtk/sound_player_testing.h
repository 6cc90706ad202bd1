// Test seam of the sound player: the GStreamer element that outputs sound.
#pragma once

// "autoaudiosink" by default; tests without an audio device use "fakesink".
// Null restores the default.
void KivoSetSoundOutputElement(const char* factoryName);
