// The toolkit's laid-out alert: an icon, a message, an informative text and one to three push buttons measured and placed, run as a modal dialog.
#pragma once

#include "toolkit/ui/dialogs.h"

// Where everything of an alert goes (local coordinates of the dialog).
struct KivoAlertLayout {
  int16_t width, height;
  int16_t buttons;             // 1 to 3
  Rect defaultButton;          // item 1
  Rect cancelButton;           // item 2, empty without one
  Rect otherButton;            // the next item, empty without one
  Rect icon;                   // the item after the buttons
  Rect message;
  Rect informative;            // empty without an informative text
};
// The text width the buttons and the parent window allow: 500, or the
// parent's width - 16 (at least 220) when it is narrower than 516; at least
// the buttons' row. Text widths of -1 mean no such button.
int16_t KivoAlertTextWidth(int16_t parentWidth, int16_t defaultWidth, int16_t cancelWidth, int16_t otherWidth);
// The layout from the measured texts: W from KivoAlertTextWidth, the line
// height, the message's and informative text's wrapped sizes (h, v; the
// informative one 0, 0 when absent).
void KivoLayoutAlert(int16_t textWidth, int16_t lineHeight, Point message, Point informative, int16_t defaultWidth,
                     int16_t cancelWidth, int16_t otherWidth, KivoAlertLayout* layout);

// Kinds 0 stop, 1 note, 2 caution (others the note's icon). Texts are
// zero-terminated in the encoding; an empty cancel or other text is no button.
// The items hold the texts whole, in UTF-8, as they were measured; a quoted
// text (a file's path) longer than two lines of the message gives up its
// middle for an ellipsis (KivoShortenText).
// Returns 1 for the default button, 2 for cancel, the other's number.
// Return and Enter answer the default button, Escape and Command-period the
// cancel button, Command-D the third button (a save question's "Don't Save").
int16_t KivoAlert(WindowPtr parent, int16_t kind, const char* message, const char* informative,
                  const char* defaultText, const char* cancelText, const char* otherText, int32_t encoding);

// The alert's dialog built, invisible, without its loop: the buttons first
// (their count in *buttons), then the icon item when an icon source gives an
// image, the message and the informative text. KivoDisposeAlertDialog frees
// the icon image with the dialog.
DialogPtr KivoNewAlertDialog(WindowPtr parent, int16_t kind, const char* message, const char* informative,
                             const char* defaultText, const char* cancelText, const char* otherText, int32_t encoding,
                             int16_t* buttons);
void KivoDisposeAlertDialog(DialogPtr dialog);

// Drawing procedures of the alert's items: the icon image held in the
// control's reference, and the message ('cfst' text, ^0 to ^3 replaced)
// wrapped in the theme's alert font.
void KivoDrawAlertIconItem(WindowPtr window, int16_t item);
void KivoDrawAlertMessageItem(WindowPtr window, int16_t item);
