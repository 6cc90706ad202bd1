// The quality of a page image: four scores from a staff search and the overall score shown to the user.
#pragma once

#include "toolkit/graphics/offscreens.h"

// The overall score, 0..1000 (higher is better), of the four measures a
// staff search leaves in the page-analysis record: the mean interline
// (1000 above 14 pixels, 200 lost per pixel below), the line thickness
// (600 lost per pixel away from 2, or for a finer scan whose interline
// passes 14 pixels, from the band of 2 to 2 x interline / 14 pixels), the
// straightness and the speckle scores. The four scores go to `scores` (when not null), the overall one
// after them.
int16_t ScoreQualitePage(float interligne, float epaisseur, int16_t rectitude, int16_t bruit, int16_t scores[5]);

// Runs the staff search on the off-screen (which the search disposes),
// thresholded as the recognition thresholds a page, with the staff table
// cleared and the abort flag reset, and returns the overall
// score of what it leaves in the page-analysis record (the mean interline
// among it). The five values stay readable in `ValeursQualite`.
int16_t CalculeQualiteImage(KivoOffscreen* image);

// The five values of the last measure, in the order the quality dialogs
// show them: interline, thickness, straightness, speckle, overall.
extern int16_t ValeursQualite[5];
