// Development dump of a recognised page: text of the staves and notes, and an overlay PNG.
#pragma once

#include <cstdint>

// Writes FOLDER/NAME-pN.txt (per staff: clef, key, time, bars, ties, notes)
// and FOLDER/NAME-pN.png (the page with the found notes drawn in the music
// font at `police`) for the page just recognised; false when a file could
// not be written.
bool EcritDumpPage(const char* dossier, const char* nom, int16_t page, const char* police);
