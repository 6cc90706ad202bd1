// Messages of the command-line tools: the engine's error texts in English, on standard error and in the log.
#include "tools/tool_messages.h"

#include <string>

#include "services/error_reporting.h"
#include "toolkit/base/error_message.h"

namespace {

// Pieces of the engine's French texts and their English, replaced in order.
struct Traduction {
  const char* francais;
  const char* anglais;
};
constexpr Traduction kTraductions[] = {
    {"Probleme de fichier intermediaire: ", "bad result file: "},
    {"mauvais format", "it is no result file"},
    {"fichier incomplet", "it ends before its last block (cut short)"},
    {" hors limites", " out of range"},
    {"portees", "staves"},
    {"portee ", "staff "},
    {"mesure ", "bar "},
    {"Erreur inconnue", "unknown error"},
    {"Trop d'alterations a la clef", "too many accidentals in the key signature of staff"},
    {"pas assez de donnees", "the data end early"},
    {"Mauvaise profondeur d'offscreen", "bad off-screen depth"},
    {"Erreur de coherence du tableau PosMesure", "inconsistent bar position table"},
    {"Codage RLE4 not tested: abort", "BMP: RLE4 compression is not read"},
    {"temporay", "temporary"},
    // The conversion's texts call the music file it writes its result file.
    {"Can't open result file", "Can't open the music file"},
    {"Can't write result file", "Can't write the music file"},
};

std::string gTexte;

void ErreurOutil(const char* texte) { SystemDependantLog("%s", MessageEnAnglais(texte)); }

}  // namespace

const char* MessageEnAnglais(const char* texte) {
  gTexte = texte ? texte : "";
  for (const Traduction& t : kTraductions) {
    for (size_t at = gTexte.find(t.francais); at != std::string::npos;
         at = gTexte.find(t.francais, at + std::char_traits<char>::length(t.anglais)))
      gTexte.replace(at, std::char_traits<char>::length(t.francais), t.anglais);
  }
  return gTexte.c_str();
}

void InstalleMessagesOutil(const char* programme) {
  KivoSetLogEcho(programme);
  DefinitProcAfficheErreur(ErreurOutil);
}
