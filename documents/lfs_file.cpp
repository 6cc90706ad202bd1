// The document file: its header, the document block with the settings and the page list, written whole or not at all, and its readers.
#include "documents/lfs_file.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_file_index.h"
#include "documents/page_selection.h"
#include "documents/recent_files.h"
#include "documents/tagged_text.h"
#include "recognition/pdf_page_scale.h"
#include "services/app_strings.h"
#include "services/cursors_keys.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/regular_files.h"

namespace {

DernierDocumentProc gDernierDocument = nullptr;
// Whether the page block being read gave its file name.
bool gNomFichierLu = false;
// Whether the page block being read says whose its PDF scale is (its key
// EchellePdfMesuree, which older programs did not write), and the scale
// the automatic rule measured that it gives.
bool gSensEchelleLu = false;
float gEchelleMesuree = 0.0f;
// The pages of the document file being read, by their files and names:
// each page entering is checked against them once.
IndexFichiersPages* gPagesLues = nullptr;

constexpr const char* kEntete[] = {
    "ZInT Document File\n",
    "Velmar music recognition software.\n",
    "Copyright Velmar. All rights reserved.\n",
    "A list of pages of sheet music with their settings.\n",
    "(The format of this document is reserved and can change, so please don't use it.)\n",
};

// Full path of a file of a folder; a relative folder is taken from the
// current folder. False when it does not fit.
bool CheminDocument(const char* dossier, const char* nom, char* chemin, size_t taille) {
  char complet[2048] = "";
  if (dossier[0] != '/') {
    char courant[2048];
    if (!KivoGetCwd(courant, sizeof courant) || !ConstruitChemin(courant, dossier, complet, sizeof complet)) return false;
    dossier = complet;
  }
  return ConstruitChemin(dossier, nom, chemin, taille);
}

// A quoted text of the file can't hold '"'.
bool PagesEnregistrables() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    const PageDocument* page = PageDuDocument(i);
    if (std::strchr(page->LibPath, '"') || std::strchr(page->NomFichier, '"')) {
      char chemin[sizeof page->LibPath + sizeof page->NomFichier + 1];
      ConstruitChemin(page->LibPath, page->NomFichier, chemin, sizeof chemin);
      AfficheErreur("The page '%s' has a '\"' in its name: the document can't be saved", chemin);
      return false;
    }
  }
  return true;
}

// Asks for the document's name, starting in the folder last used for list
// documents: the folder and the name chosen go to `dossier` and `nom`, the
// document itself is left as it is. False when cancelled or refused.
bool DemandeNomDocument(char* dossier, size_t tailleDossier, char* nom, size_t tailleNom) {
  char propose[780] = "";
  std::snprintf(propose, sizeof propose, "%s", ListePages.NomDocument);
  if (!propose[0] && ListePages.NbPages > 0) {
    std::snprintf(propose, sizeof propose, "%s", PageDuDocument(0)->NomFichier);
    ChangeExtension(propose, sizeof propose, "lfs");
  }
  PreservePath();
  if (Crochets().DossierDepartDocuments) Crochets().DossierDepartDocuments();
  StandardFileReply reponse;
  KivoStandardPutFile("", propose, &reponse);
  char choisi[2048] = "";
  const bool ok = reponse.good && reponse.name[0] && KivoGetCwd(choisi, sizeof choisi);
  RestorePath();
  if (!ok) return false;
  char nomChoisi[800];
  std::snprintf(nomChoisi, sizeof nomChoisi, "%s", reponse.name);
  if (!ChangeExtension(nomChoisi, sizeof nomChoisi, "lfs")) {
    AfficheErreur("The name '%s' is too long", nomChoisi);
    return false;
  }
  if (!TexteTient(choisi, tailleDossier, "folder") || !TexteTient(nomChoisi, tailleNom, "name")) return false;
  std::memcpy(dossier, choisi, std::strlen(choisi) + 1);
  std::memcpy(nom, nomChoisi, std::strlen(nomChoisi) + 1);
  return true;
}

bool EcritDocument() {
  for (const char* ligne : kEntete) {
    if (!EcritTexte(ligne)) return false;
  }
  bool ok = DebutBloc("DebutDocument") && EcritCleMot("Version", "1.0") &&
            EcritCleCourt("NbPages", ListePages.NbPages) && EcritCleCourt("NumPage", ListePages.PageCourante) &&
            EcritCleEntier("NbPagesTraites", ListePages.NbPagesTraites) &&
            EcritCleEntier("DureeTraitementTotal", ListePages.DureeTraitementTotal) &&
            EcritCleCourt("TonaliteForcee", ListePages.TonaliteForcee) &&
            EcritCleCourt("NbNoteRefParMesure", ListePages.NbNoteRefParMesure) &&
            EcritCleCourt("NbNoteRefParRonde", ListePages.NbNoteRefParRonde) &&
            EcritConfigReconnaissance(&ListePages.Config) && DebutBloc("DebutListe");
  for (int16_t i = 0; ok && i < ListePages.NbPages; ++i) {
    const PageDocument copie = *PageDuDocument(i);
    ok = EcritPageLfs(&copie);
  }
  return ok && FinBloc("FinListe") && FinBloc("FinDocument");
}

// A quoted text of a page read into its field; one too long for it is refused and leaves the field empty. False
// when the file ends inside the text (no closing quote): that is no text, and the field is left as it was.
bool LitTextePage(char* champ, size_t taille, const char* quoi) {
  char texte[2048];
  if (!LitChaine(texte, sizeof texte)) return false;
  if (std::strlen(texte) >= taille) {
    AfficheErreur("The %s '%s' of a page is too long (%zu characters at most)", quoi, texte, taille - 1);
    champ[0] = 0;
    return true;
  }
  std::strcpy(champ, texte);
  return true;
}

// -1, 0 or 1; "true" reads as 1 and any other word as 0.
int16_t LitInversion() {
  char mot[64];
  LitMot(mot, sizeof mot - 1);
  if (strcasecmp(mot, "true") == 0) return 1;
  char* fin = nullptr;
  const long valeur = std::strtol(mot, &fin, 10);
  if (fin == mot || *fin) return 0;
  return valeur < 0 ? -1 : valeur > 0 ? 1 : 0;
}

// A beam value of a page held to the range of its bar in the beam-parameters
// window; one that is no number takes the value's default.
float BorneAccroche(float valeur, float minimum, float maximum, int16_t reglage) {
  return std::isnan(valeur) ? DefautReglage(reglage) : std::clamp(valeur, minimum, maximum);
}

// The imposed key is one of the key and time dialog's 15 (0 to 7 sharps, 8 to
// 14 for 1 to 7 flats), else none; its time numbers are above 0, else 4.
int16_t BorneTonalite(int16_t tonalite) { return tonalite >= 0 && tonalite <= 14 ? tonalite : 0; }
int16_t BorneNombreMesure(int16_t nombre) { return nombre >= 1 ? nombre : 4; }

}  // namespace

void DefinitProcDernierDocument(DernierDocumentProc proc) { gDernierDocument = proc; }

bool EcritPageLfs(const PageDocument* p) {
  const ParametresReconnaissance& r = ListePages.Reglages;
  // ForceEchellePdf is the user's scale, 0 for the automatic rule's, which
  // EchellePdfMesuree keeps; a page that does not say whose its scale is
  // (one of an older program's documents, not loaded since) is written as
  // it was read. Each is written to read back as this very scale: a page's
  // rows follow from it, and one pixel more or less reads other music.
  float force = 0.0f, mesuree = 0.0f;
  const bool sens = EchellesPdfAEcrire(p, &force, &mesuree);
  return DebutBloc("DebutPage") && EcritCleCourt("VolRefNum", p->VolRefNum) && EcritCleEntier("VRefNum", p->VRefNum) &&
         EcritCleChaine("LibPath", p->LibPath) && EcritCleChaine("NomFichier", p->NomFichier) &&
         EcritCleCourt("VideoInverse", p->VideoInverse) && EcritCleCourt("NumPage", p->NumPage) &&
         EcritCleReelExact("ForceEchellePdf", force) &&
         (!sens || EcritCleReelExact("EchellePdfMesuree", mesuree)) &&
         EcritCleCourt("NbRotations", p->NbRotations) &&
         EcritCleCourt("Seuillage", p->Seuillage) && EcritCleEntier("Seuil", p->Seuil) &&
         EcritCleCourt("MangeMarge", p->MangeMarge) && EcritCleCourt("Depoussiere", p->Depoussiere) &&
         EcritCleCourt("NiveauDepoussiere", p->NiveauDepoussiere) &&
         EcritCleReel("EpaisseurAccroche", r.AccrocheLargeurMinimaleBarre) &&
         EcritCleReel("PenteAccroche", r.AccrochePenteLimite) && EcritAiresCommande(p) && FinBloc("FinPage");
}

bool SauveDocumentLfs(bool demandeNom) {
  // The document takes the folder and name asked for only once the file is
  // written: a save that fails leaves it named and placed as it was.
  char dossier[sizeof ListePages.DossierDocument];
  char nom[sizeof ListePages.NomDocument];
  std::memcpy(dossier, ListePages.DossierDocument, sizeof dossier);
  std::memcpy(nom, ListePages.NomDocument, sizeof nom);
  const bool nouveauNom = !nom[0] || demandeNom;
  if (nouveauNom && !DemandeNomDocument(dossier, sizeof dossier, nom, sizeof nom)) return false;
  if (!PagesEnregistrables()) return false;
  char chemin[2048];
  if (!CheminDocument(dossier, nom, chemin, sizeof chemin)) {
    AfficheErreur("Can't open '%s' for writing", nom);
    return false;
  }
  CurseurAttente();
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kCheminDonne, chemin, &ecriture);
  if (!flux) {
    CurseurFleche();
    AfficheErreur("Can't open '%s' for writing", nom);
    return false;
  }
  FILE* precedent = SetFluxTexte(flux);
  const bool ecrit = EcritDocument();
  SetFluxTexte(precedent);
  bool ok;
  if (ecrit) {
    ok = TermineEcritureFichier(&ecriture);
  } else {
    AbandonneEcritureFichier(&ecriture);
    ok = false;
  }
  CurseurFleche();
  if (ok) {
    if (nouveauNom) {
      std::memcpy(ListePages.DossierDocument, dossier, sizeof dossier);
      std::memcpy(ListePages.NomDocument, nom, sizeof nom);
      AjouteFichierRecent(kRecentDocument, dossier, nom);
    }
    if (Crochets().RetientDossierDocuments) Crochets().RetientDossierDocuments(dossier);
    MarqueDocumentNonModifie();
  } else {
    AfficheErreur("Can't write '%s': the document file was left as it was", nom);
  }
  if (Crochets().TitreFenetrePage) Crochets().TitreFenetrePage();
  if (gDernierDocument && ListePages.NomDocument[0]) gDernierDocument(ListePages.DossierDocument, ListePages.NomDocument);
  return ok;
}

bool LitPageLfs(const char* cle) {
  PageDocument* p = PageDuDocument(static_cast<int16_t>(ListePages.NbPages - 1));
  ParametresReconnaissance& r = ListePages.Reglages;
  if (!p) {
    IgnoreLigne();
    return true;
  }
  if (std::strcmp(cle, "VolRefNum") == 0) p->VolRefNum = LitCourt();
  else if (std::strcmp(cle, "VRefNum") == 0) p->VRefNum = LitEntier();
  else if (std::strcmp(cle, "LibPath") == 0) LitTextePage(p->LibPath, sizeof p->LibPath, "folder");
  else if (std::strcmp(cle, "NomFichier") == 0) {
    gNomFichierLu = LitTextePage(p->NomFichier, sizeof p->NomFichier, "file name");
  }
  else if (std::strcmp(cle, "VideoInverse") == 0) p->VideoInverse = LitInversion();
  else if (std::strcmp(cle, "NumPage") == 0) p->NumPage = LitCourt();
  else if (std::strcmp(cle, "ForceEchellePdf") == 0) p->ForceEchellePdf = LitReel();
  else if (std::strcmp(cle, "EchellePdfMesuree") == 0) {
    gSensEchelleLu = true;
    gEchelleMesuree = LitReel();
  }
  else if (std::strcmp(cle, "NbRotations") == 0) p->NbRotations = LitCourt();
  else if (std::strcmp(cle, "Seuillage") == 0) p->Seuillage = LitBooleen() ? 1 : 0;
  else if (std::strcmp(cle, "Seuil") == 0) p->Seuil = LitEntier();
  else if (std::strcmp(cle, "MangeMarge") == 0) p->MangeMarge = LitBooleen() ? 1 : 0;
  else if (std::strcmp(cle, "Depoussiere") == 0) p->Depoussiere = static_cast<uint8_t>(LitCourt());
  else if (std::strcmp(cle, "NiveauDepoussiere") == 0) p->NiveauDepoussiere = LitCourt();
  else if (std::strcmp(cle, "EpaisseurAccroche") == 0)
    r.AccrocheLargeurMinimaleBarre = BorneAccroche(LitReel(), kAccrocheLargeurMinimum, kAccrocheLargeurMaximum, 9);
  else if (std::strcmp(cle, "PenteAccroche") == 0)
    r.AccrochePenteLimite = BorneAccroche(LitReel(), kAccrochePenteMinimum, kAccrochePenteMaximum, 14);
  else if (std::strcmp(cle, "DebutAireCommande") == 0) LitAiresCommande();
  else IgnoreLigne();
  return true;
}

bool LitListeLfs(const char* cle) {
  if (std::strcmp(cle, "DebutPage") != 0) {
    IgnoreLigne();
    return true;
  }
  if (AjouteEntreePage() < 0) {
    // No room for another page: its block is passed over.
    LitBloc("FinPage", nullptr);
    return true;
  }
  gNomFichierLu = gSensEchelleLu = false;
  gEchelleMesuree = 0.0f;
  const int16_t n = static_cast<int16_t>(ListePages.NbPages - 1);
  if (!LitBloc("FinPage", LitPageLfs) && !gNomFichierLu) {
    // The file ends before the page's file name, or inside it (a name
    // without its closing quote is no name): the entry would keep the name
    // it took from the page before it, and be that page again.
    const bool modifie = ListePages.Modifie != 0;
    SupprimeEntreePage(n);
    if (!modifie) MarqueDocumentNonModifie();
    return true;
  }
  BorneReglagesPage(PageDuDocument(n));
  SensEchellePdfLu(PageDuDocument(n), gSensEchelleLu, gEchelleMesuree);
  // A page of the document already (a document written with one page twice)
  // is refused as every way in refuses it, and so is a name that reaches no
  // file; a page refused leaves the document read unmodified.
  if (PageRefusee(PageDuDocument(n), n, nullptr, gPagesLues)) {
    const bool modifie = ListePages.Modifie != 0;
    SupprimeEntreePage(n);
    if (!modifie) MarqueDocumentNonModifie();
  }
  return true;
}

bool LitDocumentLfs(const char* cle) {
  if (std::strcmp(cle, "DebutListe") == 0) LitBloc("FinListe", LitListeLfs);
  else if (std::strcmp(cle, "NumPage") == 0) ListePages.PageCourante = LitCourt();
  else if (std::strcmp(cle, "NbPagesTraites") == 0) ListePages.NbPagesTraites = std::max(LitEntier(), 0);
  else if (std::strcmp(cle, "DureeTraitementTotal") == 0) ListePages.DureeTraitementTotal = std::max(LitEntier(), 0);
  else if (std::strcmp(cle, "TonaliteForcee") == 0) ListePages.TonaliteForcee = BorneTonalite(LitCourt());
  else if (std::strcmp(cle, "NbNoteRefParMesure") == 0) ListePages.NbNoteRefParMesure = BorneNombreMesure(LitCourt());
  else if (std::strcmp(cle, "NbNoteRefParRonde") == 0) ListePages.NbNoteRefParRonde = BorneNombreMesure(LitCourt());
  else if (std::strcmp(cle, "DebutConfig") == 0) LitBlocConfigReconnaissance(&ListePages.Config);
  else IgnoreLigne();
  return true;
}

namespace {

// Says why the document `quoi` (its name, or its whole path when the path is
// what can't be kept) was not read; a document not found only when asked.
void SignaleDocumentRefuse(const char* quoi, OSErr refus, bool signaleAbsent) {
  if (refus == kKivoNameTooLongErr)
    AfficheErreurAlerte(kAlerteCheminTropLong, "'^0' is not read: its path is too long for the program to keep", {quoi});
  else if (refus == kKivoFolderNotFileErr || refus == kKivoDeviceNotFileErr || refus == kKivoPipeNotFileErr)
    AfficheErreurAlerte(kAlerteDocumentPasFichier,
                        "'^0' is not read: a document is a file, and this is a folder, a device or a pipe", {quoi});
  else if (refus == kKivoFileUnreadableErr)
    AfficheErreurAlerte(kAlerteFichierIllisible, "'^0' can't be opened for reading", {quoi});
  else if (signaleAbsent)
    AfficheErreurAlerte(kAlerteDocumentIntrouvable, "File '^0', not found", {quoi});
}

}  // namespace

bool ChargeDocumentLfs(const char* dossier, const char* nom, bool signaleAbsent) {
  if (!dossier || !nom) return false;
  if (std::strlen(dossier) >= sizeof ListePages.DossierDocument || std::strlen(nom) >= sizeof ListePages.NomDocument) {
    // The document keeps its folder and name: a file there or not, its path is not kept.
    const size_t n = std::strlen(dossier);
    const std::string document = std::string(dossier) + (n == 0 || dossier[n - 1] == '/' ? "" : "/") + nom;
    SignaleDocumentRefuse(document.c_str(), kKivoNameTooLongErr, signaleAbsent);
    return false;
  }
  char chemin[2048];
  // A document is read from a regular file only: a FIFO named "x.lfs" would
  // hold the program waiting for a writer, a device would be read for ever.
  OSErr refus = fnfErr;
  FILE* flux = CheminDocument(dossier, nom, chemin, sizeof chemin) ? KivoFOpenRegularFile(chemin, nullptr, &refus)
                                                                     : nullptr;
  if (!flux) {
    SignaleDocumentRefuse(nom, refus, signaleAbsent);
    return false;
  }
  // The standard settings are read before the file takes the stream.
  ConfigReconnaissance standard;
  ChargeConfigStandard(&standard);
  FILE* precedent = SetFluxTexte(flux);
  if (!LitBloc("DebutDocument", nullptr)) {
    SetFluxTexte(precedent);
    std::fclose(flux);
    AfficheErreur("'%s' is not a valid LFS file", nom);
    return false;
  }
  VideDocument();
  // An undo of the former document has nothing left to act on.
  DisposeAnnulation();
  ListePages.Config = standard;
  Trace("Chargement de la liste '%s'", nom);
  std::strcpy(ListePages.DossierDocument, dossier);
  std::strcpy(ListePages.NomDocument, nom);
  IndexFichiersPages lues;
  gPagesLues = &lues;
  const bool ok = LitBloc("FinDocument", LitDocumentLfs);
  gPagesLues = nullptr;
  SetFluxTexte(precedent);
  std::fclose(flux);
  if (!ok) {
    char lues[8];
    std::snprintf(lues, sizeof lues, "%d", ListePages.NbPages);
    if (ListePages.NbPages == 1)
      AfficheErreurAlerte(kAlerteDocumentCourtUnePage, "The document file '^0' ends too soon: ^1 page was read", {nom, lues});
    else
      AfficheErreurAlerte(kAlerteDocumentCourt, "The document file '^0' ends too soon: ^1 pages were read", {nom, lues});
  }
  RecalculeLargeursIcones();
  SelectionnePage(ListePages.PageCourante, false);
  if (Crochets().RetientDossierDocuments) Crochets().RetientDossierDocuments(dossier);
  return ok;
}
