// Loading a project file: the file, header, step and object chunk handlers,
// packed blocks unpacked in memory, and the cursor ends.
#include <cstdio>
#include <cstring>

#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "tutorials/lzh_decoder.h"
#include "tutorials/player.h"
#include "tutorials/project.h"

namespace {

int32_t gProfondeurMax = kProfondeurMaxBlocs;
int32_t gTailleMax = kTailleMaxBlocs;

struct Chargement {
  VueTexte* projet;
  int32_t profondeur;    // packed blocks entered
  bool refuse;           // a header too recent ended the loading
  int64_t reste;         // bytes the project's packed blocks may still unpack
  TableauCharge etapes;  // the steps read, given to the project at the end
};

// A step being read, and its objects.
struct EtapeChargee {
  LigneVueTexte ligne;
  TableauCharge objets;
};

void LibereHandle(Handle* h) {
  if (*h) DisposeHandle(*h);
  *h = nullptr;
}

// Replaces a handle field, freeing what a repeated chunk had read before.
void RemplaceHandle(Handle* champ, uint32_t longueur) {
  LibereHandle(champ);
  *champ = VltReadHandle(static_cast<int32_t>(longueur > 0x7FFFFFFFu ? 0x7FFFFFFFu : longueur));
}

bool LitCleEntete(uint32_t tag, uint32_t, void* contexte) {
  Chargement* c = static_cast<Chargement*>(contexte);
  VueTexte* p = c->projet;
  switch (tag) {
    case FourCC("xize"): p->largeur = VltReadShort(); break;
    case FourCC("yize"): p->hauteur = VltReadShort(); break;
    case FourCC("zips"): p->motEntete = VltReadShort(); break;
    case FourCC("nbsa"): p->longEntete = static_cast<int32_t>(VltReadLong()); break;
    case FourCC("crea"): VltReadString(p->createur, sizeof p->createur); break;
    case FourCC("lang"): p->langue = VltReadShort(); break;
    case FourCC("vers"):
      if (VltReadShort() > 2) {
        AfficheErreur("%s", GetChaineMessage(kMessageTutorielRecent));
        c->refuse = true;
        return false;
      }
      break;
    default: break;  // skipped by the walk
  }
  return true;
}

bool LitCleObjet(uint32_t tag, uint32_t longueur, void* contexte) {
  StyleLigne* s = static_cast<StyleLigne*>(contexte);
  switch (tag) {
    case FourCC("objt"): s->type = VltReadShort(); break;
    case FourCC("objr"): VltReadRect(&s->rect); break;
    case FourCC("objd"): RemplaceHandle(&s->donnees, longueur); break;
    case FourCC("obpp"): VltReadPoint(&s->point1); break;
    case FourCC("obpr"): VltReadPoint(&s->point2); break;
    case FourCC("ofnt"): s->police = VltReadFont(); break;
    case FourCC("osze"): s->taille = VltReadShort(); break;
    case FourCC("ofac"): s->style = VltReadShort(); break;
    case FourCC("ofrc"): VltReadRGB(&s->couleurTexte); break;
    case FourCC("obkc"): VltReadRGB(&s->couleurBulle); break;
    default: break;
  }
  return true;
}

void AjouteObjet(EtapeChargee* e, StyleLigne* s) {
  auto* place = static_cast<StyleLigne*>(AjouteEnregistrement(&e->objets));
  if (!place) {
    LibereHandle(&s->donnees);  // no memory or no room for it: the object is dropped
    return;
  }
  *place = *s;
}

bool LitCleEtape(uint32_t tag, uint32_t longueur, void* contexte) {
  EtapeChargee* e = static_cast<EtapeChargee*>(contexte);
  LigneVueTexte* l = &e->ligne;
  switch (tag) {
    case FourCC("nbms"): l->duree = VltReadShort(); break;
    case FourCC("nblo"): l->duree = static_cast<int32_t>(VltReadLong()); break;
    case FourCC("nbml"): l->octetEtape = VltReadByte(); break;
    case FourCC("cptt"): l->drapeauxImage = VltReadShort(); break;
    case FourCC("frrf"): l->etapeReference = VltReadShort(); break;
    case FourCC("rfrc"): VltReadRect(&l->curseurDebut); break;
    case FourCC("rfrd"): VltReadRect(&l->curseurFin); break;
    case FourCC("rfrb"): l->son = VltReadByte(); break;
    case FourCC("rwdt"): RemplaceHandle(&l->image, longueur); break;
    case FourCC("frcd"): RemplaceHandle(&l->imageCurseur, longueur); break;
    case FourCC("bego"): {
      StyleLigne s;
      InitStyleLigne(&s);
      VltWalk(FourCC("endo"), LitCleObjet, &s);
      AjouteObjet(e, &s);
      break;
    }
    default: break;  // a packed block inside a step is skipped whole
  }
  return true;
}

void LibereEtape(LigneVueTexte* l) {
  LibereHandle(&l->image);
  LibereHandle(&l->imageCurseur);
  const int16_t n = NbStylesLigne(l);
  for (int16_t i = 0; i < n; ++i) LibereHandle(&StyleLigneIndex(l, i)->donnees);
  LibereHandle(&l->styles);
}

// A step read from its chunks, from zeros and frame flags 1, and appended
// to the steps read.
void LitEtape(Chargement* c) {
  EtapeChargee e{};
  e.ligne.drapeauxImage = kImageCompactee;
  e.objets = TableauCharge{nullptr, 0, static_cast<int32_t>(sizeof(StyleLigne)), FourCC("H005")};
  VltWalk(FourCC("endf"), LitCleEtape, &e);
  e.ligne.styles = FinTableau(&e.objets);
  e.ligne.chargee = 1;
  auto* place = static_cast<LigneVueTexte*>(AjouteEnregistrement(&c->etapes));
  if (!place) {
    LibereEtape(&e.ligne);  // no memory or no room for it: the step is dropped
    return;
  }
  *place = e.ligne;
}

bool LitCleFichier(uint32_t tag, uint32_t longueur, void* contexte);

// A packed block: unpacked in memory and walked as file-level chunks up to
// 'zipe', each nested level over its own bytes in memory. Blocks nested too
// deep, larger than what the project may still unpack, or that do not decode
// whole are skipped.
void LitBlocCompacte(Chargement* c, uint32_t longueur) {
  if (c->profondeur >= gProfondeurMax || longueur < 8 || longueur > static_cast<uint32_t>(gTailleMax) + 8u) return;
  Handle bloc = VltReadHandle(static_cast<int32_t>(longueur));
  if (!bloc) return;
  const uint8_t* octets = reinterpret_cast<const uint8_t*>(*bloc);
  const uint32_t taille = (uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) | (uint32_t{octets[2]} << 8) | octets[3];
  if (taille == 0 || taille > c->reste) {
    if (taille > c->reste)
      SystemDependantLog("ChargeProjet: a packed block of %u bytes is over what the project may still unpack (%lld)",
                         taille, static_cast<long long>(c->reste));
    DisposeHandle(bloc);
    return;
  }
  c->reste -= taille;
  bool complet = false;
  Handle donnees = DecompresseBloc(octets, static_cast<int32_t>(longueur), &complet);
  DisposeHandle(bloc);
  if (!donnees) return;
  if (complet) {
    // Walked where it lies: a record costs no call to the C library.
    HLock(donnees);
    const VltSource precedente = VltSetBytes(*donnees, static_cast<int32_t>(taille));
    ++c->profondeur;
    VltWalk(FourCC("zipe"), LitCleFichier, c);
    --c->profondeur;
    VltRestore(precedente);
    HUnlock(donnees);
  }
  DisposeHandle(donnees);
}

bool LitCleFichier(uint32_t tag, uint32_t longueur, void* contexte) {
  Chargement* c = static_cast<Chargement*>(contexte);
  switch (tag) {
    case FourCC("entd"): return VltWalk(FourCC("entf"), LitCleEntete, c);
    case FourCC("xize"): c->projet->largeur = VltReadShort(); break;
    case FourCC("yize"): c->projet->hauteur = VltReadShort(); break;
    case FourCC("begf"):
      LitEtape(c);
      if (c->profondeur == 0) DessineBarreProgression(VltGetPosition());
      break;
    case FourCC("zipb"):
      LitBlocCompacte(c, longueur);
      if (c->profondeur == 0) DessineBarreProgression(VltGetPosition());
      break;
    default: break;
  }
  return !c->refuse;
}

}  // namespace

void DefinitLimitesBlocsCompactes(int32_t profondeur, int32_t taille) {
  gProfondeurMax = profondeur;
  gTailleMax = taille;
}

bool ChargeProjetFlux(VueTexte* projet, FILE* fichier) {
  if (fichier) {
    std::fseek(fichier, 0, SEEK_END);
    const long taille = std::ftell(fichier);
    DefinitMaxBarreProgression("Loading project...", taille > 0 ? static_cast<int32_t>(taille) : 1);
    std::fseek(fichier, 0, SEEK_SET);
    // A project is loaded into an empty record: the player stopped, the
    // steps of any project loaded before freed.
    ArreteLecteur(projet);
    VideVueTexte(projet);
    Chargement c{projet, 0, false, gTailleMax,
                 TableauCharge{nullptr, 0, static_cast<int32_t>(sizeof(LigneVueTexte)), FourCC("H007")}};
    FILE* precedent = VltSetFile(fichier);
    VltWalk(FourCC(" end"), LitCleFichier, &c);
    VltClose();
    VltSetFile(precedent);
    projet->lignes = FinTableau(&c.etapes);
    // The frame size comes from the file: a frame no image may hold, wider
    // than a copy (frames are copied whole), or larger than any screen the
    // tutorials window shows it on, is none.
    if ((projet->largeur != 0 || projet->hauteur != 0) &&
        (!KivoImageSizeAllowed(projet->largeur, projet->hauteur) || projet->largeur > kMaxCopyWidth ||
         int32_t{projet->largeur} * projet->hauteur > kPixelsImageTutorielMax)) {
      SystemDependantLog("ChargeProjet: a frame of %d x %d pixels is refused", projet->largeur, projet->hauteur);
      projet->largeur = projet->hauteur = 0;
    }
  }
  projet->etapeMaxLisible = 9999;
  FinBarreProgression();
  return fichier != nullptr;
}

bool ChargeProjet(VueTexte* projet, const char* path) { return ChargeProjetFlux(projet, KivoFOpen(path, "rb")); }

void AjusteFinsCurseur(VueTexte* projet) {
  const int16_t n = NbLignesVueTexte(projet);
  for (int16_t i = 0; i < n; ++i) {
    LigneVueTexte* l = LigneVueTexteIndex(projet, i);
    l->curseurFin = i + 1 < n ? LigneVueTexteIndex(projet, static_cast<int16_t>(i + 1))->curseurDebut : l->curseurDebut;
  }
}

bool LitEtapeProjet(VueTexte* projet, int16_t i, LigneVueTexte* ligne) {
  if (i < 0 || i >= NbLignesVueTexte(projet) || i >= projet->etapeMaxLisible) return false;
  if (ligne) *ligne = *LigneVueTexteIndex(projet, i);
  return true;
}
