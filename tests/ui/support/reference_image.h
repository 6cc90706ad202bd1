// Reference images of the interface tests: a port's whole buffer (frame included) against tests/ui/images/<name>-ref.png.
#pragma once

#include <string>

#include "tests/support/reference_png.h"

inline ::testing::AssertionResult MatchesReference(const KivoPort* port, const std::string& name) {
  return MatchesReferencePng(port, "ui", name);
}
