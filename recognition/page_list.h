// The open document's page list as the engine reads it: its pages, its recognition settings and tuning values, and the key and time imposed.
#pragma once

#include <cstdio>

#include "recognition/tuning.h"
#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

struct KivoPort;

// The document's recognition settings.
struct ConfigReconnaissance {
  int32_t ModeArmature;            // 0..2
  int32_t RechercherClef;          // 0..2
  uint8_t NotationAbregee;
  uint8_t TigeObligatoire;
  uint8_t AutoriserAppogiatures;
  uint8_t AutoriserTuplets;
  uint8_t AutoriserCorpsInverse;
  uint8_t AutoriserEffets;
  uint8_t AutoriserLiaisons;
  uint8_t AutoriserRondes;
  uint8_t AutoriserRuptures;
  uint8_t calculerTailleTige;
  int16_t PourcentGraceNote;
};

// Whose a page's PDF scale (ForceEchellePdf) is, its SensEchellePdf.
enum : uint8_t {
  // The automatic rule's: 0 still to be measured, else the scale it measured
  // on the page as it stands (scale 1 sets its height once turned).
  kEchellePdfAutomatique = 0,
  // The user's own, set by hand in a document file: kept as it is.
  kEchellePdfChoisie = 1,
  // Read from a document or a clipboard page that does not say whose it is
  // (an older program wrote the scale it rendered at): given its meaning
  // when the page is first loaded (recognition/pdf_page_scale.h).
  kEchellePdfAncienne = 2,
};

// One page of the document: an image file or one page of a PDF file, with
// the settings that steer loading and cleaning its image.
struct PageDocument {
  int16_t VolRefNum;
  int32_t VRefNum;
  char LibPath[781];           // folder path of the page file
  char NomFichier[255];        // name of the page file (image or PDF)
  int16_t NumPage;             // page inside the file, from 1
  float ForceEchellePdf;       // rendering scale of a PDF page; 0 = automatic
  uint8_t SensEchellePdf;      // whose ForceEchellePdf is: kEchellePdfAutomatique...
  uint8_t IconeFaite;
  KivoPort* Icone;
  int16_t HauteurIcone;
  int16_t LargeurImage;
  int16_t HauteurImage;
  int16_t VideoInverse;        // -1 decide at loading, 0 normal, 1 inverted
  int16_t NbRotations;         // 1 clockwise, 2 half turn, other non-zero anticlockwise
  uint8_t Seuillage;           // thresholding on
  int32_t Seuil;               // level of the thresholding
  uint8_t MangeMarge;          // margin removal on
  uint8_t Depoussiere;         // despeckling on
  int16_t NiveauDepoussiere;
  FILE* FichierImage;          // spooled page image
  FILE* FichierPortees;        // spooled staff table
  int32_t DateFichier;
  uint8_t QualiteConnue;
  int16_t Qualite;
  Handle Aires;                // command areas
};

struct ListePagesRecord {
  uint8_t Modifie;
  char DossierDocument[781];   // folder of the document file; empty when untitled
  char NomDocument[780];       // the document file's name; empty when untitled
  int16_t NbPages;
  Handle Pages;                // PageDocument entries
  ConfigReconnaissance Config; // the document's recognition settings
  ParametresReconnaissance Reglages;
  uint8_t OptionsReglages[6];
  int16_t PageCourante;        // -1 for none
  int16_t PageMarquee;
  KivoPort* ImageCourante;     // the current page's 8-bit image; null for none
  int32_t NbPagesTraites;
  int32_t DureeTraitementTotal;
  // The key and time the user imposes on every staff when the key-signature
  // mode is 0: forced key 0-7 = that many sharps, 8-14 = (key - 7) flats;
  // notes per bar; note value (notes per whole note).
  int16_t TonaliteForcee = 0;
  int16_t NbNoteRefParMesure = 4;
  int16_t NbNoteRefParRonde = 4;
  // The gap before which new pages go, counted like page indexes; the
  // page count and the count + 1 both stand for the end.
  int16_t PointInsertion = 0;
};

// The open document (one at any time).
extern ListePagesRecord ListePages;

// Entry n of the page table; null outside it.
PageDocument* PageDuDocument(int16_t n);
