// The laid-out alert: texts measured in the theme fonts, buttons placed from the right, the alert icon, and its modal loop over Return, Enter, Escape and the buttons.
#include "toolkit/ui/kivo_alert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/system_services.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/ui/dialog_events.h"

namespace {

constexpr uint16_t kButtonFont = 105, kMessageFont = 107;

bool Present(const char* text) { return text && *text; }

int16_t TextWidth(KivoStringRef s) {
  if (!s) return 0;
  Point size{0, 0};
  if (GetThemeTextDimensions(s, kButtonFont, kThemeStateActive, false, &size, nullptr) != noErr) return 0;
  return size.h;
}

Point WrappedSize(KivoStringRef s, int16_t width) {
  Point size{32767, width};
  if (!s || GetThemeTextDimensions(s, kMessageFont, kThemeStateActive, true, &size, nullptr) != noErr) return Point{0, 0};
  return size;
}

Rect ButtonLeftOf(int16_t right, int16_t textWidth, int16_t top, int16_t bottom) {
  return Rect{top, static_cast<int16_t>(right - (textWidth + 32)), bottom, right};
}

// Adds an item whose control the dialog's hooks make.
void AddItem(DialogPtr d, uint8_t type, int16_t procID, const Rect& box, const char* title) {
  KivoDITLItem item{};
  item.box = box;
  item.type = type;
  KivoItemControlSpec spec{};
  spec.bounds = box;
  spec.procID = procID;
  spec.type = type;
  spec.dataTag = title ? FourCC("text") : 0;
  if (title) {
    const size_t n = std::min<size_t>(std::strlen(title), 255);
    std::memcpy(spec.title, title, n);
    std::memcpy(item.data, title, n);
    item.length = static_cast<uint8_t>(n);
  }
  Handle control = KivoNewDialogItemControl(d, static_cast<int16_t>(CountDITL(d) + 1), &spec, &item);
  InsertDialogItem(d, CountDITL(d), type, control, &box);
}

}  // namespace

int16_t KivoAlertTextWidth(int16_t parentWidth, int16_t defaultWidth, int16_t cancelWidth, int16_t otherWidth) {
  int32_t maximum = 500;
  if (parentWidth > 0 && parentWidth < 516) maximum = std::max(parentWidth - 16, 220);
  int32_t row = defaultWidth + 42 + 36;
  if (cancelWidth >= 0) row += cancelWidth + 42;
  if (otherWidth >= 0) row += otherWidth + 52;
  return static_cast<int16_t>(std::max(maximum, row));
}

void KivoLayoutAlert(int16_t textWidth, int16_t lineHeight, Point message, Point informative, int16_t defaultWidth,
                     int16_t cancelWidth, int16_t otherWidth, KivoAlertLayout* layout) {
  KivoAlertLayout& l = *layout;
  l = KivoAlertLayout{};
  l.width = static_cast<int16_t>(std::max<int32_t>({textWidth, message.h, informative.h}) + 100);
  l.width = std::max<int16_t>(l.width, 220);
  l.height = static_cast<int16_t>(std::max(informative.v + message.v + lineHeight + 58, 114));
  const auto bottom = static_cast<int16_t>(l.height - 16);
  const auto top = static_cast<int16_t>(bottom - lineHeight - 8);
  l.defaultButton = ButtonLeftOf(static_cast<int16_t>(l.width - 21), defaultWidth, top, bottom);
  l.buttons = 1;
  int16_t right = static_cast<int16_t>(l.defaultButton.left - 10);
  if (cancelWidth >= 0) {
    l.cancelButton = ButtonLeftOf(right, cancelWidth, top, bottom);
    right = static_cast<int16_t>(l.cancelButton.left - 80);
    ++l.buttons;
  }
  if (otherWidth >= 0) {
    l.otherButton = ButtonLeftOf(right, otherWidth, top, bottom);
    ++l.buttons;
  }
  l.icon = Rect{20, 20, 84, 84};
  l.message = Rect{16, 96, static_cast<int16_t>(message.v + 16), static_cast<int16_t>(l.width - 16)};
  if (informative.v > 0 || informative.h > 0)
    l.informative = Rect{static_cast<int16_t>(message.v + 24), 96, static_cast<int16_t>(message.v + informative.v + 24),
                         static_cast<int16_t>(l.width - 16)};
}

int16_t KivoAlert(WindowPtr parent, int16_t kind, const char* message, const char* informative,
                  const char* defaultText, const char* cancelText, const char* otherText, int32_t encoding) {
  KivoStringRef strings[5] = {};
  const char* texts[5] = {message, Present(informative) ? informative : nullptr, defaultText,
                          Present(cancelText) ? cancelText : nullptr, Present(otherText) ? otherText : nullptr};
  for (int i = 0; i < 5; ++i)
    if (texts[i]) strings[i] = KivoStringCreateWithCString(nullptr, texts[i], encoding);
  const int16_t defaultWidth = TextWidth(strings[2]);
  const int16_t cancelWidth = texts[3] ? TextWidth(strings[3]) : -1;
  const int16_t otherWidth = texts[4] ? TextWidth(strings[4]) : -1;
  const int16_t parentWidth =
      parent ? static_cast<int16_t>(parent->port.portRect.right - parent->port.portRect.left) : 0;
  const int16_t textWidth = KivoAlertTextWidth(parentWidth, defaultWidth, cancelWidth, otherWidth);
  FontInfo info{};
  GetFontInfo(&info);
  const auto lineHeight = static_cast<int16_t>(std::abs(info.ascent) + std::abs(info.descent));
  const Point messageSize = WrappedSize(strings[0], static_cast<int16_t>(textWidth - 100));
  const Point informativeSize = strings[1] ? WrappedSize(strings[1], static_cast<int16_t>(textWidth - 100)) : Point{0, 0};
  KivoAlertLayout l;
  KivoLayoutAlert(textWidth, lineHeight, messageSize, informativeSize, defaultWidth, cancelWidth, otherWidth, &l);

  Rect bounds{0, 0, l.height, l.width};
  if (parent) KivoSetDialogPlacement(parent, 2, 2);
  KivoPlaceWindowRect(7, &bounds, 0x1000);
  KivoPort* saved = nullptr;
  GetPort(&saved);
  DialogPtr d = NewDialog(nullptr, &bounds, "", false, 7, kInFrontOfAll, false, 0, nullptr);
  int16_t answer = 1;
  if (d) {
    AddItem(d, kButtonDialogItem, 368, l.defaultButton, texts[2]);
    SetDialogDefaultItem(d, 1);
    if (texts[3]) {
      AddItem(d, kButtonDialogItem, 368, l.cancelButton, texts[3]);
      SetDialogCancelItem(d, 2);
    } else {
      SetDialogCancelItem(d, 0);
    }
    if (texts[4]) AddItem(d, kButtonDialogItem, 368, l.otherButton, texts[4]);
    const Rect iconRect{0, 0, 64, 64};
    KivoOffscreen* icon = KivoGetAlertIcon(&iconRect, KivoGetPortScale(&d->window.port),
                                           kind >= 0 && kind <= 2 ? kind : 1);
    AddItem(d, kIconDialogItem | 1, 1000, l.icon, nullptr);
    AddItem(d, kUserDialogItem, 1000, l.message, message);
    if (texts[1]) AddItem(d, kStaticTextDialogItem, 288, l.informative, texts[1]);
    DrawDialog(d);
    SelectWindow(&d->window);
    ShowWindow(&d->window);
    FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    for (;;) {
      SystemDependantModalIdle();
      EventRecord e;
      if (!WaitNextEvent(static_cast<uint16_t>(everyEvent & ~highLevelEventMask), &e, 4, nullptr)) continue;
      int16_t candidate = 0;
      const uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
      const uint8_t code = static_cast<uint8_t>((e.message >> 8) & 0xFF);
      if (e.what == keyDown && (code == 0x24 || code == 0x4C || c == 3)) {
        candidate = 1;
      } else if (e.what == keyDown && c == 27) {
        // Escape is the cancel button's: without one, item 2 may be the other button.
        candidate = texts[3] ? 2 : 0;
      } else if (IsDialogEvent(&e)) {
        DialogPtr which = nullptr;
        DialogSelect(&e, &which, &candidate);
      }
      if (candidate >= 1 && candidate <= l.buttons) {
        answer = candidate;
        break;
      }
    }
    KivoDisposeOffscreen(icon);
    DisposeDialog(d);
  }
  SetPort(saved);
  for (KivoStringRef s : strings)
    if (s) KivoStringRelease(s);
  return answer;
}
