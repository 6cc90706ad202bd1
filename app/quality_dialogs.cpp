// The page image's quality: the score kept per page, its words, and the two dialogs of the five scores with their icons.
#include "app/quality_dialogs.h"

#include <algorithm>
#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/page_window.h"
#include "documents/document.h"
#include "recognition/page_analysis.h"
#include "recognition/page_quality.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "services/temporary_files.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/window_accessors.h"

namespace {

constexpr int16_t kPremierItemPremiersPas = 3;
constexpr int16_t kPremierItemScan = 5;
constexpr int16_t kIconeMauvais = 129;
constexpr int16_t kIconeBon = 130;
constexpr int16_t kTailleIcone = 14;

int16_t gPremierItemValeur = kPremierItemPremiersPas;
// The page-analysis record of the page, kept while a scan is measured.
AnalysePageRecord gAnalyseSauvee;

// A value item: the word of its score, bold below 300, then the icon of a
// bad (below 500) or a good (above 800) score.
void DessineValeurQualite(WindowPtr fenetre, int16_t item) {
  const int16_t indice = static_cast<int16_t>(item - gPremierItemValeur);
  if (indice < 0 || indice >= 5) return;
  KivoPort* avant = qd.thePort;
  SetPort(&fenetre->port);
  const int16_t valeur = ValeursQualite[indice];
  char texte[255];
  KivoCopyStringMax(texte, TexteQualite(valeur), sizeof texte);
  Rect r;
  GetRectItem(GetDialogFromWindow(fenetre), item, &r);
  EffaceRectBlanc(&r);
  SetFonteTexte(FonteDialogue(), 12, valeur < 300 ? 1 : 0);
  CouleurRGB(0, 0, 0);
  const auto longueur = static_cast<int32_t>(std::strlen(texte));
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 6));
  KivoDrawUtf8Text(texte, 0, longueur);
  r.left = static_cast<int16_t>(r.left + KivoTextWidthUtf8(texte, 0, longueur) + 16);
  // The icon at its own size, at the top-left of what is left of the item.
  const Rect icone{r.top, r.left, static_cast<int16_t>(r.top + kTailleIcone), static_cast<int16_t>(r.left + kTailleIcone)};
  if (valeur < 500) DessineIconeCouleur(&icone, kIconeMauvais);
  if (valeur > 800) DessineIconeCouleur(&icone, kIconeBon);
  TextFace(0);
  SetPort(avant);
}

void InstalleDessinValeurs(DialogPtr dialogue, int16_t premier) {
  gPremierItemValeur = premier;
  for (int16_t i = 0; i < 5; ++i) DefAfficheItem(dialogue, static_cast<int16_t>(premier + i), DessineValeurQualite);
}

}  // namespace

const char* TexteQualite(int16_t score) {
  const int16_t s = std::clamp<int16_t>(score, 0, 999);
  return GetChaineIndex(static_cast<int16_t>(kListeMotsQualite + LangueInterface), static_cast<int16_t>(s / 100 + 1));
}

int16_t QualitePageCourante() {
  if (ListePages.NbPages <= 0) return -1;
  PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (!page) return -1;
  if (page->QualiteConnue) return page->Qualite;
  if (!ListePages.ImageCourante) return -1;
  page->QualiteConnue = 1;
  page->Qualite = -1;
  FichierOffscreenTemporaire* spool = PushOffscreen(ListePages.ImageCourante);
  if (!spool) return -1;
  // The search disposes of the image it is given: the page's image is read
  // back from the spool afterwards.
  const int16_t qualite = CalculeQualiteImage(ListePages.ImageCourante);
  // The search built a staff table of its own: the page's results come back
  // from their spool, so that the overlay still shows them.
  ChargePorteesPage(ListePages.PageCourante);
  ListePages.ImageCourante = PopOffscreen(spool);
  DisposeFichierTemporaire(spool);
  if (!ListePages.ImageCourante) ListePages.ImageCourante = ObtientImagePage(page, true);
  DefinitOffscreenPage(ListePages.ImageCourante);
  RedessineFenetrePage();
  page->Qualite = qualite;
  return qualite;
}

const char* TexteQualitePageCourante() {
  const int16_t qualite = QualitePageCourante();
  return qualite < 0 ? "..." : TexteQualite(qualite);
}

void InvalideQualitePage() {
  PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (!page) return;
  page->QualiteConnue = 0;
  if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
}

DialogPtr OuvreDialogueQualiteImage(ContexteDialogue* contexte) {
  DialogPtr dialogue = OuvreDialogue(static_cast<int16_t>(kBaseDialoguePremiersPas + LangueInterface),
                                     kPlacementHautFenetre, false, false, true, contexte);
  if (!dialogue) return nullptr;
  // Escape closes it as OK does: item 2 opens the help page.
  SetDialogCancelItem(dialogue, 1);
  CurseurAttente();
  InstalleDessinValeurs(dialogue, kPremierItemPremiersPas);
  if (PageDocument* page = PageDuDocument(ListePages.PageCourante)) page->QualiteConnue = 0;
  // Without a page nothing is measured: every value shows as the worst word.
  if (QualitePageCourante() < 0) std::fill(ValeursQualite, ValeursQualite + 5, int16_t{-1});
  CurseurFleche();
  JoueSonApplication(2);
  return dialogue;
}

void DialogueQualiteImage() {
  ContexteDialogue contexte;
  if (!OuvreDialogueQualiteImage(&contexte)) return;
  for (;;) {
    int16_t item = kAucunItem;
    AttendEvenementDialogue(&contexte, &item);
    if (item == 1) break;
    if (item == 2) OuvreAide(kPageAidePremiersPas);
  }
  FermeDialogue(&contexte);
}

DialogPtr OuvreDialogueDetailQualite(KivoOffscreen* image, ContexteDialogue* contexte) {
  DialogPtr dialogue = OuvreDialogue(static_cast<int16_t>(kBaseDialogueQualiteScan + LangueInterface),
                                     kPlacementHautFenetre, false, false, true, contexte);
  if (!dialogue) {
    DisposeOffscreen(&image);
    return nullptr;
  }
  CurseurAttente();
  std::memcpy(static_cast<void*>(&gAnalyseSauvee), &AnalysePage, sizeof AnalysePage);
  std::memset(static_cast<void*>(&AnalysePage), 0, sizeof AnalysePage);
  CalculeQualiteImage(image);
  InstalleDessinValeurs(dialogue, kPremierItemScan);
  CurseurFleche();
  JoueSonApplication(2);
  return dialogue;
}

void FermeDialogueDetailQualite(ContexteDialogue* contexte) {
  FermeDialogue(contexte);
  EffacePortees();
  std::memcpy(static_cast<void*>(&AnalysePage), &gAnalyseSauvee, sizeof AnalysePage);
}

int16_t DialogueDetailQualiteImage(KivoOffscreen* image) {
  ContexteDialogue contexte;
  if (!OuvreDialogueDetailQualite(image, &contexte)) return 0;
  int16_t item = kAucunItem;
  for (;;) {
    AttendEvenementDialogue(&contexte, &item);
    if (item >= 1 && item <= 3) break;
    if (item == 4) OuvreAide(kPageAidePremiersPas);
  }
  FermeDialogueDetailQualite(&contexte);
  return item == 1 ? 1 : item == 3 ? 2 : 0;
}
