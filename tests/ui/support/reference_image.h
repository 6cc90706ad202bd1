// Reference images of the interface tests: a port's whole buffer (frame included) against tests/ui/images/<name>-ref.png.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolkit/graphics/quickdraw.h"

// Writes the port's whole buffer as an opaque PNG.
void WritePortPng(const KivoPort* port, const std::string& path);
// Compares the buffer with the reference (each channel within 2); the actual
// image is written under the build folder on a mismatch. ZINT_UPDATE_REFS=1
// writes the reference instead.
::testing::AssertionResult MatchesReference(const KivoPort* port, const std::string& name);
