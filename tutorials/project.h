// Tutorial projects: the project record with its steps and their objects, the
// step and object arrays, and the project file reader and loader.
#pragma once

#include <cstdio>

#include "toolkit/base/types.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"

// Object kinds.
constexpr int32_t kObjetBulle = 0;
constexpr int32_t kObjetImage = 1;
constexpr int32_t kObjetMusique = 2;
constexpr int32_t kObjetLoupe = 3;

// Frame flags of a step.
constexpr int32_t kImageCompactee = 1;
constexpr int32_t kImageDiffPrecedente = 2;
constexpr int32_t kImageDiffReference = 4;

// One object of a step (a text balloon, a picture, a music excerpt, a
// magnifier). In memory only; the file's chunks fill it field by field.
struct StyleLigne {
  int32_t type;
  Rect rect;
  int16_t police;
  int16_t taille;
  int16_t style;
  RGBColor couleurTexte;
  RGBColor couleurBulle;
  int16_t justification;
  Handle donnees;
  Point point1;  // balloon: tip of the pointer; magnifier: top-left of the enlarged view
  Point point2;  // balloon: middle of the pointer's base on the rectangle's edge
};

// One step: a frame, the recorded cursor, a duration, a sound and objects.
struct LigneVueTexte {
  uint8_t chargee;
  uint8_t octetEtape;
  int32_t duree;          // milliseconds
  int32_t drapeauxImage;  // kImageCompactee, kImageDiffPrecedente, kImageDiffReference
  int16_t etapeReference;
  Handle image;           // frame data
  Rect curseurDebut;
  Rect curseurFin;
  uint8_t son;
  Handle imageCurseur;
  Handle styles;          // array of StyleLigne
  int32_t positionFichier;
};

// A tutorial project and its player's state.
struct VueTexte {
  int16_t largeur;
  int16_t hauteur;
  int16_t motEntete;
  int32_t longEntete;
  int16_t langue;
  char createur[255];
  Handle lignes;  // array of LigneVueTexte; empty when the project has no step
  // Player (see player.h).
  int16_t etapeCourante;
  int16_t indexImageCache;
  KivoOffscreen* imageCache;
  KivoOffscreen* affichage;
  uint8_t pause;
  uint8_t arrete;
  Rect curseur;
  uint8_t etapeFinie;
  uint32_t dernierTick;
  uint32_t tickFin;
  uint8_t boucle;
  Rect destination;
  FILE* fichier;
  int16_t etapeMaxLisible;
};

// ---------------------------------------------------------------------------
// Step and object arrays.

int16_t NbLignesVueTexte(const VueTexte* projet);
// Inserts a new step (1000 ms, frame flags 1) at the position clamped to the
// count; the new index, or -1 when memory ran out.
int16_t InsereLigneVueTexte(VueTexte* projet, int16_t position);
// Frees a step's frame data, cursor image and objects; the step stays.
void VideLigneVueTexte(VueTexte* projet, int16_t index);
void SupprimeLigneVueTexte(VueTexte* projet, int16_t index);
// Deletes every step and clears the record; returns 0.
int16_t VideVueTexte(VueTexte* projet);
// A step's record (null for an index out of range). The pointer lasts until
// the array changes.
LigneVueTexte* LigneVueTexteIndex(VueTexte* projet, int16_t index);

// An array of steps or objects appended to while a project loads: its block
// grows twice as large when full, the count kept here, and is cut to the
// count when the array is whole (an array grown one record at a time was
// copied whole at each record). Start from {null, 0, record size, tag}.
struct TableauCharge {
  Handle bloc;
  int32_t nombre;
  int32_t taille;
  uint32_t tag;
};
// A new record (zeros) at the end; null when the array holds 32767 records
// or memory ran out.
void* AjouteEnregistrement(TableauCharge* tableau);
// The block of the records (null for none), the array left empty.
Handle FinTableau(TableauCharge* tableau);
// Test seam: the step and object arrays made or resized since the program
// started, a count that a test bounds instead of timing the loading.
int64_t NbRedimensionnementsTableaux();

int16_t NbStylesLigne(const LigneVueTexte* ligne);
// Appends a default object; returns its index, or the unchanged count (and
// appends nothing) when memory ran out.
int16_t AjouteStyleLigne(LigneVueTexte* ligne);
void InitStyleLigne(StyleLigne* style);
StyleLigne* StyleLigneIndex(LigneVueTexte* ligne, int16_t index);
int16_t TrouveStyleMusique(LigneVueTexte* ligne);
bool LigneAStyleMusique(LigneVueTexte* ligne);

// ---------------------------------------------------------------------------
// Project file reader: chunks of a big-endian tag, length and payload over one
// current source at a time, a file or an unpacked block in memory.

// Makes a file current (its length measured once, here) and returns the
// previous current file.
FILE* VltSetFile(FILE* file);
// Where the reader takes its bytes: a file, or bytes in memory.
struct VltSource {
  FILE* file;
  const uint8_t* bytes;
  int64_t length;    // of the bytes, or of the file when it was made current
  int64_t position;  // in the bytes
};
// Makes `size` bytes in memory (a packed block unpacked) the current source,
// read as a file holding them without a call to the C library; returns the
// source they replace, for VltRestore. The bytes must outlive their reading.
VltSource VltSetBytes(const void* bytes, int32_t size);
void VltRestore(const VltSource& source);
void VltClose();
int32_t VltGetPosition();
bool VltEof();
uint8_t VltReadByte();
int16_t VltReadShort();
uint32_t VltReadLong();
bool VltReadBytes(void* buffer, int32_t n);
void VltReadRect(Rect* r);
void VltReadPoint(Point* p);
void VltReadRGB(RGBColor* c);
// Keeps at most max - 1 bytes and a terminator; the rest of the string is skipped.
void VltReadString(char* buffer, int16_t max);
// A new handle of the payload (tag 'H010'); null when it cannot be had or the
// file holds fewer bytes, and the payload is then left for the walk to skip.
Handle VltReadHandle(int32_t length);
int16_t VltReadFont();
void VltSkip(int32_t length);
// Walks chunks until the end tag (true) or the end of the file, or a handler
// that answers false (false). After each chunk that does not open a block the
// walk goes on at the chunk's end, whatever the handler read.
using VltHandler = bool (*)(uint32_t tag, uint32_t length, void* context);
bool VltWalk(uint32_t endTag, VltHandler handler, void* context);
// Test seam: what the reader has done since the program started, which a
// test bounds instead of timing it: the record headers its walks read, and
// its calls to the C library's stream functions (none for bytes in memory).
struct VltWorkDone {
  int64_t records;
  int64_t fileCalls;
};
VltWorkDone VltWork();

// Loads a project file into the record (cleared first); true when the file
// could be opened.
bool ChargeProjet(VueTexte* projet, const char* path);
// The same from an open stream, which it closes; null loads nothing (false).
bool ChargeProjetFlux(VueTexte* projet, FILE* fichier);
// Each step's cursor ends where the next one starts; the last stays put.
void AjusteFinsCurseur(VueTexte* projet);
// Copies step i to the caller (reading nothing more: every step comes whole
// from loading); false outside the readable steps.
bool LitEtapeProjet(VueTexte* projet, int16_t i, LigneVueTexte* ligne);

// Limits of packed blocks inside project files: how deep they nest, and how
// many bytes all the blocks of one project may unpack together (a block is
// skipped, before it is unpacked, when its size is over what is left), so
// that blocks nested in blocks cannot multiply a small file's cost.
constexpr int32_t kProfondeurMaxBlocs = 4;
constexpr int32_t kTailleMaxBlocs = 64 * 1024 * 1024;
// Test seam: other limits (the defaults above are restored with them).
void DefinitLimitesBlocsCompactes(int32_t profondeur, int32_t taille);
// The most pixels a frame may have: a frame is a recorded screen, shown whole
// in the tutorials window, and a screen of 3840 x 2160 fits. A step's frame
// costs about 16 bytes a pixel while it is built, cached and shown.
constexpr int32_t kPixelsImageTutorielMax = 1 << 23;

// Loading bar: drawn into a port's rectangle when one is set (the project
// window's item), else nothing is drawn.
void DefinitZoneBarreProgression(KivoPort* port, const Rect* zone);
void DefinitMaxBarreProgression(const char* titre, int32_t maximum);
int16_t DessineBarreProgression(int32_t valeur);
void FinBarreProgression();
