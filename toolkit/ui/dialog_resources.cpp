// The Dialog Manager's resources ('DLOG', 'DITL', 'ALRT', 'dctb', 'dftb') read field by field into plain records, and the items' controls.
#include "toolkit/ui/dialog_resources.h"

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/ui/toolbox_utils.h"

namespace {

// A cursor over a resource's bytes that refuses to read past their end.
struct Reader {
  const uint8_t* data;
  int32_t size;
  // Offset of the next unread byte. A parser may start it past a header, even beyond the end of a
  // short resource; Has then refuses the first read.
  int32_t at = 0;

  // Subtracting instead of adding n to the offset avoids overflow. The test of the offset against
  // the size covers a late start: at 10 in a 6-byte resource, even n = 0 is refused.
  bool Has(int32_t n) const { return n >= 0 && at <= size && size - at >= n; }
  // A refused step leaves the cursor where it was, so a caller can still keep what it read before.
  bool Skip(int32_t n) {
    if (!Has(n)) return false;
    at += n;
    return true;
  }
  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = data[at++];
    return true;
  }
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = KivoBigEndian16At(data + at);
    at += 2;
    return true;
  }
  bool I16(int16_t* v) {
    uint16_t u = 0;
    if (!U16(&u)) return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool I32(int32_t* v) {
    if (!Has(4)) return false;
    *v = static_cast<int32_t>(KivoBigEndian32At(data + at));
    at += 4;
    return true;
  }
  // Reads in the stored order top, left, bottom, right and stops at the first failure. Sides
  // already read stay written, so a caller has to go by the result.
  bool Box(Rect* r) { return I16(&r->top) && I16(&r->left) && I16(&r->bottom) && I16(&r->right); }
  bool Colour(RGBColor* c) { return U16(&c->red) && U16(&c->green) && U16(&c->blue); }
  // A length byte and its characters, NUL-terminated into 256 bytes.
  bool Pascal(char* out) {
    uint8_t n = 0;
    // The length is at most 255, so the characters and their NUL fit the 256 bytes that the caller
    // must provide.
    if (!U8(&n) || !Has(n)) return false;
    std::memcpy(out, data + at, n);
    out[n] = '\0';
    at += n;
    return true;
  }
};

}  // namespace

// The fixed part takes 20 bytes: box 8, procID 2, two flags each with a filler byte, refCon 4,
// item list id 2. With a 5-character title the length byte is at 20, the characters at 21 to 25
// and the position code at 26. On false the record may be partly filled.
bool KivoParseDLOG(const uint8_t* data, int32_t size, KivoDialogTemplate* dialog) {
  if (!data || !dialog) return false;
  std::memset(dialog, 0, sizeof *dialog);
  Reader r{data, size};
  if (!r.Box(&dialog->bounds) || !r.I16(&dialog->procID) || !r.U8(&dialog->visible) || !r.Skip(1) ||
      !r.U8(&dialog->goAway) || !r.Skip(1) || !r.I32(&dialog->refCon) || !r.I16(&dialog->itemsID) ||
      !r.Pascal(dialog->title))
    return false;
  // The position code follows the title directly; a lone trailing byte is no code.
  if (r.U16(&dialog->positionCode)) dialog->hasPosition = 1;
  return true;
}

int16_t KivoDITLCountWord(const uint8_t* data, int32_t size) {
  if (!data || size < 2) return 0;
  const auto word = static_cast<int16_t>(KivoBigEndian16At(data));
  // The word stores the count less one: 4 means five items and 0xFFFF, read as -1, means none.
  return word < 0 ? 0 : static_cast<int16_t>(word + 1);
}

std::vector<KivoDITLItem> KivoParseDITL(const uint8_t* data, int32_t size) {
  std::vector<KivoDITLItem> items;
  const int16_t count = KivoDITLCountWord(data, size);
  Reader r{data, size, 2};
  // The stored count is only an upper limit; the loop ends early when the bytes run out. Null data
  // or fewer than 2 bytes give a count of 0, so the reader is not used then.
  for (int16_t i = 0; i < count; ++i) {
    KivoDITLItem item{};
    if (!r.Skip(4) || !r.Box(&item.box) || !r.U8(&item.type) || !r.U8(&item.length) || !r.Has(item.length)) break;
    // The length is at most 255 and the item was zeroed, so a NUL remains after the data.
    // KivoItemControlFor relies on it when it copies a title.
    std::memcpy(item.data, data + r.at, item.length);
    r.at += item.length;
    // Without the disable bit, so that a disabled icon item (0xA0) still compares equal to 32.
    const uint8_t kind = item.type & 0x7F;
    if ((kind == kResourceCtrlDialogItem || kind == kIconDialogItem || kind == kPictureDialogItem) && item.length >= 2)
      item.resourceID = static_cast<int16_t>(KivoBigEndian16At(item.data));
    items.push_back(item);
    if (item.length & 1) {
      // The pad byte of the last item may be missing.
      if (!r.Skip(1)) break;
    }
  }
  return items;
}

// With a null control this only tests that the resource exists, as the 'cicn' lookup does;
// otherwise the template must also parse.
bool KivoFindItemResource(ResType type, int16_t id, KivoControlTemplate* control) {
  Handle h = GetResource(type, id);
  if (!h || !*h) return false;
  bool found = true;
  if (control) found = KivoParseControlTemplate(reinterpret_cast<const uint8_t*>(*h), GetHandleSize(h), control);
  ReleaseResource(h);
  return found;
}

void KivoItemControlFor(const KivoDITLItem* item, KivoFindResourceProc find, KivoItemControlSpec* spec) {
  std::memset(spec, 0, sizeof *spec);
  spec->bounds = item->box;
  spec->type = item->type;
  spec->resourceID = item->resourceID;
  // One byte more than the length, to take the NUL along.
  const auto takeTitle = [&] { std::memcpy(spec->title, item->data, static_cast<size_t>(item->length) + 1); };
  switch (item->type & 0x7F) {
    case kButtonDialogItem:
    case kCheckBoxDialogItem:
    case kRadioButtonDialogItem:
      takeTitle();
      // Types 4, 5 and 6 give 368, 369 and 370. A disabled check box, type 0x85, also gives 369
      // because the disable bit is masked off.
      spec->procID = static_cast<int16_t>(368 + (item->type & 0x7F) - kButtonDialogItem);
      spec->maximum = (item->type & 0x7F) == kButtonDialogItem ? 0 : 1;
      return;
    case kResourceCtrlDialogItem: {
      KivoControlTemplate control{};
      // With fewer than two data bytes the item holds no id and resourceID is just 0, so no lookup
      // is made.
      if (find && item->length >= 2 && find(FourCC("CNTL"), item->resourceID, &control)) {
        // The 'CNTL' rectangle replaces the item's own box.
        spec->bounds = control.bounds;
        std::memcpy(spec->title, control.title, sizeof spec->title);
        spec->value = control.value;
        spec->minimum = control.minimum;
        spec->maximum = control.maximum;
        spec->procID = control.procID;
        spec->refCon = control.reference;
        return;
      }
      // Nothing to build the control from: the item becomes a user item.
      spec->type = static_cast<uint8_t>((item->type & kItemDisableBit) | kUserDialogItem);
      spec->procID = 1000;
      return;
    }
    case kEditTextDialogItem:
      spec->procID = 272;
      spec->dataTag = FourCC("text");
      return;
    case kStaticTextDialogItem:
      spec->procID = 288;
      spec->dataTag = FourCC("text");
      return;
    case kIconDialogItem:
      // A colour icon is preferred when one exists under the id; without a lookup function the
      // plain icon is chosen.
      if (find && find(FourCC("cicn"), item->resourceID, nullptr)) {
        spec->procID = 321;
        spec->dataTag = FourCC("cicn");
        // Type 32 becomes 34, and a disabled 0xA0 becomes 0xA2.
        spec->type = static_cast<uint8_t>(spec->type | 2);
      } else {
        spec->procID = 320;
        spec->dataTag = FourCC("icon");
      }
      return;
    case kPictureDialogItem:
      spec->procID = 304;
      spec->dataTag = FourCC("pict");
      return;
    default:
      spec->procID = 1000;
      return;
  }
}

bool KivoParseALRT(const uint8_t* data, int32_t size, KivoAlertTemplate* alert) {
  if (!data || !alert) return false;
  std::memset(alert, 0, sizeof *alert);
  Reader r{data, size};
  uint16_t stages = 0;
  if (!r.Box(&alert->bounds) || !r.I16(&alert->itemsID) || !r.U16(&stages)) return false;
  // The widths add up to 16, so the shift ends at exactly 0 and each bit of the word is used once.
  // For 0x5555 the first three shifts are 15, 14 and 12, giving 0, 1 and 1, and the pattern
  // repeats three more times.
  static constexpr uint8_t kWidths[12] = {1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2};
  int shift = 16;
  for (int i = 0; i < 12; ++i) {
    shift -= kWidths[i];
    alert->stages[i] = static_cast<uint8_t>((stages >> shift) & ((1u << kWidths[i]) - 1));
  }
  // A 13-byte resource has only half a position code: it counts as none.
  if (r.U16(&alert->positionCode)) alert->hasPosition = 1;
  return true;
}

int16_t KivoAlertDefaultItem(const KivoAlertTemplate* alert) { return alert && alert->stages[0] == 1 ? 2 : 1; }

bool KivoParseDctbColour(const uint8_t* data, int32_t size, RGBColor* colour) {
  if (!data || !colour) return false;
  Reader r{data, size, 10};
  // Read into a local first, so the caller's colour stays untouched when the resource is shorter
  // than 16 bytes.
  RGBColor c{};
  if (!r.Colour(&c)) return false;
  // The replacement needs all three words to reach 65000: 65535, 65535, 64999 is kept as it is.
  if (c.red >= 65000 && c.green >= 65000 && c.blue >= 65000) c.red = c.green = c.blue = 0xC000;
  *colour = c;
  return true;
}

std::vector<KivoDialogFontEntry> KivoParseDftb(const uint8_t* data, int32_t size) {
  std::vector<KivoDialogFontEntry> entries;
  if (!data) return entries;
  Reader r{data, size};
  uint16_t version = 0;
  int16_t countWord = 0;
  if (!r.U16(&version) || !r.I16(&countWord)) return entries;
  // The word is the count less one, so 2 reads three entries and -1 none. The wider index lets the
  // loop end even for 32767.
  for (int32_t i = 0; i <= countWord; ++i) {
    KivoDialogFontEntry e{};
    if (!r.U16(&e.type)) break;
    // A type 0 entry is just its type word, yet it is still added to the list so that positions
    // keep matching item numbers.
    if (e.type != 0) {
      if (!r.U16(&e.flags) || !r.I16(&e.fontID) || !r.I16(&e.fontSize) || !r.I16(&e.fontStyle) ||
          !r.I16(&e.fontMode) || !r.Colour(&e.foreColour) || !r.Colour(&e.backColour) || !r.Pascal(e.fontName))
        break;
      // Entries start at even offsets, so an odd cursor means a pad byte follows. A 6-character
      // name makes the entry 24 + 7 = 31 bytes, plus one pad. If that byte is missing the entry
      // itself is complete and is kept.
      if ((r.at & 1) && !r.Skip(1)) {
        entries.push_back(e);
        break;
      }
    }
    entries.push_back(e);
  }
  return entries;
}
