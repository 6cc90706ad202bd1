// The item operations of the application's dialogs.
#include "app/dialog_items.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/error_dialog.h"
#include "services/app_strings.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/figures.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/ui/windows.h"

// Reads, writes, shows, enables and redraws dialog items by number. TypeItem decides how an item
// is treated: texts go through the handle from HandleItem, titles and values through the control
// found by ControleDeItem. Numbers travel as text, so the integer and decimal functions sit on
// GetValItem and SetTexteItem, and text read back passes through ConvertitChaineAffichage.
// Immediate redraws go from RedessineItem to DessineItemsDansRegion, which borrows the dialog's
// port and clip and puts both back. Scroll tracking leaves its dialog and item in two globals for
// the action procedure, so they must be set before tracking starts.
const float kReelSansValeur = static_cast<float>(-9.999e102);

namespace {

// Bytes of text without the terminator; buffers here are declared one byte larger.
constexpr int32_t kTexteItemMax = 254;
constexpr uint64_t kReferenceDefilement = FourCC("Scro");

bool EstControle(int16_t type) { return (type & kCtrlDialogItem) != 0; }
bool EstTexte(int16_t type) { return (type & (kStaticTextDialogItem | kEditTextDialogItem)) != 0; }

// Keeps the low byte of the type. A missing item gives -1, which has all bits set: the flag tests
// above answer true for it, while ItemActif finds the disable bit and answers false.
int16_t TypeItem(DialogPtr dialogue, int16_t item) {
  const DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, item);
  return e ? static_cast<int16_t>(e->type & 0xFF) : -1;
}

// The control of an item's text: its 'text' data through the dialog layer.
Handle HandleItem(DialogPtr dialogue, int16_t item) {
  Handle h = nullptr;
  GetDialogItemAsControl(dialogue, item, &h);
  return h;
}

// DrawDialog works on the whole dialog, so the clip is what confines the drawing to the region.
// The port must be switched first, because InvalRgn, GetClip and SetClip act on the current port.
void DessineItemsDansRegion(DialogPtr dialogue, RgnHandle region) {
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&dialogue->window.port);
  InvalRgn(region);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  SetClip(region);
  DrawDialog(dialogue);
  SetClip(clip);
  DisposeRgn(clip);
  SetPort(sauve);
}

// SuitControleDefilement's state for its action procedure.
DialogPtr gDialogueSuivi = nullptr;
int16_t gItemSuivi = 0;

// Called repeatedly by TrackControl while the button is down. Arrows and page areas both move by
// one, and the result is held between 0 and the control's maximum.
void ActionDefilement(ControlHandle controle, int16_t partie) {
  int32_t valeur = GetControl32BitValue(controle);
  const int32_t avant = valeur;
  if (partie == kControlUpButtonPart || partie == kControlPageUpPart) --valeur;
  if (partie == kControlDownButtonPart || partie == kControlPageDownPart) ++valeur;
  const int32_t maximum = GetControl32BitMaximum(controle);
  if (valeur > maximum) valeur = maximum;
  if (valeur < 0) valeur = 0;
  // At either end, or with the mouse off the part, nothing changes, so the redraw and the pause
  // are skipped.
  if (valeur == avant) return;
  SetControl32BitValue(controle, valeur);
  if (gItemSuivi > 0) RedessineItem(gDialogueSuivi, gItemSuivi);
  // Ten ticks, about a sixth of a second, set the repeat pace while the button is held.
  Delay(10, nullptr);
}

// Well-formed UTF-8: lead bytes followed by the right number of continuation
// bytes, no overlong two-byte forms.
bool EstUTF8(const uint8_t* octets, int32_t longueur) {
  for (int32_t i = 0; i < longueur;) {
    const uint8_t c = octets[i];
    int32_t suite = 0;
    // C0 and C1 could only start overlong forms; they fail this lower bound and end in the
    // rejecting branch, as do stray continuation bytes and F5 upwards.
    if (c >= 0xC2 && c < 0xE0) {
      suite = 1;
    } else if (c >= 0xE0 && c < 0xF0) {
      suite = 2;
    } else if (c >= 0xF0 && c < 0xF5) {
      suite = 3;
    } else if (c >= 0x80) {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its bytes are read: with a
    // length of 3, a two-byte lead at index 2 gives 2 + 1 >= 3.
    if (i + suite >= longueur && suite > 0) return false;
    for (int32_t k = 1; k <= suite; ++k)
      if ((octets[i + k] & 0xC0) != 0x80) return false;
    i += suite + 1;
  }
  return true;
}

}  // namespace

// The item's handle may be text data or a placeholder rather than a control, so it is returned
// only when it is also found in the window's own control list.
ControlHandle ControleDeItem(DialogPtr dialogue, int16_t item) {
  Handle h = HandleItem(dialogue, item);
  if (!h || !dialogue) return nullptr;
  for (ControlHandle c = KivoGetFirstControl(&dialogue->window); c; c = (*c)->nextControl)
    if (reinterpret_cast<Handle>(c) == h) return c;
  return nullptr;
}

void GetRectItem(DialogPtr dialogue, int16_t item, Rect* r) { GetDialogItem(dialogue, item, nullptr, nullptr, r); }

void PlaceControleSurItem(DialogPtr dialogue, int16_t item, ControlHandle controle) {
  if (!controle) return;
  Rect r;
  GetRectItem(dialogue, item, &r);
  MoveControl(controle, r.left, r.top);
  SizeControl(controle, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
}

void DefAfficheItem(DialogPtr dialogue, int16_t item, ProcAfficheItem proc) {
  // Masking with 127 drops the disable bit, so disabled user items are accepted too.
  if ((TypeItem(dialogue, item) & 127) != kUserDialogItem) {
    AfficheErreur("DefAfficheItem err Item %d", item);
    return;
  }
  if (ControlHandle c = ControleDeItem(dialogue, item)) {
    (*c)->itemDraw = proc;
    (*c)->itemNumber = static_cast<uint32_t>(item);
  }
}

bool ItemActif(DialogPtr dialogue, int16_t item) { return (TypeItem(dialogue, item) & kItemDisableBit) == 0; }

void SetItemVisible(DialogPtr dialogue, int16_t item, bool montre) {
  if (montre) {
    ShowDialogItem(dialogue, item);
  } else {
    HideDialogItem(dialogue, item);
  }
}

// Visibility is read from the box's position, not from a flag: an item whose left is 16404, for
// instance, counts as hidden because it lies beyond 8192.
bool ItemVisible(DialogPtr dialogue, int16_t item) {
  Rect r;
  GetRectItem(dialogue, item, &r);
  return r.top < 16000 && r.left < 8192;
}

// The caller must end the list with a negative int, since nothing else stops the loop. `montre` is
// an int because va_start needs a last named parameter that default promotion leaves unchanged.
void SetItemsVisibles(DialogPtr dialogue, int montre, ...) {
  va_list args;
  va_start(args, montre);
  for (int item = va_arg(args, int); item >= 0; item = va_arg(args, int))
    SetItemVisible(dialogue, static_cast<int16_t>(item), montre != 0);
  va_end(args);
}

void SetPlageItemsVisibles(DialogPtr dialogue, bool montre, int16_t premier, int16_t dernier) {
  for (int16_t item = premier; item < dernier; ++item) SetItemVisible(dialogue, item, montre);
}

// A null text clears the item. The copy cuts longer texts at 254 bytes before they reach the item
// or the title.
int16_t SetTexteItem(DialogPtr dialogue, int16_t item, const char* texte) {
  char copie[kTexteItemMax + 1];
  std::snprintf(copie, sizeof copie, "%s", texte ? texte : "");
  const int16_t type = TypeItem(dialogue, item);
  if (EstTexte(type)) SetDialogItemText(HandleItem(dialogue, item), copie);
  if (EstControle(type))
    if (ControlHandle c = ControleDeItem(dialogue, item)) SetControlTitle(c, copie);
  return 1;
}

int16_t GetValItem(DialogPtr dialogue, int16_t item, char* texte) {
  const int16_t type = TypeItem(dialogue, item);
  // Emptied first, so a control item without a real control yields an empty text and still returns
  // 1.
  texte[0] = 0;
  if (EstTexte(type)) {
    GetDialogItemText(HandleItem(dialogue, item), texte);
  } else if (EstControle(type)) {
    if (ControlHandle c = ControleDeItem(dialogue, item)) GetControlTitle(c, texte, kTexteItemMax + 1);
  } else {
    AfficheErreur("GetValItem");
    return 0;
  }
  ConvertitChaineAffichage(texte, kTexteItemMax + 1);
  return 1;
}

// Takes the leading integer: "12 mm" gives 12, while an empty or non-numeric text gives 0.
int16_t GetShortItem(DialogPtr dialogue, int16_t item) {
  char texte[kTexteItemMax + 1];
  short valeur = 0;
  GetValItem(dialogue, item, texte);
  if (std::sscanf(texte, "%hd", &valeur) != 1) return 0;
  return valeur;
}

void SetShortItem(DialogPtr dialogue, int16_t item, int16_t valeur) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", valeur);
  SetTexteItem(dialogue, item, texte);
}

float GetReelItem(DialogPtr dialogue, int16_t item) {
  char texte[kTexteItemMax + 1];
  if (!GetValItem(dialogue, item, texte)) return 0;
  for (char* p = texte; *p; ++p)
    if (*p == ',') *p = '.';
  // Tested after the commas are replaced, so a lone ',' also counts as no value.
  if (texte[0] == 0 || std::strcmp(texte, ".") == 0) return kReelSansValeur;
  return KivoReadFigureFloat(texte);
}

void SetReelItem(DialogPtr dialogue, int16_t item, float valeur) {
  // The figure with a point whatever the process locale; the interface
  // language alone decides the comma.
  char texte[64];
  // Six significant digits: 1234567 is written as 1.23457e+06, and the loop below turns its point
  // into a comma outside English. GetReelItem turns it back.
  KivoFormatGeneralFigure(static_cast<double>(valeur), 6, texte, sizeof texte);
  if (LangueInterface != kLangueAnglais)
    for (char* p = texte; *p; ++p)
      if (*p == '.') *p = ',';
  SetTexteItem(dialogue, item, texte);
}

void DecaleTextesItems(DialogPtr dialogue, int16_t premier, int16_t dernier, const char* texte) {
  char ligne[kTexteItemMax + 1];
  // Runs upwards so each line is read before it is overwritten. With premier 5 and dernier 8, item
  // 5 takes 6's text, 6 takes 7's, and 7 then receives `texte`.
  for (int16_t item = premier; item < dernier - 1; ++item) {
    GetValItem(dialogue, static_cast<int16_t>(item + 1), ligne);
    SetTexteItem(dialogue, item, ligne);
  }
  if (dernier > premier) SetTexteItem(dialogue, static_cast<int16_t>(dernier - 1), texte);
}

bool SetValeurControle(DialogPtr dialogue, int16_t item, int16_t valeur) {
  if (!EstControle(TypeItem(dialogue, item))) return false;
  // Only the low byte is kept: 256 becomes 0 and -1 becomes 255. The function returns true for a
  // control item even when no real control is found to set.
  if (ControlHandle c = ControleDeItem(dialogue, item)) SetControlValue(c, static_cast<int16_t>(valeur & 255));
  return true;
}

int16_t GetValeurControle(DialogPtr dialogue, int16_t item) {
  if (!EstControle(TypeItem(dialogue, item))) return 0;
  ControlHandle c = ControleDeItem(dialogue, item);
  return c ? GetControlValue(c) : 0;
}

// A `choisi` outside the range leaves all of its items at 0.
void SelectionneRadio(DialogPtr dialogue, int16_t premier, int16_t dernier, int16_t choisi) {
  for (int16_t item = premier; item <= dernier; ++item) SetValeurControle(dialogue, item, item == choisi ? 1 : 0);
}

void BasculeControle(DialogPtr dialogue, int16_t item) {
  SetValeurControle(dialogue, item, static_cast<int16_t>(GetValeurControle(dialogue, item) ^ 1));
}

void SetRectItem(DialogPtr dialogue, int16_t item, const Rect* r) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, item);
  if (!e || !r) return;
  // The box must be stored before the control is moved, because PlaceControleSurItem reads it back
  // through GetRectItem.
  e->box = *r;
  if (EstControle(static_cast<int16_t>(e->type)))
    if (ControlHandle c = ControleDeItem(dialogue, item)) PlaceControleSurItem(dialogue, item, c);
}

// Changes the stored type, then updates the screen for control and user items alone; a text item's
// new look waits for a redraw requested elsewhere.
void ActiveItem(DialogPtr dialogue, int16_t item, bool actif) {
  DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, item);
  if (!e) return;
  const uint16_t avant = e->type & 0xFF;
  uint16_t type = actif ? (avant & ~kItemDisableBit) : (avant | kItemDisableBit);
  // The text kinds replace the whole type, disable bit included: a disabled edit field goes from
  // 16 to 144, then to 8, plain static text.
  if (!actif && (type & kEditTextDialogItem)) type = kStaticTextDialogItem;
  else if (actif && (type & kStaticTextDialogItem)) type = kEditTextDialogItem;
  e->type = type;
  ControlHandle c = ControleDeItem(dialogue, item);
  if (EstControle(static_cast<int16_t>(avant))) {
    if (!c) return;
    const uint8_t hilite = actif ? 0 : 255;
    // 255 is the inactive hilite and 0 the normal one; an unchanged state is left alone to avoid a
    // needless redraw.
    if (GetControlHilite(c) != hilite) {
      HiliteControl(c, hilite);
      RedessineItem(dialogue, item);
    }
  } else if ((avant & 127) == kUserDialogItem) {
    // Compares the enabled state before the call with the requested one, so the item is redrawn
    // only on a real change.
    if (((avant & kItemDisableBit) == 0) != actif) RedessineItem(dialogue, item);
  }
}

// Draws at once, without waiting for an update event, which lets it follow a value during mouse
// tracking.
void RedessineItem(DialogPtr dialogue, int16_t item) {
  if (!dialogue) return;
  Rect r;
  GetRectItem(dialogue, item, &r);
  RgnHandle region = NewRgn();
  RectRgn(region, &r);
  DessineItemsDansRegion(dialogue, region);
  DisposeRgn(region);
}

// Only marks the box as needing an update; the drawing happens when the window's update is
// handled.
void InvalideItem(DialogPtr dialogue, int16_t item) {
  if (!dialogue) return;
  Rect r;
  GetRectItem(dialogue, item, &r);
  InvalWindowRect(&dialogue->window, &r);
}

ControlHandle CarboniseSetNewControl(DialogPtr dialogue, int16_t item, int16_t valeur, int16_t minimum,
                                     int16_t maximum) {
  Rect r;
  GetRectItem(dialogue, item, &r);
  ControlHandle c =
      NewControl(&dialogue->window, &r, "", true, valeur, minimum, maximum, scrollBarProc, kReferenceDefilement);
  if (!c) return nullptr;
  DialogItemEntry* e = KivoGetDialogItemEntry(dialogue, item);
  // Without an entry the problem is reported, but the scroll bar stays in the window and is still
  // returned.
  if (!e) {
    AfficheErreur("CarboniseSetNewControl %d", -50);
  } else {
    // The item's own control gives way to the scroll bar.
    KivoDisposeDialogControl(e->control);
    e->control = reinterpret_cast<Handle>(c);
    // The item becomes a control item and keeps its disable bit, so ControleDeItem and the value
    // functions now reach the scroll bar.
    e->type = kCtrlDialogItem | (e->type & kItemDisableBit);
  }
  ShowControl(c);
  return c;
}

// `point` is in the dialog window's local coordinates. The globals are filled first because the
// action procedure receives nothing but the control and the part.
void SuitControleDefilement(DialogPtr dialogue, int16_t aRedessiner, Point point) {
  gDialogueSuivi = dialogue;
  gItemSuivi = aRedessiner;
  ControlHandle controle = nullptr;
  const int16_t partie = FindControl(point, &dialogue->window, &controle);
  if (!controle || partie == kControlNoPart) return;
  // Dragging the indicator is tracked without an action procedure, so the dependent item is
  // redrawn once, after the button is released.
  if (partie == kControlIndicatorPart) {
    TrackControl(controle, point, nullptr);
    if (aRedessiner > 0) RedessineItem(dialogue, aRedessiner);
  } else {
    TrackControl(controle, point, ActionDefilement);
  }
}

// Works in place; `taille` is the size of the whole buffer, terminator included. If the conversion
// fails, the text is left as it was.
char* ConvertitChaineAffichage(char* texte, int32_t taille) {
  if (!texte || taille <= 0) return texte;
  const auto longueur = static_cast<int32_t>(strnlen(texte, static_cast<size_t>(taille)));
  // Valid UTF-8 (plain ASCII included) is already what the display takes.
  const bool utf8 = EstUTF8(reinterpret_cast<const uint8_t*>(texte), longueur);
  if (utf8) return texte;
  int32_t sortie = 0;
  Ptr converti = LangueInterface == kLangueJaponais ? KivoShiftJISToUnicode(texte, 0, longueur, &sortie)
                                                    : KivoMacRomanToUTF8(texte, 0, longueur, &sortie);
  if (!converti) return texte;
  // Cut the result on a character boundary when it does not fit.
  int32_t garde = 0;
  // Converted text can be longer than its source. With `taille` 255, 254 bytes are usable: at 253
  // kept, a two-byte character would reach 255, so the loop stops and the text ends at 253.
  while (garde < sortie) {
    uint32_t caractere = 0;
    const int32_t n = KivoDecodeUTF8Char(reinterpret_cast<const uint8_t*>(converti) + garde, &caractere, sortie - garde);
    if (n <= 0 || garde + n > taille - 1) break;
    garde += n;
  }
  std::memcpy(texte, converti, static_cast<size_t>(garde));
  texte[garde] = 0;
  KivoReleaseTextBuffer(converti);
  return texte;
}
