// The fixture of the document-model tests.
#include "tests/documents/support/document_setup.h"

#include "app/page_window.h"
#include "documents/document.h"
#include "documents/recent_files.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/recognition_setup.h"

// Puts the document model into an empty, known state around each test, on top of the folders and
// globals of DocumentsTest. The base is set up first and torn down last, so the model's own
// cleanup still runs inside the base's environment.
void DocumentModelTest::SetUp() {
  DocumentsTest::SetUp();
  InitRecognitionForTest();
  VideDocument();
  InitConfigReconnaissance(&ListePages.Config);
  DisposeAnnulation();
  DefinitLargeurIcones(0);
  DefinitCrochetsDocument(nullptr);
  OublieFichiersRecents();
}

void DocumentModelTest::TearDown() {
  DisposeAnnulation();
  VideDocument();
  EffacePortees();
  LibereVuePage();
  DefinitLargeurIcones(0);
  DefinitCrochetsDocument(nullptr);
  OublieFichiersRecents();
  // The counts are taken only after everything the fixture knows of has been released, so whatever
  // is still alive was left by the test.
  EXPECT_EQ(NbOffscreensVivants(), 0) << "an image or icon was left alive";
  EXPECT_EQ(NbFichiersTemporaires(), 0) << "a spool was left open";
  DocumentsTest::TearDown();
}

int DocumentModelTest::PixelCourant(int x, int y) {
  const uint8_t* base = GetPixelsOffscreen(ListePages.ImageCourante);
  return GetPixelOffscreen(base, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool DocumentModelTest::EncreCourante(int x, int y) { return PixelCourant(x, y) != CouleurBlanc; }
