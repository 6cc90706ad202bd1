// The error path of the application: formatting, the installable dialog procedure and the windowless default (standard error and the log).
#include "services/error_reporting.h"

#include <cstdarg>
#include <cstdio>

#include "services/app_strings.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"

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

void AfficheErreur(const char* format, ...) {
  char texte[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(texte, sizeof texte, format, args);
  va_end(args);
  gProc(texte);
}

// The texts below are data (file names, strings of the resource file): they
// are never used as a format.
void AfficheErreurIndex(int16_t n) { AfficheErreur("%s", GetChaineLangue(n)); }

void AfficheErreurFenetre(KivoWindowRecord*, int16_t, const char* format, ...) {
  char texte[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(texte, sizeof texte, format, args);
  va_end(args);
  AfficheErreur("%s", texte);
}

void AfficheErreurIndexFenetre(int16_t n) { AfficheErreurFenetre(nullptr, 0, "%s", GetChaineLangue(n)); }

void AfficheErreurAlerte(int16_t n, const char* anglais, std::initializer_list<const char*> parametres) {
  char modele[256];
  std::snprintf(modele, sizeof modele, "%s", GetChaineAlerte(n));
  char texte[1024];
  RemplaceParametres(modele[0] ? modele : anglais, parametres.begin(), static_cast<int16_t>(parametres.size()), texte,
                     sizeof texte);
  AfficheErreur("%s", texte);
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
