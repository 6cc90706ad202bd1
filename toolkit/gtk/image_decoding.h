// Decoding of image files (PNG, JPEG, TIFF, BMP and the other formats the system's gdk-pixbuf reads) for the graphics layer's image slots.
#pragma once

#include <cstdint>

#include "toolkit/graphics/offscreens.h"

// Fills the graphics layer's decodeImage, drawImage and releaseImage slots
// with the gdk-pixbuf decoder; needs no display. Called once at start-up.
void KivoInstallImageDecoding();

// Reads an image file a band of rows at a time (plain PNG files and JPEG
// files of every kind straight through libpng and libjpeg, with no
// image-sized copy of their pixels; the other formats through the same
// decoder): `begin` gets the pixel size (false stops the reading), then
// `rows` gets every row in order as the premultiplied 0xAARRGGBB words
// drawImage writes, `count` rows of `stride` bytes from row `first`. False
// when the file cannot be read or decoded, or when `begin` refuses it; the
// caller then goes through KivoLoadImageFileToOffscreen, which also reads
// pictures and says why a file fails, unless KivoImageRowsRefusal says the
// file was refused for good.
struct KivoImageRowsReader {
  bool (*begin)(void* data, int32_t width, int32_t height);
  void (*rows)(void* data, int32_t first, int32_t count, const uint32_t* words, int32_t stride);
  void* data;
};
bool KivoReadImageFileRows(const char* path, const KivoImageRowsReader& reader);
// Why the last KivoReadImageFileRows refused its file for good (the
// whole-image loader would decode it again only to refuse it too):
// kImageCutShortErr when its data end before its image does, whatever its
// format, kImageTooLargeErr when it is over the pixel limit or (a JPEG)
// would take more memory than a page may; for a JPEG also kImageDecodeErr
// when it is damaged, holds too few bytes for its size or too many scans,
// and memFullErr; a file it reads whole (the formats other than PNG and
// JPEG) is refused as KivoReadImageFileBytes refuses it, over
// KivoMaxImageFileBytes with kImageTooLargeErr and without the memory to
// hold it with memFullErr; a name that is no regular file with the reason of KivoOpenRegularFile
// (toolkit/base/regular_files.h: a folder, a device, a pipe, unreadable).
// noErr after rows were read, and after a failure that settles nothing (a
// missing file, bytes no decoder reads, which may be a picture, or `begin`
// refusing). The reason goes to the log.
OSErr KivoImageRowsRefusal();
