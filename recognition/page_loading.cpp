// Page image loading: the page's file found, read by its kind (BMP, PDF, other image), then turned and inverted.
#include "recognition/page_loading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "recognition/bmp_reader.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_list.h"
#include "recognition/page_quality.h"
#include "recognition/pdf_page_scale.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/pdf.h"

namespace {

void Chemin(const char* dossier, const char* nom, char* chemin, size_t taille) {
  const size_t n = dossier ? std::strlen(dossier) : 0;
  const char* separateur = n == 0 || dossier[n - 1] == '/' ? "" : "/";
  std::snprintf(chemin, taille, "%s%s%s", dossier ? dossier : "", separateur, nom ? nom : "");
}

// A copy of the image turned as a page's NbRotations turns it: 1 a quarter
// turn clockwise, 2 a half turn, any other non-zero value anticlockwise.
KivoOffscreen* CopieTournee(KivoOffscreen* image, int16_t rotations) {
  if (rotations == 1) return QuartTourHoraireOffscreen(image);
  if (rotations != 0 && rotations != 2) return QuartTourAntihoraireOffscreen(image);
  KivoOffscreen* copie = DupliqueOffscreen(image);
  if (copie && rotations == 2) DemiTourOffscreen(copie);
  return copie;
}

// The interline of a page image shown with the given turns, as the quality
// measure's staff search finds it, read on a thresholded copy; the copy is
// disposed and no staff is kept. (On a page shown sideways it finds no
// staff, or wrong ones.)
float MesureInterligne(KivoOffscreen* image, int16_t rotations) {
  KivoOffscreen* copie = CopieTournee(image, rotations);
  if (!copie) return 0.0f;
  SeuilleOffscreen(copie, kSeuilPageDefaut);
  const bool sons = SonsAutorises;
  SonsAutorises = false;
  CalculeQualiteImage(copie);
  const float interligne = AnalysePage.InterligneMoyen;
  EffacePortees();
  SonsAutorises = sons;
  return interligne;
}

}  // namespace

OSErr EtatFichierPage(const char* chemin) {
  int descripteur = -1;
  int64_t taille = 0;
  const OSErr etat = KivoOpenRegularFile(chemin, &descripteur, &taille);
  if (etat == noErr) close(descripteur);
  return etat;
}

bool FichierExiste(const char* chemin) { return EtatFichierPage(chemin) == noErr; }

void SignaleFichierPage(const char* chemin, OSErr raison) {
  switch (raison) {
    case noErr: break;
    case fnfErr: AfficheErreurAlerte(kAlerteFichierIntrouvable, "File '^0' not found", {chemin}); break;
    case kKivoFolderNotFileErr:
      AfficheErreurAlerte(kAlerteDossierPasFichier, "'^0' is a folder, not a file: a page is read from an image or PDF file", {chemin});
      break;
    case kKivoDeviceNotFileErr:
      AfficheErreurAlerte(kAlertePeripheriquePasFichier, "'^0' is a device, not a file: a page is read from an image or PDF file", {chemin});
      break;
    case kKivoPipeNotFileErr:
      AfficheErreurAlerte(kAlerteTubePasFichier,
                          "'^0' is a pipe or a socket, not a file: a page is read from an image or PDF file", {chemin});
      break;
    case kKivoNameTooLongErr:
      AfficheErreurAlerte(kAlerteCheminTropLong, "'^0' is not read: its path is too long for the program to keep",
                          {chemin});
      break;
    default: AfficheErreurAlerte(kAlerteFichierIllisible, "'^0' can't be opened for reading", {chemin}); break;
  }
}

bool VerifieFichierPage(const char* chemin) {
  const OSErr etat = EtatFichierPage(chemin);
  SignaleFichierPage(chemin, etat);
  return etat == noErr;
}

bool EstFichierPdf(const char* nom) {
  const char* point = nom ? std::strrchr(nom, '.') : nullptr;
  return point && strcasecmp(point + 1, "pdf") == 0;
}

int16_t NbPagesPdf(const char* chemin) {
  KivoPDFDocument* document = KivoOpenPDF(chemin, nullptr);
  if (!document) {
    const OSErr pourquoi = KivoPDFOpenError();
    if (pourquoi == fnfErr || pourquoi == kKivoFolderNotFileErr || pourquoi == kKivoDeviceNotFileErr ||
        pourquoi == kKivoPipeNotFileErr || pourquoi == kKivoFileUnreadableErr || pourquoi == kKivoNameTooLongErr)
      SignaleFichierPage(chemin, pourquoi);
    else if (pourquoi == kPDFLockedErr)
      AfficheErreurAlerte(kAlertePdfVerrouille,
                          "Can't load the PDF file '^0': it is locked (it asks for a password or does not allow "
                          "printing)",
                          {chemin});
    else if (pourquoi == kPDFDamagedErr)
      AfficheErreurAlerte(kAlertePdfEndommage, "Can't load the PDF file '^0': it is damaged or is not a PDF file",
                          {chemin});
    else
      AfficheErreur("Can't load the PDF file '%s'", chemin);
    return 0;
  }
  const int16_t n = KivoCountPDFPages(document);
  KivoClosePDF(document);
  return n;
}

int16_t NbPagesFichier(const char* dossier, const char* nom) {
  char chemin[2048];
  Chemin(dossier, nom, chemin, sizeof chemin);
  return EstFichierPdf(nom) ? NbPagesPdf(chemin) : 1;
}

void MarquePagePdf(const char* dossier, const char* nom, int16_t page) {
  (void)dossier;
  if (!EstFichierPdf(nom)) return;
  if (PageDocument* entree = PageDuDocument(page)) entree->Seuillage = 1;
  ListePages.Config.AutoriserRondes = 1;
}

namespace {

// Whether the last page that could not be loaded was refused for its size,
// or because its file was cut short; the file refused as no file to read,
// and why.
bool gPageTropGrande = false;
bool gPageTronquee = false;
OSErr gRaisonFichier = noErr;
char gFichierRefuse[2048] = "";

}  // namespace

bool DernierePageTropGrande() { return gPageTropGrande; }

bool DernierePageTronquee() { return gPageTronquee; }

OSErr DernierFichierPageRefuse(const char** chemin) {
  if (chemin) *chemin = gFichierRefuse;
  return gRaisonFichier;
}

namespace {

// The most pixels a page's scale may ask of its PDF page (8 MB at a byte a
// pixel; an A4 page at scale 1.68, where the usual pages are read at 1 to
// 1.4): a larger scale, from a document file, from staves measured very close
// or from a page box far wider than high (whose height alone sets scale 1),
// is held to it. Such a page is drawn in one band (kPDFBandPixels), so its
// content, however costly, is drawn once for each rendering. The hold is
// taken from the box the page is rendered from, whatever its size.
constexpr double kPixelsPagePdfMax = 1 << 23;
static_assert(kPixelsPagePdfMax + 2 * 32767 + 1 <= kPDFBandPixels, "a held page, rounded up, fills one band");

// One PDF page rendered at *echelle, scale 1 setting its height as it stands
// once turned by `rotations` (a page's NbRotations: an odd number of quarter
// turns stands it on its side) at kHauteurPagePdf pixels; with `tenue`, a
// scale that would pass kPixelsPagePdfMax is held to it first, and *echelle
// is the one used.
KivoOffscreen* RendPage(const char* chemin, int16_t page, float* echelle, bool tenue, int16_t rotations) {
  KivoPDFDocument* document = KivoOpenPDF(chemin, nullptr);
  if (!document) return nullptr;
  KivoOffscreen* resultat = nullptr;
  KivoPDFPage* p = page >= 1 && page <= KivoCountPDFPages(document) ? KivoGetPDFPage(document, page) : nullptr;
  int32_t largeur = 0, hauteur = 0;
  if (p && KivoGetPDFPageSize(p, &largeur, &hauteur) == noErr) {
    if (hauteur <= 0 || largeur <= 0 || !(*echelle > 0.0f)) {
      AfficheErreur("Can't render page %d of the PDF file '%s': empty page", page, chemin);
    } else {
      const bool surLeCote = rotations != 0 && rotations != 2;
      const double unite = kHauteurPagePdf / (surLeCote ? largeur : hauteur);
      // The scale at which the page holds kPixelsPagePdfMax pixels, from its box alone.
      const auto maximum = static_cast<float>(std::sqrt(kPixelsPagePdfMax / (largeur * unite * (hauteur * unite))));
      if (tenue && *echelle > maximum) {
        SystemDependantLog("Page %d of the PDF file %s rendered at scale %.3f instead of %.3f: a page holds at most %.0f pixels",
                           page, chemin, static_cast<double>(maximum), static_cast<double>(*echelle), kPixelsPagePdfMax);
        *echelle = maximum;
      }
      const double facteur = unite * *echelle;
      // Rendered into the 8-bit page a band at a time: a page at the pixel
      // limit costs its own bytes, not four times as many for a 32-bit copy.
      OSErr erreur = noErr;
      resultat = RendPagePdfEn8(p, static_cast<float>(facteur), &erreur);
      if (!resultat && erreur == kPDFPageTooLargeErr) {
        // The scale may come from a hand-edited document file, or the page
        // be far wider or taller than any score.
        gPageTropGrande = true;
        AfficheErreur("Can't render page %d of the PDF file '%s' at scale %.3f: over the image size limit", page, chemin,
                      static_cast<double>(*echelle));
      }
    }
  }
  KivoClosePDF(document);
  return resultat;
}

}  // namespace

KivoOffscreen* RendPagePdf(const char* chemin, int16_t page, float echelle) {
  return RendPage(chemin, page, &echelle, false, 0);
}

KivoOffscreen* ChargePagePdf(const char* chemin, int16_t page, float* echelle, int16_t rotations, bool mesure) {
  const bool sons = SonsAutorises;
  SonsAutorises = false;
  KivoPort* remembered = qd.thePort;
  const bool automatique = *echelle == 0.0f;
  if (automatique) *echelle = 1.0f;
  KivoOffscreen* image = RendPage(chemin, page, echelle, true, rotations);
  if (image && (automatique || mesure)) {
    const float interligne = MesureInterligne(image, rotations);
    if (interligne > 0.0f && interligne < 12.0f) {
      // 14 pixels an interline, from the interline at the scale used (held, it may be under 1).
      float nouvelle = *echelle * 14.0f / interligne;
      KivoOffscreen* seconde = RendPage(chemin, page, &nouvelle, true, rotations);
      // A second rendering that cannot be made leaves the first one.
      if (seconde) {
        DisposeOffscreen(&image);
        image = seconde;
        *echelle = nouvelle;
      }
    }
  }
  SetPort(remembered);
  SonsAutorises = sons;
  return image;
}

int32_t ChargeFichierGraphique(PageDocument* page, KivoOffscreen** sortie) {
  *sortie = nullptr;
  gPageTropGrande = gPageTronquee = false;
  gRaisonFichier = noErr;
  gFichierRefuse[0] = 0;
  if (!page) return 1;
  char chemin[2048];
  Chemin(page->LibPath, page->NomFichier, chemin, sizeof chemin);
  // Only a regular file is read (each reader opens it so again): a device
  // would be read without end, a pipe waited on for ever. A file not found
  // is looked for beside the document.
  OSErr etat = EtatFichierPage(chemin);
  if (etat == fnfErr && ListePages.DossierDocument[0]) {
    char aCote[2048];
    Chemin(ListePages.DossierDocument, page->NomFichier, aCote, sizeof aCote);
    if ((etat = EtatFichierPage(aCote)) == noErr)
      std::snprintf(page->LibPath, sizeof page->LibPath, "%s", ListePages.DossierDocument);
    if (etat != fnfErr) std::snprintf(chemin, sizeof chemin, "%s", aCote);
  }
  if (etat == fnfErr) return 1;
  if (etat != noErr) {
    gRaisonFichier = etat;
    std::snprintf(gFichierRefuse, sizeof gFichierRefuse, "%s", chemin);
    return 3;
  }
  KivoOffscreen* image = nullptr;
  // Pixels of each index, when the loading counted them.
  int64_t compte[256];
  bool compteFait = false;
  // Why the file's reader refused it, when it tells: every reader says a file
  // cut short (its data end before the image does) with kImageCutShortErr.
  OSErr refus = noErr;
  if (EstFichierBMP(chemin)) {
    image = ChargeBMP(chemin);
    refus = DerniereRefusBMP();
  } else if (EstFichierPdf(page->NomFichier)) {
    image = ChargePagePdfDePage(chemin, page);
  } else if ((image = ChargeImageEn8(chemin, compte)) != nullptr) {
    compteFait = true;
  } else if ((refus = KivoImageRowsRefusal()) != noErr) {
    // Refused for good by the band reader (cut short, or over the limits):
    // the whole-image loader would only decode it again to refuse it too.
  } else {
    KivoOffscreen* decode = KivoLoadImageFileToOffscreen(chemin);
    if (decode && decode->depth == 8 && decode->kind == 0 && decode->portBits.backingScale <= 1) {
      // Already colour-table indices: the page image itself.
      InscritOffscreen(decode);
      image = decode;
    } else if (decode) {
      image = ConvertitOffscreen32En8(decode);
      KivoDisposeOffscreen(decode);
    }
  }
  if (!image) {
    gPageTronquee = refus == kImageCutShortErr;
    if (refus == kImageTooLargeErr) gPageTropGrande = true;
    return 2;
  }
  gPageTropGrande = false;
  if (page->NbRotations == 2) {
    DemiTourOffscreen(image);
  } else if (page->NbRotations != 0) {
    KivoOffscreen* tourne = CopieTournee(image, page->NbRotations);
    DisposeOffscreen(&image);
    image = tourne;
  }
  if (!image) return 2;
  // A turn moves pixels but keeps their count.
  if (page->VideoInverse == -1)
    page->VideoInverse = (compteFait ? PourcentageEncreCompte(image, compte) : PourcentageEncre(image)) > 50.0f ? 1 : 0;
  if (page->VideoInverse == 1) InverseOffscreen(image);
  *sortie = image;
  return 0;
}
