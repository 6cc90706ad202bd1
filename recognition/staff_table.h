// The staff table of the current page: adding staves, rectangles, the page's spool and staff-line removal.
#pragma once

#include <cstdio>

#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "toolkit/graphics/offscreens.h"

// Staff record and line sample as the staff-table spool holds them.
constexpr int32_t kTaillePorteeFichier = 190;
constexpr int32_t kTailleEchantillonFichier = 14;
constexpr int32_t kTailleLiaison = 10;
constexpr int32_t kTailleLigneVerticale = 14;

// The staff record of index i of the current page; null outside the table.
Portee* PorteeDeLaPage(int16_t i);

// Grows the table by one cleared record; returns its index.
int16_t AjoutePortee();
// Frees every staff's tables and the table; the count becomes 0.
void DisposeTablePortees();
// Takes staff i out of the table with its tables; the staves after it move
// up one place. Nothing for an index outside the table.
void RetirePortee(int16_t i);
// DisposeTablePortees, then clears the whole page-analysis record.
void EffacePortees();
// The staff whose band middle is nearest to y (the first on ties); -1 for none.
int16_t PorteeLaPlusProche(int16_t y);
// The staff rectangle (page coordinates); also the staff's origin rectangle
// and the page's current-staff line rectangle.
void RectPortee(int16_t portee, Rect* r);
// RectPortee for every staff, kept as its zone rectangle too.
void CalculeRectsPortees();

// The staff-table spool: a temporary file holding the count, then each staff
// record with its samples, notes, bars, ties and vertical lines.
FILE* EcritTablePortees();
// Reads a spool back into the (empty) table; a file whose size does not match
// its counts is refused with an error and leaves the table empty.
bool LitTablePortees(FILE* fichier);
// Replaces the page's staff-table spool with a new one of the current table.
void SauvePorteesPage(int16_t page);
// EffacePortees, then the page's spooled table when it has one.
void ChargePorteesPage(int16_t page);

// Removes the staff lines from the staff-zone image (coordinates of the staff
// image); the mode is not looked at. False when the user aborted.
bool EffaceLignesPortee(int16_t portee, KivoOffscreen* image, int16_t mode);
