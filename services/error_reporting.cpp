// The error path of the application: formatting, the installable dialog procedure and the windowless default (standard error and the log).
#include "services/error_reporting.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "services/app_strings.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"

namespace {

AfficheErreurProc gProc = EcritErreurConsole;

}  // namespace

void EcritErreurConsole(const char* texte) {
  if (!KivoLogEchoes()) std::fprintf(stderr, "%s\n", texte);
  SystemDependantLog("%s", texte);
}

AfficheErreurProc DefinitProcAfficheErreur(AfficheErreurProc proc) {
  AfficheErreurProc previous = gProc;
  gProc = proc ? proc : EcritErreurConsole;
  return previous;
}

namespace {

// The whole text of a format and its arguments: a path it names, however
// long, is followed by what is said of it.
std::string Formate(const char* format, va_list args) {
  va_list copie;
  va_copy(copie, args);
  const int longueur = std::vsnprintf(nullptr, 0, format, copie);
  va_end(copie);
  if (longueur <= 0) return {};
  std::string texte(static_cast<size_t>(longueur) + 1, '\0');
  std::vsnprintf(texte.data(), texte.size(), format, args);
  texte.resize(static_cast<size_t>(longueur));
  return texte;
}

}  // namespace

void AfficheErreur(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string texte = Formate(format, args);
  va_end(args);
  gProc(texte.c_str());
}

// The texts below are data (file names, strings of the resource file): they
// are never used as a format.
void AfficheErreurIndex(int16_t n) { AfficheErreur("%s", GetChaineLangue(n)); }

void AfficheErreurFenetre(KivoWindowRecord*, int16_t, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string texte = Formate(format, args);
  va_end(args);
  gProc(texte.c_str());
}

void AfficheErreurIndexFenetre(int16_t n) { AfficheErreurFenetre(nullptr, 0, "%s", GetChaineLangue(n)); }

void AfficheErreurAlerte(int16_t n, const char* anglais, std::initializer_list<const char*> parametres) {
  // Copied: the strings come back in one shared buffer.
  std::string modele = GetChaineAlerte(n);
  if (modele.empty()) modele = anglais ? anglais : "";
  // Room for every parameter at each of its marks.
  size_t taille = modele.size() + 1;
  for (char c : modele)
    if (c == '^')
      for (const char* parametre : parametres) taille += parametre ? std::strlen(parametre) : 0;
  std::string texte(taille, '\0');
  RemplaceParametres(modele.c_str(), parametres.begin(), static_cast<int16_t>(parametres.size()), texte.data(),
                     taille);
  gProc(texte.c_str());
}

bool SignaleFichierRefuse(const char* chemin, OSErr raison, int16_t suite, const char* suiteAnglaise) {
  // Each reason's alert; those of a file that can't be opened and of a path
  // too long take no second parameter.
  static constexpr struct {
    OSErr raison;
    int16_t alerte;
    const char* anglais;
  } kAlertes[] = {
      {kKivoFolderNotFileErr, kAlerteDossierRefuse, "'^0' is a folder, not a file: ^1"},
      {kKivoDeviceNotFileErr, kAlertePeripheriqueRefuse, "'^0' is a device, not a file: ^1"},
      {kKivoPipeNotFileErr, kAlerteTubeRefuse, "'^0' is a pipe or a socket, not a file: ^1"},
      {kKivoLinkNotFileErr, kAlerteLienRefuse, "'^0' is a link, not a file: ^1"},
      {kKivoFileUnreadableErr, kAlerteFichierIllisible, "'^0' can't be opened for reading"},
      {kKivoNameTooLongErr, kAlerteCheminTropLong, "'^0' is not read: its path is too long for the program to keep"},
  };
  for (const auto& a : kAlertes) {
    if (a.raison != raison) continue;
    // Copied: the strings come back in one shared buffer.
    std::string fin = GetChaineAlerte(suite);
    if (fin.empty()) fin = suiteAnglaise ? suiteAnglaise : "";
    AfficheErreurAlerte(a.alerte, a.anglais, {chemin ? chemin : "", fin.c_str()});
    return true;
  }
  return false;
}

OSErr ErreurMemoire() { return MemError(); }

void TexteErreurMemoire(OSErr erreur, char* texte, size_t taille) {
  static constexpr struct {
    OSErr erreur;
    const char* texte;
  } kMessages[] = {
      {-117, "Impossible de deplacer un block locke"},
      {-116, "Size check failed"},
      {-113, "Adress in zone check failed"},
      {-112, "Operation illegale sur un block Locke"},
      {-111, "Operation illegale sur un block libre "},
      {-109, "Operation illegale sur un NULL"},
      {-108, "Not any memory in heap zone."},
  };
  if (!texte || taille == 0) return;
  for (const auto& m : kMessages) {
    if (m.erreur == erreur) {
      std::snprintf(texte, taille, "%s", m.texte);
      return;
    }
  }
  std::snprintf(texte, taille, "Erreur memoire N\xC2\xB0 %d", erreur);
}

bool VerifieErreurMemoire() {
  const OSErr erreur = MemError();
  if (erreur == noErr) return false;
  char texte[128];
  TexteErreurMemoire(erreur, texte, sizeof texte);
  AfficheErreur("%s", texte);
  return true;
}
