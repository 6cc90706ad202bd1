// PDF documents through poppler-glib: opening with the password dialogue, page count and size, and drawing pages into off-screens.
#include "toolkit/gtk/pdf.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"

struct KivoPDFDocument {
  PopplerDocument* document;
  int32_t pageCount;
  KivoPDFPage** pages;  // pages fetched so far, kept until the document closes
};

struct KivoPDFPage {
  PopplerPage* page;
};

namespace {

constexpr int32_t kMaxSide = 32767;

// Why the last open gave no document.
OSErr gOpenError = noErr;

// The document read from the path through the one open of a regular file
// (a device would be read without end, a pipe waited on for ever): poppler
// takes the descriptor opened, so the file judged is the file read. Null
// with *opened set when it is no regular file; *encrypted when it asks for
// a password.
PopplerDocument* OpenWith(const char* path, const char* password, bool* encrypted, OSErr* opened) {
  *encrypted = false;
  int descriptor = -1;
  if ((*opened = KivoOpenRegularFile(path, &descriptor, nullptr)) != noErr) return nullptr;
  GError* error = nullptr;
  // poppler owns the descriptor from here, whether it gives a document or not.
  PopplerDocument* document = poppler_document_new_from_fd(descriptor, password, &error);
  *encrypted = error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
  if (error) g_error_free(error);
  return document;
}

bool AllowsPrinting(PopplerDocument* document) {
  return (poppler_document_get_permissions(document) & POPPLER_PERMISSIONS_OK_TO_PRINT) != 0;
}

// Whole points of the page box; false when the page has none.
bool PageBox(KivoPDFPage* page, int32_t* width, int32_t* height) {
  if (!page || !page->page) return false;
  double w = 0, h = 0;
  poppler_page_get_size(page->page, &w, &h);
  if (!(w >= 0 && h >= 0 && w < 1e6 && h < 1e6)) w = h = 0;  // NaN and absurd boxes read as empty
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

OSErr KivoPDFOpenError() { return gOpenError; }

KivoPDFDocument* KivoOpenPDF(const char* path, KivoPDFPasswordProc passwordCallback) {
  gOpenError = kPDFDamagedErr;
  if (!path || !*path) return nullptr;
  bool encrypted = false;
  OSErr opened = noErr;
  PopplerDocument* document = OpenWith(path, nullptr, &encrypted, &opened);
  if (opened != noErr) {
    gOpenError = opened;
    return nullptr;  // no file to read: the caller says why
  }
  if (!document && !encrypted) return nullptr;  // not a PDF: the caller reports it
  if (!document || !AllowsPrinting(document)) {
    gOpenError = kPDFLockedErr;
    char password[256] = "";
    if (document) g_object_unref(document);
    document = nullptr;
    if (passwordCallback && passwordCallback(path, password) == 1) {
      password[255] = '\0';
      document = OpenWith(path, password, &encrypted, &opened);
      if (document && !AllowsPrinting(document)) {
        g_object_unref(document);
        document = nullptr;
      }
      // A file gone or replaced meanwhile is refused for what it has become
      // (the caller says why), not for its password.
      if (opened != noErr)
        gOpenError = opened;
      else if (!document)
        KivoErrorMessage("Invalid password.");
    }
    std::memset(password, 0, sizeof password);
  }
  if (!document) return nullptr;
  auto* result = reinterpret_cast<KivoPDFDocument*>(KivoNewBlockClear(sizeof(KivoPDFDocument), FourCC("kpdf")));
  const int pages = poppler_document_get_n_pages(document);
  if (result && pages > 0) {
    result->pages = reinterpret_cast<KivoPDFPage**>(
        KivoNewBlockClear(static_cast<int32_t>(sizeof(KivoPDFPage*)) * pages, FourCC("kpdf")));
  }
  if (!result || (pages > 0 && !result->pages)) {
    if (result) KivoDisposeBlock(result);
    g_object_unref(document);
    gOpenError = memFullErr;
    return nullptr;
  }
  result->document = document;
  result->pageCount = pages;
  gOpenError = noErr;
  return result;
}

int16_t KivoCountPDFPages(KivoPDFDocument* document) {
  if (!document) return 0;
  return static_cast<int16_t>(document->pageCount > 32767 ? 32767 : document->pageCount);
}

KivoPDFPage* KivoGetPDFPage(KivoPDFDocument* document, int16_t number) {
  if (!document || number < 1 || number > document->pageCount) return nullptr;
  KivoPDFPage*& slot = document->pages[number - 1];
  if (!slot) {
    PopplerPage* page = poppler_document_get_page(document->document, number - 1);
    if (!page) return nullptr;
    slot = reinterpret_cast<KivoPDFPage*>(KivoNewBlockClear(sizeof(KivoPDFPage), FourCC("kpdf")));
    if (!slot) {
      g_object_unref(page);
      return nullptr;
    }
    slot->page = page;
  }
  return slot;
}

int16_t KivoGetPDFPageRect(KivoPDFPage* page, Rect* rect) {
  int32_t w = 0, h = 0;
  if (!rect) return paramErr;
  *rect = Rect{0, 0, 0, 0};
  if (!PageBox(page, &w, &h)) return paramErr;
  *rect = Rect{0, 0, static_cast<int16_t>(h > kMaxSide ? kMaxSide : h), static_cast<int16_t>(w > kMaxSide ? kMaxSide : w)};
  return 0;
}

int16_t KivoGetPDFPageSize(KivoPDFPage* page, int32_t* width, int32_t* height) {
  if (!width || !height) return paramErr;
  *width = *height = 0;
  return PageBox(page, width, height) ? 0 : paramErr;
}

int16_t KivoDrawPDFPage(KivoPDFPage* page, const Rect* destination, KivoOffscreen* offscreen) {
  int32_t w = 0, h = 0;
  if (!destination || !PageBox(page, &w, &h)) return paramErr;
  // An empty page box would divide by zero.
  if (w <= 0 || h <= 0) return kPDFEmptyPageErr;
  const float scale = std::fmin(static_cast<float>(destination->right) / static_cast<float>(w),
                                static_cast<float>(destination->bottom) / static_cast<float>(h));
  if (!(scale > 0.0f)) return kPDFEmptyPageErr;
  cairo_t* cr = KivoGetOffscreenCairo(offscreen);
  if (!cr) return paramErr;
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  poppler_page_render(page->page, cr);
  cairo_restore(cr);
  cairo_surface_flush(cairo_get_target(cr));
  const Rect drawn{0, 0, static_cast<int16_t>(std::fmin(h * scale, 32767.0f)),
                   static_cast<int16_t>(std::fmin(w * scale, 32767.0f))};
  KivoInvalOffscreenRect(offscreen, &drawn);
  return 0;
}

namespace {

// The pixel size of the page at `scale`, or the error that refuses it.
OSErr RenderedSize(KivoPDFPage* page, float scale, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  if (!PageBox(page, &w, &h)) return paramErr;
  if (w <= 0 || h <= 0 || !(scale > 0.0f)) return kPDFEmptyPageErr;
  // Whole pixels, not one more for the rounding of a scale given as a ratio.
  const double pw = std::ceil(static_cast<double>(w) * scale - 1e-3);
  const double ph = std::ceil(static_cast<double>(h) * scale - 1e-3);
  // The scale may come from a document file: the size it asks for is checked
  // against what an image may hold before anything is made.
  if (pw > kMaxSide || ph > kMaxSide || !KivoImageSizeAllowed(static_cast<int64_t>(pw), static_cast<int64_t>(ph)))
    return kPDFPageTooLargeErr;
  *width = static_cast<int32_t>(pw);
  *height = static_cast<int32_t>(ph);
  return noErr;
}

}  // namespace

KivoOffscreen* KivoRenderPDFPage(KivoPDFPage* page, float scale, OSErr* error) {
  OSErr ignored;
  if (!error) error = &ignored;
  int32_t pw = 0, ph = 0;
  if ((*error = RenderedSize(page, scale, &pw, &ph)) != noErr) return nullptr;
  KivoOffscreen* offscreen = KivoNewOffscreen(static_cast<int16_t>(pw), static_cast<int16_t>(ph), 32, 1);
  if (!offscreen || !offscreen->contentBase) {
    KivoDisposeOffscreen(offscreen);
    *error = memFullErr;
    return nullptr;
  }
  // A new port buffer is white: the page is drawn straight over it.
  const Rect destination{0, 0, static_cast<int16_t>(ph), static_cast<int16_t>(pw)};
  *error = KivoDrawPDFPage(page, &destination, offscreen);
  if (*error != 0) {
    KivoDisposeOffscreen(offscreen);
    return nullptr;
  }
  return offscreen;
}

OSErr KivoRenderPDFPageRows(KivoPDFPage* page, float scale, const KivoImageRowsReader& reader) {
  int32_t pw = 0, ph = 0, w = 0, h = 0;
  const OSErr size = RenderedSize(page, scale, &pw, &ph);
  if (size != noErr) return size;
  if (!PageBox(page, &w, &h)) return paramErr;
  // The scale of a drawing into (0, 0, ph, pw), as KivoDrawPDFPage takes it.
  const double s = std::fmin(static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h));
  // As few bands as kPDFBandPixels allows, of rows shared out evenly: the
  // page's content is drawn once for each, and a band that is no larger than
  // it must be stays in the caches better.
  const int64_t most = std::clamp<int64_t>(kPDFBandPixels / pw, 1, ph);
  const int64_t bands = (ph + most - 1) / most;
  const auto bandRows = static_cast<int32_t>((ph + bands - 1) / bands);
  cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, bandRows);
  if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(band);
    return memFullErr;
  }
  if (!reader.begin(reader.data, pw, ph)) {
    cairo_surface_destroy(band);
    return memFullErr;
  }
  const auto* words = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(band));
  const int32_t stride = cairo_image_surface_get_stride(band);
  for (int32_t first = 0; first < ph; first += bandRows) {
    // White under the page, then the page moved up by the rows above the band.
    cairo_t* cr = cairo_create(band);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, 0.0, -static_cast<double>(first));
    cairo_scale(cr, s, s);
    poppler_page_render(page->page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(band);
    reader.rows(reader.data, first, std::min(bandRows, ph - first), words, stride);
  }
  cairo_surface_destroy(band);
  return noErr;
}

void KivoClosePDF(KivoPDFDocument* document) {
  if (!document) return;
  for (int32_t i = 0; i < document->pageCount; ++i) {
    if (KivoPDFPage* page = document->pages[i]) {
      g_object_unref(page->page);
      KivoDisposeBlock(page);
    }
  }
  if (document->pages) KivoDisposeBlock(document->pages);
  g_object_unref(document->document);
  KivoDisposeBlock(document);
}
