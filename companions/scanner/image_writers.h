// Rexton's image files: PNG, TIFF, JPEG and BMP written from a scanned
// image, grey pages kept grey and black-and-white ones at one bit where the
// format allows it, under a temporary name first and renamed once whole.
#pragma once

#include <string>

#include "companions/scanner/rexton_options.h"
#include "companions/scanner/sane_session.h"

// Writes the image to `path` (replacing a file of that name only once the
// new one is complete). 0, or -1 with a message; nothing is left behind on
// failure.
int16_t RextonWriteImage(const RextonImage& image, RextonFileType type, const std::string& path, std::string* message);
