// The page drivers: the per-page and per-staff pipelines, single-page, point and batch recognition, and the results they write.
#include "documents/page_drivers.h"

#include <chrono>
#include <cstring>

#include "documents/command_area_list.h"
#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_owner.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/result_file.h"
#include "recognition/bars.h"
#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_notes.h"
#include "recognition/staff_table.h"
#include "recognition/systems.h"
#include "recognition/ties.h"
#include "recognition/vertical_lines.h"
#include "services/app_strings.h"
#include "services/cursors_keys.h"
#include "services/error_reporting.h"
#include "services/interface_hooks.h"
#include "services/progress.h"
#include "services/temporary_files.h"
#include "toolkit/base/clock.h"
#include "toolkit/graphics/port_scope.h"

namespace {

// Messages of the alert list: how a stopped run ended, and how a batch
// stopped at a page it could not read ended (the question before its music
// replaces an earlier run's is documents/music_owner.h's).
constexpr int16_t kAlerteArretEcrit = 8;
constexpr int16_t kAlerteArretRien = 9;
constexpr int16_t kAlerteArretAncien = 10;
constexpr int16_t kAlerteIllisibleEcrit = 23;
constexpr int16_t kAlerteIllisibleRien = 24;

TempsPage gTemps{};
RapportPageProc gRapport = nullptr;
// The full path of the music file the last run wrote; empty when it wrote none.
char gDerniereMusique[1100] = "";

void Rapporte(int16_t page, bool reussi) {
  if (gRapport) gRapport(page, reussi);
}

using Horloge = std::chrono::steady_clock;
double Millisecondes(Horloge::time_point depuis) {
  return std::chrono::duration<double, std::milli>(Horloge::now() - depuis).count();
}

void MontrePage(KivoOffscreen* page) {
  Interface().DefinitOffscreenPage(page);
  Interface().RedessineFenetrePage();
}

// The current page image becomes the one read back from the spool.
void RelitPage(FILE* spool) {
  if (ListePages.ImageCourante) DisposeOffscreen(&ListePages.ImageCourante);
  if (spool) ListePages.ImageCourante = PopOffscreen(spool);
  MontrePage(ListePages.ImageCourante);
}

// Common start of the per-page pipelines: staff table cleared, page bounds
// taken, the command-area copy and the page spool made.
bool PrepareSpools(const char* nomPage, FILE** copieAires, FILE** spool) {
  EffacePortees();
  KivoOffscreen* page = ListePages.ImageCourante;
  if (page) AnalysePage.RectPage = Rect{0, 0, KivoOffscreenHeight(page), KivoOffscreenWidth(page)};
  AnalysePage.HauteurImage = AnalysePage.RectPage.bottom;
  AnalysePage.LargeurImage = AnalysePage.RectPage.right;
  std::snprintf(AnalysePage.NomPage, sizeof AnalysePage.NomPage, "%s", nomPage ? nomPage : "");
  *copieAires = nullptr;
  // The page's erase areas go into the image the run reads (its symbol
  // areas into the images of their staves); the clean image comes back
  // afterwards.
  if (page && PageAAiresCommandeActives()) {
    *copieAires = PushOffscreen(page);
    AppliqueAiresEffacement();
  }
  *spool = page ? PushOffscreen(page) : nullptr;
  return *spool != nullptr;
}

// The page the staff search takes (and disposes of): the current image,
// which the page no longer holds, or with command areas the clean page, so
// that an area leaves the lines that run through it, and so the staff, as
// they are.
KivoOffscreen* PagePourPortees(FILE* copieAires) {
  KivoOffscreen* page = ListePages.ImageCourante;
  ListePages.ImageCourante = nullptr;
  if (Interface().OffscreenPage() == page) Interface().DefinitOffscreenPage(nullptr);
  if (copieAires) {
    DisposeOffscreen(&page);
    page = PopOffscreen(copieAires);
  }
  return page;
}

void RestaureCopieAires(FILE* copieAires) {
  if (!copieAires) return;
  RelitPage(copieAires);
  DisposeFichierTemporaire(copieAires);
}

void NomMusique(const char* nom, char* musique, size_t taille, const char* extension) {
  std::snprintf(musique, taille, "%s", nom);
  ChangeExtension(musique, taille, extension);
}

// The full path of a file of the output folder (the name alone when it does not fit).
void CheminSortie(const char* nom, char* chemin, size_t taille) {
  if (!CheminFichierDossier(kDossierSortie, nom, chemin, taille)) std::snprintf(chemin, taille, "%s", nom);
}

bool ExisteEnSortie(const char* nom) {
  char chemin[1100];
  return CheminFichierDossier(kDossierSortie, nom, chemin, sizeof chemin) && FichierExiste(chemin);
}

// Message n of the alert list with its parameters: the pages read, the
// pages of the run, the music file's full path and the page file the run
// could not read (empty for none), or what the music file holds.
void TexteArret(int16_t n, int16_t lues, int16_t total, const char* musique, char* texte, size_t taille,
                const char* quatrieme = "") {
  char nombre[8], sur[8], chemin[1100];
  std::snprintf(nombre, sizeof nombre, "%d", lues);
  std::snprintf(sur, sizeof sur, "%d", total);
  CheminSortie(musique, chemin, sizeof chemin);
  const char* const parametres[] = {nombre, sur, chemin, quatrieme};
  RemplaceParametres(GetChaineAlerte(n), parametres, 4, texte, taille);
}

// A run stopped by the user, or a batch stopped at a page whose file it
// could not read (`illisible`, its full path), says what it left, on the
// line awaiting Ok: its music written, or none; the status line names the
// file written, or the file of that name an earlier run left.
void AnnonceArret(bool ecrite, int16_t lues, int16_t total, const char* musique, const char* illisible = "") {
  char texte[1400];
  const int16_t n = illisible[0] ? (ecrite ? kAlerteIllisibleEcrit : kAlerteIllisibleRien)
                                 : (ecrite ? kAlerteArretEcrit : kAlerteArretRien);
  TexteArret(n, lues, total, musique, texte, sizeof texte, illisible);
  if (texte[0]) AfficheBilanProgression(texte);
  if (ecrite) return;
  texte[0] = 0;
  if (ExisteEnSortie(musique)) TexteArret(kAlerteArretAncien, lues, total, musique, texte, sizeof texte);
  AfficheStatut(nullptr, false, "%s", texte);
}

// The music file is written: its full path is kept and named on the status line.
void AnnonceMusique(const char* musique) {
  CheminSortie(musique, gDerniereMusique, sizeof gDerniereMusique);
  const char* format = GetChaineAlerte(1);
  // Without the application's strings the path is shown alone.
  AfficheStatut(nullptr, false, std::strstr(format, "%s") ? format : "%s", gDerniereMusique);
}

// The edits of the music written carried back into the first pages' staff
// tables, whose earlier results an undo can no longer bring back.
void ReportePages(int16_t nombre) {
  for (int16_t i = 0; i < nombre; ++i) {
    ChargePorteesPage(i);
    ReporteModifs();
    SauvePorteesPage(i);
    OublieResultatsAnnulation(i);
  }
}

// The pages of a batch read before the user stopped it (`lues`, already in
// the result file's stream) become its music, unless that would replace a
// file of an earlier run and the user says no. True when the music was written.
bool TermineLotArrete(FILE* flux, const char* intermediaire, const char* musique, int16_t lues) {
  bool accepte = lues > 0;
  char detenteur[2400];
  const int16_t question =
      accepte ? QuestionRemplacementMusique(kRunLotInterrompu, musique, detenteur, sizeof detenteur) : 0;
  if (question) {
    char texte[4096];
    TexteArret(question, lues, ListePages.NbPages, musique, texte, sizeof texte, detenteur);
    accepte = Crochets().Confirme && Crochets().Confirme(texte);
  }
  if (!accepte) {
    AbandonneFichierResultat(flux);
    return false;
  }
  // The stop asked for is done; the writing that follows polls the flag
  // again, and a second stop leaves the old music file as it was.
  SetInterruption(false);
  bool ecrite = FermeFichierResultat(intermediaire, flux) && ConvertitFichierIntermediaire(intermediaire, musique);
  if (ecrite) {
    AnnonceMusique(musique);
    if (PreferencesApplication.ChargeAuto == 1 || PreferencesApplication.ChargeAuto == 2)
      EcritFichierCommande(musique, 0, DossierSortie(), 0);
    ReportePages(lues);
  }
  LibereTablesConversion();
  return ecrite;
}

// Just the name of a path.
const char* NomSeul(const char* chemin) {
  const char* barre = std::strrchr(chemin, '/');
  return barre ? barre + 1 : chemin;
}

// A page whose own thresholding is off (a new page of an image file) is thresholded at the default level
// before it is read, whichever command reads it: only black pixels are ink to the recognition.
void SeuillePageCourante(const PageDocument* page) {
  if (page && !page->Seuillage && ListePages.ImageCourante)
    SeuilleOffscreen(ListePages.ImageCourante, kSeuilPageDefaut);
}

}  // namespace

const TempsPage& TempsDernierePage() { return gTemps; }
const char* DernierFichierMusique() { return gDerniereMusique; }
void DefinitRapportPage(RapportPageProc proc) { gRapport = proc; }

KivoOffscreen* ExtraitImagePortee(int16_t portee, FILE* spool) {
  AnalysePage.PorteeCourante = portee;
  Portee* p = PorteeDeLaPage(portee);
  if (!p || !spool) return nullptr;
  Rect zone{};
  RectPortee(portee, &zone);
  p->Zone = RectPortee16{zone.top, zone.left, zone.bottom, zone.right};
  KivoOffscreen* image = DupliquePartieOffscreenFromFile(spool, &zone);
  if (!image) return nullptr;
  AnalysePage.ImagePortee = image;
  AnalysePage.ImagePorteeLignes = DupliqueOffscreen(image);
  EffaceLignesPortee(portee, image, 0);
  // The staff's own symbol areas, once its lines are out.
  AppliqueAiresSymbolesPortee(portee, image, AnalysePage.ImagePorteeLignes, Point{zone.top, zone.left});
  return image;
}

bool TraitePortee(int16_t portee, FILE* spool) {
  bool resultat = false;
  KivoPortScope port;
  Interface().SetPorteeCourante(portee);
  Interface().SetPortFenetrePage();
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return false;
  const auto* e = p->Echantillons ? reinterpret_cast<const EchantillonPortee*>(*p->Echantillons) : nullptr;
  if (p->NbEchantillons == 0 || !e || e[0].y == -1.0f) {
    Trace("Portee trop bizarre. Ignoree");
    return false;
  }
  if (p->NbLignes > 5) {
    if (portee > 0) PorteeDeLaPage(static_cast<int16_t>(portee - 1))->SuivieTablature = 1;
    PorteeDeLaPage(portee)->Tablature = 1;
    Trace("Portee tablature ignoree");
    return true;
  }
  if (!ExtraitImagePortee(portee, spool)) return false;
  p = PorteeDeLaPage(portee);
  const Rect r{0, 0, static_cast<int16_t>(p->Zone.bottom - p->Zone.top), static_cast<int16_t>(p->Zone.right - p->Zone.left)};
  Interface().SetDrapeauTraitementPage(false);
  Interface().SurlignePortee(&r);
  if (RechercheLiaisons() && RechercheLignesVerticales()) {
    if (ReconnaitSymbolesPortee()) resultat = true;
    DisposeLignesVerticales(portee);
  }
  Interface().SurlignePortee(&r);
  if (AnalysePage.ImagePortee) DisposeOffscreen(&AnalysePage.ImagePortee);
  if (AnalysePage.ImagePorteeLignes) DisposeOffscreen(&AnalysePage.ImagePorteeLignes);
  return resultat;
}

bool TraitePageLot(const char* nomPage) {
  const uint32_t debut = TickCount();
  const double chargement = gTemps.Chargement;
  gTemps = TempsPage{};
  gTemps.Chargement = chargement;
  bool resultat = true;
  KivoPortScope port;
  int16_t etape = 1;
  OuvreFenetreProgression(0, nullptr);
  AfficheMessageProgression(etape++);
  AfficheProgression(0);
  DefinitTexteProgression("Ok", 409, 0, 0);
  // Asked once the page's progress shows: a batch stopped as this page
  // starts shows it begun, not the end of the page before it.
  if (TesteInterruption()) return false;

  FILE* copieAires = nullptr;
  FILE* spool = nullptr;
  if (!PrepareSpools(nomPage, &copieAires, &spool)) {
    resultat = false;
  } else {
    AfficheProgression(5);
    AfficheMessageProgression(2);
    auto t = Horloge::now();
    const bool portees = RecherchePortees(PagePourPortees(copieAires)) && (!copieAires || RetirePorteesEffacees());
    gTemps.Portees = Millisecondes(t);
    if (!portees) {
      RelitPage(spool);
      resultat = false;
    } else {
      RelitPage(spool);
      AfficheMessageProgression(3);
      t = Horloge::now();
      const int16_t n = AnalysePage.NbPortees;
      for (int16_t i = 0; i < n; ++i) {
        AfficheProgression(static_cast<int16_t>(i * 60 / n + 15));
        TraitePortee(i, spool);
        if (TesteInterruption()) {
          resultat = false;
          break;
        }
      }
      gTemps.Symboles = Millisecondes(t);
      if (resultat) {
        t = Horloge::now();
        AfficheProgression(80);
        AfficheMessageProgression(4);
        if (!ListePages.ImageCourante) RelitPage(spool);
        if (DoAnalyseSystemes()) {
          AfficheProgression(90);
          // Done only when the bars are placed.
          if (CalculePosMesures()) AfficheProgression(100);
          else resultat = false;
        }
        gTemps.Systemes = Millisecondes(t);
      }
    }
    if (!ListePages.ImageCourante) RelitPage(spool);
    MontrePage(ListePages.ImageCourante);
  }
  if (spool) DisposeFichierTemporaire(spool);
  RestaureCopieAires(copieAires);
  if (resultat) {
    Interface().CentrePageSurPoint(0, 0);
    const uint32_t ecoule = TickCount() - debut;
    AnalysePage.DureeTraitement = Tronque16(ecoule * (1.0 / 60.0));
    AjoutePageTraitee(static_cast<int32_t>(ecoule));
    Trace("Page : %d secondes", AnalysePage.DureeTraitement);
  }
  Interface().SetPorteeCourante(-1);
  CurseurFleche();
  return resultat;
}

bool TraitePage(Point pt) {
  const uint32_t debut = TickCount();
  bool resultat = true;
  SetInterruption(false);
  KivoPortScope port;
  CurseurAttente();
  const PageDocument* doc = PageDuDocument(ListePages.PageCourante);
  SeuillePageCourante(doc);
  FILE* copieAires = nullptr;
  FILE* spool = nullptr;
  if (!PrepareSpools(doc ? doc->NomFichier : "", &copieAires, &spool)) {
    resultat = false;
  } else {
    if (RecherchePortees(PagePourPortees(copieAires)) && (!copieAires || RetirePorteesEffacees())) {
      RelitPage(spool);
      for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) {
        Rect r{};
        RectPortee(i, &r);
        if (pt.v >= r.top && pt.v < r.bottom && pt.h >= r.left && pt.h < r.right && !TraitePortee(i, spool))
          resultat = false;
      }
    } else {
      RelitPage(spool);
      resultat = false;
    }
  }
  if (spool) DisposeFichierTemporaire(spool);
  RestaureCopieAires(copieAires);
  AnalysePage.DureeTraitement = Tronque16((TickCount() - debut) * (1.0 / 60.0));
  Trace("Termine : %d secondes", AnalysePage.DureeTraitement);
  Interface().SetPorteeCourante(-1);
  CurseurFleche();
  return resultat;
}

void NomMusiquePage(int16_t page, char* musique, size_t taille) {
  const PageDocument* entree = PageDuDocument(page);
  if (entree) NomFichierPage(entree->NomFichier, entree->NumPage, "msf", musique, taille);
  else if (taille) musique[0] = 0;
}

bool ReconnaitPage(int16_t indice) {
  bool resultat = false;
  gDerniereMusique[0] = 0;
  SetInterruption(false);
  PageDocument* page = PageDuDocument(indice);
  if (!page) return false;
  // Without its output folder the run would write nowhere: it says why and
  // does not start.
  if (!DossierSortieUtilisable()) return false;
  // A page whose image could not be loaded is loaded again: a file still
  // missing or unreadable says so, as in a batch, and nothing is run.
  if (!ListePages.ImageCourante && !SelectionnePage(indice, true)) return false;
  page = PageDuDocument(indice);
  char musique[256], intermediaire[256];
  NomMusiquePage(indice, musique, sizeof musique);
  NomFichierPage(page->NomFichier, page->NumPage, "msb", intermediaire, sizeof intermediaire);
  OuvreFenetreProgression(1, musique);
  Interface().MontreFenetrePage();
  RazCompteurNotes();
  RazNumeroLiaison();
  SeuillePageCourante(page);
  const bool traitee = TraitePageLot(page->NomFichier);
  Rapporte(indice, traitee);
  if (traitee) {
    if (FILE* flux = OuvreFichierResultat(intermediaire, indice)) {
      const auto t = Horloge::now();
      bool ecrit = EcritPageResultat(flux, &AnalysePage);
      // A result file not written whole is not kept: an older one stays as it was.
      if (ecrit) {
        ecrit = FermeFichierResultat(intermediaire, flux);
      } else {
        AbandonneFichierResultat(flux);
        AfficheErreur("Can't write file '%s'", intermediaire);
      }
      const bool converti = ecrit && ConvertitFichierIntermediaire(intermediaire, musique);
      gTemps.Conversion = Millisecondes(t);
      if (converti) {
        AnnonceMusique(musique);
        ReporteModifs();
        LibereTablesConversion();
        if (PreferencesApplication.ChargeAuto == 1) EcritFichierCommande(musique, 0, DossierSortie(), 0);
        SauvePorteesPage(indice);
        OublieResultatsAnnulation(indice);
        resultat = true;
        JoueSonApplication(2);
      } else {
        // The music file is written whole or not at all: an old one stays as it was.
        LibereTablesConversion();
        SupprimeFichierIntermediaire(musique);
        // Stopped while the music was written: the page was read, and the
        // line awaiting Ok says its music was not written.
        if (TesteInterruption()) AnnonceArret(false, 1, 1, musique);
      }
      SupprimeFichierIntermediaire(intermediaire);
      Interface().RedessineFenetrePage();
    }
  } else if (TesteInterruption()) {
    AnnonceArret(false, 0, 1, musique);
  }
  AttendOkProgression();
  return resultat;
}

bool ReconnaitLot(const char* nom) {
  bool resultat = true;
  const uint32_t debut = TickCount();
  gDerniereMusique[0] = 0;
  SetInterruption(false);
  if (!DossierSortieUtilisable()) return false;
  RazCompteurNotes();
  RazNumeroLiaison();
  char musique[800], intermediaire[800];
  const char* base = nom && nom[0] ? nom : NomSeul(ListePages.NomDocument);
  NomMusique(base, musique, sizeof musique, "msf");
  NomMusique(base, intermediaire, sizeof intermediaire, "msb");
  FILE* flux = OuvreFichierResultat(intermediaire, kRunLot);
  if (!flux) {
    AttendOkProgression();
    return false;
  }
  OuvreFenetreProgression(ListePages.NbPages, musique);
  Interface().MontreFenetrePage();
  // The pages whose result is in the file, in order from the first, and
  // the full path of the page file that could not be read.
  int16_t lues = 0;
  char illisible[sizeof PageDocument::LibPath + sizeof PageDocument::NomFichier + 1] = "";
  for (int16_t i = 0; i < ListePages.NbPages && resultat; ++i) {
    const auto t = Horloge::now();
    const bool selectionnee = SelectionnePage(i, true);
    gTemps.Chargement = Millisecondes(t);
    if (!selectionnee) {
      // Missing or no image (the load said which, in an alert): the batch
      // ends there, as a stop would.
      const PageDocument* page = PageDuDocument(i);
      if (page && !TesteInterruption()) ConstruitChemin(page->LibPath, page->NomFichier, illisible, sizeof illisible);
      resultat = false;
      break;
    }
    Interface().AjustePageFenetre();
    PageDocument* page = PageDuDocument(i);
    SeuillePageCourante(page);
    const bool traitee = TraitePageLot(page->NomFichier);
    Rapporte(i, traitee);
    if (traitee) {
      if (EcritPageResultat(flux, &AnalysePage)) ++lues;
      else resultat = false;
      SauvePorteesPage(i);
    } else {
      resultat = false;
    }
  }
  // A failed batch leaves no partial result file; one the user stopped, or
  // that met a page file it could not read, keeps the pages read before
  // and says what it wrote.
  const bool arrete = !resultat && (TesteInterruption() || illisible[0]);
  if (arrete) {
    const bool ecrite = TermineLotArrete(flux, intermediaire, musique, lues);
    AnnonceArret(ecrite, lues, ListePages.NbPages, musique, illisible);
    // The page the stop interrupted shows its own results (none, or those
    // it kept), not the table the pages before it left behind.
    ChargePorteesPage(ListePages.PageCourante);
  } else if (resultat) {
    resultat = FermeFichierResultat(intermediaire, flux);
  } else {
    AbandonneFichierResultat(flux);
  }
  if (resultat) {
    const auto t = Horloge::now();
    const bool converti = ConvertitFichierIntermediaire(intermediaire, musique);
    gTemps.Conversion = Millisecondes(t);
    if (converti) {
      AnnonceMusique(musique);
      if (PreferencesApplication.ChargeAuto == 1 || PreferencesApplication.ChargeAuto == 2)
        EcritFichierCommande(musique, 0, DossierSortie(), 0);
      Trace("Report de la mise en forme des pages.");
      ReportePages(ListePages.NbPages);
      if (ListePages.NbPages > 0) {
        ListePages.NbPagesTraites = ListePages.NbPages;
        ListePages.DureeTraitementTotal = static_cast<int32_t>(TickCount() - debut);
      }
      JoueSonApplication(2);
    } else {
      SupprimeFichierIntermediaire(musique);
      resultat = false;
      // Stopped while the music was written: the old file stays, and is named.
      if (TesteInterruption()) AnnonceArret(false, lues, ListePages.NbPages, musique);
    }
    LibereTablesConversion();
  }
  SupprimeFichierIntermediaire(intermediaire);
  Interface().RedessineFenetrePage();
  AttendOkProgression();
  return resultat;
}
