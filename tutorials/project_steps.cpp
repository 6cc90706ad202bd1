// The step array of a project and the object array of each step.
#include <algorithm>
#include <cstring>

#include "toolkit/base/memory.h"
#include "tutorials/project.h"

namespace {

// Keeps a project's steps, and each step's objects, in handles used as flat arrays. No count is
// stored in them: it is the handle's size divided by the record size, so a finished array must
// hold exactly its records. Loading appends through AjouteEnregistrement, which leaves spare room,
// and FinTableau trims it; editing inserts or adds one record at a time. A step owns its two image
// handles and its object array, and each object owns its donnees, so these go before the array
// holding them.
constexpr int32_t kTailleLigne = sizeof(LigneVueTexte);
constexpr int32_t kTailleStyle = sizeof(StyleLigne);

LigneVueTexte* Lignes(const VueTexte* projet) { return reinterpret_cast<LigneVueTexte*>(*projet->lignes); }

void LibereHandle(Handle* h) {
  if (*h) DisposeHandle(*h);
  *h = nullptr;
}

// Counts allocations and resizes, failed ones included; frees are not counted.
int64_t gRedimensionnements = 0;

// SetHandleSize of a step or object array, counted.
void Redimensionne(Handle h, int32_t taille) {
  ++gRedimensionnements;
  SetHandleSize(h, taille);
}

// A new step or object array, counted.
Handle NouveauTableau(int32_t taille, uint32_t tag, bool zero) {
  ++gRedimensionnements;
  return zero ? NewHandleClear(taille, tag) : NewHandle(taille, tag);
}

}  // namespace

int64_t NbRedimensionnementsTableaux() { return gRedimensionnements; }

// Returns the slot for one more record, or null when full or out of memory. The pointer holds only
// until the next append, since growing may move the block.
void* AjouteEnregistrement(TableauCharge* t) {
  if (t->nombre >= 32767) return nullptr;
  const int32_t place = t->bloc ? GetHandleSize(t->bloc) / t->taille : 0;
  if (t->nombre == place) {
    // Room doubles from 16 (16, 32, 64 and so on), so appending n records costs few resizes. After
    // 16384 it stops at 32767, the largest count an int16_t index can carry.
    const int32_t agrandie = std::min(32767, std::max(16, 2 * place));
    KivoClearMemError();
    if (!t->bloc) {
      t->bloc = NouveauTableau(agrandie * t->taille, t->tag, false);
      if (!t->bloc || MemError() != noErr) {
        LibereHandle(&t->bloc);
        return nullptr;
      }
    } else {
      Redimensionne(t->bloc, agrandie * t->taille);
      if (MemError() != noErr || GetHandleSize(t->bloc) != agrandie * t->taille) return nullptr;
    }
    // The room past the records is zeros: empty records, should the block
    // keep it at the end.
    std::memset(*t->bloc + static_cast<size_t>(place) * t->taille, 0, static_cast<size_t>(agrandie - place) * t->taille);
  }
  // Counted only once the room is there, so a failed append leaves the earlier records and the
  // count as they were.
  return *t->bloc + static_cast<size_t>(t->nombre++) * t->taille;
}

// Hands the block over to the caller and empties the table. With 17 records in room for 32, the
// block is cut to 17; otherwise the size-based count would give 32. No records gives null.
Handle FinTableau(TableauCharge* t) {
  Handle bloc = t->bloc;
  if (bloc && t->nombre == 0) {
    LibereHandle(&bloc);
  } else if (bloc && GetHandleSize(bloc) != t->nombre * t->taille) {
    Redimensionne(bloc, t->nombre * t->taille);
  }
  t->bloc = nullptr;
  t->nombre = 0;
  return bloc;
}

int16_t NbLignesVueTexte(const VueTexte* projet) {
  if (!projet || !projet->lignes) return 0;
  return static_cast<int16_t>(GetHandleSize(projet->lignes) / kTailleLigne);
}

LigneVueTexte* LigneVueTexteIndex(VueTexte* projet, int16_t index) {
  if (index < 0 || index >= NbLignesVueTexte(projet)) return nullptr;
  return Lignes(projet) + index;
}

// Returns the index really used, after clamping position to 0..n, or -1 when the array is full or
// cannot grow.
int16_t InsereLigneVueTexte(VueTexte* projet, int16_t position) {
  const int16_t n = NbLignesVueTexte(projet);
  if (n >= 32767) return -1;
  if (position > n) position = n;
  if (position < 0) position = 0;
  KivoClearMemError();
  if (!projet->lignes) {
    projet->lignes = NouveauTableau(kTailleLigne, FourCC("H007"), true);
    if (!projet->lignes || MemError() != noErr) {
      if (projet->lignes) DisposeHandle(projet->lignes);
      projet->lignes = nullptr;
      return -1;
    }
  } else {
    Redimensionne(projet->lignes, (n + 1) * kTailleLigne);
    if (MemError() != noErr || GetHandleSize(projet->lignes) != (n + 1) * kTailleLigne) return -1;
  }
  LigneVueTexte* lignes = Lignes(projet);
  // With 5 steps and position 2, steps 2 to 4 move to 3 to 5.
  std::memmove(lignes + position + 1, lignes + position, static_cast<size_t>(n - position) * kTailleLigne);
  LigneVueTexte nouvelle{};
  nouvelle.duree = 1000;
  nouvelle.drapeauxImage = kImageCompactee;
  // The slot still holds a copy of the moved step's handles; overwriting it whole leaves them with
  // one owner.
  lignes[position] = nouvelle;
  return position;
}

void VideLigneVueTexte(VueTexte* projet, int16_t index) {
  LigneVueTexte* ligne = LigneVueTexteIndex(projet, index);
  if (!ligne) return;
  LibereHandle(&ligne->image);
  LibereHandle(&ligne->imageCurseur);
  if (ligne->styles) {
    const int16_t n = NbStylesLigne(ligne);
    // The objects' data is reached through the styles block, so it is freed first.
    for (int16_t i = 0; i < n; ++i) LibereHandle(&StyleLigneIndex(ligne, i)->donnees);
    LibereHandle(&ligne->styles);
  }
}

void SupprimeLigneVueTexte(VueTexte* projet, int16_t index) {
  const int16_t n = NbLignesVueTexte(projet);
  if (index < 0 || index >= n) return;
  // Must come before the move below, which overwrites this record and would lose its handles.
  VideLigneVueTexte(projet, index);
  if (n == 1) {
    LibereHandle(&projet->lignes);
    return;
  }
  LigneVueTexte* lignes = Lignes(projet);
  std::memmove(lignes + index, lignes + index + 1, static_cast<size_t>(n - index - 1) * kTailleLigne);
  Redimensionne(projet->lignes, (n - 1) * kTailleLigne);
}

int16_t VideVueTexte(VueTexte* projet) {
  // Each step is emptied where it stands and the array freed once: deleting
  // step 0 again and again would move all the others each time.
  const int16_t n = NbLignesVueTexte(projet);
  for (int16_t i = 0; i < n; ++i) VideLigneVueTexte(projet, i);
  // Freed before the record is reset, which would erase the handle. The reset also clears the
  // frame size and header values, so loading calls this before reading any chunk.
  LibereHandle(&projet->lignes);
  *projet = VueTexte{};
  return 0;
}

int16_t NbStylesLigne(const LigneVueTexte* ligne) {
  if (!ligne || !ligne->styles) return 0;
  return static_cast<int16_t>(GetHandleSize(ligne->styles) / kTailleStyle);
}

StyleLigne* StyleLigneIndex(LigneVueTexte* ligne, int16_t index) {
  if (index < 0 || index >= NbStylesLigne(ligne)) return nullptr;
  return reinterpret_cast<StyleLigne*>(*ligne->styles) + index;
}

// Starting values of an object; when loading, a chunk absent from the file leaves its field as set
// here.
void InitStyleLigne(StyleLigne* style) {
  *style = StyleLigne{};
  style->type = kObjetBulle;
  style->police = 20;
  style->taille = 14;
  style->style = 1;
  style->couleurBulle = {0xFFFF, 0xF96D, 0xC7AC};
  style->justification = 1;
}

int16_t AjouteStyleLigne(LigneVueTexte* ligne) {
  const int16_t n = NbStylesLigne(ligne);
  if (n >= 32767) return -1;
  KivoClearMemError();
  if (!ligne->styles) {
    // Starts at size 0 so the first object takes the same resize path as later ones.
    ligne->styles = NouveauTableau(0, FourCC("H005"), false);
    if (!ligne->styles || MemError() != noErr) {
      if (ligne->styles) DisposeHandle(ligne->styles);
      ligne->styles = nullptr;
      return -1;
    }
  }
  Redimensionne(ligne->styles, (n + 1) * kTailleStyle);
  if (MemError() != noErr || GetHandleSize(ligne->styles) != (n + 1) * kTailleStyle) {
    // Reported as a failure: the caller must not write into an object that was never added.
    if (n == 0) LibereHandle(&ligne->styles);
    return -1;
  }
  // The address is taken after the resize, which may have moved the block.
  InitStyleLigne(reinterpret_cast<StyleLigne*>(*ligne->styles) + n);
  return n;
}

int16_t TrouveStyleMusique(LigneVueTexte* ligne) {
  const int16_t n = NbStylesLigne(ligne);
  for (int16_t i = 0; i < n; ++i)
    if (StyleLigneIndex(ligne, i)->type == kObjetMusique) return i;
  return -1;
}

// Index 0 is a valid find, hence the test against 0 and not for non-zero.
bool LigneAStyleMusique(LigneVueTexte* ligne) { return TrouveStyleMusique(ligne) >= 0; }
