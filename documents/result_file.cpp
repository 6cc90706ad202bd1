// Writing the recognition result file from the page-analysis and staff records.
#include "documents/result_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_owner.h"
#include "documents/tagged_text.h"
#include "recognition/interline_rect.h"
#include "recognition/systems.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"

namespace {

// Portees points to a pointer to the staff array, so it is dereferenced once here. The result is
// null when the handle is missing or the count is not positive, so a caller must test it before
// indexing.
const Portee* StavesOf(const AnalysePageRecord* page) {
  if (!page->Portees || page->NbPortees <= 0) return nullptr;
  return reinterpret_cast<const Portee*>(*page->Portees);
}

// Same rule as StavesOf. Callers loop with "notes &&" in the condition, so a staff without notes
// simply runs zero times.
const NotePortee* NotesOf(const Portee* portee) {
  if (!portee->Notes || portee->NbNotes <= 0) return nullptr;
  return reinterpret_cast<const NotePortee*>(*portee->Notes);
}

const MesurePortee* BarsOf(const Portee* portee) {
  if (!portee->Mesures || portee->NbMesures <= 0) return nullptr;
  return reinterpret_cast<const MesurePortee*>(*portee->Mesures);
}

// A null word counts as success with nothing written, so a code without a word is left out of the
// file instead of failing the page.
bool WriteWordIf(const char* mot) { return !mot || EcritMot(mot); }

}  // namespace

// The spelling must match the reader's kAlterations table. When no word is written, the note read
// back keeps the value 2 that the reader sets before each note.
const char* MotAlteration(int32_t alteration) {
  switch (alteration) {
    case kBecarre: return "Becarre";
    case kDiese: return "Diese";
    case kBemol: return "Bemol";
    case kDoubleDiese: return "DoubleDiese";
    case kDoubleBemol: return "DoubleBemol";
    default: return nullptr;
  }
}

// The reader takes base duration and rest flag from these words through kDurees, except
// "Appogiature", which only sets a flag there. A renamed word would be skipped as an unknown key
// and leave the duration at 0.
const char* MotGenreNote(int32_t glyphe) {
  switch (glyphe) {
    case kGlypheAppogiature: return "Appogiature";
    case kGlypheRonde: return "Ronde";
    case kGlypheHuitiemeSoupir: return "HuitiemeSoupir";
    case kGlyphePause: return "Pause";
    case kGlypheQuartSoupir: return "QuartSoupir";
    case kGlypheSoupir: return "Soupir";
    case kGlypheNoire: return "Noire";
    case kGlypheDemiSoupir: return "DemiSoupir";
    case kGlypheDemiPause: return "DemiPause";
    case kGlypheSeiziemeSoupir: return "SeiziemeSoupir";
    case kGlypheBlanche: return "Blanche";
    default: return nullptr;
  }
}

const char* MotQueue(uint32_t queue) {
  switch (queue) {
    case kQueueNormale: return "QueueNormale";
    case kQueueHautGauche: return "QueueHautGauche";
    case kQueueBasDroite: return "QueueBasDroite";
    case kQueueBasse: return "QueueBasse";
    default: return nullptr;
  }
}

const char* MotEffet(uint32_t effet) {
  switch (effet) {
    case kMordantSup: return "MordantSup";
    case kMordantInf: return "MordantInf";
    // Both codes share one word, so the difference between them is not kept in the file: the
    // reader gives 3 for either.
    case kDblMordantSup:
    case kDblMordantSup2: return "DblMordantSup";
    case kTrille: return "Trille";
    case kStaccato: return "Staccato";
    default: return nullptr;
  }
}

// The reader tests for "Fa" and "Ut" and takes any other word as the first clef type.
const char* MotClef(uint32_t clef) {
  switch (clef) {
    case kClefSol: return "Sol";
    case kClefFa: return "Fa";
    case kClefUt: return "Ut";
    default: return nullptr;
  }
}

// Opens the block that FermeFichierResultat ends with "FinDocument". An empty document name writes
// no key.
bool EcritEnteteDocument(int16_t run) {
  if (!DebutBloc("DebutDocument")) return false;
  if (ListePages.NomDocument[0] && !EcritCleChaine("NomDocument", ListePages.NomDocument)) {
    return false;
  }
  return EcritAuteurResultat(run);
}

namespace {

// The result file being written: a temporary file beside it until it is closed whole.
EcritureFichier gEcritureResultat{nullptr, -1, "", ""};

}  // namespace

FILE* OuvreFichierResultat(const char* nomFichier, int16_t run) {
  // One record holds the file being written, so a stream still open from an earlier run is dropped
  // before the record is reused.
  if (gEcritureResultat.flux) AbandonneFichierResultat(gEcritureResultat.flux);
  FILE* flux = DebutEcritureFichier(kDossierSortie, nomFichier, &gEcritureResultat);
  if (!flux) {
    AfficheErreur("Can't open file '%s' for writing", nomFichier);
    return nullptr;
  }
  // The tagged-text writers take no stream argument and write to the current one, so it must be
  // set before the head is written.
  SetFluxTexte(flux);
  EcritEnteteDocument(run);
  return flux;
}

bool EcritEntetePage(const AnalysePageRecord* page) {
  if (!EcritCleChaine("NomPage", page->NomPage)) return false;
  // Two numbers follow one key, width first: the reader takes them back in that order.
  if (!EcritMot("Resolution") || !EcritCourt(page->LargeurImage) ||
      !EcritCourt(page->HauteurImage)) {
    return false;
  }
  if (!EcritCleCourt("DureeTraitement", page->DureeTraitement)) return false;
  // This is the number of staves per system, not the page's total: 12 staves in systems of 3 write
  // 3. The reader sizes its part table from it and refuses a "NumPortee" above that size, so it
  // must come before the staff blocks.
  if (!EcritCleCourt("NbPortees", page->PorteesParSysteme)) return false;
  if (page->NbPortees != 0 && !EcritCleReel("RetraitPremierGroupe", page->RetraitPremierGroupe)) {
    return false;
  }
  return true;
}

bool EcritClef(const Armature* cle) {
  // An armature with no clef, time or key signature writes no block at all, which still counts as
  // success. The score alone does not cause a block.
  if (cle->TypeClef == 0 && cle->Numerateur == 0 && cle->Denominateur == 0 &&
      cle->NbDieses == 0 && cle->NbBemols == 0 && cle->NbBecarres == 0) {
    return true;
  }
  if (!DebutBloc("DebutClef")) return false;
  if (cle->TypeClef != 0) {
    const char* mot = MotClef(cle->TypeClef);
    if (!EcritMot("Type") || (mot && !EcritTexte(mot))) return false;
    // Where the clef stands: a clef printed among a bar's notes holds from there.
    if (!EcritCleCourt("PosXClef", cle->PositionClefH)) return false;
  }
  if (cle->ScoreClef != 0 && !EcritCleCourt("ProbClef", static_cast<int16_t>(cle->ScoreClef))) {
    return false;
  }
  // The time signature is packed as numerator * 100 + denominator: 6/8 gives 608, which the reader
  // splits with / 100 and % 100. This needs a denominator below 100, and a numerator of at most
  // 326 to be sure to fit 16 bits.
  if (cle->Numerateur != 0 &&
      !EcritCleCourt("DivTemp",
                     static_cast<int16_t>(cle->Numerateur * 100 + cle->Denominateur))) {
    return false;
  }
  if (cle->NbDieses != 0 && !EcritCleCourt("NbDiese", cle->NbDieses)) return false;
  if (cle->NbBemols != 0 && !EcritCleCourt("NbBemol", cle->NbBemols)) return false;
  if (cle->NbBecarres != 0 && !EcritCleCourt("NbBecarre", cle->NbBecarres)) return false;
  if (!DebutBloc("DebutTabAlteration")) return false;
  for (int16_t i = 0; i < kNbAlterationsArmature; ++i) {
    const AlterationArmature& a = cle->Alterations[i];
    // A zero Genre ends the list, so entries after the first empty one are not looked at.
    if (a.Genre == 0) break;
    if (!DebutBloc("DebutAlteration") || !WriteWordIf(MotAlteration(static_cast<int32_t>(a.Genre))) ||
        !EcritCleCourt("ProbAlteration", static_cast<int16_t>(a.Score)) ||
        !EcritCleCourt("Interligne", a.Position) || !FinBloc("FinAlteration")) {
      return false;
    }
  }
  return FinBloc("FinTabAlteration") && FinBloc("FinClef");
}

// Counts with the same Etat test that EcritNote uses, so "NbNotes" agrees with the note blocks
// that follow. The staff's opening clef must be written before its bar table: for a later staff of
// a part, the reader holds it until the first bar named and applies it there.
bool EcritNotesPortee(const Portee* portee) {
  int16_t kept = 0;
  const NotePortee* notes = NotesOf(portee);
  for (int16_t i = 0; notes && i < portee->NbNotes; ++i) {
    if (notes[i].Etat == kNoteReconnue) ++kept;
  }
  if (kept != 0 && !EcritCleCourt("NbNotes", kept)) return false;
  return EcritClef(&portee->Cle);
}

bool EcritTableauMesures(const Portee* portee) {
  const MesurePortee* bars = BarsOf(portee);
  if (!bars) return true;
  if (!DebutBloc("DebutTabMesure")) return false;
  // The records are bar boundaries, so n of them enclose n - 1 bars: 5 records write 4. The loop
  // below stops one short for the same reason, as each bar needs the x of the next record.
  if (!EcritCleCourt("NbMesures", static_cast<int16_t>(portee->NbMesures - 1))) return false;
  // With a negative first bar number the block holds only its count and no bars.
  if (portee->PremiereMesure >= 0) {
    for (int16_t k = 0; k + 1 < portee->NbMesures; ++k) {
      const MesurePortee& bar = bars[k];
      // Bar width in interlines: from x 100 to x 340 with an interline of 12 gives 20. An
      // interline that is not positive gives 0 and avoids the division.
      const float taille = portee->Interligne > 0.0f
          ? static_cast<float>(bars[k + 1].x - bar.x) / portee->Interligne
          : 0.0f;
      // Bars are numbered from the staff's first bar: PremiereMesure 8 and k 2 write 10.
      // EcritChampsNote numbers notes the same way, which is how the reader puts a note in its
      // bar.
      if (!DebutBloc("DebutMesure") ||
          !EcritCleCourt("Mesure", static_cast<int16_t>(portee->PremiereMesure + k)) ||
          !EcritCleCourt("PosXMesure", bar.x) || !EcritCleReel("Taille", taille) ||
          !EcritClef(&bar.Cle)) {
        return false;
      }
      // Each further clef change of the bar: a clef block of its own, saying where it stands.
      for (const ClefMesure& c : bar.ClefsSuivantes) {
        // Starting from a zeroed record keeps key and time out of the block, so the reader changes
        // the clef alone.
        Armature changement{};
        changement.TypeClef = c.TypeClef;
        changement.PositionClefH = c.PositionClefH;
        changement.ScoreClef = c.ScoreClef;
        if (c.TypeClef != kClefAucune && !EcritClef(&changement)) return false;
      }
      if (bar.RepetePrecedente && !EcritMot("RepetePrecedente")) return false;
      for (uint32_t kind : bar.Ruptures) {
        const char* mot = nullptr;
        switch (kind) {
          case kRuptureDebutMusique: mot = "DebutMusique"; break;
          case kRuptureFinMusique: mot = "FinMusique"; break;
          case kRuptureDebutRepetition: mot = "DebutRepetition"; break;
          case kRuptureFinRepetition: mot = "FinRepetition"; break;
          default: break;
        }
        // A kind without a word writes nothing and the loop goes on to the next one.
        if (!WriteWordIf(mot)) return false;
      }
      if (!FinBloc("FinMesure")) return false;
    }
  }
  return FinBloc("FinTabMesure");
}

bool EcritGenreNote(int32_t glyphe) { return WriteWordIf(MotGenreNote(glyphe)); }

bool EcritAlteration(int32_t alteration) { return WriteWordIf(MotAlteration(alteration)); }

bool EcritPointes(const NotePortee* note) {
  if (note->Pointes == 0) return true;
  // Only 1 and 2 dots have a word; another non-zero count writes just the probability.
  const char* mot = note->Pointes == 1 ? "PointeSimple" : note->Pointes == 2 ? "PointeDouble" : nullptr;
  return WriteWordIf(mot) && EcritCleCourt("ProbPointe", note->ProbPointe);
}

bool EcritTuplet(const NotePortee* note) {
  if (note->Tuplet == 0) return true;
  return EcritCleCourt("Tuplet", note->Tuplet) && EcritCleCourt("ProbTuplet", note->ProbTuplet);
}

bool EcritQueue(const Portee* portee, const NotePortee* note) {
  if (note->Queue == kQueueAucune) return true;
  if (!WriteWordIf(MotQueue(note->Queue))) return false;
  if (ListePages.Config.calculerTailleTige) {
    // Stem length in hundredths of the interline cut to an integer; a staff
    // without a whole-pixel interline writes no length.
    const int32_t interligne = static_cast<int32_t>(portee->Interligne);
    // A stem of 42 pixels with an interline of 12.9 is computed with 12: 42 * 100 / 12 = 350, or
    // 3.5 interlines. The test also prevents a division by zero for interlines below 1.
    if (interligne > 0 &&
        !EcritCleCourt("HauteurQueue",
                       static_cast<int16_t>(note->HauteurQueue * 100 / interligne))) {
      return false;
    }
  }
  return true;
}

bool EcritDuree(const NotePortee* note) {
  // A zero DivDuree leaves out the beam group as well.
  if (note->DivDuree == 0) return true;
  if (!EcritCleCourt("DivDuree", note->DivDuree)) return false;
  // "Accroche" carries the beam group the stem belongs to.
  if (note->Accrochee && !EcritCleCourt("Accroche", note->Accroche)) return false;
  return true;
}

bool EcritPosition(const NotePortee* note) {
  // x must come first: the reader takes one number and skips the rest of the line.
  return EcritMot("PosXY") && EcritCourt(note->x) && EcritCourt(note->y);
}

bool EcritChampsNote(const Portee* portee, int16_t indexPortee, const NotePortee* note) {
  if (!EcritCleEntier("IdNote", static_cast<int32_t>(note->IdNote))) return false;
  if (!EcritGenreNote(static_cast<int32_t>(note->Glyphe))) return false;
  if (!EcritPointes(note) || !EcritTuplet(note)) return false;
  // Rests skip height, accidental, stem and duration; the keys after this block are written for
  // notes and rests alike.
  if (!note->Silence) {
    if (!EcritCleCourt("Interligne", note->Interligne)) return false;
    if (!EcritAlteration(static_cast<int32_t>(note->Alteration))) return false;
    if (note->ProbAlteration != 0 && !EcritCleCourt("ProbAlteration", note->ProbAlteration)) {
      return false;
    }
    if (!EcritQueue(portee, note) || !EcritDuree(note)) return false;
  }
  if (!EcritCleCourt("ProbNote", note->ProbNote)) return false;
  if (!EcritPosition(note)) return false;
  if (!EcritCleCourt("Mesure", static_cast<int16_t>(portee->PremiereMesure + note->Mesure))) {
    return false;
  }
  if (!EcritCleCourt("PosMesure", note->PosMesure)) return false;
  // The interline is asked for at the note's own x, not taken from the staff's Interligne. That
  // lookup is why the staff index is passed along with the staff itself.
  const int16_t pixels = Tronque16(InterlignePortee(indexPortee, note->x));
  if (!EcritCleCourt("TaillePixInterligne", pixels)) return false;
  if (note->DebutLiaison != 0 && !EcritCleCourt("DebutLiaison", note->DebutLiaison)) return false;
  if (note->FinLiaison != 0 && !EcritCleCourt("FinLiaison", note->FinLiaison)) return false;
  return WriteWordIf(MotEffet(note->Effet));
}

// indexPortee counts through all staves of the page, not within a system. It is added to the array
// pointer unchecked, so the caller must have made sure that the page has that staff, as
// EcritPortee does.
bool EcritNote(const AnalysePageRecord* page, int16_t indexPortee) {
  const Portee* portee = StavesOf(page) + indexPortee;
  const NotePortee* notes = NotesOf(portee);
  for (int16_t i = 0; notes && i < portee->NbNotes; ++i) {
    if (notes[i].Etat != kNoteReconnue) continue;
    // "Num" is the place in the full note array, so skipped notes leave gaps: if records 0 and 2
    // are recognised, they write 1 and 3.
    if (!DebutBloc("DebutNote") || !EcritCleCourt("Num", static_cast<int16_t>(i + 1)) ||
        !EcritChampsNote(portee, indexPortee, &notes[i]) || !FinBloc("FinNote")) {
      return false;
    }
  }
  return true;
}

// Writes one block per place in the system, gathering the staves at that place from all systems.
// With 3 systems of 2 staves stored in order, the first block takes staves 0, 2 and 4, so each
// part's music runs on through the page.
bool EcritPortee(const AnalysePageRecord* page) {
  const Portee* staves = StavesOf(page);
  for (int16_t p = 0; p < page->PorteesParSysteme; ++p) {
    if (!DebutBloc("DebutPortee")) return false;
    // "NumPortee" comes first because it selects the part to which the reader applies the keys
    // that follow.
    bool ok = EcritCleCourt("NumPortee", static_cast<int16_t>(p + 1));
    float hauteur = 0.0f, ligneBase = 0.0f;
    // When the height cannot be computed both keys are left out, and the block goes on.
    if (ok && CalculeHauteurPortee(page, p, &hauteur, &ligneBase)) {
      ok = EcritCleReel("HauteurPortee", hauteur) && EcritCleReel("LigneBasePortee", ligneBase);
    }
    bool accolade = false, tablature = false;
    for (int16_t s = 0; ok && staves && s < page->NbPortees; ++s) {
      const Portee* portee = staves + s;
      if (portee->PlaceSysteme != p) continue;
      accolade = accolade || portee->Accolade;
      tablature = tablature || portee->SuivieTablature;
      ok = EcritNotesPortee(portee) && EcritTableauMesures(portee) && EcritNote(page, s);
    }
    // The two flags are set if any staff of the part has them, so they can be written only after
    // the loop over the staves.
    ok = ok && EcritCleCourt("Accolade", accolade ? 1 : 0) &&
         EcritCleCourt("TablatureAssociee", tablature ? 1 : 0);
    if (!ok) return false;
    if (!FinBloc("FinPortee")) return false;
  }
  return true;
}

bool EcritPageResultat(FILE* flux, const AnalysePageRecord* page) {
  SetFluxTexte(flux);
  bool ok = DebutBloc("DebutPage");
  ok = ok && EcritEntetePage(page) && EcritPortee(page);
  // Called on its own line because && would skip it once ok is false.
  const bool fin = FinBloc("FinPage");
  return ok && fin;
}

bool FermeFichierResultat(const char* nomFichier, FILE* flux) {
  if (!flux) return false;
  // The end word goes to the current stream, so it has to be written before that stream is unset
  // below.
  const bool fin = FinBloc("FinDocument");
  // Unset before closing, so that no later write reaches a closed stream; another stream made
  // current meanwhile is left alone.
  if (FluxTexteCourant() == flux) SetFluxTexte(nullptr);
  // A stream that is not the one in the record has no temporary file to put in place, so it is
  // just closed and reported as not written.
  if (flux != gEcritureResultat.flux) {
    std::fclose(flux);
    return false;
  }
  // The temporary file is given up, not finished, when the end word fails, so an incomplete
  // document never replaces the old file.
  if (!fin) {
    AbandonneEcritureFichier(&gEcritureResultat);
    AfficheErreur("Can't write file '%s'", nomFichier);
    return false;
  }
  if (!TermineEcritureFichier(&gEcritureResultat)) {
    AfficheErreur("Can't write file '%s'", nomFichier);
    return false;
  }
  return true;
}

void AbandonneFichierResultat(FILE* flux) {
  if (!flux) return;
  if (FluxTexteCourant() == flux) SetFluxTexte(nullptr);
  // Only the recorded stream goes through the temporary-file code; any other is a plain stream to
  // close.
  if (flux == gEcritureResultat.flux) {
    AbandonneEcritureFichier(&gEcritureResultat);
  } else {
    std::fclose(flux);
  }
}

void SupprimeFichierIntermediaire(const char*) {}

void NomFichierPage(const char* nomFichier, int16_t numPage, const char* extension, char* nom, size_t taille) {
  // With no room even for the terminator, nom is left untouched.
  if (!taille) return;
  const std::string fichier = nomFichier ? nomFichier : "";
  // The extension replaces the one after the last '.'; the number goes before it.
  std::string resultat = fichier.substr(0, fichier.rfind('.'));
  // Page 1 gets no number, so page 1 of "score.pdf" gives "score.msf". A name without a dot is
  // kept whole, because substr then takes everything.
  if (numPage > 1) resultat += "-" + std::to_string(numPage);
  resultat += std::string(".") + (extension ? extension : "");
  // The + 1 is for the terminator: "score-2.msf" has 11 characters and needs a taille of 12. With
  // 11 the name is emptied rather than cut, and the copy below writes only the terminator.
  if (resultat.size() + 1 > taille) resultat.clear();
  std::memcpy(nom, resultat.c_str(), resultat.size() + 1);
}
