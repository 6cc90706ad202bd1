// The page-analysis record: the current page's results beside the staff table.
#pragma once

#include "toolkit/graphics/quickdraw.h"

struct AnalysePageRecord {
  int16_t PorteeCourante;
  char NomPage[256];            // the page's file name
  int16_t DureeTraitement;      // processing time of the page, whole seconds
  int32_t NbSequences;          // line-run sequences of staff finding
  Handle Sequences;
  float InterligneMoyen;        // mean interline, pixels
  float EpaisseurLigne;         // staff-line thickness
  int16_t Rectitude;            // 0..1000
  int16_t Bruit;                // 0..1000
  int16_t HauteurImage;         // page image, pixels
  int16_t LargeurImage;
  Rect RectLignePortee;         // line rectangle of the current staff (relative to its image)
  Rect RectPage;                // page bounds
  KivoPort* ImagePortee;        // staff-zone image, staff lines erased
  KivoPort* ImagePorteeLignes;  // its copy with the lines kept
  int16_t NbPortees;            // staff count
  Handle Portees;               // staff table (Portee records)
  int16_t NbSystemes;
  int16_t PorteesParSysteme;    // the number of parts
  float RetraitPremierGroupe;   // indentation of the first system, mean interlines
};

// The current page's record; cleared whole at the start of every recognition.
extern AnalysePageRecord AnalysePage;
