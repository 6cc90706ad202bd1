// The document's pages: adding files as pages, deleting and inserting pages, page icons and the save question.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/page_file_index.h"
#include "documents/page_selection.h"
#include "recognition/page_loading.h"
#include "recognition/pdf_page_scale.h"
#include "recognition/recognition_offscreens.h"
#include "services/app_strings.h"
#include "services/cursors_keys.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/text/kivo_string.h"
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
  return KivoAlert(nullptr, 2, message, "", boutons[0], boutons[1], boutons[2], kKivoTextUTF8);
}

// Whether a folder's path has a ".." among its parts.
bool RemonteDossier(const std::string& dossier) {
  for (const std::filesystem::path& partie : std::filesystem::path(dossier))
    if (partie == "..") return true;
  return false;
}

// The name rule of a page: a page is the file of a plain name (NomSimple)
// in a folder, for its music and result files are named after that name and
// must land in the output folder. A name with a folder part names the file
// the system reaches from `dossier` by it: "D/sub" and "../page.png" is
// "page.png" in "D"; "" and "/scores/page.png" is "page.png" in "/scores".
// A folder part with ".." is resolved by the file system, whose ".." leaves
// the folder a symbolic link leads to, not the one holding the link: with
// "link" a link to "real/sub", "link/../page.png" is "page.png" in "real"
// (the folder's full path, its links resolved), and a folder part that
// reaches no folder names no file. Without "..", only "." and doubled "/"
// are taken out, which changes no file reached. A plain name leaves the
// folder as it is. The folder and name into `dossierPage` and `nomPage`
// (which may be `dossier` and `nom`). False, with the reason said, for a
// name that reaches no file (empty, ".", "..", a folder's path, a folder
// part through a missing folder), or a folder or name longer than an entry
// keeps (its whole path said too long to keep).
bool NommePage(const char* dossier, const char* nom, char (&dossierPage)[sizeof PageDocument::LibPath],
               char (&nomPage)[sizeof PageDocument::NomFichier]) {
  std::string lieu = dossier ? dossier : "", fichier = nom ? nom : "";
  bool atteint = true;
  if (fichier.find('/') != std::string::npos) {
    const std::string joint = lieu.empty() || lieu.back() == '/' ? lieu + fichier : lieu + "/" + fichier;
    const size_t barre = joint.rfind('/');
    const std::string partie = barre == 0 ? "/" : joint.substr(0, barre);
    if (RemonteDossier(partie)) {
      fichier = joint.substr(barre + 1);
      char resolu[PATH_MAX];
      atteint = realpath(partie.c_str(), resolu) != nullptr;
      lieu = atteint ? resolu : "";
    } else {
      const std::filesystem::path normal = std::filesystem::path(joint).lexically_normal();
      lieu = normal.parent_path().string();
      fichier = normal.filename().string();
    }
  }
  if (!atteint || !NomSimple(fichier.c_str())) {
    AfficheErreurAlerte(kAlerteNomSansFichier, "'^0' in '^1' is not added: that name names no file.",
                        {nom ? nom : "", dossier ? dossier : ""});
    return false;
  }
  if (lieu.size() >= sizeof dossierPage || fichier.size() >= sizeof nomPage) {
    // A page keeps its folder and name: a file there or not, its path is not kept.
    const std::string chemin = lieu.empty() || lieu.back() == '/' ? lieu + fichier : lieu + "/" + fichier;
    SignaleFichierPage(chemin.c_str(), kKivoNameTooLongErr);
    return false;
  }
  std::memcpy(dossierPage, lieu.c_str(), lieu.size() + 1);
  std::memcpy(nomPage, fichier.c_str(), fichier.size() + 1);
  return true;
}

// The page's file as the check compares it: its path, and its identity
// read now.
FichierPage FichierDeLaPage(const PageDocument& page) {
  char chemin[1040];
  if (!ConstruitChemin(page.LibPath, page.NomFichier, chemin, sizeof chemin)) return {};
  return {chemin, LitIdentiteFichier(chemin)};
}

// FichierPageAccepte's check; the page's folder and name, as the name rule
// reads them, in `essai`.
bool FichierAccepte(const char* dossier, const char* nom, PageDocument* essai) {
  if (!dossier || !nom) return false;
  *essai = PageDocument{};
  if (!NommePage(dossier, nom, essai->LibPath, essai->NomFichier)) return false;
  int16_t existante = -1;
  if (PageRefusee(essai, -1, &existante)) {
    if (existante >= 0) SelectionnePage(existante, false);
    return false;
  }
  return ChampAccepte(essai->LibPath, sizeof PageDocument::LibPath, "folder") &&
         ChampAccepte(essai->NomFichier, sizeof PageDocument::NomFichier, "file name");
}

// The page file of an entry can be read as a page: a regular file that opens
// (VerifieFichierPage), the reason said when not.
bool FichierEntreeLisible(const PageDocument& entree) {
  char chemin[1040];
  if (!ConstruitChemin(entree.LibPath, entree.NomFichier, chemin, sizeof chemin)) chemin[0] = 0;
  return VerifieFichierPage(chemin);
}

// The one way pages enter the document, whichever way they came (a file
// opened, dropped, named on the command line or by the desktop, or scanned:
// AjoutePage; a page pasted: InserePageCourante), so that a file refused is
// never added. The file `entree` names is read as a page file first (the
// reason said when it is none); then `place(p)` puts the entry of its page p
// (1 to `nombre`) into the document and gives its index (-1: it could not),
// and each entry is kept only once its image came, as the current page with
// its icon: one whose image does not come (its load has said why) is taken
// out again, its areas left to the caller. When none is kept the document,
// its modified flag and its current page are as they were. The index of the
// first page kept, else -1.
template <typename Place>
int16_t EntrePages(const PageDocument& entree, int16_t nombre, Place place) {
  if (!FichierEntreeLisible(entree)) return -1;
  FermeImageCourante();
  const int16_t avant = ListePages.PageCourante;
  const bool modifie = ListePages.Modifie != 0;
  int16_t premiere = -1;
  for (int16_t p = 1; p <= nombre; ++p) {
    const int16_t n = place(p);
    PageDocument* ajoutee = PageDuDocument(n);
    if (!ajoutee) break;
    if (!SelectionnePage(n, false)) {
      ajoutee = PageDuDocument(n);
      FermeFichierImagePage(ajoutee);
      DisposeFichierTemporaire(ajoutee->FichierPortees);
      ajoutee->FichierPortees = nullptr;
      RemplaceIcone(ajoutee, nullptr);
      ajoutee->Aires = nullptr;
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
  }
  return premiere;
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

bool PageRefusee(PageDocument* entree, int16_t laissee, int16_t* existante, IndexFichiersPages* lues) {
  if (existante) *existante = -1;
  if (!entree || !NommePage(entree->LibPath, entree->NomFichier, entree->LibPath, entree->NomFichier)) return true;
  const char* nom = entree->NomFichier;
  const FichierPage fichier = FichierDeLaPage(*entree);
  // The first page the entry is, else the first page of its name. Without
  // the pages read with it, each page's file is read now: a page's file may
  // have been replaced, removed or made since it entered, and an identity
  // kept from then could refuse this page or let a second page of one file
  // in.
  int16_t meme = -1, homonyme = -1;
  if (lues) {
    meme = lues->PageDuFichier(fichier, entree->NumPage);
    if (meme < 0) homonyme = lues->Homonyme(fichier, nom);
  } else {
    for (int16_t i = 0; i < ListePages.NbPages && meme < 0; ++i) {
      const PageDocument& page = *PageDuDocument(i);
      if (i == laissee) continue;
      const FichierPage sien = FichierDeLaPage(page);
      if (EstPageDuFichier(sien, page.NumPage, fichier, entree->NumPage)) meme = i;
      else if (homonyme < 0 && EstHomonyme(sien, page.NomFichier, fichier, nom)) homonyme = i;
    }
  }
  if (meme >= 0) {
    const PageDocument& page = *PageDuDocument(meme);
    if (KivoCompareNoCase(page.NomFichier, nom) == 0) {
      AfficheErreurAlerte(kAlerteDejaPage, "'^0' is already a page of the document.", {nom});
    } else {
      AfficheErreurAlerte(kAlerteDejaPageAutreNom, "'^0' is already a page of the document, as '^1' in '^2'.",
                          {nom, page.NomFichier, page.LibPath});
    }
    if (existante) *existante = meme;
    return true;
  }
  // A page's music file is named after its file, so a document holds one
  // file of a name: the other file's folder is named.
  if (homonyme >= 0) {
    const PageDocument& autre = *PageDuDocument(homonyme);
    AfficheErreurAlerte(kAlerteNomDejaPage,
                        "'^0' is not added: the document already has a page of that name ('^1' in '^2'), and a "
                        "page's music file is named after its file.",
                        {nom, autre.NomFichier, autre.LibPath});
    if (existante) *existante = homonyme;
    return true;
  }
  if (lues) lues->Ajoute(laissee, fichier, entree->NumPage, nom);
  return false;
}

bool FichierPageAccepte(const char* dossier, const char* nom) {
  PageDocument essai;
  return FichierAccepte(dossier, nom, &essai);
}

bool AjoutePage(const char* dossierDemande, const char* nomDemande) {
  PageDocument essai;
  if (!FichierAccepte(dossierDemande, nomDemande, &essai)) return false;
  const char* dossier = essai.LibPath;
  const char* nom = essai.NomFichier;
  // Not found, or no file to read (a folder, a device, a pipe): said why,
  // before its pages are counted.
  if (!FichierEntreeLisible(essai)) return false;
  // A file that gives no page leaves the current page shown as it was.
  const int16_t nombre = NbPagesFichier(dossier, nom);
  if (nombre <= 0) return false;
  const int16_t premiere = EntrePages(essai, nombre, [&](int16_t p) -> int16_t {
    const int16_t n = AjouteEntreePage();
    PageDocument* entree = PageDuDocument(n);
    if (!entree) return -1;
    std::snprintf(entree->LibPath, sizeof entree->LibPath, "%s", dossier);
    std::snprintf(entree->NomFichier, sizeof entree->NomFichier, "%s", nom);
    entree->NumPage = p;
    EchellePdfAutomatique(entree);
    MarquePagePdf(dossier, nom, n);
    return n;
  });
  if (premiere < 0) return false;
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

bool PageInserable(PageDocument* entree, int16_t laissee) {
  return entree && !PageRefusee(entree, laissee) && FichierEntreeLisible(*entree);
}

bool InserePageCourante(const PageDocument* entree) {
  if (!entree) return false;
  PageDocument page = *entree;
  if (PageRefusee(&page, -1)) return false;
  const int16_t courante = ListePages.PageCourante;
  const bool valide = PageDuDocument(courante) != nullptr;
  const int16_t n = EntrePages(page, 1, [&](int16_t) -> int16_t {
    const int16_t fin = AjouteEntreePage();
    if (fin < 0) return -1;
    auto* pages = reinterpret_cast<PageDocument*>(*ListePages.Pages);
    if (!valide) {
      pages[fin] = page;
      return fin;
    }
    std::memmove(static_cast<void*>(pages + courante + 1), pages + courante,
                 static_cast<size_t>(fin - courante) * sizeof(PageDocument));
    pages[courante] = page;
    return courante;
  });
  if (n < 0) return false;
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
