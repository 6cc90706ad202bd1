// The error dialog of the windowless shell: standard error and the log.
#include "app/error_dialog.h"

#include <cstdarg>
#include <cstdio>

#include "toolkit/base/error_message.h"

namespace {

void ConsoleErreur(const char* texte) {
  if (!KivoLogEchoes()) std::fprintf(stderr, "%s\n", texte);
  SystemDependantLog("%s", texte);
}

AfficheErreurProc gProc = ConsoleErreur;

}  // namespace

AfficheErreurProc DefinitProcAfficheErreur(AfficheErreurProc proc) {
  AfficheErreurProc previous = gProc;
  gProc = proc ? proc : ConsoleErreur;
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
