// The document's pages: adding files as pages, deleting and inserting pages, page icons and the save question.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/page_selection.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "services/app_strings.h"
#include "services/cursors_keys.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/ui/kivo_alert.h"

namespace {

int16_t gLargeurIcones = 0;

void RedessineListe() {
  if (Crochets().RedessineListePages) Crochets().RedessineListePages();
}

// The entry's icon replaced: the one it had is disposed, no icon being shared.
void RemplaceIcone(PageDocument* entree, KivoPort* icone) {
  if (entree->Icone && entree->Icone != icone) DisposeOffscreen(&entree->Icone);
  entree->Icone = icone;
}

bool ChampAccepte(const char* texte, size_t taille, const char* quoi) {
  if (!TexteTient(texte, taille, quoi)) return false;
  if (std::strchr(texte, '"')) {
    AfficheErreur("The %s '%s' holds a '\"', which a document file can't keep", quoi, texte);
    return false;
  }
  return true;
}

// An untitled document's name in the questions: interface string 11 of the
// language ("Untitled document").
const char* NomSansTitre() {
  const char* nom = GetChaineIndex(static_cast<int16_t>(1000 + LangueInterface), 11);
  if (!*nom) nom = GetChaineIndex(1001, 11);
  return *nom ? nom : "Untitled document";
}

// The save question of the toolkit: message and buttons from the string list
// of the interface language (+ 2000).
int16_t QuestionAlerte(const char* nom) {
  auto liste = static_cast<int16_t>(2000 + LangueInterface);
  if (!*GetChaineIndex(liste, 1)) liste = 2001;  // languages without their own list
  char boutons[3][256];
  for (int16_t i = 0; i < 3; ++i) std::snprintf(boutons[i], sizeof boutons[i], "%s", GetChaineIndex(liste, static_cast<int16_t>(i + 1)));
  char format[256], message[1100];
  std::snprintf(format, sizeof format, "%s", GetChaineIndex(liste, 4));
  // The list's format holds one "%s" for the name; anything else is shown as it stands.
  const char* marque = std::strstr(format, "%s");
  if (marque && !std::strchr(marque + 2, '%') && std::strchr(format, '%') == marque) {
    std::snprintf(message, sizeof message, "%.*s%s%s", static_cast<int>(marque - format), format, nom, marque + 2);
  } else {
    std::snprintf(message, sizeof message, "%s", format);
  }
  return KivoAlert(nullptr, 2, message, "", boutons[0], boutons[1], boutons[2], kKivoEncodingUTF8);
}

// True when the page's file is the file `nom` of `dossier` (the same path, or
// two names of one file).
bool MemeFichier(const PageDocument& page, const char* dossier, const char* nom) {
  char ancien[1040], nouveau[1040];
  const bool a = ConstruitChemin(page.LibPath, page.NomFichier, ancien, sizeof ancien);
  const bool b = ConstruitChemin(dossier, nom, nouveau, sizeof nouveau);
  std::error_code erreur;
  return a && b && (std::strcmp(ancien, nouveau) == 0 || std::filesystem::equivalent(ancien, nouveau, erreur));
}

}  // namespace

void DefinitLargeurIcones(int16_t largeur) { gLargeurIcones = largeur > 0 ? largeur : 0; }
int16_t LargeurIcones() { return gLargeurIcones; }

KivoPort* FabriqueIconePage(KivoPort* image, int16_t* hauteur) {
  if (!image) {
    *hauteur = 32;
    return nullptr;
  }
  const int16_t w = gLargeurIcones;
  const int16_t largeurImage = KivoOffscreenWidth(image);
  if (w == 0 || largeurImage <= 0) return nullptr;
  int32_t h = static_cast<int32_t>(KivoOffscreenHeight(image)) * w / largeurImage;
  if (h < 16) h = 16;
  if (h > 32767) h = 32767;
  *hauteur = static_cast<int16_t>(h);
  return CreeIconeOffscreen(image, w, *hauteur);
}

void CreeIconePageCourante() {
  PageDocument* entree = PageDuDocument(ListePages.PageCourante);
  if (!entree) return;
  int16_t hauteur = entree->HauteurIcone;
  KivoPort* icone = FabriqueIconePage(ListePages.ImageCourante, &hauteur);
  entree = PageDuDocument(ListePages.PageCourante);
  RemplaceIcone(entree, icone);
  entree->HauteurIcone = hauteur;
  if (icone) entree->IconeFaite = 1;
  RedessineListe();
}

void CreeIconePageSuivante() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    PageDocument* entree = PageDuDocument(i);
    if (entree->IconeFaite) continue;
    entree->IconeFaite = 1;
    if (gLargeurIcones == 0) return;
    CurseurAttente();
    PageDocument copie = *entree;
    KivoPort* image = nullptr;
    ChargeFichierGraphique(&copie, &image);
    KivoPort* icone = FabriqueIconePage(image, &copie.HauteurIcone);
    if (image) DisposeOffscreen(&image);
    CurseurFleche();
    entree = PageDuDocument(i);
    copie.Icone = entree->Icone;
    *entree = copie;
    RemplaceIcone(entree, icone);
    RedessineListe();
    return;
  }
}

void RecalculeHauteurIcone(PageDocument* entree) {
  if (!entree || !entree->Icone) return;
  const int16_t largeur = KivoOffscreenWidth(entree->Icone);
  if (largeur <= 0) return;
  entree->HauteurIcone = static_cast<int16_t>(static_cast<int32_t>(gLargeurIcones) * KivoOffscreenHeight(entree->Icone) / largeur);
}

void RecalculeLargeursIcones() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    PageDocument* entree = PageDuDocument(i);
    entree->IconeFaite = 0;
    RecalculeHauteurIcone(entree);
  }
}

int16_t PageRefusee(const char* dossier, const char* nom, int16_t numPage, int16_t laissee) {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    const PageDocument& page = *PageDuDocument(i);
    if (i == laissee || KivoCompareNoCase(page.NomFichier, nom) != 0) continue;
    const bool meme = MemeFichier(page, dossier, nom);
    // Another page of the same file (a PDF's) is a page of its own.
    if (meme && numPage != 0 && page.NumPage != numPage) continue;
    // A page's music file is named after its file, so a document holds one
    // file of a name: the other file's folder is named.
    if (meme)
      AfficheErreurAlerte(kAlerteDejaPage, "'^0' is already a page of the document.", {nom});
    else
      AfficheErreurAlerte(kAlerteNomDejaPage,
                          "'^0' is not added: the document already has a page of that name ('^1' in '^2'), and a "
                          "page's music file is named after its file.",
                          {nom, page.NomFichier, page.LibPath});
    return i;
  }
  return -1;
}

bool FichierPageAccepte(const char* dossier, const char* nom) {
  if (!dossier || !nom || !nom[0]) return false;
  const int16_t existante = PageRefusee(dossier, nom, 0, -1);
  if (existante >= 0) {
    SelectionnePage(existante, false);
    return false;
  }
  return ChampAccepte(dossier, sizeof PageDocument::LibPath, "folder") &&
         ChampAccepte(nom, sizeof PageDocument::NomFichier, "file name");
}

bool AjoutePage(const char* dossier, const char* nom) {
  if (!FichierPageAccepte(dossier, nom)) return false;
  char chemin[1040];
  ConstruitChemin(dossier, nom, chemin, sizeof chemin);
  // Not found, or no file to read (a folder, a device, a pipe): said why.
  if (!VerifieFichierPage(chemin)) return false;
  // A file that gives no page leaves the current page shown as it was.
  const int16_t nombre = NbPagesFichier(dossier, nom);
  if (nombre <= 0) return false;
  FermeImageCourante();
  const int16_t avant = ListePages.PageCourante;
  const bool modifie = ListePages.Modifie != 0;
  int16_t premiere = -1;
  for (int16_t p = 1; p <= nombre; ++p) {
    const int16_t n = AjouteEntreePage();
    PageDocument* entree = PageDuDocument(n);
    if (!entree) break;
    std::snprintf(entree->LibPath, sizeof entree->LibPath, "%s", dossier);
    std::snprintf(entree->NomFichier, sizeof entree->NomFichier, "%s", nom);
    entree->NumPage = p;
    entree->ForceEchellePdf = 0.0f;
    MarquePagePdf(dossier, nom, n);
    if (!SelectionnePage(n, false)) {
      // The image can't be read (the load has said why, once): no page for it.
      SupprimeEntreePage(n);
      continue;
    }
    if (premiere < 0) premiere = n;
    CreeIconePageCourante();
  }
  if (premiere < 0) {
    // Nothing was added: the document and its current page are as they were.
    if (!modifie) MarqueDocumentNonModifie();
    SelectionnePage(avant, false);
    return false;
  }
  SelectionnePage(premiere, false);
  CreeIconePageCourante();
  return true;
}

void SupprimePageCourante() {
  PageDocument* entree = PageDuDocument(ListePages.PageCourante);
  if (!entree) {
    if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
    return;
  }
  FermeImageCourante();
  FermeFichierImagePage(entree);
  DisposeFichierTemporaire(entree->FichierPortees);
  entree->FichierPortees = nullptr;
  RemplaceIcone(entree, nullptr);
  SupprimeEntreePage(ListePages.PageCourante);
  if (ListePages.PageCourante > 0) --ListePages.PageCourante;
  SelectionnePage(ListePages.PageCourante, false);
}

bool InserePageCourante(const PageDocument* entree) {
  if (!entree || PageRefusee(entree->LibPath, entree->NomFichier, entree->NumPage, -1) >= 0) return false;
  const int16_t courante = ListePages.PageCourante;
  const bool valide = PageDuDocument(courante) != nullptr;
  const int16_t n = AjouteEntreePage();
  if (n < 0) return false;
  auto* pages = reinterpret_cast<PageDocument*>(*ListePages.Pages);
  if (valide) {
    std::memmove(static_cast<void*>(pages + courante + 1), pages + courante,
                 static_cast<size_t>(n - courante) * sizeof(PageDocument));
    pages[courante] = *entree;
  } else {
    pages[n] = *entree;
    ListePages.PageCourante = n;
  }
  SelectionnePage(ListePages.PageCourante, false);
  CreeIconePageCourante();
  MarqueDocumentModifie();
  return true;
}

bool DemandeSauveDocument() {
  if (!ListePages.Modifie) return true;
  // Copied: the strings come back in one shared buffer, which the question reuses.
  char nom[sizeof ListePages.NomDocument];
  std::snprintf(nom, sizeof nom, "%s", ListePages.NomDocument[0] ? ListePages.NomDocument : NomSansTitre());
  const int16_t reponse =
      Crochets().QuestionSauvegarde ? Crochets().QuestionSauvegarde(nom) : QuestionAlerte(nom);
  if (reponse == 1) return SauveDocumentLfs(false);
  return reponse != 2;
}
