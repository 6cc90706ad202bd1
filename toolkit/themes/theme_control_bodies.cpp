// Puts the control bodies (tracks, hand-drawn buttons, frames, tabs) into the Appearance tables, with what image themes add: button geometry, the pop-up arrow, image sizes and the built-in look of frames without pieces.
#include <initializer_list>

#include "toolkit/themes/button_geometry.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_frames.h"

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
  // Image themes: button geometry and the pop-up arrow read the images'
  // sizes, and widget frames whose pieces the theme lacks get their built-in
  // look.
  KivoAppearanceBodies& images = KivoGetAppearanceBodies(false);
  images.buttonContentBounds = KivoGetThemeButtonContentBounds;
  images.buttonBackgroundBounds = KivoGetThemeButtonBackgroundBounds;
  images.drawPopupArrow = KivoDrawThemePopupArrow;
  KivoSetThemeImageSizeProc(KivoThemeImageExtent);
  KivoSetThemeFrameBuiltInLook(KivoDrawThemeWidgetFrameLook);
}
