// The application's file dialogs on the toolkit's open and save panels, the list dialog's file filter and the two open commands.
#include "app/file_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/commands/commands.h"
#include "app/last_document.h"
#include "app/page_window.h"
#include "app/quality_dialogs.h"
#include "app/settings/beam_window.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "recognition/page_loading.h"
#include "services/app_folders.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/system_services.h"

namespace {

constexpr int32_t kLongueurNomChoisi = 255;
constexpr size_t kLongueurExtension = 9;

// True when the extension is one of the comma-separated list (case ignored).
bool DansListe(const char* extension, const char* liste) {
  if (!liste) return false;
  for (const char* debut = liste; *debut;) {
    const char* fin = std::strchr(debut, ',');
    const size_t longueur = fin ? static_cast<size_t>(fin - debut) : std::strlen(debut);
    if (longueur > 0 && longueur == std::strlen(extension) && strncasecmp(debut, extension, longueur) == 0) return true;
    if (!fin) break;
    debut = fin + 1;
  }
  return false;
}

bool FiltreListes(const char* nom) { return FichierVisible(nom, "LFS", ""); }

// The folder last used for each kind of file; a zero folder id for none yet.
DossierApp gDossiersGenres[3] = {};

bool GenreValide(int16_t genre) { return genre >= kGenreImages && genre <= kGenreAutres; }

// The user's documents folder: the application's "Documents", else the
// documents folder of the desktop, else the home folder; false when none can
// be entered.
bool DossierDocumentsUtilisateur(DossierApp* dossier) {
  if (DossiersApplication.Documents.dossier != 0) {
    *dossier = DossiersApplication.Documents;
    return true;
  }
  PushPath();
  int16_t volume = 0;
  int32_t id = 0;
  bool trouve = FindFolder(kUserDomain, FourCC("docs"), 1, &volume, &id) == noErr;
  if (!trouve) {
    const char* maison = std::getenv("HOME");
    trouve = maison && maison[0] && KivoChdir(maison) == 0 && KivoGetVolAndDir(&volume, &id) == noErr;
  }
  PopPath();
  if (trouve) *dossier = DossierApp{volume, id};
  return trouve;
}

// Runs the open panel with the prompt and the filter; the name copied out.
bool ChargeAvecFiltre(const char* invite, KivoFileNameFilter filtre, char* nom) {
  StandardFileReply reponse;
  const KivoFileNameFilter avant = KivoSetOpenPanelNameFilter(filtre);
  StandardGetFile(invite, &reponse);
  KivoSetOpenPanelNameFilter(avant);
  // A file chosen whose path is too long to keep is said, not taken as a cancel.
  if (!reponse.good && KivoOpenPanelPathTooLong()[0])
    SignaleFichierPage(KivoOpenPanelPathTooLong(), kKivoNameTooLongErr);
  if (!reponse.good) return false;
  // The panel made the chosen file's folder current.
  if (nom) KivoCopyStringMax(nom, reponse.name, kLongueurNomChoisi + 1);
  return true;
}

}  // namespace

void ExtensionFichier(const char* nom, char* extension) {
  extension[0] = 0;
  const char* point = nom ? std::strchr(nom, '.') : nullptr;
  if (!point) return;
  KivoCopyStringMax(extension, point + 1, kLongueurExtension + 1);
}

bool FichierVisible(const char* nom, const char* acceptees, const char* exclues) {
  if (!nom || !std::strchr(nom, '.')) return false;
  char extension[kLongueurExtension + 1];
  ExtensionFichier(nom, extension);
  if (DansListe(extension, exclues)) return false;
  return DansListe(extension, acceptees);
}

bool DialogueChargeImage(char* nom) { return ChargeAvecFiltre(kInviteChargeImage, nullptr, nom); }
bool DialogueChargeListe(char* nom) { return ChargeAvecFiltre(kInviteChargeListe, FiltreListes, nom); }
bool DialogueChargeFichier(char* nom) { return ChargeAvecFiltre("", nullptr, nom); }

bool DialogueSauveFichier(char* nom) {
  if (!nom) return false;
  StandardFileReply reponse;
  KivoStandardPutFile("File name :", nom, &reponse);
  if (!reponse.good) return false;
  KivoCopyStringMax(nom, reponse.name, kTailleNomSauve);
  nom[kTailleNomSauve - 1] = 0;
  return true;
}

bool DialogueSauveListe(char* nom) { return DialogueSauveFichier(nom); }

OSErr DefinitDossierCourant(int16_t volume, int32_t dossier) {
  KivoSetOpenPanelFolder(dossier);
  KivoSetSavePanelFolder(dossier);
  return KivoSetCurrentFolder(volume, dossier);
}

void DossierDepartDialogue(int16_t genre) {
  DossierApp dossier{};
  if (GenreValide(genre) && gDossiersGenres[genre].dossier != 0) dossier = gDossiersGenres[genre];
  else if (!DossierDocumentsUtilisateur(&dossier)) return;
  DefinitDossierCourant(dossier.volume, dossier.dossier);
}

void RetientDossierDialogue(int16_t genre) {
  if (!GenreValide(genre)) return;
  DossierApp dossier{};
  if (KivoGetVolAndDir(&dossier.volume, &dossier.dossier) == noErr) gDossiersGenres[genre] = dossier;
}

void RetientDossierDialogue(int16_t genre, const char* dossier) {
  if (!dossier || !dossier[0]) return;
  PushPath();
  if (KivoChdir(dossier) == 0) RetientDossierDialogue(genre);
  PopPath();
}

void DossierDepartDocuments() { DossierDepartDialogue(kGenreListes); }
void RetientDossierDocuments(const char* dossier) { RetientDossierDialogue(kGenreListes, dossier); }

void OublieDossiersDialogues() {
  for (DossierApp& d : gDossiersGenres) d = DossierApp{};
}

void OuvreFichierDialogue() {
  char nom[kLongueurNomChoisi + 1] = {0};
  DossierDepartDialogue(kGenreImages);
  if (!DialogueChargeImage(nom)) return;
  RetientDossierDialogue(kGenreImages);
  char dossier[kKivoPathBufferSize] = {0};
  KivoGetCurrentFolderPath(dossier);
  SetApplicationPath();
  // Only a page that was added is shown whole, recorded among the recent
  // files, offered the image-quality dialog and changes the document: a file
  // refused (unreadable, locked, already a page) has said why and leaves
  // everything as it was.
  if (!AjouteFichierPages(dossier, nom, true)) return;
  if (PreferencesApplication.AccicheQualiteNllePage && ListePages.ImageCourante) DialogueQualiteImage();
}

void OuvreListeDialogue() {
  DossierDepartDialogue(kGenreListes);
  char nom[kLongueurNomChoisi + 1] = {0};
  if (!DialogueChargeListe(nom)) return;
  RetientDossierDialogue(kGenreListes);
  DisposeAnnulation();
  char dossier[kKivoPathBufferSize] = {0};
  KivoGetCurrentFolderPath(dossier);
  const bool charge = ChargeDocumentLfs(dossier, nom, true);
  SetApplicationPath();
  if (charge) {
    EcritDernierFichierScan(dossier, nom);
    AjouteFichierRecent(0, dossier, nom);
  }
  RedessineDialogueAccroches();
}
