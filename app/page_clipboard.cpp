// The page clipboard: copy, cut, paste, paste over and delete of whole pages through the scrap entry 'Tsfs'.
#include "app/page_clipboard.h"

#include <cstring>

#include "documents/page_selection.h"
#include "recognition/command_areas.h"
#include "recognition/pdf_page_scale.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/scrap.h"

static_assert(sizeof(AireCommande) == kTailleAireScrap);

namespace {

// The page record's fields in the entry's order; the four handle fields
// (icon, image spool, staff spool, areas) take 8 zero bytes each, and the
// byte after them says whose its PDF scale is (kOctetSensEchellePdf).
template <bool kEcrit>
struct Champs {
  using Octets = std::conditional_t<kEcrit, uint8_t*, const uint8_t*>;
  Octets p;
  template <typename T>
  void Champ(T& valeur) {
    if constexpr (kEcrit) {
      std::memcpy(p, &valeur, sizeof valeur);
    } else {
      std::memcpy(&valeur, p, sizeof valeur);
    }
    p += sizeof valeur;
  }
  void Poignee() {
    if constexpr (kEcrit) std::memset(p, 0, 8);
    p += 8;
  }
};

template <bool kEcrit, typename Page>
void ParcourtPage(Page& e, uint8_t& sensDit, Champs<kEcrit>& c) {
  c.Champ(e.VolRefNum);
  c.Champ(e.VRefNum);
  c.Champ(e.LibPath);
  c.Champ(e.NomFichier);
  c.Champ(e.NumPage);
  c.Champ(e.ForceEchellePdf);
  c.Champ(e.IconeFaite);
  c.Poignee();
  c.Champ(e.HauteurIcone);
  c.Champ(e.LargeurImage);
  c.Champ(e.HauteurImage);
  c.Champ(e.VideoInverse);
  c.Champ(e.NbRotations);
  c.Champ(e.Seuillage);
  c.Champ(e.Seuil);
  c.Champ(e.MangeMarge);
  c.Champ(e.Depoussiere);
  c.Champ(e.NiveauDepoussiere);
  c.Poignee();
  c.Poignee();
  c.Champ(e.DateFichier);
  c.Champ(e.QualiteConnue);
  c.Champ(e.Qualite);
  c.Poignee();
  c.Champ(sensDit);
}

int16_t NbAires(const PageDocument* page) {
  return page->Aires ? static_cast<int16_t>(GetHandleSize(page->Aires) / kTailleAireScrap) : 0;
}

}  // namespace

int32_t EcritPageScrap(const PageDocument* page, uint8_t* tampon, int32_t taille) {
  if (!page || !tampon) return 0;
  const int16_t n = NbAires(page);
  const int32_t total = kTailleEnteteScrap + kTailleAireScrap * n;
  if (taille < total) return 0;
  std::memset(tampon, 0, static_cast<size_t>(total));
  PageDocument copie = *page;
  uint8_t sensDit = static_cast<uint8_t>(page->SensEchellePdf + 1);
  Champs<true> c{tampon};
  ParcourtPage(copie, sensDit, c);
  std::memcpy(tampon + kTaillePageScrap, &n, sizeof n);
  if (n > 0) std::memcpy(tampon + kTailleEnteteScrap, *page->Aires, static_cast<size_t>(kTailleAireScrap) * n);
  return total;
}

bool LitPageScrap(const uint8_t* donnees, int32_t taille, PageDocument* page) {
  if (!donnees || !page || taille < kTailleEnteteScrap) return false;
  int16_t n = 0;
  std::memcpy(&n, donnees + kTaillePageScrap, sizeof n);
  if (n < 0 || taille != kTailleEnteteScrap + kTailleAireScrap * n) return false;
  PageDocument lue{};
  uint8_t sensDit = 0;
  Champs<false> c{donnees};
  ParcourtPage(lue, sensDit, c);
  lue.LibPath[sizeof lue.LibPath - 1] = 0;
  lue.NomFichier[sizeof lue.NomFichier - 1] = 0;
  BorneReglagesPage(&lue);
  // The scale as the page held it, the user's or the automatic rule's
  // measure, or (an older program's entry, whose byte is 0) unsaid.
  SensEchellePdfRecu(&lue, sensDit - 1);
  if (n > 0) {
    lue.Aires = NewHandle(kTailleAireScrap * n, FourCC("cbac"));
    if (lue.Aires) std::memcpy(*lue.Aires, donnees + kTailleEnteteScrap, static_cast<size_t>(kTailleAireScrap) * n);
  }
  *page = lue;
  return true;
}

void Annule() {
  if (AnnulationPossible()) AnnuleDerniereOperation();
}

void Copie() {
  if (ListePages.NbPages <= 0) return;
  const PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (!page) return;
  const int32_t taille = kTailleEnteteScrap + kTailleAireScrap * NbAires(page);
  Handle h = NewHandle(taille, FourCC("fscp"));
  if (!h) return;
  HLock(h);
  const int32_t ecrits = EcritPageScrap(page, reinterpret_cast<uint8_t*>(*h), taille);
  if (ecrits > 0) {
    ZeroScrap();
    Putscrap(ecrits, kTypeScrapPage, *h);
  }
  DisposeHandle(h);
}

void Coupe() {
  MemoriseAnnulation(kAnnulationDocument);
  Copie();
  SupprimePageCourante();
}

void SupprimePage() {
  MemoriseAnnulation(kAnnulationDocument);
  SupprimePageCourante();
}

namespace {

// The clipboard's page; false when it holds none (or a damaged one).
bool PageDuScrap(PageDocument* page) {
  Handle h = NewHandle(0, FourCC("data"));
  if (!h) return false;
  const int32_t taille = Getscrap(h, kTypeScrapPage, nullptr);
  const bool lue = taille > 0 && LitPageScrap(reinterpret_cast<const uint8_t*>(*h), taille, page);
  DisposeHandle(h);
  return lue;
}

// The clipboard's page, unless the document refuses it (a page of it
// already, the page `remplacee` left out) or its file is no page file (gone,
// a folder, a device, a pipe): checked before the undo snapshot, so that a
// page refused leaves the undo as it was. False, nothing kept, when there is
// none to paste.
bool PageACollerAcceptee(PageDocument* page, int16_t remplacee) {
  if (!PageDuScrap(page)) return false;
  if (PageInserable(page, remplacee)) return true;
  if (page->Aires) DisposeHandle(page->Aires);
  return false;
}

}  // namespace

void Colle() {
  PageDocument page{};
  if (!PageACollerAcceptee(&page, -1)) return;
  MemoriseAnnulation(kAnnulationDocument);
  if (!InserePageCourante(&page) && page.Aires) DisposeHandle(page.Aires);
}

void ColleRemplace() {
  // Without a page to paste the current page is kept.
  const int16_t place = ListePages.PageCourante;
  PageDocument page{};
  if (!PageACollerAcceptee(&page, place)) return;
  const bool avaitPage = PageDuDocument(place) != nullptr;
  // One snapshot for the whole command, so that undo brings the deleted page back.
  MemoriseAnnulation(kAnnulationDocument);
  SupprimePageCourante();
  // The pasted page takes the deleted page's place (after the last page
  // when it was the last).
  if (avaitPage) ListePages.PageCourante = place;
  if (InserePageCourante(&page)) return;
  // Its image could not be read after all (its load said why): the page it
  // was to replace comes back.
  if (page.Aires) DisposeHandle(page.Aires);
  if (avaitPage) AnnuleDerniereOperation();
}

bool PageDansScrap() { return Getscrap(nullptr, kTypeScrapPage, nullptr) > 0; }
