// The record of the last saved list document ("LastFileScanv2.cfg"), which start-up can reopen.
#pragma once

#include <cstddef>

constexpr const char* kFichierDernierDocument = "LastFileScanv2.cfg";
// The record: the document's name in 255 bytes, then its folder in 781,
// each a text ended by a zero byte.
constexpr size_t kTailleNomDernier = 255;
constexpr size_t kTailleDossierDernier = 781;
constexpr size_t kTailleDernierDocument = kTailleNomDernier + kTailleDossierDernier;

// Writes the record (null or empty texts: no document; texts too long for
// their field are cut).
void EcritDernierFichierScan(const char* dossier, const char* nom);
// Reads the record into buffers of 255 and 781 bytes, each always ended by
// a zero byte whatever the file holds; false (both empty) when the file is
// missing or holds no name.
bool LitEnregistrementDernierFichier(char* nom, char* dossier);
// Start-up: with the preference "ChargerDernierDocument", reopens the
// recorded document; nothing when there is none.
void LitDernierFichierScan();
