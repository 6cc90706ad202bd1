// Default procedures of the graphics hook table and the picture-recording call of the raster verbs.
#include "toolkit/graphics/graphics_hooks.h"

#include <cmath>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"

namespace {

// ---------------------------------------------------------------------------
// Pictures.

// State opcodes: recorded only when their value differs from the last one.
bool IsStateOpcode(uint16_t opcode) {
  // Each of these opcodes also serves as an index into rec.last and rec.lastLength in
  // KivoClassicPictureAppend, so widening the ranges means checking those arrays. Opcodes outside
  // them, such as 0x0A, are appended each time.
  return (opcode >= 0x02 && opcode <= 0x09) || (opcode >= 0x0D && opcode <= 0x0F) ||
         opcode == 0x1A || opcode == 0x1B;
}

// rec.used is the true length of the picture, while the handle may be larger. Growing adds 10000
// spare bytes: 2 bytes onto a full 10-byte handle resize it to 10012. A failed resize sets
// rec.failed, which makes KivoClassicPictureAppend ignore what follows.
bool AppendBytes(KivoPictureRecording& rec, const void* data, int32_t length) {
  if (length <= 0) return true;
  Handle h = rec.picture;
  if (rec.used + length > GetHandleSize(h)) {
    SetHandleSize(h, rec.used + length + 10000);
    if (MemError() != noErr) {
      rec.failed = 1;
      return false;
    }
  }
  // The handle is dereferenced only here, after the resize, because SetHandleSize may move the
  // block.
  std::memcpy(*h + rec.used, data, static_cast<size_t>(length));
  rec.used += length;
  return true;
}

// Starts a picture with a 10-byte header: a size word, provisionally 10, then the frame as top,
// left, bottom, right. DefaultClosePicture writes the final size. Returns null, leaving the port's
// record untouched, when there is no port or no memory.
Handle DefaultOpenPicture(const Rect* frame) {
  KivoPort* port = qd.thePort;
  if (!port) return nullptr;
  Handle h = NewHandle(10, FourCC("pict"));
  if (!h) return nullptr;
  const int16_t sides[4] = {frame->top, frame->left, frame->bottom, frame->right};
  (*h)[0] = 0;
  (*h)[1] = 10;
  for (int i = 0; i < 4; ++i) {  // the frame is stored big-endian
    (*h)[2 + 2 * i] = static_cast<char>(static_cast<uint16_t>(sides[i]) >> 8);
    (*h)[3 + 2 * i] = static_cast<char>(sides[i] & 0xFF);
  }
  KivoPictureRecording& rec = port->picRecording;
  // A fresh record forgets the state values of an earlier recording; otherwise an equal value in
  // the new picture would be dropped as a repeat.
  rec = KivoPictureRecording{};
  rec.picture = h;
  rec.used = 10;
  return h;
}

void DefaultClosePicture() {
  KivoPort* port = qd.thePort;
  if (!port || !port->picRecording.picture) return;
  KivoPictureRecording& rec = port->picRecording;
  // The closing opcode goes through the ordinary append, so it is word-aligned: with 13 bytes
  // used, a pad byte makes 14 and the opcode ends at 16.
  KivoClassicPictureAppend(port, 0x00FF, nullptr, 0);
  const int32_t size = rec.used;
  // Cuts off the spare bytes that AppendBytes added, so the handle size becomes the real length.
  SetHandleSize(rec.picture, size);
  // The header has only a 16-bit size, so longer pictures store the cap: 40000 bytes give 0x7FFF.
  // The handle size remains the reliable length.
  const uint16_t word = static_cast<uint16_t>(size > 0x7FFF ? 0x7FFF : size);
  (*rec.picture)[0] = static_cast<char>(word >> 8);
  (*rec.picture)[1] = static_cast<char>(word & 0xFF);
  // Clearing the record ends the recording without disposing of the handle, which stays with the
  // caller that got it from openPicture.
  rec = KivoPictureRecording{};
}

void DefaultKillPicture(Handle picture) {
  if (picture) DisposeHandle(picture);
}

void DefaultPlayPicture(Handle, const Rect*, const KivoRgnPlayCallbacks*) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    SystemDependantLog("No picture player installed: recorded drawing not replayed");
  }
}

// Null, empty and under-5-byte handles count as not FPCT. The size test must precede memcmp so
// that the four tag bytes exist when they are read.
bool DefaultIsNotFPCT(Handle picture) {
  return !picture || !*picture || GetHandleSize(picture) < 5 || std::memcmp(*picture, "FPCT", 4) != 0;
}

// A classic picture: size word, frame, then the version opcode (0x1101 for
// version 1, 0x0011 0x02FF for version 2). Anything else has an empty frame,
// so that data that are neither an image nor a picture are refused.
void DefaultPictureFrame(Handle picture, Rect* frame) {
  *frame = Rect{0, 0, 0, 0};
  // 14 bytes cover the 10-byte header and the four version bytes b[10] to b[13] read below.
  if (!picture || !*picture || GetHandleSize(picture) < 14 || !DefaultIsNotFPCT(picture)) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*picture);
  const bool version1 = b[10] == 0x11 && b[11] == 0x01;
  const bool version2 = b[10] == 0x00 && b[11] == 0x11 && b[12] == 0x02 && b[13] == 0xFF;
  if (!version1 && !version2) return;
  // Joins two big-endian bytes into a signed word, so 0xFF 0xF6 gives -10. The frame starts at
  // byte 2, after the size word.
  const auto word = [b](int i) { return static_cast<int16_t>((b[i] << 8) | b[i + 1]); };
  *frame = Rect{word(2), word(4), word(6), word(8)};
}

void DefaultDrawPicture(Handle, const Rect*) {}

// Draws to rounded coordinates but keeps the exact end point in penLocH and penLocV. lround takes
// halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
void DefaultLineToF(float h, float v) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const auto h16 = static_cast<int16_t>(std::lround(h));
  const auto v16 = static_cast<int16_t>(std::lround(v));
  // A hidden pen (pnVis below 0) draws nothing, yet its position still moves below, so the next
  // line starts from the right place.
  if (port->pnVis >= 0) KivoRasterLine(port->pnLoc.h, port->pnLoc.v, h16, v16);
  port->pnLoc = Point{v16, h16};
  port->penLocH = h;
  port->penLocV = v;
}

void DefaultFloatShape(int16_t kind, int16_t verb, const Rect* r, int16_t a, int16_t b, Handle poly,
                       const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const uint8_t mode = port->quickDrawMode;
  // The integer verbs run with quickDrawMode 1, the value KivoIsRecordingRaster requires for
  // recording. The caller's mode is put back after the switch, so the cases must not return early.
  port->quickDrawMode = 1;
  switch (kind) {
    case kShapeKindRect: KivoRectVerb(verb, r, pat); break;
    case kShapeKindRoundRect: KivoRoundRectVerb(verb, r, a, b, pat); break;
    case kShapeKindOval: KivoOvalVerb(verb, r, pat); break;
    case kShapeKindPoly: KivoPolyVerb(verb, poly, pat); break;
    default: break;  // arcs need the float engine
  }
  port->quickDrawMode = mode;
}

// ---------------------------------------------------------------------------
// Text, themes, windows.

int16_t DefaultFontCodePage(int16_t) { return -1; }
// A zero length byte makes the name an empty Pascal string, so the caller can read it even though
// the result is false.
bool DefaultFontName(int16_t, Str255 name) {
  name[0] = 0;
  return false;
}
void DefaultFontMetrics(int16_t, FontInfo* info, float) { *info = FontInfo{0, 0, 0, 0}; }
void DefaultResetTextSlots() {}
float DefaultDrawTextRun(void*, int16_t, uint8_t, float, const uint16_t*, int32_t, const RGBColor*, float,
                         int16_t, float, float) {
  return 0.0f;
}
float DefaultTextRunWidth(int16_t, uint8_t, float, const uint16_t*, int32_t) { return 0.0f; }

void DefaultSetThemeBackground(int16_t, int16_t, bool) { BackColor(whiteColor); }
int32_t DefaultThemeDrawByHand() { return 0; }
bool DefaultThemeHasDarkMode() { return false; }
int16_t DefaultFontNumber(const char*) { return 0; }
void DefaultFlushThemeImageCache() {}

void DefaultInvalPortRect(int16_t, int16_t, int16_t, int16_t) {}
KivoPort* DefaultFirstWindow() { return nullptr; }
KivoPort* DefaultNextWindow(KivoPort*) { return nullptr; }
void DefaultDeviceRectForRect(const Rect*, Rect* device) { *device = qd.screenBits.bounds; }
void DefaultSetWindowBounds(KivoPort*, const Rect*) {}
void DefaultReadWindowPosition(KivoPort*) {}
void DefaultCallWindowDrawProc(KivoPort*) {}
void DefaultAddRectToUpdateRgn(const Rect*) {}
void DefaultExitToShell() {}

int16_t DefaultDisplayScale() { return 1; }
bool DefaultIsDarkMode() { return false; }

bool DefaultCreatePortBitmap(KivoPort*, int16_t, int16_t width, int16_t height, int16_t scale,
                             int16_t depth, Ptr* base, KivoPortBitmap* bitmap, int32_t* rowBytes) {
  *bitmap = KivoPortBitmap{};
  *base = nullptr;
  *rowBytes = 0;
  // Scale, width and height are raised to at least 1, so an empty port still gets a real buffer.
  const int32_t s = scale < 1 ? 1 : scale;
  const int32_t pw = (width < 1 ? 1 : width) * s;
  const int32_t ph = (height < 1 ? 1 : height) * s;
  // Only depth 8 uses one byte a pixel; other depths get 32-bit pixels.
  const int32_t bpp = depth == 8 ? 1 : 4;
  // The product is formed in 64 bits so that the limit test sees the true size, not a wrapped one.
  // At 800 by 600 points, scale 2 and 4 bytes a pixel, it is 1600 * 1200 * 4 = 7,680,000.
  const int64_t bytes = static_cast<int64_t>(pw) * ph * bpp;
  if (bytes > 0x7FFFFFFF) return false;
  Ptr p = KivoNewBlock(static_cast<int32_t>(bytes), FourCC("\0hdc"));
  if (!p) return false;
  if (bpp == 4) std::memset(p, 0xFF, static_cast<size_t>(bytes));  // white, opaque
  *base = p;
  *rowBytes = pw * bpp;
  // A non-null marker, not a real context: it must not be dereferenced, and
  // DefaultReleasePortBitmap simply clears it.
  bitmap->context = reinterpret_cast<void*>(1);
  bitmap->contextCopy = bitmap->context;
  return true;
}

void DefaultReleasePortBitmap(KivoPortBitmap* bitmap, Ptr base) {
  if (base) KivoDisposeBlock(base);
  *bitmap = KivoPortBitmap{};
}

// The 'pltt' resource of the open resource files, detached for the caller.
Handle DefaultGetPaletteResource(int16_t id) {
  Handle resource = GetResource(FourCC("pltt"), id);
  // Without detaching, the handle would still belong to the resource file and go away when that
  // file closes. Once detached, the caller must dispose of it.
  if (resource) DetachResource(resource);
  return resource;
}

KivoPlatformImage* DefaultDecodeImage(const void*, int32_t, char* error) {
  // The caller's error buffer must hold at least 27 bytes, the terminator included.
  std::strcpy(error, "no image decoder installed");
  return nullptr;
}
void DefaultDrawImage(KivoPlatformImage*, uint32_t*, int32_t) {}
void DefaultReleaseImage(KivoPlatformImage*) {}

// The slot takes ownership of the pattern, so it is disposed of even though nothing is drawn.
// Going through the table uses whichever disposer is installed.
void DefaultFillRectPixPat(const Rect*, PixPatHandle pattern) {
  if (pattern) KivoGetGraphicsHooks().disposePixPat(pattern);
}
// The copy is a handle of its own, to be released through disposePixPat. KivoRestoreDrawingState
// relies on this to keep a snapshot usable after a restore. A replacement for one of these two
// slots must suit the other.
PixPatHandle DefaultDuplicatePixPat(PixPatHandle pattern) {
  return pattern ? KivoDuplicateHandle(pattern) : nullptr;
}
void DefaultDisposePixPat(PixPatHandle pattern) {
  if (pattern) DisposeHandle(pattern);
}

// One-bit bit maps drawn through the span engine: set bits in the fore
// colour, clear bits in the back colour (copy mode only).
void DefaultCopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                     int16_t mode, RgnHandle) {
  KivoPort* port = qd.thePort;
  const bool toPort = port && (!dst || dst == &port->portBits);
  const int32_t w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  // The high bit of rowBytes marks a pixel map rather than a one-bit map, so such sources are
  // refused.
  const bool plain = src && !(src->rowBytes & 0x8000) && src->baseAddr;
  // Only same-size copies into the current port pass, in modes whose low three bits are 0 (copy)
  // or 1 (or). Mode 36, for example, gives 4 and is refused.
  if (!toPort || !plain || w != dstRect->right - dstRect->left || h != dstRect->bottom - dstRect->top ||
      (mode & 7) > 1) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      SystemDependantLog("CopyBits: no pixel copier installed for this source");
    }
    return;
  }
  if (w <= 0 || h <= 0) return;
  KivoVerbState saved;
  // The pen's size, mode and pattern change below, so the state is saved first and restored at the
  // end.
  KivoSaveVerbState(&saved);
  const Handle picture = port->picRecording.picture;
  // Recording is suspended while the runs are painted, so that the fills cannot enter an open
  // picture as separate shapes. The handle must be put back before returning, or the recording
  // would be lost.
  port->picRecording.picture = nullptr;
  PenSize(1, 1);
  PenMode(patCopy);
  // Turns port coordinates into offsets from the top-left of the port's bounds: with bounds.left
  // at -20, x = 5 becomes 25.
  const int16_t dh = static_cast<int16_t>(-port->portBits.bounds.left);
  const int16_t dv = static_cast<int16_t>(-port->portBits.bounds.top);
  // Both ends are inclusive, so a run of pixels x to end - 1 passes end - 1 as its right edge.
  const auto fill = [&](int32_t x1, int32_t y, int32_t x2) {
    KivoFillClippedRect(static_cast<int16_t>(x1 + dh), static_cast<int16_t>(y + dv),
                        static_cast<int16_t>(x2 + dh), static_cast<int16_t>(y + dv));
  };
  const int32_t rowBytes = src->rowBytes & 0x7FFF;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sy = srcRect->top + y - src->bounds.top;
    // Rows outside the source bounds are skipped and leave the destination as it was, even in copy
    // mode.
    if (sy < 0 || sy >= src->bounds.bottom - src->bounds.top) continue;
    const auto* row = reinterpret_cast<const uint8_t*>(src->baseAddr) + sy * rowBytes;
    int32_t x = 0;
    while (x < w) {
      const int32_t sx = srcRect->left + x - src->bounds.left;
      // Columns outside the row's bytes read as clear bits, which copy mode paints and or mode
      // leaves alone. The test also guards the byte access on the next line.
      const bool inside = sx >= 0 && sx < rowBytes * 8;
      // The leftmost pixel is the highest bit: sx = 10 reads byte 1 with mask 0x80 >> 2 = 0x20.
      const bool set = inside && (row[sx >> 3] & (0x80 >> (sx & 7)));
      int32_t end = x + 1;
      // Extends the run while the bits stay equal, so one fill covers many pixels. A row byte of
      // 0xF0 over 8 pixels gives two runs, 0 to 3 set and 4 to 7 clear.
      while (end < w) {
        const int32_t ex = srcRect->left + end - src->bounds.left;
        const bool eInside = ex >= 0 && ex < rowBytes * 8;
        const bool eSet = eInside && (row[ex >> 3] & (0x80 >> (ex & 7)));
        if (eSet != set) break;
        ++end;
      }
      // In or mode clear runs are passed over, leaving the destination pixels visible.
      if (set || (mode & 7) == 0) {
        // With patCopy, the solid black pattern paints the fore colour and the solid white one the
        // back colour.
        PenPat(set ? &qd.black : &qd.white);
        fill(dstRect->left + x, dstRect->top + y, dstRect->left + end - 1);
      }
      x = end;
    }
  }
  port->picRecording.picture = picture;
  KivoRestoreVerbState(&saved);
}

void DefaultRecordOffscreen(int16_t, int16_t, int16_t, KivoPort*, float, float, float, float) {}

void DefaultDrawThemeTextBox(void*, int16_t, int16_t, bool, const Rect*, int16_t) {}
bool DefaultEventAvail(int16_t) { return false; }

KivoGraphicsHooks MakeDefaults() {
  // Value-initialising the table leaves a slot that is not assigned below null instead of
  // indeterminate.
  KivoGraphicsHooks h{};
  h.pictureAppend = KivoClassicPictureAppend;
  h.openPicture = DefaultOpenPicture;
  h.closePicture = DefaultClosePicture;
  h.killPicture = DefaultKillPicture;
  h.playPicture = DefaultPlayPicture;
  h.isNotFPCT = DefaultIsNotFPCT;
  h.pictureFrame = DefaultPictureFrame;
  h.drawPicture = DefaultDrawPicture;
  h.lineToF = DefaultLineToF;
  h.floatShape = DefaultFloatShape;
  h.fontCodePage = DefaultFontCodePage;
  h.fontName = DefaultFontName;
  h.fontMetrics = DefaultFontMetrics;
  h.resetTextSlots = DefaultResetTextSlots;
  h.drawTextRun = DefaultDrawTextRun;
  h.textRunWidth = DefaultTextRunWidth;
  h.setThemeBackground = DefaultSetThemeBackground;
  h.themeDrawByHand = DefaultThemeDrawByHand;
  h.themeHasDarkMode = DefaultThemeHasDarkMode;
  h.flushThemeImageCache = DefaultFlushThemeImageCache;
  h.invalPortRect = DefaultInvalPortRect;
  h.firstWindow = DefaultFirstWindow;
  h.nextWindow = DefaultNextWindow;
  h.deviceRectForRect = DefaultDeviceRectForRect;
  // This slot has no default procedure, so a caller must test it before calling.
  h.placeWindow = nullptr;
  h.setWindowBounds = DefaultSetWindowBounds;
  h.readWindowPosition = DefaultReadWindowPosition;
  h.callWindowDrawProc = DefaultCallWindowDrawProc;
  h.addRectToUpdateRgn = DefaultAddRectToUpdateRgn;
  h.exitToShell = DefaultExitToShell;
  h.displayScale = DefaultDisplayScale;
  h.isDarkMode = DefaultIsDarkMode;
  h.createPortBitmap = DefaultCreatePortBitmap;
  h.releasePortBitmap = DefaultReleasePortBitmap;
  h.getPaletteResource = DefaultGetPaletteResource;
  h.decodeImage = DefaultDecodeImage;
  h.drawImage = DefaultDrawImage;
  h.releaseImage = DefaultReleaseImage;
  h.fillRectPixPat = DefaultFillRectPixPat;
  h.duplicatePixPat = DefaultDuplicatePixPat;
  h.disposePixPat = DefaultDisposePixPat;
  h.copyBits = DefaultCopyBits;
  h.recordOffscreen = DefaultRecordOffscreen;
  h.fillPolyPath = KivoRasterFillPolyEvenOdd;
  h.getThemeDrawingState = KivoSaveDrawingState;
  h.setThemeDrawingState = KivoRestoreDrawingState;
  h.normalizeThemeDrawingState = KivoNormalizeDrawingState;
  h.drawThemeTextBox = DefaultDrawThemeTextBox;
  h.eventAvail = DefaultEventAvail;
  h.fontNumber = DefaultFontNumber;
  return h;
}

// C++ sets no order between this initialiser and those of other source files, so static
// constructors elsewhere should not use the table.
KivoGraphicsHooks gHooks = MakeDefaults();

}  // namespace

// Returns the live table: assigning a slot through the reference installs a procedure for all
// later calls.
KivoGraphicsHooks& KivoGetGraphicsHooks() { return gHooks; }
// Overwrites the table in place, so references already held stay valid but see the defaults;
// procedures installed earlier must be installed again.
void KivoResetGraphicsHooks() { gHooks = MakeDefaults(); }

void SystemDependantUpdatePortOrigin(KivoPort*) {}
void SystemDependantBeginRegionDraw(int16_t, int16_t) {}
void SystemDependantEndRegionDraw() {}
void SystemDependantPortBufferChanged(KivoPort*) {}
void KivoPortBindHook(KivoPort*) {}

// Appends one opcode with its data, doing nothing when no picture is open or an earlier append
// failed. Opcode 0 is special: its data continue the previous bytes, with neither padding nor an
// opcode word.
void KivoClassicPictureAppend(KivoPort* port, uint16_t opcode, const void* data, int32_t length) {
  if (!port) return;
  KivoPictureRecording& rec = port->picRecording;
  if (!rec.picture || rec.failed) return;
  // Only state values of 1 to 8 bytes are compared and remembered. Sending opcode 0x07 twice with
  // the same 4 bytes records it once.
  if (IsStateOpcode(opcode) && length > 0 && length <= 8) {
    if (rec.lastLength[opcode] == length && std::memcmp(rec.last[opcode], data, static_cast<size_t>(length)) == 0)
      return;
    // The value is remembered before it is written; if the write fails, rec.failed stops the
    // recording anyway.
    rec.lastLength[opcode] = static_cast<uint8_t>(length);
    std::memcpy(rec.last[opcode], data, static_cast<size_t>(length));
  }
  if (opcode != 0) {
    // Opcodes must start at an even offset, so odd-length data before them are followed by a zero
    // byte.
    if (rec.used & 1) {
      const uint8_t pad = 0;
      if (!AppendBytes(rec, &pad, 1)) return;
    }
    // The opcode as two bytes: 0, then its low byte.
    const uint8_t op[2] = {0, static_cast<uint8_t>(opcode & 0xFF)};
    if (!AppendBytes(rec, op, 2)) return;
  }
  // A zero length adds nothing, so data may be null for opcodes without operands.
  AppendBytes(rec, data, length);
}

// An open picture is not enough: the port must also be in quickDrawMode 1, which DefaultFloatShape
// sets around its verbs.
bool KivoIsRecordingRaster(const KivoPort* port) {
  return port && port->picRecording.picture && port->quickDrawMode == 1;
}

// Tests for an open picture first, so the installed append procedure is called only while the
// current port records.
void KivoPictureAppend(uint16_t opcode, const void* data, int32_t length) {
  KivoPort* port = qd.thePort;
  if (port && port->picRecording.picture) gHooks.pictureAppend(port, opcode, data, length);
}

void KivoCopyBitsThroughHook(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
                             int16_t mode, RgnHandle maskRgn) {
  // The slot is read at each call, so a copier installed later takes effect at once.
  gHooks.copyBits(src, dst, srcRect, dstRect, mode, maskRgn);
}
