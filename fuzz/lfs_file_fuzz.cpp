// Fuzz harness of the document file's readers: the document, list, page and area blocks read into the document, then each page's image loaded by its settings as opening the document does.
//
// Page files are the harness's own: a page names a PDF (by its extension) or
// an image, and gets the harness's one-page PDF or PNG of its scratch folder
// in its place, so that the file's page number, PDF scale, turns, inversion,
// thresholding, margins and despeckling are what drive the loading.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/tagged_text.h"
#include "fuzz/support/fuzz_pages.h"
#include "fuzz/support/fuzz_support.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

void Quiet(const char*) {}

// The scratch folder with the page files, made once.
const std::string& PageFolder() {
  static const std::string folder = [] {
    const std::string f = FuzzScratchFolder("lfs_file");
    // A page 10 points square: 2075 pixels square at scale 1.
    FuzzWritePdfPage(f + "/page.pdf", 10, 10);
    // A small grey page with a dark band, as a scan would give.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_rectangle(cr, 8, 20, 48, 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, (f + "/page.png").c_str());
    cairo_surface_destroy(surface);
    return f;
  }();
  return folder;
}

bool Setup() {
  FuzzStartGraphics();
  KivoInstallImageDecoding();
  InitCouleursApplication();
  DefinitProcAfficheErreur(Quiet);
  (void)PageFolder();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0 || size > 1 << 16) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  FILE* previous = SetFluxTexte(stream);
  if (LitBloc("DebutDocument", nullptr)) LitBloc("FinDocument", LitDocumentLfs);
  SetFluxTexte(previous);
  std::fclose(stream);
  // The first pages' images, from the harness's files.
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", PageFolder().c_str());
  for (int16_t n = 0; n < ListePages.NbPages && n < 3; ++n) {
    PageDocument* page = PageDuDocument(n);
    if (!page) continue;
    const bool pdf = EstFichierPdf(page->NomFichier);
    std::snprintf(page->LibPath, sizeof page->LibPath, "%s/", PageFolder().c_str());
    std::snprintf(page->NomFichier, sizeof page->NomFichier, "%s", pdf ? "page.pdf" : "page.png");
    KivoPort* image = ChargeImagePage(page);
    if (image) DisposeOffscreen(&image);
  }
  // Every page, area handle and spool read is freed.
  VideDocument();
  return 0;
}
