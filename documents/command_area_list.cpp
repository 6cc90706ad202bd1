// Command areas of a page: the list, the hit test, the application to the page image and the document file's area block.
#include "documents/command_area_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "documents/document.h"
#include "documents/tagged_text.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"

namespace {

constexpr int32_t kTailleAire = sizeof(AireCommande);

}  // namespace

int16_t NbAiresCommande(int16_t page) {
  const PageDocument* entree = PageDuDocument(page);
  if (!entree || !entree->Aires) return 0;
  return static_cast<int16_t>(GetHandleSize(entree->Aires) / kTailleAire);
}

AireCommande* AireDeLaPage(int16_t page, int16_t n) {
  if (n < 0 || n >= NbAiresCommande(page)) return nullptr;
  return reinterpret_cast<AireCommande*>(*PageDuDocument(page)->Aires) + n;
}

int16_t AjouteAireCommande(int16_t page) {
  PageDocument* entree = PageDuDocument(page);
  if (!entree) return -1;
  const int16_t n = NbAiresCommande(page);
  if (n == 0x7FFF) return -1;
  if (!entree->Aires) {
    entree->Aires = NewHandleClear(kTailleAire, FourCC("aire"));
    if (!entree->Aires) return -1;
  } else {
    SetHandleSize(entree->Aires, (n + 1) * kTailleAire);
    if (MemError() != noErr || GetHandleSize(entree->Aires) != (n + 1) * kTailleAire) return -1;
    std::memset(reinterpret_cast<AireCommande*>(*entree->Aires) + n, 0, sizeof(AireCommande));
  }
  return n;
}

void LibereAiresCommande(int16_t page) {
  PageDocument* entree = PageDuDocument(page);
  if (!entree || !entree->Aires) return;
  DisposeHandle(entree->Aires);
  entree->Aires = nullptr;
}

void DeleteAireCommande(int16_t page, int16_t n) {
  const int16_t nombre = NbAiresCommande(page);
  if (n < 0 || n >= nombre) {
    AfficheErreur("DeleteAireCommande : bad index");
    return;
  }
  Handle aires = PageDuDocument(page)->Aires;
  auto* a = reinterpret_cast<AireCommande*>(*aires);
  std::memmove(a + n, a + n + 1, static_cast<size_t>(nombre - n - 1) * sizeof(AireCommande));
  SetHandleSize(aires, (nombre - 1) * kTailleAire);
}

void TourneAiresCommande(int16_t page, int16_t quarts, int16_t largeur, int16_t hauteur) {
  quarts = static_cast<int16_t>(quarts & 3);
  for (int16_t n = 0; n < NbAiresCommande(page); ++n) {
    Rect& z = AireDeLaPage(page, n)->Zone;
    const Rect avant = z;
    // The pixel (x, y) goes to (hauteur - 1 - y, x) clockwise, to
    // (largeur - 1 - x, hauteur - 1 - y) by a half turn and to
    // (y, largeur - 1 - x) anticlockwise; the rect's edges lie between pixels.
    switch (quarts) {
      case 1:
        z = Rect{avant.left, static_cast<int16_t>(hauteur - avant.bottom), avant.right,
                 static_cast<int16_t>(hauteur - avant.top)};
        break;
      case 2:
        z = Rect{static_cast<int16_t>(hauteur - avant.bottom), static_cast<int16_t>(largeur - avant.right),
                 static_cast<int16_t>(hauteur - avant.top), static_cast<int16_t>(largeur - avant.left)};
        break;
      case 3:
        z = Rect{static_cast<int16_t>(largeur - avant.right), avant.top, static_cast<int16_t>(largeur - avant.left),
                 avant.bottom};
        break;
      default:
        break;
    }
  }
}

bool TrouveAireCommande(Point pt, int16_t* index, int16_t* bords) {
  *bords = 0;
  if (ListePages.NbPages <= 0) return false;
  const int16_t page = ListePages.PageCourante;
  for (int16_t i = 0; i < NbAiresCommande(page); ++i) {
    const Rect r = AireDeLaPage(page, i)->Zone;
    if (pt.h < r.left - kMargeAire || pt.h >= r.right + kMargeAire || pt.v < r.top - kMargeAire ||
        pt.v >= r.bottom + kMargeAire) {
      continue;
    }
    *index = i;
    if (std::abs(r.left - pt.h) < kMargeAire) *bords |= kBordGauche;
    if (std::abs(r.right - pt.h) < kMargeAire) *bords |= kBordDroit;
    if (std::abs(r.top - pt.v) < kMargeAire) *bords |= kBordHaut;
    if (std::abs(r.bottom - pt.v) < kMargeAire) *bords |= kBordBas;
    return true;
  }
  return false;
}

namespace {

// Whether the image (its top-left corner at `origine` of the page) holds no
// ink inside the page rect: a symbol area over ink lets the classifier take
// that ink, one over nothing is painted so that there is a symbol to take.
bool AireVide(KivoPort* image, const Rect& zone, Point origine) {
  const uint8_t* pixels = GetPixelsOffscreen(image);
  const Rect bornes = PixelsBornes;
  for (int32_t y = std::max<int32_t>(zone.top - origine.v, bornes.top);
       y < std::min<int32_t>(zone.bottom - origine.v, bornes.bottom); ++y)
    for (int32_t x = std::max<int32_t>(zone.left - origine.h, bornes.left);
         x < std::min<int32_t>(zone.right - origine.h, bornes.right); ++x)
      if (GetPixelOffscreen(pixels, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir) return false;
  return true;
}

// The current page's areas that `garde` keeps, applied in order to an image
// whose top-left corner stands at `origine` of the page.
template <typename Garde>
void AppliqueAires(KivoPort* image, Point origine, Garde garde) {
  if (!image) return;
  const int16_t page = ListePages.PageCourante;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(image);
  for (int16_t i = 0; i < NbAiresCommande(page); ++i) {
    const AireCommande a = *AireDeLaPage(page, i);
    if (!garde(a)) continue;
    Rect r = a.Zone;
    OffsetRect(&r, static_cast<int16_t>(-origine.h), static_cast<int16_t>(-origine.v));
    if (a.Genre == kAireEfface) {
      EraseRect(&r);
    } else if (a.Genre == kAireImposeGlyphe) {
      // A small symbol area only steers the classifier.
      if (a.Zone.right - a.Zone.left >= 9 || a.Zone.bottom - a.Zone.top >= 9) PaintRect(&r);
    }
  }
  SetPort(sauve);
}

}  // namespace

void AppliqueAiresCommande() {
  AppliqueAires(ListePages.ImageCourante, Point{}, [](const AireCommande&) { return true; });
}

void AppliqueAiresEffacement() {
  AppliqueAires(ListePages.ImageCourante, Point{}, [](const AireCommande& a) { return a.Genre == kAireEfface; });
}

void AppliqueAiresSymbolesPortee(int16_t portee, KivoPort* sansLignes, KivoPort* avecLignes, Point origine) {
  if (!sansLignes) return;
  const auto garde = [portee, sansLignes, origine](const AireCommande& a) {
    return a.Genre == kAireImposeGlyphe && PorteeDeLAire(a.Zone) == portee && AireVide(sansLignes, a.Zone, origine);
  };
  // Emptiness is judged on the image without the lines: both images are painted alike.
  AppliqueAires(avecLignes, origine, garde);
  AppliqueAires(sansLignes, origine, garde);
}

bool RetirePorteesEffacees() {
  const int16_t page = ListePages.PageCourante;
  for (auto i = static_cast<int16_t>(AnalysePage.NbPortees - 1); i >= 0; --i) {
    Rect bande{};
    if (!BandeLignesPortee(i, &bande)) continue;
    for (int16_t n = 0; n < NbAiresCommande(page); ++n) {
      const AireCommande* a = AireDeLaPage(page, n);
      Rect commun{};
      if (a->Genre != kAireEfface || !SectRect(&bande, &a->Zone, &commun) || !EqualRect(&commun, &bande)) continue;
      RetirePortee(i);
      break;
    }
  }
  CalculeRectsPortees();
  // As the staff search says of a page without staves.
  if (AnalysePage.NbPortees <= 0) AfficheErreurProgression("%s", GetChaineLangue(58));
  return AnalysePage.NbPortees > 0;
}

bool PageAAiresCommandeActives() {
  if (!ListePages.ImageCourante) return false;
  const int16_t page = ListePages.PageCourante;
  for (int16_t i = 0; i < NbAiresCommande(page); ++i) {
    const uint32_t genre = AireDeLaPage(page, i)->Genre;
    if (genre == kAireEfface || genre == kAireImposeGlyphe) return true;
  }
  return false;
}

bool EcritAiresCommande(const PageDocument* entree) {
  if (!entree || !entree->Aires) return true;
  const int32_t nombre = GetHandleSize(entree->Aires) / kTailleAire;
  for (int32_t i = 0; i < nombre; ++i) {
    const AireCommande a = reinterpret_cast<const AireCommande*>(*entree->Aires)[i];
    if (!DebutBloc("DebutAireCommande") ||
        !EcritCleRect("Aire", a.Zone.top, a.Zone.left, a.Zone.bottom, a.Zone.right) ||
        !EcritCleCourt("Commande", static_cast<int16_t>(a.Genre & 0xFFFF)) ||
        !EcritCleEntier("CommandeParam", static_cast<int32_t>(a.Glyphe)) || !FinBloc("FinAireCommande")) {
      return false;
    }
  }
  return true;
}

namespace {

bool LitCleAireCommande(const char* cle, void* contexte) {
  const int16_t n = *static_cast<int16_t*>(contexte);
  const int16_t page = static_cast<int16_t>(ListePages.NbPages - 1);
  // The reads below may move nothing: the area is found again after each.
  if (std::strcmp(cle, "Aire") == 0) {
    Rect r = AireDeLaPage(page, n)->Zone;
    LitRect(&r.top, &r.left, &r.bottom, &r.right);
    AireDeLaPage(page, n)->Zone = r;
  } else if (std::strcmp(cle, "Commande") == 0) {
    AireDeLaPage(page, n)->Genre = static_cast<uint32_t>(static_cast<int32_t>(LitCourt()));
  } else if (std::strcmp(cle, "CommandeParam") == 0) {
    AireDeLaPage(page, n)->Glyphe = static_cast<uint32_t>(LitEntier());
  } else {
    IgnoreLigne();
  }
  return true;
}

}  // namespace

bool LitAiresCommande() {
  int16_t n = AjouteAireCommande(static_cast<int16_t>(ListePages.NbPages - 1));
  if (n < 0) {
    // No room for it: the block is read past all the same.
    return LitBloc("FinAireCommande", nullptr);
  }
  return LitBlocContexte("FinAireCommande", LitCleAireCommande, &n);
}
