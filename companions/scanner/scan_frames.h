// A scan's frames as the scanner sends them (SANE parameters and the bytes
// read) turned into Rexton's image.
#pragma once

#include <sane/sane.h>

#include <cstddef>

#include "companions/scanner/sane_session.h"

// Adds one frame to the image: a grey or RGB frame makes the image anew; a
// red, green or blue frame fills its channel of an RGB image (the first one
// makes it). Samples of 16 bits keep their high byte; one-bit grey stays one
// bit. Only whole lines are taken: a stream cut inside a line loses that
// line. Returns 0, or -1 (the image unchanged) for parameters that don't
// describe the bytes: no line, a line too short for its pixels, an unknown
// depth or format, or a colour frame of another width.
int16_t RextonAddFrame(RextonImage* image, const SANE_Parameters& parameters, const uint8_t* bytes, size_t size);
