// Page files made by the tests with cairo.
#include "tests/documents/support/page_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <utime.h>

// Draws small PDF and PNG files with cairo, so that tests know exactly what ink each page holds.
// The pages start white, and cairo_show_page closes each one before the next is drawn. In MakePdf
// the bars start 15 points apart, so page 6 is the last whose bars all fit, ending at 20 + 75 + 5
// = 100.
void MakePdf(const std::string& path, int pages) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 50, 100);
  cairo_t* cr = cairo_create(surface);
  for (int p = 1; p <= pages; ++p) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < p; ++i) cairo_rectangle(cr, 10, 20 + 15 * i, 30, 5);
    cairo_fill(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

bool MakeImagesPdf(const std::string& path, const std::vector<std::string>& images) {
  cairo_surface_t* document = cairo_pdf_surface_create(path.c_str(), 100, 100);
  bool ok = true;
  for (const std::string& file : images) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // One failure sticks: later images are still loaded and released, but no longer drawn.
    ok = ok && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    if (ok) {
      // The size applies to the page about to be drawn, so it is set before any drawing.
      cairo_pdf_surface_set_size(document, cairo_image_surface_get_width(image), 2075);
      cairo_t* cr = cairo_create(document);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
      cairo_show_page(cr);
      cairo_destroy(cr);
    }
    cairo_surface_destroy(image);
  }
  // Finishing writes out the rest of the document, so the status read next covers write errors as
  // well.
  cairo_surface_finish(document);
  ok = ok && cairo_surface_status(document) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(document);
  return ok;
}

void MakePng(const std::string& path, int width, int height, int l, int t, int r, int b) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // r and b lie just outside the rectangle: l = 10 and r = 30 blacken columns 10 to 29.
  cairo_rectangle(cr, l, t, r - l, b - t);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

void SetModificationTime(const std::string& path, time_t when) {
  utimbuf times{when, when};
  utime(path.c_str(), &times);
}
