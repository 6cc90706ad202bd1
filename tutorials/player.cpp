// The project player's timing: one tick per turn of the main loop shows a
// step, keeps its objects for its duration, glides the cursor to its end and
// goes on to the next step; pause, resume, go-to, sounds and step music.
#include <cstdio>
#include <cstdlib>

#include "toolkit/base/clock.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/ui/sound.h"
#include "tutorials/player.h"
#include "tutorials/step_objects.h"
#include "tutorials/tutorial_folders.h"

namespace {

// Runs a project as a small state machine kept in the VueTexte record and moved on by
// TickLecteurProjet. A tick starts a step when etapeFinie is 1 and tickFin is reached; once the
// step's time is over, tickFin goes to 0, the objects vanish and the cursor glides until its
// arrival sets etapeFinie again. A dernierTick of 0 means that the awaited step is not drawn yet,
// which lets a tick through a pause. Drawing goes into the off-screen affichage, and Montre copies
// it to the port. ReinitialiseLecteur clears arrete, so it has to run before a stopped project can
// tick again.
uint32_t (*gHorloge)() = nullptr;
void (*gJoueurSons)(int16_t id) = nullptr;
KivoPort* gPortLecteur = nullptr;
// Negative means that no file was set: JoueSonRessource then searches from whichever resource file
// is current.
int16_t gFichierRessources = -1;
LecteurMusiqueProc gLecteurMusique = nullptr;
// The sound channel of a step sound: the sampled synthesizer, channel
// option 160.
constexpr int16_t kSynthetiseurEchantillons = 5;
constexpr int32_t kOptionCanal = 160;

uint32_t Maintenant() { return gHorloge ? gHorloge() : TickCount(); }

// Pauses between the parts of a compound sound: the clock the player runs on.
void Attend(uint32_t ticks) {
  if (gHorloge) return;  // a test clock does not move by itself
  uint32_t fin = 0;
  Delay(ticks, &fin);
}

// Without a port or a display nothing is copied, so the steps can advance unseen. A null part
// copies the whole display and paints the bare strips around it.
void Montre(VueTexte* projet, const Rect* part) {
  if (gPortLecteur && projet->affichage) CopieImageFenetre(projet->affichage, part, gPortLecteur, &projet->destination);
}

KivoOffscreen* NouvelAffichage(const VueTexte* projet) {
  if (projet->largeur <= 0 || projet->hauteur <= 0) return nullptr;
  return KivoNewOffscreen(projet->largeur, projet->hauteur, 32, 1);
}

// Copies a frame (or the part of it under a rectangle) into the display.
void CopieDansAffichage(VueTexte* projet, KivoOffscreen* image, const Rect* part) {
  if (!image || !projet->affichage) return;
  KivoPort* precedent = nullptr;
  GetPort(&precedent);
  SetPort(projet->affichage);
  ForeColor(33);
  BackColor(30);
  Rect r = image->portRect;
  // The part is in frame coordinates and serves as both source and destination rectangle. When it
  // misses the frame, the previous port still has to be put back before leaving.
  if (part && !SectRect(part, &image->portRect, &r)) {
    SetPort(precedent);
    return;
  }
  CopyBits(&image->portBits, &projet->affichage->portBits, &r, &r, srcCopy, nullptr);
  SetPort(precedent);
}

void DessineObjets(VueTexte* projet, LigneVueTexte* ligne) {
  if (!projet->affichage) return;
  KivoPort* precedent = nullptr;
  GetPort(&precedent);
  SetPort(projet->affichage);
  const Rect bornes{0, 0, projet->hauteur, projet->largeur};
  const int16_t n = NbStylesLigne(ligne);
  for (int16_t i = 0; i < n; ++i) DessineObjetEtapeType(&bornes, StyleLigneIndex(ligne, i));
  SetPort(precedent);
}

// The frame of the current step with its cursor, without the objects.
void RedessineEtape(VueTexte* projet, const LigneVueTexte& ligne) {
  KivoOffscreen* image = ImageEtape(projet, projet->etapeCourante);
  CopieDansAffichage(projet, image, nullptr);
  KivoDisposeOffscreen(image);
  if (ligne.imageCurseur) DessineCurseurEtape(projet->affichage, ligne.imageCurseur, &projet->curseur);
}

int32_t Abs(int32_t x) { return x < 0 ? -x : x; }

void FinDeTick() {}  // the end-of-tick hook: nothing to do

}  // namespace

void DefinitHorlogeLecteur(uint32_t (*horloge)()) { gHorloge = horloge; }
void DefinitJoueurSons(void (*joueur)(int16_t id)) { gJoueurSons = joueur; }
void DefinitPortLecteur(KivoPort* port) { gPortLecteur = port; }
void DefinitFichierRessourcesLecteur(int16_t refNum) { gFichierRessources = refNum; }
void DefinitLecteurMusique(LecteurMusiqueProc proc) { gLecteurMusique = proc; }

// With etapeCourante at -1, etapeFinie at 1 and tickFin at 0, the next tick starts step 0 at once.
// The cache pointer must be cleared as well as disposed, because ConstruitImage goes by
// indexImageCache whenever that pointer is set.
void ReinitialiseLecteur(VueTexte* projet) {
  projet->etapeCourante = -1;
  projet->indexImageCache = 0;
  KivoDisposeOffscreen(projet->imageCache);
  projet->imageCache = nullptr;
  KivoDisposeOffscreen(projet->affichage);
  projet->affichage = NouvelAffichage(projet);
  projet->pause = 0;
  projet->arrete = 0;
  projet->curseur = Rect{};
  projet->dernierTick = 0;
  projet->tickFin = 0;
  projet->etapeFinie = 1;
}

// Gives back both off-screens and sets arrete, after which ticks return at once. It also clears
// boucle, so a caller that wants to go on looping has to set it again.
void ArreteLecteur(VueTexte* projet) {
  KivoDisposeOffscreen(projet->imageCache);
  KivoDisposeOffscreen(projet->affichage);
  projet->etapeCourante = 0;
  projet->indexImageCache = 0;
  projet->imageCache = nullptr;
  projet->affichage = nullptr;
  projet->pause = 0;
  projet->curseur = Rect{};
  projet->etapeFinie = 0;
  projet->dernierTick = 0;
  projet->tickFin = 0;
  projet->boucle = 0;
  projet->arrete = 1;
  projet->etapeCourante = -1;
}

// The player stops first: its off-screens must be disposed while the record still holds their
// pointers.
void VideProjetLecteur(VueTexte* projet) {
  ArreteLecteur(projet);
  VideVueTexte(projet);
}

void PauseLecteur(VueTexte* projet) { projet->pause = 1; }

void RepriseLecteur(VueTexte* projet) {
  if (!projet->affichage) projet->affichage = NouvelAffichage(projet);
  projet->pause = 0;
  // Time spent in pause must not count as cursor movement, so the last tick becomes now. A 0 stays
  // 0, because it still marks a step that is not drawn yet.
  if (projet->dernierTick != 0) projet->dernierTick = Maintenant();
  ExporteMusiqueEtape(projet, projet->etapeCourante);
}

bool LecteurEnPause(const VueTexte* projet) { return projet->pause != 0; }

void AllerEtapeLecteur(VueTexte* projet, int16_t k) {
  ArreteLecteur(projet);
  ReinitialiseLecteur(projet);
  PauseLecteur(projet);
  const int16_t n = NbLignesVueTexte(projet);
  // Leaves etapeCourante one before the wanted step, for the next tick to start it. With 5 steps
  // and k = 9, etape is 4 and etapeCourante 3; with no steps, n - 1 is -1 and etape is raised to
  // 0.
  int16_t etape = k < n - 1 ? k : static_cast<int16_t>(n - 1);
  if (etape < 0) etape = 0;
  projet->etapeCourante = static_cast<int16_t>(etape - 1);
}

int16_t EtapeAfficheeLecteur(const VueTexte* projet) {
  // After a go-to to step 4, etapeCourante is 3 and dernierTick 0, which gives 4; once a tick has
  // drawn the step, etapeCourante is 4 itself and nothing is added.
  return static_cast<int16_t>(projet->etapeCourante + (projet->dernierTick == 0 ? 1 : 0));
}

void TickLecteurProjet(VueTexte* projet) {
  if (!projet || projet->arrete) return FinDeTick();
  const uint32_t now = Maintenant();
  const int16_t n = NbLignesVueTexte(projet);
  if (n == 0 || n <= projet->etapeCourante) {
    projet->arrete = 1;
    return FinDeTick();
  }
  // The pause holds once a step has been drawn. After a go-to, dernierTick is 0, so one tick
  // passes, draws the requested step without its sound or music, and sets dernierTick.
  if (projet->pause && projet->dernierTick != 0) return FinDeTick();

  LigneVueTexte ligne{};
  // Start of a step: its frame, cursor and objects for its duration.
  if (projet->etapeFinie && now >= projet->tickFin &&
      LitEtapeProjet(projet, static_cast<int16_t>(projet->etapeCourante + 1), &ligne)) {
    projet->etapeCourante++;
    if (!projet->pause) ExporteMusiqueEtape(projet, projet->etapeCourante);
    if (!projet->affichage) projet->affichage = NouvelAffichage(projet);
    KivoOffscreen* image = ImageEtape(projet, projet->etapeCourante);
    projet->curseur = ligne.curseurDebut;
    CopieDansAffichage(projet, image, nullptr);
    KivoDisposeOffscreen(image);
    if (ligne.imageCurseur) DessineCurseurEtape(projet->affichage, ligne.imageCurseur, &projet->curseur);
    DessineObjets(projet, &ligne);
    // Milliseconds become ticks of 1/60 second: 1500 ms gives 90 ticks, and anything under 17 ms
    // gives 0. The product is taken in 64 bits because a long duration times 60 can pass the
    // 32-bit range.
    projet->tickFin = now + static_cast<uint32_t>(int64_t{ligne.duree} * 60 / 1000);
    projet->etapeFinie = 0;
    Montre(projet, nullptr);
    // The frame is shown before the sound starts, since compound sounds block in Attend between
    // their parts.
    if (!projet->pause && ligne.son) JoueSonEtape(ligne.son);
    projet->dernierTick = now;
    return FinDeTick();
  }

  // End of the display time: the objects go, then the cursor glides.
  if (!projet->etapeFinie && now >= projet->tickFin) {
    LitEtapeProjet(projet, projet->etapeCourante, &ligne);
    // A nonzero tickFin marks the first tick after the display time, so the objects are removed
    // once. Setting it to 0 sends later ticks straight to the glide and lets the next step start
    // as soon as the cursor arrives.
    if (projet->tickFin != 0) {
      RedessineEtape(projet, ligne);
      projet->tickFin = 0;
      Montre(projet, nullptr);
    }
    if (projet->etapeCourante + 1 < n) {
      // The cursor moves 4 pixels per elapsed tick along its longer axis, at most 30 a turn: 3
      // ticks give 12, 8 ticks give 30 instead of 32. A second turn within the same tick gives 0
      // and moves nothing.
      int32_t d = static_cast<int32_t>((now - projet->dernierTick) * 4);
      if (d > 30 || d < 0) d = 30;
      if (d != 0) {
        int32_t dv = ligne.curseurFin.top - projet->curseur.top;
        int32_t dh = ligne.curseurFin.left - projet->curseur.left;
        if (dv == 0 && dh == 0) {
          projet->etapeFinie = 1;
          Montre(projet, nullptr);
          projet->dernierTick = now;
          return FinDeTick();
        }
        // The frame under the old cursor comes back (from the cache).
        KivoOffscreen* image = ImageEtape(projet, projet->etapeCourante);
        CopieDansAffichage(projet, image, &projet->curseur);
        KivoDisposeOffscreen(image);
        // The longer axis advances by pas and the other in proportion, so the path stays nearly
        // straight. With dh = 100, dv = -40 and d = 12, the cursor moves 12 across and -4 down
        // (-4.8 truncated). Since pas never exceeds the remaining distance and the rest is
        // measured anew each turn, the glide ends exactly on curseurFin. The divisor cannot be 0:
        // the case of both distances being 0 has already returned.
        if (Abs(dh) <= Abs(dv)) {
          const int32_t pas = d < Abs(dv) ? d : Abs(dv);
          dh = pas * dh / Abs(dv);
          dv = dv < 0 ? -pas : pas;
        } else {
          const int32_t pas = d < Abs(dh) ? d : Abs(dh);
          dv = pas * dv / Abs(dh);
          dh = dh < 0 ? -pas : pas;
        }
        const Rect ancien = projet->curseur;
        OffsetRect(&projet->curseur, static_cast<int16_t>(dh), static_cast<int16_t>(dv));
        if (ligne.imageCurseur) DessineCurseurEtape(projet->affichage, ligne.imageCurseur, &projet->curseur);
        // One copy of the union erases the old cursor and shows the new one together; a zone
        // wholly outside the frame is not copied.
        Rect zone;
        UnionRect(&ancien, &projet->curseur, &zone);
        const Rect bornes{0, 0, projet->hauteur, projet->largeur};
        if (SectRect(&zone, &bornes, &zone)) Montre(projet, &zone);
      }
    } else if (projet->boucle) {
      // The go-to resets and pauses the player, and the resume lifts the pause. Both run before
      // boucle is set, because the stop inside the go-to clears it.
      AllerEtapeLecteur(projet, 0);
      RepriseLecteur(projet);
      projet->boucle = 1;
    } else {
      ArreteLecteur(projet);
      projet->etapeFinie = 1;
    }
  }
  projet->dernierTick = now;
}

void AfficheImageLecteur(VueTexte* projet, const Rect* destination) {
  KivoPort* port = nullptr;
  GetPort(&port);
  if (projet->affichage && port) CopieImageFenetre(projet->affichage, nullptr, port, destination);
}

void JoueSonRessource(int16_t id) {
  if (gJoueurSons) return gJoueurSons(id);
  const int16_t courant = CurResFile();
  if (gFichierRessources >= 0) UseResFile(gFichierRessources);
  Handle son = GetResource(FourCC("snd "), id);
  if (son) {
    // Once detached, the handle belongs to this function rather than to the resource file, so
    // DisposeHandle is the right way to free it.
    DetachResource(son);
    SndChannelPtr canal = nullptr;
    if (SndNewChannel(&canal, kSynthetiseurEchantillons, kOptionCanal, nullptr) == noErr) {
      SndPlay(canal, son, true);  // the player keeps its own copy of the sound
      SndDisposeChannel(canal, true);
    }
    DisposeHandle(son);
  }
  UseResFile(courant);
}

// Numbers 3 and 4 are built from the others by recursion: 4 plays resources 128, 129, 128, 129
// with waits of 10, 20 and 10 ticks between them. A number without a case is silent.
void JoueSonEtape(int16_t n) {
  switch (n) {
    case 1: JoueSonRessource(128); break;
    case 2: JoueSonRessource(129); break;
    case 3:
      JoueSonEtape(1);
      Attend(10);
      JoueSonEtape(2);
      break;
    case 4:
      JoueSonEtape(3);
      Attend(20);
      JoueSonEtape(3);
      break;
    case 5: JoueSonRessource(131); break;
    case 6: JoueSonRessource(132); break;
    case 7: JoueSonRessource(133); break;
    default: break;
  }
}

void ExporteMusiqueEtape(VueTexte* projet, int16_t i) {
  LigneVueTexte* ligne = LigneVueTexteIndex(projet, i);
  if (!ligne) return;
  StyleLigne* musique = StyleLigneIndex(ligne, TrouveStyleMusique(ligne));
  if (!musique || !musique->donnees) return;
  const std::string chemin = CheminDans(DossierTemporaireTutoriels(), "VLBuilder.mus");
  FILE* f = KivoFOpen(chemin.c_str(), "wb");
  if (!f) return;
  const size_t taille = static_cast<size_t>(GetHandleSize(musique->donnees));
  const bool ecrit = std::fwrite(*musique->donnees, 1, taille, f) == taille;
  // fclose stands first in the test so that the file is closed even after a failed write, and a
  // failure to flush also keeps an incomplete file from the hook.
  if (std::fclose(f) == 0 && ecrit && gLecteurMusique) gLecteurMusique(chemin.c_str());
  // The file goes as soon as the hook returns, so a hook must have finished reading it by then.
  std::remove(chemin.c_str());
}
