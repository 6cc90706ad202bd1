// The laid-out alert: texts measured in the theme fonts, buttons placed from the right, the alert icon, and its modal loop over Return, Enter, Escape and the buttons.
#include "toolkit/ui/kivo_alert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/base/system_services.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text_shortening.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/menus.h"

namespace {

constexpr uint16_t kButtonFont = 105, kMessageFont = 107;

bool Present(const char* text) { return text && *text; }

// The width of a line of text in the theme font, or its height wrapped in `width`.
Point Measure(const std::string& utf8, uint16_t font, bool wrap, int16_t width = 0) {
  KivoStringRef s = KivoStringCreateWithUTF8(utf8.c_str());
  Point size{static_cast<int16_t>(wrap ? 32767 : 0), width};
  const bool measured = s && GetThemeTextDimensions(s, font, kThemeStateActive, wrap, &size, nullptr) == noErr;
  if (s) KivoStringRelease(s);
  return measured ? size : Point{0, 0};
}

// The text in UTF-8, which the alert's items hold and draw, from the caller's encoding.
std::string Utf8Text(const char* text, int32_t encoding) {
  KivoStringRef s = KivoStringCreateWithCString(nullptr, text, encoding);
  if (!s) return {};
  std::string utf8(static_cast<size_t>(KivoStringLength(s)) * 3 + 1, '\0');
  KivoStringGetCString(s, utf8.data(), static_cast<int32_t>(utf8.size()), kKivoTextUTF8);
  KivoStringRelease(s);
  utf8.resize(std::strlen(utf8.c_str()));
  return utf8;
}

// Each quoted text (a file's path) longer than two of the text's lines gives up its middle for an ellipsis,
// down to two lines: the question around it shows whole, and of the path its start, most of its folders and
// its file's name, while the alert keeps to the screen.
std::string ShortenLongPaths(const std::string& text, int16_t width) {
  constexpr float kPathLines = 2.0f;
  const auto lineWidth = [](const std::string& line) {
    return static_cast<float>(Measure(line, kMessageFont, false).h);
  };
  return KivoShortenQuotedTexts(text, static_cast<float>(width), kPathLines, lineWidth);
}

Rect ButtonLeftOf(int16_t right, int16_t textWidth, int16_t top, int16_t bottom) {
  return Rect{top, static_cast<int16_t>(right - (textWidth + 32)), bottom, right};
}

// The line height of the current font; a port without a font measures
// the buttons' theme font instead, so that the buttons hold their titles.
int16_t LineHeight() {
  FontInfo info{};
  GetFontInfo(&info);
  auto height = static_cast<int16_t>(std::abs(info.ascent) + std::abs(info.descent));
  if (height > 0) return height;
  KivoPort* saved = qd.thePort;
  if (!saved) SetPort(KivoGetDesktopPort());
  KivoPort* port = qd.thePort;
  if (!port) return height;
  const int16_t font = port->txFont;
  const float size = port->txSize;
  const uint8_t face = port->txFace;
  UseThemeFont(kButtonFont, 0);
  GetFontInfo(&info);
  height = static_cast<int16_t>(std::abs(info.ascent) + std::abs(info.descent));
  TextFont(font);
  TextSize(size);
  TextFace(face);
  SetPort(saved);
  return height;
}

// Adds an item whose control the dialog's hooks make; its control. The
// control holds the whole text, which an item list entry cuts at 255 bytes.
ControlHandle AddItem(DialogPtr d, uint8_t type, int16_t procID, const Rect& box, const char* title) {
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
    if (procID == kControlPushButtonProc) std::memcpy(spec.title, title, n);
    std::memcpy(item.data, title, n);
    item.length = static_cast<uint8_t>(n);
  }
  const auto number = static_cast<int16_t>(CountDITL(d) + 1);
  Handle control = KivoNewDialogItemControl(d, number, &spec, &item);
  InsertDialogItem(d, CountDITL(d), type, control, &box);
  auto c = reinterpret_cast<ControlHandle>(control);
  if (c && *c) {
    (*c)->itemNumber = static_cast<uint32_t>(number);
    if (title) SetControlData(c, 0, kControlTextTag, static_cast<uint32_t>(std::strlen(title)), title);
  }
  return c;
}

// The control of a drawing procedure's item.
ControlHandle ItemControl(WindowPtr window, int16_t item) {
  Handle control = nullptr;
  KivoGetDialogItemControl(reinterpret_cast<DialogPtr>(window), item, &control);
  auto c = reinterpret_cast<ControlHandle>(control);
  return c && *c && (*c)->visible ? c : nullptr;
}

// The alert's icon: the kind's icon at 61 x 61 placed at the top left of a
// 64 x 64 image; null when no source gives one.
KivoOffscreen* AlertIconImage(int16_t kind, int16_t scale) {
  const Rect source{0, 0, 61, 61};
  KivoOffscreen* icon = KivoGetAlertIcon(&source, scale, kind);
  if (!icon) return nullptr;
  KivoOffscreen* image = KivoNewOffscreen(64, 64, 32, scale > 0 ? scale : 1);
  if (image) {
    KivoSetOffscreenAlpha(image, 0);
    KivoPort* saved = nullptr;
    GetPort(&saved);
    SetPort(image);
    ForeColor(blackColor);
    BackColor(whiteColor);
    CopyBits(GetPortBitMapForCopyBits(icon), GetPortBitMapForCopyBits(image), &icon->portRect, &source, srcCopy,
             nullptr);
    SetPort(saved);
  }
  KivoDisposeOffscreen(icon);
  return image;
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

DialogPtr KivoNewAlertDialog(WindowPtr parent, int16_t kind, const char* message, const char* informative,
                             const char* defaultText, const char* cancelText, const char* otherText, int32_t encoding,
                             int16_t* buttons) {
  // The texts in UTF-8, measured as the items draw them.
  const char* given[5] = {message ? message : "", Present(informative) ? informative : nullptr, defaultText,
                          Present(cancelText) ? cancelText : nullptr, Present(otherText) ? otherText : nullptr};
  std::string utf8[5];
  for (int i = 0; i < 5; ++i)
    if (given[i]) utf8[i] = Utf8Text(given[i], encoding);
  // Each text as it stands now, null when not given.
  const auto text = [&](int i) -> const char* { return given[i] ? utf8[i].c_str() : nullptr; };
  const auto buttonWidth = [&](int i) -> int16_t { return given[i] ? Measure(utf8[i], kButtonFont, false).h : -1; };
  const int16_t defaultWidth = std::max<int16_t>(buttonWidth(2), 0);
  const int16_t cancelWidth = buttonWidth(3);
  const int16_t otherWidth = buttonWidth(4);
  const int16_t parentWidth =
      parent ? static_cast<int16_t>(parent->port.portRect.right - parent->port.portRect.left) : 0;
  const int16_t textWidth = KivoAlertTextWidth(parentWidth, defaultWidth, cancelWidth, otherWidth);
  const int16_t lineHeight = LineHeight();
  const auto wrapWidth = static_cast<int16_t>(textWidth - 100);
  for (int i = 0; i < 2; ++i)
    if (given[i]) utf8[i] = ShortenLongPaths(utf8[i], wrapWidth);
  const Point messageSize = Measure(utf8[0], kMessageFont, true, wrapWidth);
  const Point informativeSize = given[1] ? Measure(utf8[1], kMessageFont, true, wrapWidth) : Point{0, 0};
  KivoAlertLayout l;
  KivoLayoutAlert(textWidth, lineHeight, messageSize, informativeSize, defaultWidth, cancelWidth, otherWidth, &l);
  if (buttons) *buttons = l.buttons;

  Rect bounds{0, 0, l.height, l.width};
  if (parent) KivoSetDialogPlacement(parent, 2, 2);
  KivoPlaceWindowRect(7, &bounds, 0x1000);
  DialogPtr d = NewDialog(nullptr, &bounds, "", false, 7, kInFrontOfAll, false, 0, nullptr);
  if (!d) return nullptr;
  AddItem(d, kButtonDialogItem, 368, l.defaultButton, text(2));
  SetDialogDefaultItem(d, 1);
  if (text(3)) {
    AddItem(d, kButtonDialogItem, 368, l.cancelButton, text(3));
    SetDialogCancelItem(d, 2);
  } else {
    SetDialogCancelItem(d, 0);
  }
  if (text(4)) AddItem(d, kButtonDialogItem, 368, l.otherButton, text(4));
  // Without an icon image there is no icon item; the message keeps its place.
  if (KivoOffscreen* icon = AlertIconImage(kind >= 0 && kind <= 2 ? kind : 1, KivoGetPortScale(&d->window.port))) {
    if (ControlHandle c = AddItem(d, kIconDialogItem | 1, 1000, l.icon, nullptr)) {
      (*c)->reference = reinterpret_cast<uintptr_t>(icon);
      (*c)->itemDraw = KivoDrawAlertIconItem;
    } else {
      KivoDisposeOffscreen(icon);
    }
  }
  if (ControlHandle c = AddItem(d, kUserDialogItem, 1000, l.message, text(0)))
    (*c)->itemDraw = KivoDrawAlertMessageItem;
  if (text(1)) AddItem(d, kStaticTextDialogItem, 288, l.informative, text(1));
  return d;
}

void KivoDisposeAlertDialog(DialogPtr dialog) {
  if (!dialog) return;
  const int16_t n = CountDITL(dialog);
  for (int16_t i = 1; i <= n; ++i) {
    auto c = reinterpret_cast<ControlHandle>(KivoGetDialogItemEntry(dialog, i)->control);
    if (!c || !*c || (*c)->itemDraw != KivoDrawAlertIconItem) continue;
    KivoDisposeOffscreen(reinterpret_cast<KivoOffscreen*>(static_cast<uintptr_t>((*c)->reference)));
    (*c)->reference = 0;
  }
  DisposeDialog(dialog);
}

int16_t KivoAlert(WindowPtr parent, int16_t kind, const char* message, const char* informative,
                  const char* defaultText, const char* cancelText, const char* otherText, int32_t encoding) {
  KivoPort* saved = nullptr;
  GetPort(&saved);
  int16_t buttons = 1;
  DialogPtr d = KivoNewAlertDialog(parent, kind, message, informative, defaultText, cancelText, otherText, encoding,
                                   &buttons);
  int16_t answer = 1;
  if (d) {
    DrawDialog(d);
    SelectWindow(&d->window);
    ShowWindow(&d->window);
    HiliteMenu(0);
    KivoMenuBarSave save{};
    KivoDisableMenuBar(&save);
    d->savedMenuList = save.menuList;
    d->savedMenuCount = static_cast<uint16_t>(save.barCount);
    d->savedMenuFlags = save.flags;
    DrawMenuBar();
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
      } else if (e.what == keyDown && KivoIsCancelKey(&e)) {
        // Escape and Command-period are the cancel button's: without one, item 2 may be the other button.
        candidate = d->cancelItem;
      } else if (e.what == keyDown && (e.modifiers & cmdKey) && (c == 'd' || c == 'D')) {
        // Command-D is the third button's, the save question's "Don't Save".
        candidate = buttons >= 3 ? 3 : 0;
      } else if (IsDialogEvent(&e)) {
        DialogPtr which = nullptr;
        DialogSelect(&e, &which, &candidate);
      }
      if (candidate >= 1 && candidate <= buttons) {
        answer = candidate;
        break;
      }
    }
    KivoDisposeAlertDialog(d);
  }
  SetPort(saved);
  return answer;
}

void KivoDrawAlertIconItem(WindowPtr window, int16_t item) {
  ControlHandle c = ItemControl(window, item);
  auto* icon = c ? reinterpret_cast<KivoOffscreen*>(static_cast<uintptr_t>((*c)->reference)) : nullptr;
  if (!icon) return;
  const Rect bounds = (*c)->bounds;
  // Black and white leave the image's colours as they are.
  ForeColor(blackColor);
  BackColor(whiteColor);
  CopyBits(GetPortBitMapForCopyBits(icon), GetPortBitMapForCopyBits(&window->port), &icon->portRect, &bounds,
           srcCopy, nullptr);
}

void KivoDrawAlertMessageItem(WindowPtr window, int16_t item) {
  ControlHandle c = ItemControl(window, item);
  if (!c) return;
  const std::string text = KivoGetControlText(c);
  // Carets followed by 0 to 3 show the parameter texts.
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      const char* param = KivoGetParamText(static_cast<int16_t>(text[i + 1] - '0'));
      shown += param ? param : "";
      ++i;
    } else {
      shown += text[i];
    }
  }
  const Rect bounds = (*c)->bounds;
  EraseRect(&bounds);
  KivoSetControlForeColor(c);
  if (KivoStringRef s = KivoStringCreateWithUTF8(shown.c_str())) {
    DrawThemeTextBox(s, kMessageFont, (*c)->hilite < 255 ? kThemeStateActive : kThemeStateInactive, true, &bounds,
                     (*c)->fontStyle.just);
    KivoStringRelease(s);
  }
}
