// Checks of encoded image bytes made before they reach the decoder: files cut short, and headers that ask for more than their bytes hold.
#pragma once

#include <cstdint>

// Each check reads the bytes in place, costs at most a pass over them and
// allocates nothing: a few header bytes cannot make it walk or copy more
// than the file holds. Each answers false for bytes of another format.

// A PNG file ends with its IEND chunk; without it the file was cut short
// (interlaced files report every row from their first pass on, so the row
// count alone cannot tell).
bool PngCutShort(const uint8_t* bytes, int32_t size);
// A BMP file whose headers, palette or pixel offset lie past its end: the
// decoder would size its buffers from those fields before announcing the image.
bool BmpCutShort(const uint8_t* bytes, int32_t size);
// An icon file (ICO or CUR) whose directory, or one of the images it lists,
// lies past its end: the decoder sizes its buffer from an image's declared
// length before it reads it (a few hundred bytes asked for gigabytes).
bool IconCutShort(const uint8_t* bytes, int32_t size);
// An icon image whose header asks for more than the image's bytes hold: a
// colour count past what its depth can index, or a header, palette or pixel
// rows reaching past the image's length in the directory (an image stored as
// PNG is left to its decoder). The decoder sizes its header buffer from the
// colour count before it reads the palette (126 bytes asked for a gigabyte)
// and its row buffer from the width. Run after IconCutShort: each image's
// bytes lie within the file.
bool IconImageAsksTooMuch(const uint8_t* bytes, int32_t size);
// A TIFF file whose first directory, or the strips or tiles of the image it
// describes, lie past its end: the decoder reads the file whole only when
// it is closed, and fails on it as on damaged data. Each kind's offsets are
// paired with its byte counts as the decoder pairs them: the first entry of
// a tag counts, a repeat of it is passed over unread (a directory repeating
// a list of 65534 offsets 5000 times once cost 2 GB). Returns the values
// read through `valuesRead` when given (a test's measure of the work).
bool TiffCutShort(const uint8_t* bytes, int32_t size, int64_t* valuesRead = nullptr);
