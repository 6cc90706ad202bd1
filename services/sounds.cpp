// The application's sounds, played from the sounds folder while they are allowed.
#include "services/sounds.h"

#include <iterator>

#include "services/app_folders.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/system_services.h"

bool SonsAutorises = true;

namespace {

constexpr const char* kSons[] = {"Intro.aif", "error.aif", "Finish.aif"};

}  // namespace

const char* NomSonApplication(int16_t n) {
  return n >= 0 && n < static_cast<int16_t>(std::size(kSons)) ? kSons[n] : nullptr;
}

void InitSons() {}

void JoueSonApplication(int16_t n) {
  const char* nom = NomSonApplication(n);
  if (!SonsAutorises || !nom) return;
  PushPath();
  SetSoundsPath();
  SystemDependantPlaySoundFile(nom, 1);
  PopPath();
}
