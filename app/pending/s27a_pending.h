// Calls that other parts of the application provide; bodies here do nothing until they land.
#pragma once

#include <cstdint>

#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

struct ConfigReconnaissance;

// The toolkit's high-level event dispatcher.
int16_t AEProcessEvent(EventRecord* event);

// The page window.
bool FenetrePageOuverte();
void BasculeFenetrePage();
void FermeFenetrePage(DialogPtr fenetre);
void PlaceItemsFenetrePage(DialogPtr fenetre);
bool ClicFenetrePage(DialogPtr fenetre, EventRecord* event, int16_t item);
void ActiveFenetrePage(WindowPtr fenetre, bool actif);
void ZoomPage(float pas);
void ZoomUnitePage();
void RangeFenetrePage();
void BasculeMarques();
void BasculeResultats();
void BasculeElementsSupprimes();
bool MarquesVisibles();
bool ResultatsVisibles();
bool ElementsSupprimesVisibles();
void ConstruitTitreDocument();

// The page-list window.
bool FenetreListePagesOuverte();
void BasculeFenetreListePages();
void FermeFenetreListePages(DialogPtr fenetre);
void PlaceItemsListePages(DialogPtr fenetre);
bool ClicFenetreListePages(DialogPtr fenetre, EventRecord* event, int16_t item);
void ActiveFenetreListePages(WindowPtr fenetre, bool actif);
void RangeFenetreListePages();
void RedessineListePages();

// The tool palette.
bool PaletteOuverte();
void BasculePalette();
void FermePalette(DialogPtr fenetre);
void PlaceItemsPalette(DialogPtr fenetre);
bool ClicPalette(DialogPtr fenetre, EventRecord* event, int16_t item);
void ActivePalette(WindowPtr fenetre, bool actif);
bool EstPortPalette(KivoPort* port);

// The beam-parameters window and the settings dialogs.
bool DialogueAccrochesOuvert();
void BasculeDialogueAccroches();
bool EstDialogueAccroches(KivoPort* port);
bool ClicDialogueAccroches(DialogPtr fenetre, EventRecord* event, int16_t item);
void RedessineDialogueAccroches();
bool DialogueReglagesReconnaissance(ConfigReconnaissance* config);
bool DialoguePreferences();

// The tutorials window.
bool FenetreTutorielsOuverte();
WindowPtr OuvreFenetreTutoriels();
void FermeFenetreTutoriels(DialogPtr fenetre);
void BasculeFenetreTutoriels();
bool ToucheFenetreTutoriels(EventRecord* event);
bool ClicDansFenetreTutoriels(DialogPtr fenetre, EventRecord* event, int16_t item);

// File dialogs, external programs, the page clipboard and the image quality.
void OuvreListeDialogue();
void OuvreFichierDialogue();
void EcritDernierFichierScan(const char* dossier, const char* nom);
void AProposDe();
int16_t LitLienEditeurPartition(char* chemin, char* vide);
void LanceEditeurPartition();
void LanceEditeurExterne();
bool AcquierePages();
void Annule();
void Coupe();
void Copie();
void ColleRemplace();
void SupprimePage();
void Colle();
void DialogueQualiteImage();
void InvalideQualitePage();
