// The document state: the open document's name, pages, recognition settings and tuning values.
#pragma once

#include <cstdio>

#include "documents/recognition_settings.h"
#include "recognition/page_list.h"
#include "recognition/tuning.h"
#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

struct KivoPort;
class IndexFichiersPages;

// Fills a new page entry: the defaults for the document's first page, else a
// copy of the last page's settings; never inverted yet, no spools, no areas.
void InitPageDocument(PageDocument* entree);
// Holds the loading settings of an entry read from outside (a document file,
// the clipboard) to the ranges the program gives them: turns 0 to 3 (any
// other value turns anticlockwise, as loading reads it), inversion -1 to 1,
// the switches 0 or 1, the threshold and the despeckle level to the Image
// menu's ranges, and a PDF scale that is no positive number to automatic (0).
void BorneReglagesPage(PageDocument* entree);
// Grows the page table by one entry filled by InitPageDocument; its index, or
// -1 when the table can't grow.
int16_t AjouteEntreePage();

// Empties the document: every entry's icon, spools and areas, the page
// table and the current image are freed; the record is zeroed (untitled, no
// page, PageCourante 0) and the tuning values take their defaults.
void VideDocument();
// The modified flag and the page-list window's mark, kept in step.
void MarqueDocumentModifie();
void MarqueDocumentNonModifie();
// Asks whether to save a modified document: true to go on (saved, or not to
// be saved), false when the user cancelled or the save failed. True at once
// when nothing changed.
bool DemandeSauveDocument();

// The one check of every way a page enters the document (a file added as
// pages, a page pasted, a page of a document file read). First its name: a
// page is the file of a plain name in a folder, for its music and result
// files are named after that name and must land in the output folder; a
// file name with a folder part ("../page.png", "/scores/page.png") names the
// file the system reaches by it from the entry's folder, and the entry
// takes that folder and plain name (a ".." after a symbolic link leaves the
// folder the link leads to); one that reaches no file ("", "..", "sub/",
// "missing/../page.png") is refused. Then its file: page `NumPage` of it
// (0: any page) is refused when it is a page of the document already, the
// same path or the same file (device and inode) whatever its name, or when
// the document has a page of a file of that name (case and accents aside)
// in another folder, for a page's music file is named after its file;
// another page of the same file is a page of its own. True when refused,
// the reason said; *existante (when given) the page it is, or has its
// name, else -1. The page `laissee` (-1 for none) is left out: the page a
// pasted one replaces. The document's pages' files are read at the call;
// while a document file is read, `lues` holds instead the pages read
// before the entry, which is page `laissee`, and the entry joins it once
// accepted: each page's file is read once, and a document of n pages is
// checked in a time that grows as n, not n * n.
bool PageRefusee(PageDocument* entree, int16_t laissee, int16_t* existante = nullptr,
                 IndexFichiersPages* lues = nullptr);
// Whether the file may be added as pages, as AjoutePage first asks before it
// reads it (the scan asks before its file is written): refused by
// PageRefusee (the page it is then selected), or for a folder or name a
// document file can't keep, with a message. False when refused.
bool FichierPageAccepte(const char* dossier, const char* nom);
// Adds an image or PDF file as pages (one per PDF page) and selects the
// first of them. A file FichierPageAccepte refuses, or one that can't be
// read, adds nothing: the document as it was. False when nothing was added.
bool AjoutePage(const char* dossier, const char* nom);
// Removes the current page (its image, spools and icon freed) and selects the
// page before it, or none when the document became empty.
void SupprimePageCourante();
// Removes entry n with its areas; later entries move down. Marks the document modified.
void SupprimeEntreePage(int16_t n);
// Inserts a complete entry (icon, spools and areas owned by nobody else) at
// the current page, or at the end without one, and selects it. An entry
// PageRefusee refuses, whose file is no page file (missing, a folder, a
// device, a pipe: said why) or whose image can't be read (its load says
// why), is not inserted, and stays the caller's: false, the document as it
// was, not marked modified.
bool InserePageCourante(const PageDocument* entree);
// What InserePageCourante asks of the entry first, for a caller that must
// know before it changes anything (its undo snapshot, a page it replaces,
// `laissee`, which PageRefusee leaves out): not refused by PageRefusee, and
// its file read as a page file (the reason said when it is none).
bool PageInserable(PageDocument* entree, int16_t laissee);

// Page icons: reduced copies of the page images for the page-list window.
// The page-list window gives the width its icons are drawn at (0 while it
// is closed: no icon is made).
void DefinitLargeurIcones(int16_t largeur);
int16_t LargeurIcones();
// An icon of the image W wide, its height (at least 16) in *hauteur; without
// an image *hauteur is 32. Null when there is no image or no width.
KivoPort* FabriqueIconePage(KivoPort* image, int16_t* hauteur);
// The current page's icon from the current image; a former icon is disposed.
void CreeIconePageCourante();
// The idle step: builds the icon of the first page not yet tried, at most one a call.
void CreeIconePageSuivante();
void RecalculeHauteurIcone(PageDocument* entree);
// Every icon to be built again by the idle step.
void RecalculeLargeursIcones();

// The page's image: from its spool while the page file's date is unchanged,
// else loaded from the file (and spooled again). reload drops the spool first.
KivoPort* ObtientImagePage(PageDocument* entree, bool recharge);
// Releases the entry's image spool.
void FermeFichierImagePage(PageDocument* entree);
// The page file's modification time in seconds; 0 when it can't be read.
int32_t DateFichierPage(const PageDocument* entree);
// On activation: every spooled page whose file changed since is reloaded
// from its file (the last of them ends up current).
void VerifieFichiersPagesModifies();

// One level of undo. Kinds: 1 the whole document, 2 the current page's areas.
constexpr int16_t kAnnulationDocument = 1;
constexpr int16_t kAnnulationAires = 2;
extern int16_t TypeAnnulation;
void MemoriseAnnulation(int16_t genre);
void DisposeAnnulation();
bool AnnulationPossible();
void AnnuleDerniereOperation();
// A recognition has written new music for the page: the results the
// snapshot keeps for it no longer match the files on disk, so an undo
// brings that page back as not recognised.
void OublieResultatsAnnulation(int16_t page);

// What the application's windows do for the document, filled by the
// application; a null member does nothing (headless).
struct CrochetsDocument {
  void (*RedessineListePages)();
  void (*TitreFenetrePage)();
  void (*MarqueListeModifiee)(bool modifie);
  // The save question for the document name: 1 save, 2 cancel, 3 don't save.
  // Null asks through the toolkit's alert.
  int16_t (*QuestionSauvegarde)(const char* nomDocument);
  // A question answered OK (true) or Cancel, such as whether to replace a
  // file another run wrote. Null answers Cancel: without an interface
  // nothing is replaced unasked.
  bool (*Confirme)(const char* question);
  // The tool palette: the current tool (0 draw, 1 delete, 2 move) and the
  // symbol selected (0 none).
  int16_t (*OutilAires)();
  int32_t (*GlypheAires)();
  // The page window: rects between page-image and window coordinates, and
  // the page-image pixels per window pixel (1 without them).
  void (*RectPageVersFenetre)(Rect* r);
  void (*RectFenetreVersPage)(Rect* r);
  float (*ZoomPage)();
  // The document choosers' folder: the save chooser starts where documents
  // were last opened or saved; a document opened or saved in a folder makes
  // it that folder. Null: the chooser starts in the current folder.
  void (*DossierDepartDocuments)();
  void (*RetientDossierDocuments)(const char* dossier);
};
void DefinitCrochetsDocument(const CrochetsDocument* crochets);
const CrochetsDocument& Crochets();

// Loads the entry's page file (turned and inverted by the entry), then
// thresholds, removes margins and despeckles it by the entry's settings.
// Shows the failure alerts; null when nothing was loaded.
KivoPort* ChargeImagePage(PageDocument* page);
