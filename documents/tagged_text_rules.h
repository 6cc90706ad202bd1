// The tagged-text reader's rules of a word and of a figure, over any source of
// bytes: the stream the reader reads, or the text of a figure that the writer
// checks before it writes it, so that both read it alike.
#pragma once

#include <cstring>

#include "documents/tagged_text.h"
#include "toolkit/base/figures.h"

// A source gives its bytes one by one (`Lit`, kFinFichierTexte past its end),
// the next one without taking it (`Regarde`), and says whether it has ended
// (`Fin`, before the first byte of a word is looked for).

// A word: bytes below 33 skipped, then every byte up to the first below '.'
// (which is taken with it), at most `taille` bytes kept (the byte after the
// last kept one is taken too, and lost). False when the source had ended.
template <typename Source>
bool LitMotSource(Source& source, char* mot, int16_t taille) {
  if (taille < 0) taille = 0;
  mot[0] = 0;
  if (source.Fin()) return false;
  uint16_t c;
  do {
    c = source.Lit();
    if (c == kFinFichierTexte) return true;  // input ended while skipping: an empty word
  } while (c < 33);
  int16_t n = 0;
  if (taille > 0) mot[n++] = static_cast<char>(c);
  for (;;) {
    if (n >= taille) {
      source.Lit();  // the character after the last kept one is lost
      break;
    }
    c = source.Lit();
    if (c == kFinFichierTexte || c < 46) break;  // the ending character is consumed
    mot[n++] = static_cast<char>(c);
  }
  mot[n] = 0;
  return true;
}

// The room of a figure's word.
constexpr int16_t kTailleMotReel = 255;

// A figure: a word read by the word rule, as strtof reads it in the C locale.
// A word that the comma ended when a digit follows it goes on with the next
// word as its decimals: the figures that the program wrote under a locale
// with a decimal comma ("1,4227049", "-0,500") are read as they meant. The
// next byte is only looked at: after any other comma nothing more is taken.
template <typename Source>
float LitReelSource(Source& source) {
  char mot[kTailleMotReel + 1];
  if (!LitMotSource(source, mot, kTailleMotReel)) return 0.0f;
  const auto n = static_cast<int16_t>(std::strlen(mot));
  if (source.Dernier() == ',' && n < kTailleMotReel) {
    const uint16_t suivant = source.Regarde();
    if (suivant >= '0' && suivant <= '9') {
      mot[n] = ',';
      LitMotSource(source, mot + n + 1, static_cast<int16_t>(kTailleMotReel - n - 1));
    }
  }
  return KivoReadFigureFloatOrComma(mot);
}

// The source of a figure's text (up to its terminator).
struct SourceTexteReel {
  const char* texte;
  uint16_t dernier = 0;
  bool Fin() const { return dernier == kFinFichierTexte; }
  uint16_t Lit() {
    dernier = *texte ? static_cast<uint8_t>(*texte++) : kFinFichierTexte;
    return dernier;
  }
  uint16_t Regarde() const { return *texte ? static_cast<uint8_t>(*texte) : kFinFichierTexte; }
  uint16_t Dernier() const { return dernier; }
};
