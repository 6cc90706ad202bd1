// The error path of the application: formatting, the installable dialog procedure and the windowless default (standard error and the log).
#include "app/error_dialog.h"

#include <cstdarg>
#include <cstdio>

#include "app/app_strings.h"
#include "toolkit/base/error_message.h"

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

