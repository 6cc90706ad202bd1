// The Dialog Manager's resources read into plain records: 'DLOG', 'DITL', 'ALRT', 'dctb' and 'dftb' ('CNTL' is the Control Manager's), and the placement of a dialog's or alert's rectangle.
//
// Every reader takes the resource's bytes and their count, reads its
// big-endian fields one by one and never reads past the count: a resource
// cut short gives false (or the items read so far, for an item list).
#pragma once

#include <vector>

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/controls.h"  // KivoControlTemplate, read by KivoParseControlTemplate

// Item type bits of an item list (only the low byte is used).
enum : uint8_t {
  kUserDialogItem = 0,
  kCtrlDialogItem = 4,
  kButtonDialogItem = 4,
  kCheckBoxDialogItem = 5,
  kRadioButtonDialogItem = 6,
  kResourceCtrlDialogItem = 7,
  kStaticTextDialogItem = 8,
  kEditTextDialogItem = 16,
  kIconDialogItem = 32,
  kPictureDialogItem = 64,
  kItemDisableBit = 128,
};

// A 'DLOG' template.
struct KivoDialogTemplate {
  Rect bounds;
  int16_t procID;
  uint8_t visible;
  uint8_t goAway;
  int32_t refCon;
  int16_t itemsID;
  char title[256];        // the title's bytes, NUL-terminated
  uint8_t hasPosition;    // bytes followed the title
  uint16_t positionCode;
};
bool KivoParseDLOG(const uint8_t* data, int32_t size, KivoDialogTemplate* dialog);

// One item of a 'DITL'.
struct KivoDITLItem {
  Rect box;
  uint8_t type;           // with the disable bit
  uint8_t length;         // data length
  uint8_t data[256];      // the data, NUL-terminated (a text's bytes, or a resource id)
  int16_t resourceID;     // 'CNTL', icon and picture items: the id in the data's first two bytes
};
// The items of a list. A count word of -1 (or any negative one) gives none;
// an item's data of odd length is followed by a pad byte; an item that would
// run past the data's end ends the list (the items before it are kept).
std::vector<KivoDITLItem> KivoParseDITL(const uint8_t* data, int32_t size);
// The count word + 1 of a list's bytes, at least 0 (0 for fewer than 2 bytes).
int16_t KivoDITLCountWord(const uint8_t* data, int32_t size);


// What the control of a dialog item is made of: its kind, limits and title,
// and the tag of the data that carries its contents ('text', 'cicn', 'icon',
// 'pict' or 0).
struct KivoItemControlSpec {
  Rect bounds;
  int16_t procID;
  int16_t value;
  int16_t minimum;
  int16_t maximum;
  int32_t refCon;
  uint8_t type;           // the item type, bit 1 added for a colour icon
  char title[256];
  OSType dataTag;
  int16_t resourceID;
};
// Looks up a 'CNTL' (type 7) and an icon's 'cicn'; returns true when the
// answer is to be trusted (the resource is there). A missing 'CNTL' turns
// the item into a user item (procID 1000) instead of reusing anything.
using KivoFindResourceProc = bool (*)(ResType type, int16_t id, KivoControlTemplate* control);
void KivoItemControlFor(const KivoDITLItem* item, KivoFindResourceProc find, KivoItemControlSpec* spec);
// The lookup on the current resource chain.
bool KivoFindItemResource(ResType type, int16_t id, KivoControlTemplate* control);

// An 'ALRT' template: the stages word unpacked from its most significant bit
// into twelve fields of 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2 bits.
struct KivoAlertTemplate {
  Rect bounds;
  int16_t itemsID;
  uint8_t stages[12];
  uint8_t hasPosition;    // 13 bytes or more
  uint16_t positionCode;
};
bool KivoParseALRT(const uint8_t* data, int32_t size, KivoAlertTemplate* alert);
// The alert's default item: 2 when the first stages field is set, else 1.
int16_t KivoAlertDefaultItem(const KivoAlertTemplate* alert);

// The background colour of a 'dctb': the first entry's red, green and blue
// (bytes 10, 12, 14); three words all 65000 or more give 0xC000 each.
bool KivoParseDctbColour(const uint8_t* data, int32_t size, RGBColor* colour);

// A 'dftb': version, count - 1, then per item a type word (0 nothing for the
// item, 1 a font entry with flags, font, size, style, mode, fore and back
// colours and a font name, padded to an even length).
struct KivoDialogFontEntry {
  uint16_t type;          // 0 skip, 1 font entry
  uint16_t flags;
  int16_t fontID;
  int16_t fontSize;
  int16_t fontStyle;
  int16_t fontMode;
  RGBColor foreColour;
  RGBColor backColour;
  char fontName[256];
};
std::vector<KivoDialogFontEntry> KivoParseDftb(const uint8_t* data, int32_t size);

// Placement. With a request set by KivoSetDialogPlacement, the next
// KivoPlaceWindowRect places the rectangle in the parent window (codes:
// 0 left/top, 1 right/bottom, 2 centred, past the frame insets of procID) and
// clears the request. Without one, the position code's bits 11-12 choose
// (2: centred across, a third down; 0 or 1 centred; 3 the base's corner) in
// the main screen below the menu bar, or in the front window's content when
// (code & 0xC000) is 0x8000; the rectangle stays on the desktop.
struct KivoWindowRecord;
void KivoSetDialogPlacement(KivoWindowRecord* parent, int16_t horizontalCode, int16_t verticalCode);
void KivoPlaceWindowRect(int16_t procID, Rect* rect, uint16_t positionCode);
