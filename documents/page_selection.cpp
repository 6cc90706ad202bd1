// The current page of the document: its image and its staff table.
#include "documents/page_selection.h"

#include "app/page_window.h"
#include "documents/document.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"

void LiberePageCourante() {
  if (ListePages.ImageCourante) {
    if (OffscreenPage() == ListePages.ImageCourante) DefinitOffscreenPage(nullptr);
    DisposeOffscreen(&ListePages.ImageCourante);
  }
  ListePages.PageCourante = -1;
}

bool SelectionnePage(int16_t n, bool) {
  PageDocument* page = PageDuDocument(n);
  if (!page) return false;
  LiberePageCourante();
  ListePages.PageCourante = n;
  ListePages.ImageCourante = ChargeImagePage(page);
  ChargePorteesPage(n);
  DefinitOffscreenPage(ListePages.ImageCourante);
  return ListePages.ImageCourante != nullptr;
}
