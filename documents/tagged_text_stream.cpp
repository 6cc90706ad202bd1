// The current tagged-text stream.
#include "documents/tagged_text.h"
#include "documents/tagged_text_state.h"

EtatFluxTexte gFluxTexte = {nullptr, 0, 0};

// The previous stream is returned still open, but its depth and last character are lost: putting
// it back restarts both at 0.
FILE* SetFluxTexte(FILE* flux) {
  FILE* previous = gFluxTexte.flux;
  gFluxTexte.flux = flux;
  gFluxTexte.profondeur = 0;
  gFluxTexte.dernierCaractere = 0;
  return previous;
}

void FermeFluxTexte() {
  if (gFluxTexte.flux) std::fclose(gFluxTexte.flux);
  gFluxTexte.flux = nullptr;
}

FILE* FluxTexteCourant() { return gFluxTexte.flux; }

int16_t ProfondeurFluxTexte() { return gFluxTexte.profondeur; }
