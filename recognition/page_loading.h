// Loading of a document page's graphic file into an 8-bit page image: BMP, PDF pages and other images.
#pragma once

#include "toolkit/graphics/offscreens.h"

struct PageDocument;

// Height in pixels of a PDF page rendered at scale 1 (as it stands once
// turned, for a page that a document turns).
constexpr float kHauteurPagePdf = 2075.0f;

// What stands at a page file's path (a document's page, a file opened or
// scanned): noErr for a regular file that opens, else fnfErr or why it is
// no file to read (a folder, a device, a pipe or socket, unreadable: the
// reasons of toolkit/base/regular_files.h). Nothing waits: a pipe without a
// writer is told at once.
OSErr EtatFichierPage(const char* chemin);
// True when the path is a regular file that opens (EtatFichierPage).
bool FichierExiste(const char* chemin);
// Says through the error path why the page file can't be read, in the
// interface language: not found, what the name is instead of a file, or a
// path too long to keep (kKivoNameTooLongErr: longer than the system takes,
// or than a page keeps, whether a file is there or not). Nothing for noErr.
void SignaleFichierPage(const char* chemin, OSErr raison);
// EtatFichierPage, and SignaleFichierPage when the file can't be read.
bool VerifieFichierPage(const char* chemin);
// The extension after the last '.' is "pdf", whatever its case.
bool EstFichierPdf(const char* nom);
// Page count of a PDF; "Can't load the PDF file %s" and 0 when it cannot be opened.
int16_t NbPagesPdf(const char* chemin);
// The PDF page count for a PDF file, else 1.
int16_t NbPagesFichier(const char* dossier, const char* nom);
// For a PDF file: the page is thresholded and whole notes are searched.
void MarquePagePdf(const char* dossier, const char* nom, int16_t page);
// One PDF page rendered 2075 / box height x scale pixels per point, as 8 bits.
KivoOffscreen* RendPagePdf(const char* chemin, int16_t page, float echelle);
// The same for a page turned as `rotations` (a page's NbRotations) turns it
// once loaded: scale 1 renders it kHauteurPagePdf pixels high as it then
// stands, so a page lying on its side in its file and turned upright is read
// at the scale of the same page upright. With the automatic scale (0), a page
// whose staves come out closer than 12 pixels (measured on the page turned)
// is rendered again at 14 pixels per interline. A scale that would render
// more than 2^23 pixels is held to that many (a page's cost stays within
// 8 MB), whatever the page's shape and size; the scale used is kept in
// *echelle. A page over 32767 pixels on a side even then is refused. With
// `mesure`, a scale other than 0 is the first rendering's, measured and
// rendered again as the automatic one is.
KivoOffscreen* ChargePagePdf(const char* chemin, int16_t page, float* echelle, int16_t rotations = 0,
                             bool mesure = false);
// 0 loaded, 1 file not found, 2 not a graphic file (or no memory), 3 no file
// to read (a folder, a device, a pipe; DernierFichierPageRefuse says which
// and why). The image is turned and inverted by the page's settings.
int32_t ChargeFichierGraphique(PageDocument* page, KivoOffscreen** image);
// True when the last ChargeFichierGraphique gave no image because the page
// would pass the image size limit (a PDF page rendered at its scale, an
// image over it or a JPEG over what its decoding may take).
bool DernierePageTropGrande();
// True when the last ChargeFichierGraphique gave no image because the page's
// file was cut short: its data end before its image does, whatever its
// coding (its reader said so).
bool DernierePageTronquee();
// After a ChargeFichierGraphique that gave 3: why the page's file was not
// read (EtatFichierPage's reason) and its path; noErr otherwise.
OSErr DernierFichierPageRefuse(const char** chemin);
