// String lists of the application resource file, the version text, text conversion and file-name extensions.
#include "services/app_strings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/ui/toolbox_utils.h"

// Finds the program's texts in the 'STR#' lists, reads its version text and reworks texts and file
// names in buffers the caller supplies. LangueInterface picks both the list, by its offset from a
// base id, and the encoding a text is converted from. The lookups share one buffer, so a caller
// copies a result before the next call. The version text needs an application resource file to
// have been set first.
int16_t LangueInterface = kLangueAnglais;

namespace {

char gChaine[256];
int16_t gFichierApplication = -1;
int16_t gListeManquante = 0;  // the last missing list logged, so a loop logs it once

constexpr size_t kLongueurNom = 512;

}  // namespace

const char* GetChaineIndex(int16_t liste, int16_t n) {
  gChaine[0] = 0;
  if (!GetResource(FourCC("STR#"), liste)) {
    // Only the last missing list is remembered: two missing lists asked for in turn are logged at
    // each call, and finding a list in between does not reset it.
    if (gListeManquante != liste) SystemDependantLog("GetChaineIndex : 'STR#' %d not found", liste);
    gListeManquante = liste;
    return gChaine;
  }
  GetIndString(gChaine, liste, n);
  return gChaine;
}

// With Japanese (5) this reads list 1005, while the alerts come from 1045 and the other messages
// from 1065.
const char* GetChaineLangue(int16_t n) { return GetChaineIndex(static_cast<int16_t>(kListeInterface + LangueInterface), n); }
const char* GetChaineAlerte(int16_t n) { return GetChaineIndex(static_cast<int16_t>(kListeAlertes + LangueInterface), n); }
const char* GetChaineMessage(int16_t n) { return GetChaineIndex(static_cast<int16_t>(kListeMessages + LangueInterface), n); }

bool LangueDisponible(int16_t langue) {
  return GetChaineIndex(static_cast<int16_t>(kListeInterface + langue), 1)[0] != 0;
}

void DefinitFichierRessourcesApplication(int16_t reference) { gFichierApplication = reference; }
int16_t FichierRessourcesApplication() { return gFichierApplication; }

int16_t OuvreFichierRessources(const char* chemin) {
  const int16_t reference = chemin ? OpenResFile(chemin) : -1;
  if (reference >= 0) gFichierApplication = reference;
  return reference;
}

bool GetTexteVersion(char* texte, size_t taille) {
  if (!texte || taille == 0) return false;
  texte[0] = 0;
  if (gFichierApplication < 0) return false;
  const int16_t precedent = CurResFile();
  // The lookup starts from this file; the one current before is put back below whether or not the
  // text was found.
  UseResFile(gFichierApplication);
  Handle vers = GetResource(FourCC("vers"), 1);
  bool trouve = false;
  // Major, minor, stage, release and region (6 bytes), then the short text.
  if (vers && *vers && GetHandleSize(vers) > 6) {
    const auto* octets = reinterpret_cast<const uint8_t*>(*vers);
    const size_t longueur = octets[6];
    // Byte 6 holds the text's length and the text is not taken to end with a zero: a length of 5
    // needs a resource of at least 12 bytes.
    if (static_cast<int32_t>(7 + longueur) <= GetHandleSize(vers)) {
      std::snprintf(texte, taille, "%.*s", static_cast<int>(longueur), reinterpret_cast<const char*>(octets + 7));
      trouve = true;
    }
  }
  UseResFile(precedent);
  return trouve;
}

bool ConvertitTexteUTF8(char* texte, size_t taille) {
  if (!texte || taille == 0) return false;
  const size_t longueur = strnlen(texte, taille);
  if (longueur == 0 || longueur == taille) {
    // A full storage holds no final zero: its last byte is given up for one and the text stays
    // unconverted, reported as false. An empty text counts as converted.
    texte[taille - 1] = 0;
    return longueur == 0;
  }
  const uint32_t source = LangueInterface == kLangueJaponais ? kKivoEncodingShiftJIS : kKivoEncodingMacRoman;
  int32_t produits = 0;
  Ptr converti = KivoConvertText(texte, 0, static_cast<int32_t>(longueur), source, kKivoEncodingUTF8, &produits);
  if (!converti) return false;
  // The result goes back only as far as the storage holds it, cut before a
  // character whose bytes would not all fit.
  size_t copie = static_cast<size_t>(produits);
  bool entier = true;
  if (copie + 1 > taille) {
    entier = false;
    // For "abcdé", 6 bytes in UTF-8, and a storage of 6, the cut starts at 5, falls on the second
    // byte of "é" and steps back to 4, leaving "abcd".
    copie = taille - 1;
    while (copie > 0 && (static_cast<uint8_t>(converti[copie]) & 0xC0) == 0x80) --copie;
  }
  std::memcpy(texte, converti, copie);
  texte[copie] = 0;
  KivoReleaseTextBuffer(converti);
  return entier;
}

void RemplaceParametres(const char* modele, const char* const* parametres, int16_t nombre, char* texte,
                        size_t taille) {
  if (!texte || taille == 0) return;
  std::string resultat;
  for (const char* p = modele ? modele : ""; *p; ++p) {
    // A '^' before anything else is kept as it is, and a parameter's own "^1" is not replaced,
    // since only the model is scanned.
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '3') {
      const int16_t n = static_cast<int16_t>(p[1] - '0');
      if (n < nombre && parametres[n]) resultat += parametres[n];
      ++p;
    } else {
      resultat += *p;
    }
  }
  size_t copie = resultat.size();
  if (copie + 1 > taille) {
    copie = taille - 1;
    while (copie > 0 && (static_cast<uint8_t>(resultat[copie]) & 0xC0) == 0x80) --copie;
  }
  std::memcpy(texte, resultat.data(), copie);
  texte[copie] = 0;
}

void TexteTaille(char* texte, size_t taille, int64_t octets) {
  if (texte && taille) std::snprintf(texte, taille, "%.0fKb", static_cast<double>(octets) / 1024.0);
}

bool ChangeExtension(char* nom, size_t taille, const char* extension) {
  if (!nom) return false;
  const size_t longueur = std::strlen(nom);
  const char* point = std::strrchr(nom, '.');
  const size_t base = point ? static_cast<size_t>(point - nom) : longueur;
  if (!extension || !*extension) {
    // A name with a '.' loses it and what follows; one without gets the '.'.
    if (point) {
      nom[base] = 0;
      return true;
    }
    if (base + 2 > taille) return false;
    nom[base] = '.';
    nom[base + 1] = 0;
    return true;
  }
  // "scan.tif" with "pdf" gives 4 + 1 + 3 = 8 characters, so 9 bytes are needed with the final
  // zero.
  const size_t total = base + 1 + std::strlen(extension);
  if (total + 1 > taille) return false;
  nom[base] = '.';
  std::memcpy(nom + base + 1, extension, std::strlen(extension) + 1);
  return true;
}

bool TesteExtension(const char* nom, const char* extension) {
  if (!nom || !extension) return false;
  const char* point = std::strrchr(nom, '.');
  return point && KivoCompareNoCase(point + 1, extension) == 0;
}

void DecoupeNomExtension(const char* nom, char* base, char* extension) {
  // Splitting a copy lets `base` or `extension` be the name's own buffer; a name over 512 bytes is
  // cut before its last '.' is sought.
  char copie[kLongueurNom + 1];
  std::snprintf(copie, sizeof copie, "%s", nom ? nom : "");
  char* point = std::strrchr(copie, '.');
  if (extension) std::snprintf(extension, kLongueurNom + 1, "%s", point ? point + 1 : "");
  if (point) *point = 0;
  if (base) std::snprintf(base, kLongueurNom + 1, "%s", copie);
}
