// One level of undo: a snapshot of the whole document, or of the current page's command areas.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/page_selection.h"
#include "services/interface_hooks.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"

int16_t TypeAnnulation = 0;

namespace {

// The snapshot: a copy of the document record owning its page array, its
// area handles and a copy of each page's staff spool (the recognition's
// results, which the page file cannot give back), without icons, image
// spools or image.
ListePagesRecord* gCopie = nullptr;

PageDocument* PageDeCopie(int16_t n) {
  if (!gCopie || !gCopie->Pages || n < 0 || n >= gCopie->NbPages) return nullptr;
  return reinterpret_cast<PageDocument*>(*gCopie->Pages) + n;
}

// A new temporary file holding the bytes of another; null when it can't be
// made whole (the snapshot's page then goes without its results).
FILE* CopieSpool(FILE* source) {
  if (!source) return nullptr;
  const int32_t taille = TailleFichier(source);
  if (taille <= 0 || std::fseek(source, 0, SEEK_SET) != 0) return nullptr;
  FILE* copie = CreeFichierTemporaire();
  if (!copie) return nullptr;
  char tampon[16384];
  int32_t reste = taille;
  while (reste > 0) {
    const size_t n = std::fread(tampon, 1, std::min<size_t>(sizeof tampon, static_cast<size_t>(reste)), source);
    if (n == 0 || std::fwrite(tampon, 1, n, copie) != n) break;
    reste -= static_cast<int32_t>(n);
  }
  if (reste != 0 || std::fflush(copie) != 0) {
    DisposeFichierTemporaire(copie);
    return nullptr;
  }
  return copie;
}

// The same page of the same file.
bool MemePage(const PageDocument& a, const PageDocument& b) {
  return a.NumPage == b.NumPage && std::strcmp(a.NomFichier, b.NomFichier) == 0 && std::strcmp(a.LibPath, b.LibPath) == 0;
}

// The document's index of a page of the snapshot: where it was when the
// snapshot was taken, or where it went since; -1 when it is gone.
int16_t PageDuSnapshot(const PageDocument& sauvee) {
  const int16_t avant = static_cast<int16_t>(&sauvee - PageDeCopie(0));
  if (const PageDocument* page = PageDuDocument(avant); page && MemePage(*page, sauvee)) return avant;
  for (int16_t i = 0; i < ListePages.NbPages; ++i)
    if (MemePage(*PageDuDocument(i), sauvee)) return i;
  return -1;
}

}  // namespace

void DisposeAnnulation() {
  if (gCopie) {
    for (int16_t i = 0; i < gCopie->NbPages; ++i) {
      PageDocument* page = PageDeCopie(i);
      if (page && page->Aires) DisposeHandle(page->Aires);
      if (page) DisposeFichierTemporaire(page->FichierPortees);
    }
    if (gCopie->Pages) DisposeHandle(gCopie->Pages);
    KivoDisposeBlock(gCopie);
    gCopie = nullptr;
  }
  TypeAnnulation = 0;
}

void MemoriseAnnulation(int16_t genre) {
  DisposeAnnulation();
  auto* copie = reinterpret_cast<ListePagesRecord*>(KivoNewBlockClear(sizeof(ListePagesRecord), FourCC("PLST")));
  if (!copie) return;
  std::memcpy(static_cast<void*>(copie), &ListePages, sizeof ListePages);
  copie->ImageCourante = nullptr;
  copie->Pages = nullptr;
  if (ListePages.Pages) {
    copie->Pages = KivoDuplicateHandle(ListePages.Pages);
    if (!copie->Pages) {
      KivoDisposeBlock(copie);
      return;
    }
  }
  gCopie = copie;
  TypeAnnulation = genre;
  for (int16_t i = 0; i < gCopie->NbPages; ++i) {
    PageDocument* page = PageDeCopie(i);
    page->FichierImage = nullptr;
    page->Icone = nullptr;
    page->FichierPortees = genre == kAnnulationAires ? nullptr : CopieSpool(page->FichierPortees);
    // A handle that can't be copied leaves that page without areas in the snapshot.
    page->Aires = page->Aires ? KivoDuplicateHandle(page->Aires) : nullptr;
  }
}

bool AnnulationPossible() { return TypeAnnulation != 0; }

void OublieResultatsAnnulation(int16_t n) {
  const PageDocument* page = PageDuDocument(n);
  if (!page) return;
  // The snapshot's pages are found by their file and page number: pages
  // may have been added, removed or moved since it was taken.
  for (int16_t i = 0; gCopie && i < gCopie->NbPages; ++i) {
    PageDocument* sauvee = PageDeCopie(i);
    if (!MemePage(*sauvee, *page)) continue;
    DisposeFichierTemporaire(sauvee->FichierPortees);
    sauvee->FichierPortees = nullptr;
  }
}

void AnnuleDerniereOperation() {
  if (!gCopie) {
    TypeAnnulation = 0;
    return;
  }
  if (TypeAnnulation == kAnnulationAires) {
    // The areas go back to the page that was edited (the current one when
    // the snapshot was taken), wherever it stands now and whichever page is
    // current; it is shown with them.
    PageDocument* sauvee = PageDeCopie(gCopie->PageCourante);
    const int16_t n = sauvee ? PageDuSnapshot(*sauvee) : -1;
    if (PageDocument* page = PageDuDocument(n)) {
      if (page->Aires) DisposeHandle(page->Aires);
      page->Aires = sauvee->Aires;
      sauvee->Aires = nullptr;
      if (n != ListePages.PageCourante) SelectionnePage(n, false);
      Interface().RedessineFenetrePage();
    }
    TypeAnnulation = 0;
    return;
  }
  VideDocument();
  std::memcpy(static_cast<void*>(&ListePages), gCopie, sizeof ListePages);
  KivoDisposeBlock(gCopie);
  gCopie = nullptr;
  TypeAnnulation = 0;
  RecalculeLargeursIcones();
  SelectionnePage(ListePages.PageCourante, false);
}
