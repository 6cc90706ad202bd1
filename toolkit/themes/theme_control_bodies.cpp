// Puts the control bodies (tracks, hand-drawn buttons, frames, tabs) into the Appearance tables.
#include <initializer_list>

#include "toolkit/themes/theme_controls.h"

void KivoInstallThemeControls() {
  for (bool byHand : {false, true}) {
    KivoAppearanceBodies& b = KivoGetAppearanceBodies(byHand);
    b.drawEditTextFrame = KivoDrawThemeEditTextFrame;
    b.drawListBoxFrame = KivoDrawThemeListBoxFrame;
    b.drawTab = KivoDrawThemeTab;
    b.drawTabPane = KivoDrawThemeTabPane;
    b.drawTrack = byHand ? KivoMacDrawThemeTrack : KivoDrawThemeTrack;
    b.hitTestTrack = KivoHitTestThemeTrack;
    b.trackBounds = KivoGetThemeTrackBounds;
    b.trackThumbRgn = KivoGetThemeTrackThumbRgn;
    b.trackDragRect = KivoGetThemeTrackDragRect;
    b.thumbPositionFromOffset = KivoGetThemeTrackThumbPositionFromOffset;
    b.thumbPositionFromRegion = KivoGetThemeTrackThumbPositionFromRegion;
    b.drawScrollBarArrows = KivoDrawThemeScrollBarArrows;
    b.scrollBarTrackRect = KivoGetThemeScrollBarTrackRect;
    b.hitTestScrollBarArrows = KivoHitTestThemeScrollBarArrows;
  }
  KivoAppearanceBodies& hand = KivoGetAppearanceBodies(true);
  hand.drawButton = KivoMacDrawThemeButton;
  hand.buttonContentBounds = KivoMacGetThemeButtonContentBounds;
  hand.buttonBackgroundBounds = KivoMacGetThemeButtonBackgroundBounds;
}
