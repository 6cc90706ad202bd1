// The window fan-outs: close, resize, activate and click are handed to every window module in a fixed order, and each acts only on its own window.
#include "app/commands/commands.h"
#include "app/dialog_context.h"
#include "app/page_window.h"
#include "app/settings/beam_window.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "toolkit/ui/window_accessors.h"

namespace {

CrochetsProgramme gProgramme{};

// The two modules whose windows follow the hilite of the others.
void ActiveFenetresDocument(WindowPtr fenetre, bool actif) {
  ActiveFenetrePage(fenetre, actif);
  ActiveFenetreListePages(GetDialogFromWindow(fenetre), actif);
}

// A window sized from outside (the window manager) is laid out as after a
// drag of its grow box.
void SuitTailleExterieure(WindowPtr fenetre, const Rect* contenu) {
  if (!fenetre || !contenu) return;
  SizeWindowImpl(fenetre, static_cast<int16_t>(contenu->right - contenu->left),
                 static_cast<int16_t>(contenu->bottom - contenu->top), true);
  RedimensionneFenetre(fenetre);
}

}  // namespace

void DefinitCrochetsProgramme(const CrochetsProgramme* crochets) { gProgramme = crochets ? *crochets : CrochetsProgramme{}; }
const CrochetsProgramme& Programme() { return gProgramme; }

void FermeFenetre(WindowPtr fenetre) {
  if (!fenetre) return;
  FermeFenetrePage(fenetre);
  FermeFenetreListePages(fenetre);
  FermePalette(fenetre);
  if (Programme().FermeFenetreTutoriels) Programme().FermeFenetreTutoriels(fenetre);
  // Closed by its close box or by the desktop, the window's View item loses
  // its tick at once.
  MetAJourMenus();
}

void RedimensionneFenetre(WindowPtr fenetre) {
  if (!fenetre) return;
  DialogPtr dialogue = GetDialogFromWindow(fenetre);
  PlaceItemsFenetrePage(dialogue);
  PlaceItemsListePages(dialogue);
  PlaceItemsPalette(fenetre);
}

// The beam-parameters window has no activate work of its own.
void ActiveFenetre(WindowPtr fenetre, bool actif) {
  if (!fenetre) return;
  ActiveFenetresDocument(fenetre, actif);
  ActivePalette(fenetre, actif);
}

void ClicFenetre(WindowPtr fenetre, EventRecord* event, int16_t item) {
  if (!fenetre) return;
  DialogPtr dialogue = GetDialogFromWindow(fenetre);
  if (ClicFenetrePage(fenetre, event, item)) return;
  if (ClicFenetreListePages(dialogue, event, item)) return;
  if (ClicPalette(fenetre, event, item)) return;
  if (ClicDialogueAccroches(dialogue, event, item)) return;
  if (Programme().ClicDansFenetreTutoriels) Programme().ClicDansFenetreTutoriels(fenetre, event, item);
}

bool EstFenetreFlottanteApplication(WindowPtr fenetre) {
  KivoPort* port = GetWindowPort(fenetre);
  return port && (EstPortPalette(port) || EstDialogueAccroches(port) || EstFenetreFlottante(fenetre));
}

void InstalleActivationFenetres() { DefinitProcActivationFenetre(ActiveFenetresDocument); }

void InstalleTailleExterieure() { KivoSetWindowResizeHook(SuitTailleExterieure); }
