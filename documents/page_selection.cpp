// The current page of the document: its image, from the page's spool while the page file is unchanged, and its staff table.
#include "documents/page_selection.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "documents/document.h"
#include "documents/document_files.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/cursors_keys.h"
#include "services/interface_hooks.h"
#include "services/progress.h"
#include "services/temporary_files.h"

namespace {

void RedessineListe() {
  if (Crochets().RedessineListePages) Crochets().RedessineListePages();
}

}  // namespace

void FermeImageCourante() {
  if (ListePages.ImageCourante) {
    if (Interface().OffscreenPage() == ListePages.ImageCourante) Interface().DefinitOffscreenPage(nullptr);
    DisposeOffscreen(&ListePages.ImageCourante);
  }
  Interface().DefinitOffscreenPage(nullptr);
  // Shown marks belong to the image let go: the next one has none.
  Interface().RazMarquesVisibles();
}

void LiberePageCourante() {
  FermeImageCourante();
  ListePages.PageCourante = -1;
}

int32_t DateFichierPage(const PageDocument* entree) {
  if (!entree) return 0;
  char chemin[1040];
  struct stat etat;
  if (!ConstruitChemin(entree->LibPath, entree->NomFichier, chemin, sizeof chemin) || stat(chemin, &etat) != 0) return 0;
  return static_cast<int32_t>(etat.st_mtime);
}

void FermeFichierImagePage(PageDocument* entree) {
  if (!entree || !entree->FichierImage) return;
  DisposeFichierTemporaire(entree->FichierImage);
  entree->FichierImage = nullptr;
}

KivoPort* ObtientImagePage(PageDocument* entree, bool recharge) {
  if (!entree) return nullptr;
  CurseurAttente();
  if (recharge) FermeFichierImagePage(entree);
  KivoPort* image = nullptr;
  if (entree->FichierImage && DateFichierPage(entree) == entree->DateFichier) {
    std::rewind(entree->FichierImage);
    image = PopOffscreen(entree->FichierImage);
  }
  if (!image) {
    image = ChargeImagePage(entree);
    if (image) {
      // The spool of an older image of the file is dropped for the new one.
      FermeFichierImagePage(entree);
      entree->FichierImage = PushOffscreen(image);
      entree->DateFichier = DateFichierPage(entree);
      if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
    }
  }
  CurseurFleche();
  return image;
}

bool SelectionnePage(int16_t n, bool recharge) {
  FermeImageCourante();
  PageDocument* page = PageDuDocument(n);
  if (!page) {
    ListePages.PageCourante = -1;
    RedessineListe();
    if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
    return false;
  }
  ListePages.PageCourante = n;
  // The image is obtained on a copy: a page that fails to load keeps its spool fields.
  PageDocument copie = *page;
  KivoPort* image = ObtientImagePage(&copie, recharge);
  page = PageDuDocument(n);
  if (image) {
    *page = copie;
    page->LargeurImage = KivoOffscreenWidth(image);
    page->HauteurImage = KivoOffscreenHeight(image);
    ListePages.ImageCourante = image;
  } else if (copie.FichierImage != page->FichierImage) {
    // A failed load may have let go of the page's old spool (a reload).
    page->FichierImage = copie.FichierImage;
  }
  ChargePorteesPage(n);
  ListePages.PageMarquee = -1;
  Interface().DefinitOffscreenPage(ListePages.ImageCourante);
  RedessineListe();
  // The title names the current page.
  if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
  return image != nullptr;
}

void VerifieFichiersPagesModifies() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    PageDocument* page = PageDuDocument(i);
    if (!page->FichierImage || DateFichierPage(page) == page->DateFichier) continue;
    Trace("Le fichier '%s' a ete modifie", page->NomFichier);
    FermeFichierImagePage(page);
    DisposeFichierTemporaire(page->FichierPortees);
    page->FichierPortees = nullptr;
    SelectionnePage(i, true);
  }
}
