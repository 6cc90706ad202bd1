// The recent files: the list, its text file of the preferences folder, read line by line, and the recent-files menu.
#include "documents/recent_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "documents/document_files.h"
#include "services/app_strings.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/ui/menus.h"

FichiersRecentsRecord FichiersRecents;

namespace {

void Charge() {
  if (!FichiersRecents.Charge) LitFichiersRecents();
}

// An entry fits in its fields, and on its lines of the file: a line break in its folder or name would end
// the line early, and every entry after it would read out of step.
bool Tient(const char* dossier, const char* nom) {
  return std::strlen(dossier) < sizeof FichierRecent::Dossier && std::strlen(nom) < sizeof FichierRecent::Nom &&
         !std::strpbrk(dossier, "\r\n") && !std::strpbrk(nom, "\r\n");
}

// One line without its line break; false at the end of the file or for a
// line too long for the buffer (the rest of it is passed over).
bool LitLigne(FILE* flux, char* ligne, size_t taille) {
  ligne[0] = 0;
  if (!std::fgets(ligne, static_cast<int>(taille), flux)) return false;
  const size_t n = std::strlen(ligne);
  if (n > 0 && ligne[n - 1] == '\n') {
    ligne[n - 1] = 0;
    if (n > 1 && ligne[n - 2] == '\r') ligne[n - 2] = 0;
    return true;
  }
  if (std::feof(flux)) return true;
  int c;
  while ((c = std::fgetc(flux)) != EOF && c != '\n') {
  }
  ligne[0] = 0;
  return false;
}

bool LitNombre(FILE* flux, long* valeur) {
  char ligne[64];
  if (!LitLigne(flux, ligne, sizeof ligne)) return false;
  char* fin = nullptr;
  *valeur = std::strtol(ligne, &fin, 10);
  return fin != ligne;
}

}  // namespace

void OublieFichiersRecents() { FichiersRecents = FichiersRecentsRecord{}; }

void LitFichiersRecents() {
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierFichiersRecents, "r");
  LitFichiersRecentsFlux(flux);
  if (flux) std::fclose(flux);
}

void LitFichiersRecentsFlux(FILE* flux) {
  FichiersRecents = FichiersRecentsRecord{};
  FichiersRecents.Charge = 1;
  if (!flux) return;
  long magic = 0, nombre = 0;
  if (LitNombre(flux, &magic) && magic == kMagicFichiersRecents && LitNombre(flux, &nombre)) {
    if (nombre < 0) nombre = 0;
    if (nombre > kNbFichiersRecents) nombre = kNbFichiersRecents;
    for (long i = 0; i < nombre; ++i) {
      long genre = 0;
      char dossier[1024] = "", nom[1024] = "";
      if (!LitNombre(flux, &genre)) break;
      const bool dossierLu = LitLigne(flux, dossier, sizeof dossier);
      if (!dossierLu && std::feof(flux)) break;
      const bool nomLu = LitLigne(flux, nom, sizeof nom);
      if (!nomLu && std::feof(flux) && !nom[0]) break;
      // An entry that does not fit is left out; the ones after it are read.
      if (!dossierLu || !nomLu || !nom[0] || !Tient(dossier, nom)) continue;
      FichierRecent& e = FichiersRecents.Entrees[FichiersRecents.Nombre++];
      e.Genre = static_cast<int16_t>(genre);
      std::strcpy(e.Dossier, dossier);
      std::strcpy(e.Nom, nom);
    }
  }
}

void EcritFichiersRecents() {
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierFichiersRecents, &ecriture);
  if (!flux) return;
  std::fprintf(flux, "%ld\n%d\n", static_cast<long>(kMagicFichiersRecents), FichiersRecents.Nombre);
  for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) {
    const FichierRecent& e = FichiersRecents.Entrees[i];
    std::fprintf(flux, "%d\n%s\n%s\n", static_cast<int16_t>(e.Genre), e.Dossier, e.Nom);
  }
  TermineEcritureFichier(&ecriture);
}

bool AjouteFichierRecent(int32_t genre, const char* dossier, const char* nom) {
  Charge();
  if (!dossier || !nom || !nom[0] || !Tient(dossier, nom)) return true;
  FichierRecent* e = FichiersRecents.Entrees;
  int16_t trouve = -1;
  for (int16_t i = 0; i < FichiersRecents.Nombre && trouve < 0; ++i) {
    if (KivoCompareNoCase(e[i].Nom, nom) == 0) trouve = i;
  }
  if (trouve >= 0) {
    // Exchanged with the first: the others keep their places.
    const FichierRecent premier = e[0];
    e[0] = e[trouve];
    e[trouve] = premier;
  } else {
    std::memmove(e + 1, e, (kNbFichiersRecents - 1) * sizeof(FichierRecent));
    if (FichiersRecents.Nombre < kNbFichiersRecents) ++FichiersRecents.Nombre;
  }
  e[0].Genre = genre;
  std::strcpy(e[0].Dossier, dossier);
  std::strcpy(e[0].Nom, nom);
  EcritFichiersRecents();
  ConstruitMenuFichiersRecents();
  return true;
}

void SupprimeFichierRecent(const char* nom) {
  Charge();
  if (!nom) return;
  FichierRecent* e = FichiersRecents.Entrees;
  for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) {
    if (KivoCompareNoCase(e[i].Nom, nom) != 0) continue;
    std::memmove(e + i, e + i + 1, static_cast<size_t>(FichiersRecents.Nombre - i - 1) * sizeof(FichierRecent));
    --FichiersRecents.Nombre;
    EcritFichiersRecents();
    ConstruitMenuFichiersRecents();
    return;
  }
}

bool TrouveFichierRecent(int16_t numero, int32_t* genre, char* dossier, char* nom) {
  Charge();
  for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) {
    const FichierRecent& e = FichiersRecents.Entrees[i];
    if (e.NumeroItem != numero) continue;
    if (genre) *genre = e.Genre;
    if (dossier) std::strcpy(dossier, e.Dossier);
    if (nom) std::strcpy(nom, e.Nom);
    return true;
  }
  return false;
}

bool ConstruitMenuFichiersRecents() {
  Charge();
  MenuHandle menu = GetMenuHandle(kMenuFichiersRecents);
  // Entries are numbered afresh; none is chosen while the menu is not there.
  for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) FichiersRecents.Entrees[i].NumeroItem = -1;
  if (!menu) return true;
  while (CountMenuItems(menu) > 0) DeleteMenuItem(menu, 1);
  if (FichiersRecents.Nombre == 0) return true;
  for (int32_t genre : {kRecentDocument, kRecentImage}) {
    // A section's header is a dimmed item in bold, which no choice reaches.
    const int16_t entete = CountMenuItems(menu);
    InsertMenuItem(menu, "x", entete);
    KivoSetMenuItemTextUtf8(menu, static_cast<int16_t>(entete + 1),
                            GetChaineLangue(genre == kRecentDocument ? 16 : 17));
    SetItemStyle(menu, static_cast<int16_t>(entete + 1), 1);
    DisableMenuItem(menu, static_cast<int16_t>(entete + 1));
    for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) {
      FichierRecent& e = FichiersRecents.Entrees[i];
      if (e.Genre != genre) continue;
      // The name as it is written on disk, in italics: the escape after the
      // style keeps a name's first character from reading as another style
      // mark.
      char texte[80];
      std::snprintf(texte, sizeof texte, "<I\\%s", e.Nom);
      const int16_t avant = CountMenuItems(menu);
      InsertMenuItem(menu, "x", avant);
      KivoSetMenuItemTextUtf8(menu, static_cast<int16_t>(avant + 1), texte);
      e.NumeroItem = avant;
    }
  }
  return true;
}
