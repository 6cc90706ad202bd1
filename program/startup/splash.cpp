// The start-up splash: dialog 2050 + language with the product picture and the version, shown for three seconds.
#include "program/startup/splash.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/app_utilities.h"
#include "documents/preferences.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/toolbox_utils.h"
#include "toolkit/ui/windows.h"

namespace {

constexpr int16_t kDialogueSplash = 2050;
constexpr int16_t kImageSplash = 133;

}  // namespace

// Item 2: picture 133 and "V <version>" in large bold type, shadowed in orange.
void DessineSplash(DialogPtr dialogue) {
  Rect cadre;
  if (!KivoGetDialogItemEntry(dialogue, 2)) return;
  KivoGetDialogItemBox(dialogue, 2, &cadre);
  CouleurRGB(0, 0, 0);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  if (Handle image = GetPicture(kImageSplash)) {
    DrawPicture(reinterpret_cast<PicHandle>(image), &cadre);
    ReleaseResource(image);
  }
  char version[256] = "V ";
  GetTexteVersion(version + 2, sizeof version - 2);
  SetFonteTexte(20, 36, 1);  // bold
  const auto largeur = static_cast<int16_t>(KivoTextWidthUtf8(version, 0, static_cast<int32_t>(std::strlen(version))));
  FontInfo info{};
  GetFontInfo(&info);
  const auto h = static_cast<int16_t>((cadre.left + cadre.right - largeur) / 2);
  const auto v = static_cast<int16_t>(cadre.bottom - info.descent - info.leading);
  MoveTo(h, v);
  KivoDrawUtf8Text(version, 0, static_cast<int32_t>(std::strlen(version)));
  CouleurRGB(0xF400, 0x9F00, 0x2F00);
  MoveTo(static_cast<int16_t>(h - 2), static_cast<int16_t>(v - 2));
  KivoDrawUtf8Text(version, 0, static_cast<int32_t>(std::strlen(version)));
  CouleurRGB(0, 0, 0);
  SetFonteTexte(3, 9, 0);
}

namespace {

// Items 3 and 4: the product's name and what it does, centred in their boxes
// (the dialog's static texts drawn here, in the splash's own sizes; their
// controls stay hidden, so that the dialog does not draw them a second time).
void DessineTextesSplash(DialogPtr dialogue) {
  static constexpr struct {
    int16_t item;
    int16_t taille;
    uint8_t style;
  } kTextes[] = {{3, 30, 1}, {4, 15, 0}};
  for (const auto& t : kTextes) {
    int16_t type = 0;
    Handle controle = nullptr;
    Rect boite;
    GetDialogItem(dialogue, t.item, &type, &controle, &boite);
    if (!controle) continue;
    char texte[256];
    GetDialogItemText(controle, texte);
    SetFonteTexte(0, t.taille, t.style);
    const auto longueur = static_cast<int32_t>(std::strlen(texte));
    const auto largeur = static_cast<int16_t>(KivoTextWidthUtf8(texte, 0, longueur));
    FontInfo info{};
    GetFontInfo(&info);
    CouleurRGB(0x2000, 0x2000, 0x4000);
    MoveTo(static_cast<int16_t>((boite.left + boite.right - largeur) / 2), static_cast<int16_t>(boite.top + info.ascent));
    KivoDrawUtf8Text(texte, 0, longueur);
  }
  CouleurRGB(0, 0, 0);
}

}  // namespace

void AfficheSplash(bool demarrage) {
  if (!PreferencesApplication.SplashScreen) return;
  DialogPtr dialogue = GetNewDialog(static_cast<int16_t>(kDialogueSplash + LangueInterface), nullptr, kInFrontOfAll);
  if (!dialogue) return;
  SetCurseur(kCurseurFleche);
  if (demarrage) HideDialogItem(dialogue, 1);
  for (int16_t item : {int16_t{3}, int16_t{4}}) {
    Handle controle = nullptr;
    GetDialogItem(dialogue, item, nullptr, &controle, nullptr);
    if (controle) HideControl(reinterpret_cast<ControlHandle>(controle));
  }
  WindowPtr fenetre = &dialogue->window;
  KivoPort* avant = qd.thePort;
  SetPortWindowPort(fenetre);
  // Drawn whole before it shows: the window's first frame on the screen,
  // and its fading in, show the splash, not its empty background.
  DrawDialog(dialogue);
  DessineTextesSplash(dialogue);
  DessineSplash(dialogue);
  ShowWindow(fenetre);
  KivoFlushAllWindows();
  SystemTask();
  JoueSonApplication(0);
  // Its three seconds count from the moment it is on the screen, however
  // long the start took to get there.
  const uint32_t montre = TickCount();
  for (;;) {
    SystemTask();
    KivoFlushAllWindows();
    if (demarrage && TickCount() - montre >= kDureeSplash) break;
    if (Button()) break;
    usleep(10000);
  }
  SetPort(avant);
  DisposeDialog(dialogue);
  FlushEvents(mDownMask, 0);
}
