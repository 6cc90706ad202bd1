// Tagged-text reader: words, values, strings and blocks driven by key handlers.
#include <cstdlib>
#include <cstring>

#include "documents/tagged_text.h"
#include "documents/tagged_text_rules.h"
#include "documents/tagged_text_state.h"
#include "toolkit/base/string_utils.h"

namespace {

constexpr int16_t kTailleMot = 255;

bool ReadValueWord(char* mot) {
  mot[0] = 0;
  return LitMot(mot, kTailleMot);
}

// The rest of a quoted string whose opening quote was read: through its closing quote, line breaks and
// all. False when the input ends first.
bool PasseFinChaine() {
  for (;;) {
    const uint16_t c = LitCaractere();
    if (c == '"') return true;
    if (c == kFinFichierTexte) return false;
  }
}

// The current stream as the source of the reader's rules.
struct SourceFlux {
  bool Fin() const { return FinFluxTexte(); }
  uint16_t Lit() const { return LitCaractere(); }
  // The next byte, left in the stream (a look at its end leaves it
  // unended, as it was: the next read finds the end).
  uint16_t Regarde() const {
    FILE* flux = gFluxTexte.flux;
    if (!flux) return kFinFichierTexte;
    const bool finie = std::feof(flux) != 0;
    const int c = std::getc(flux);
    if (c == EOF) {
      if (!finie && !std::ferror(flux)) std::clearerr(flux);
      return kFinFichierTexte;
    }
    std::ungetc(c, flux);
    return static_cast<uint16_t>(c);
  }
  uint16_t Dernier() const { return gFluxTexte.dernierCaractere; }
};

}  // namespace

bool FinFluxTexte() {
  if (!gFluxTexte.flux) return true;
  return std::feof(gFluxTexte.flux) || gFluxTexte.dernierCaractere == kFinFichierTexte;
}

uint16_t LitCaractere() {
  const int c = gFluxTexte.flux ? std::getc(gFluxTexte.flux) : EOF;
  gFluxTexte.dernierCaractere = c == EOF ? kFinFichierTexte : static_cast<uint16_t>(c);
  return gFluxTexte.dernierCaractere;
}

bool LitMot(char* mot, int16_t taille) {
  SourceFlux source;
  return LitMotSource(source, mot, taille);
}

int32_t LitEntier() {
  char mot[kTailleMot + 1];
  if (!ReadValueWord(mot)) return 0;
  return static_cast<int32_t>(std::strtol(mot, nullptr, 10));
}

int16_t LitCourt() {
  char mot[kTailleMot + 1];
  if (!ReadValueWord(mot)) return 0;
  // "%hd" keeps the low 16 bits of a larger number.
  return static_cast<int16_t>(std::strtol(mot, nullptr, 10));
}

float LitReel() {
  SourceFlux source;
  return LitReelSource(source);
}

bool LitBooleen() {
  char mot[kTailleMot + 1];
  if (!ReadValueWord(mot)) return false;
  return KivoCompareNoCase(mot, "true") == 0 || std::strcmp(mot, "1") == 0;
}

void LitRect(int16_t* top, int16_t* left, int16_t* bottom, int16_t* right) {
  int16_t* fields[4] = {left, top, right, bottom};
  for (int16_t* field : fields) {
    char mot[kTailleMot + 1];
    if (!ReadValueWord(mot)) continue;
    char* end = nullptr;
    const long value = std::strtol(mot, &end, 10);
    if (end != mot && field) *field = static_cast<int16_t>(value);
  }
}

void IgnoreLigne() {
  // A word that ended at the line break consumed it: the line is over, and
  // reading on would drop the next one.
  if (gFluxTexte.dernierCaractere == '\n') return;
  uint16_t c;
  do {
    c = LitCaractere();
  } while (c == ' ' || c == '\t');
  // A string is one value, whatever bytes it holds: the line it opens ends
  // after its closing quote. Only the first value opens one: the rest of a
  // string that an older writer cut at a quote it held is passed over as
  // the plain line it is.
  if (c == '"') {
    if (!PasseFinChaine()) return;
    c = 0;
  }
  while (c != kFinFichierTexte && c != '\n') c = LitCaractere();
}

bool LitChaine(char* texte, int16_t taille) {
  if (FinFluxTexte()) return false;
  uint16_t c;
  do {
    c = LitCaractere();
  } while (c != kFinFichierTexte && c != '"');
  int16_t n = 0;
  if (c == '"') {
    for (;;) {
      c = LitCaractere();
      if (c == kFinFichierTexte || c == '"') break;
      if (n < taille - 1) texte[n++] = static_cast<char>(c);
    }
  }
  if (taille > 0) texte[n] = 0;
  return c == '"';
}

bool LitBlocContexte(const char* motFin, GestionnaireCleContexte gestionnaire, void* contexte) {
  char mot[kTailleMot + 1];
  for (;;) {
    if (!LitMot(mot, kTailleMot)) return false;
    if (std::strcmp(mot, motFin) == 0) return true;
    // A quoted string where a key is looked for is the value of a key passed
    // over word by word: it is passed over whole, and is no key. The word
    // ended at its closing quote, or the string goes on past it.
    if (mot[0] == '"') {
      if (gFluxTexte.dernierCaractere != '"' && !PasseFinChaine()) return false;
      continue;
    }
    if (!gestionnaire) continue;
    if (!gestionnaire(mot, contexte)) return false;
  }
}

namespace {
struct PlainHandler {
  GestionnaireCle gestionnaire;
};
bool CallPlainHandler(const char* cle, void* contexte) {
  return static_cast<PlainHandler*>(contexte)->gestionnaire(cle);
}
}  // namespace

bool LitBloc(const char* motFin, GestionnaireCle gestionnaire) {
  if (!gestionnaire) return LitBlocContexte(motFin, nullptr, nullptr);
  PlainHandler handler{gestionnaire};
  return LitBlocContexte(motFin, CallPlainHandler, &handler);
}
