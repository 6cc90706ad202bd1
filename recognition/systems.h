// Systems of the page: grouping of staves and the part heights of the result file.
#pragma once

#include "recognition/page_analysis.h"

// Mean staff-zone height and base line, in mean interlines, of the staves whose
// place in their system is `place`. False, outputs untouched, when there is none.
bool CalculeHauteurPortee(const AnalysePageRecord* page, int16_t place, float* hauteur,
                          float* ligneBase);
