// PDF documents through poppler-glib: open (with a password when asked), count pages, measure a page and draw it into an off-screen.
#pragma once

#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"

struct KivoPDFDocument;  // owned by the caller from KivoOpenPDF to KivoClosePDF
struct KivoPDFPage;      // owned by its document

// Result codes of the page calls.
constexpr OSErr kPDFEmptyPageErr = -211;  // the page box is 0 points wide or high, or the scale is not positive
constexpr OSErr kPDFPageTooLargeErr = -212;  // the page would be over 32767 pixels on a side or the image pixel limit
// Why KivoOpenPDF gave no document.
constexpr OSErr kPDFLockedErr = -213;   // it needs a password or does not allow printing, and was not unlocked
constexpr OSErr kPDFDamagedErr = -214;  // not a PDF, or one too damaged to read

// Fills `password` (256 bytes, NUL-terminated) and returns 1 to try it;
// anything else declines.
using KivoPDFPasswordProc = int (*)(const char* path, char* password);

// The document at a UTF-8 path, or null (not a PDF, unreadable, no regular
// file, or locked and not unlocked). A document that needs a password, or does not allow printing,
// asks the callback; a refused password shows "Invalid password." (a file
// removed or replaced meanwhile is no refused password: its open's reason is
// kept, and nothing shown).
KivoPDFDocument* KivoOpenPDF(const char* path, KivoPDFPasswordProc passwordCallback);
// noErr after a KivoOpenPDF that gave a document, else kPDFLockedErr,
// kPDFDamagedErr, memFullErr, or fnfErr or why the path is no regular file
// (the reasons of KivoOpenRegularFile, toolkit/base/regular_files.h).
OSErr KivoPDFOpenError();
int16_t KivoCountPDFPages(KivoPDFDocument* document);
// The page numbered from 1, or null.
KivoPDFPage* KivoGetPDFPage(KivoPDFDocument* document, int16_t number);
// (0, 0, width, height) of the page in whole points; 0, or paramErr for no page.
int16_t KivoGetPDFPageRect(KivoPDFPage* page, Rect* rect);
// The page's width and height in whole points as it is shown (its turn in
// the file applied) and as it is rendered: unlike KivoGetPDFPageRect's, not
// held to 32767 (0 x 0 for a box of a million points or more). 0, or
// paramErr for no page.
int16_t KivoGetPDFPageSize(KivoPDFPage* page, int32_t* width, int32_t* height);
// Draws the page into a 32-bit off-screen scaled by the smaller of
// right / width and bottom / height of the destination (taken from 0, 0).
// 0, or an error code without drawing (no page or context, an empty page box).
int16_t KivoDrawPDFPage(KivoPDFPage* page, const Rect* destination, KivoOffscreen* offscreen);
// A new 32-bit off-screen (scale 1) of the page at `scale` pixels per point,
// white under the page; null with *error set when the page box is empty, the
// size would pass 32767 pixels or memory is short.
KivoOffscreen* KivoRenderPDFPage(KivoPDFPage* page, float scale, OSErr* error);
// The page at `scale` pixels per point, white under it, rendered a band of
// rows at a time and handed to the reader as KivoReadImageFileRows hands an
// image file's rows: what it costs is the reader's image and one band of
// 32-bit words, of at most kPDFBandPixels. The page's whole content is drawn
// for each band. noErr, or the error of KivoRenderPDFPage (memFullErr when
// the reader's `begin` refuses the size).
OSErr KivoRenderPDFPageRows(KivoPDFPage* page, float scale, const KivoImageRowsReader& reader);
// The most pixels of a band of KivoRenderPDFPageRows (33 MB of words): a page
// of 2^23 pixels and a row and a column of rounding is drawn in one.
constexpr int64_t kPDFBandPixels = (int64_t{1} << 23) + (int64_t{1} << 17);
void KivoClosePDF(KivoPDFDocument* document);
