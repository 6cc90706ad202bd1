// The fixture of the document-model tests: graphics started, the document emptied before and after, nothing left alive.
#pragma once

#include <string>

#include "tests/documents/support/documents_fixture.h"

class DocumentModelTest : public DocumentsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The 8-bit value of the current image at (x, y).
  static int PixelCourant(int x, int y);
  // True when the current image has ink at (x, y).
  static bool EncreCourante(int x, int y);
};
