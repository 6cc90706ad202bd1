// Graphics ports, rectangles and points, the pen, lines, the raster span engine, text state, pixel hooks and packed bit rows.
#pragma once

#include "toolkit/base/types.h"

#include <cmath>

// A float coordinate as a 16-bit one: rounded, held to the 16-bit range, and
// 0 when it is not a number (a NaN or an infinity read from a file must not
// reach a cast whose result is undefined).
inline int16_t KivoPinToInt16(double v) {
  if (!std::isfinite(v)) return v > 0 ? int16_t{32767} : v < 0 ? int16_t{-32768} : int16_t{0};
  const double r = std::round(v);
  return r >= 32767.0 ? int16_t{32767} : r <= -32768.0 ? int16_t{-32768} : static_cast<int16_t>(r);
}

// ---------------------------------------------------------------------------
// Basic records.

// Rect: top, left, bottom, right; right and bottom are exclusive.
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(Rect) == 8);

// Point: v then h. Packed into 32 bits, h is the high half and v the low half.
struct Point {
  int16_t v;
  int16_t h;
};
static_assert(sizeof(Point) == 4);

struct Pattern {
  uint8_t pat[8];
};

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
static_assert(sizeof(RGBColor) == 6);

// Region record: size in bytes, bounding box, then (when size > 10) scan
// lines {y, inversion points..., 32767} and a final 32767 (see regions.h).
struct Region {
  int16_t rgnSize;
  Rect rgnBBox;
};
using RgnPtr = Region*;
using RgnHandle = Region**;

// Pixel description shared by ports and CopyBits. A base address of 1 marks
// the head of a port: the pixels are the port's own content buffer.
struct BitMap {
  Ptr baseAddr;
  uint16_t rowBytes;      // bits 0-14 bytes per row; bit 15 set = PixMap
  int16_t backingScale;   // pixels per point; 0 is read as 1
  Rect bounds;
};

// A BitMap whose row bytes have bit 15 set continues as a PixMap.
struct PixMap {
  BitMap bits;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  int32_t hRes;
  int32_t vRes;
  int16_t pixelType;
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  int32_t planeBytes;
  Handle pmTable;
  int32_t pmReserved;
};

using PixPatHandle = Handle;

struct Cursor {
  uint16_t data[16];
  uint16_t mask[16];
  Point hotSpot;
};
static_assert(sizeof(Cursor) == 68);

struct FontInfo {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};

// Transfer modes used by the pen.
constexpr int16_t srcCopy = 0;
constexpr int16_t srcOr = 1;
constexpr int16_t srcXor = 2;
constexpr int16_t srcBic = 3;
constexpr int16_t patCopy = 8;
constexpr int16_t patOr = 9;
constexpr int16_t patXor = 10;
constexpr int16_t patBic = 11;
constexpr int16_t notPatCopy = 12;
constexpr int16_t kBlendMode = 32;
constexpr int16_t kHighlightBit = 0x80;

// Classic colour constants.
constexpr int32_t whiteColor = 30;
constexpr int32_t blackColor = 33;
constexpr int32_t yellowColor = 69;
constexpr int32_t magentaColor = 137;
constexpr int32_t redColor = 205;
constexpr int32_t cyanColor = 273;
constexpr int32_t greenColor = 341;
constexpr int32_t blueColor = 409;

// ---------------------------------------------------------------------------
// The port record.

// Picture-recording state of a port. The pictures layer owns its meaning; the
// raster verbs only test `picture` and append through KivoPictureAppend.
struct KivoPictureRecording {
  Handle picture;          // picture being recorded; null = not recording
  int32_t used;            // bytes of the picture in use
  uint8_t failed;          // a growth failed: nothing more is appended
  uint8_t lastLength[32];  // state opcodes: length of the last value recorded
  uint8_t last[32][8];     // and the value itself (so repeats are not recorded)
  void* extra;             // the pictures layer's own state
};

// The port's pixel buffer record: the platform's bitmap (a drawing context, or
// the marker 1 for a plain byte buffer, or null when there is none).
struct KivoPortBitmap {
  void* context;
  void* contextCopy;
  void* reserved[2];
};

// A port's replaceable drawing procedures, in the classic order; only the
// comment procedure (the tenth) is called: PicComment hands its comments to it
// instead of recording them. The others are kept for the record's layout.
using KivoCommentProc = void (*)(int16_t kind, int16_t size, Handle data);
struct KivoQDProcs {
  void* textProc;
  void* lineProc;
  void* rectProc;
  void* rRectProc;
  void* ovalProc;
  void* arcProc;
  void* polyProc;
  void* rgnProc;
  void* bitsProc;
  KivoCommentProc commentProc;
  void* txMeasProc;
  void* getPicProc;
  void* putPicProc;
};

struct KivoPort {
  uint16_t kind;                 // 0 colour; 255 one-bit off-screen; 254 second grey kind
  BitMap portBits;               // pixel base, row bytes, backing scale, bounds
  Rect portRect;
  RgnHandle visRgn;
  RgnHandle clipRgn;
  uint8_t quickDrawMode;         // 1 raster engine; 0 anti-aliased engine
  float penLocH, penLocV;        // float pen location
  float penWidthF, penHeightF;   // float pen size
  uint32_t windowWord;           // belongs to the window layer
  RGBColor rgbFgColor;
  uint16_t foreAlpha;
  RGBColor rgbBkColor;
  uint16_t backAlpha;
  Pattern bkPat;
  Pattern fillPat;
  Point pnLoc;
  Point pnSize;                  // v = height, h = width
  uint16_t pnMode;
  Pattern pnPat;
  int16_t pnVis;
  int16_t txFont;
  uint8_t txFace;
  uint8_t txCodePage;            // copied from the font table by TextFont
  int16_t txMode;
  float txSize;
  float txAngle;
  int32_t spExtra;
  int32_t fgColor;               // classic colour constants last given
  int32_t bkColor;
  KivoPictureRecording picRecording;
  RgnHandle regionUnderConstruction;  // destination of CloseRgn's replay, else null
  int32_t fgColorIndex;
  int32_t bkColorIndex;
  RGBColor opColor;
  PixPatHandle pnPixPat;
  PixPatHandle bkPixPat;
  uint8_t bufferOwned;           // the buffer belongs to someone else
  int16_t contentInsets[4];      // top, left, bottom, right
  uint8_t frameMode;
  uint64_t alphaWord;            // non-zero: the buffer's alpha bytes are in use
  Rect pendingUpdateRect;
  Rect pendingRects[5];          // changed rects not yet copied to the native view (buffer coordinates)
  KivoPortBitmap bitmap;
  uint64_t hasBuffer;
  Ptr bufferBase;
  int16_t bufferWidth;           // pixels
  int16_t bufferHeight;
  uint16_t depth;                // bits per pixel held
  Ptr contentBase;               // the pixels that the pixel hooks write
  int32_t rowStride;             // bytes per buffer row (the 15-bit field overflows past 8191 pixels at 32 bits)
  int16_t globalTop;             // where portRect's top-left lies on the screen
  int16_t globalLeft;
  int32_t lineCap;               // line cap of float lines: 0 QuickDraw pen, 1 round, 2 butt, 3 square
  float clipAngle;               // degrees; set by the picture player's clip hook, recorded with CLIP
  KivoQDProcs* procs;            // replaceable procedures, or null for the standard ones
};
using GrafPtr = KivoPort*;
using CGrafPtr = KivoPort*;

// ---------------------------------------------------------------------------
// QuickDraw globals.

struct KivoQDGlobals {
  KivoPort* thePort;
  int32_t randSeed;
  BitMap screenBits;
  Cursor arrow;
  Pattern dkGray;
  Pattern ltGray;
  Pattern gray;
  Pattern black;
  Pattern white;
};
extern KivoQDGlobals qd;

// Start-up of the graphics layer: the QuickDraw globals, the screen port for a
// screen of the given rect, the region work buffers, the standard palette and
// the pixel hooks. Safe to call again (tests do).
void KivoInitGraphics(const Rect* screenRect);
void KivoInitQuickDrawGlobals(const Rect* screenRect);
void KivoInitScreenPort(const Rect* screenRect);
KivoPort* KivoGetScreenPort();

// ---------------------------------------------------------------------------
// Ports and the current port.

void InitPort(KivoPort* port, int16_t scale);
void OpenPort(KivoPort* port);
void KivoOpenPortWithScale(KivoPort* port, int16_t scale);
void ClosePort(KivoPort* port);
void GetPort(KivoPort** port);
void GetPortCore(KivoPort** port);
KivoPort* GetQDGlobalsThePort();
void SetPort(KivoPort* port);

// Port records made and freed whole (port_accessors.cpp): a new record, zeroed
// and opened (null when there is no memory); DisposePort closes it and frees it.
KivoPort* CreateNewPortCore();
KivoPort* CreateNewPort();
void DisposePort(KivoPort* port);
// Accessors; each does nothing (or gives null) for a null port.
void GetPortBoundsCore(KivoPort* port, Rect* rect);
void GetPortBounds(KivoPort* port, Rect* rect);
BitMap* GetPortBitMapForCopyBits(KivoPort* port);
void GetPortClipRegion(KivoPort* port, RgnHandle region);
void KivoDisposePort(KivoPort* port);
int16_t GetPortTextFontCore(const KivoPort* port);
uint8_t GetPortTextFace(const KivoPort* port);
int16_t GetPortTextMode(const KivoPort* port);
float GetPortTextSizeF(const KivoPort* port);
int32_t KivoGetPortSpaceExtra(const KivoPort* port);  // 0 for a null port
// The content's rect in the port's buffer: the port rect's size placed at
// the content insets (at 0, 0 in frame mode).
void KivoGetPortInnerBounds(const KivoPort* port, Rect* rect);
KivoPort* GetQDGlobalsThePortCore();
// Copies the screen bit map into `bits`; returns it.
BitMap* GetQDGlobalsScreenBits(BitMap* bits);
bool IsPortPictureBeingDefined(const KivoPort* port);
// The 32-bit drawing-state word after the pen fields, also stored through
// `word` when given.
uint32_t KivoGetPortStateWord(const KivoPort* port, uint32_t* word);
RGBColor* GetPortForeColor(const KivoPort* port, RGBColor* colour);
RGBColor* GetPortBackColor(const KivoPort* port, RGBColor* colour);
// Copies the port's visible region into `region`; returns it.
RgnHandle GetPortVisibleRegion(const KivoPort* port, RgnHandle region);
// A colour port has the high bit of its row bytes set; a bit map's depth is 1.
bool IsPortColor(const KivoPort* port);
int16_t GetPixDepth(const KivoPort* port);
BitMap* KivoGetPortBitMapCore(KivoPort* port);
// The memory-zone start-up step: nothing to do; 32.
int32_t KivoInitZone(int32_t unused);
// The bounding box of the port's clip region (empty for a null port); returns rect.
Rect* KivoGetPortClipBounds(KivoPort* port, Rect* rect);
void SetPortCore(KivoPort* port);
void PortSize(int16_t width, int16_t height);
void SetOrigin(int16_t h, int16_t v);
void MovePortTo(int16_t left, int16_t top);
void ClipRect(const Rect* r);
int16_t KivoGetPortScale(const KivoPort* port);
int16_t KivoGetBitsScale(const BitMap* bits);
const Rect* KivoScaleRectForPort(const KivoPort* port, const Rect* r);
uint32_t KivoGetGlobalScale();
void KivoSetGlobalScale(uint32_t scale);
int16_t KivoGetScreenScale();
int16_t KivoGetScreenBackingScale();
void KivoRescaleWindows();
void KivoHandleDisplayChanges();

// The port's pixel buffer (headless form; the platform bridge replaces the
// bitmap procedures through the hook table).
void KivoSetPortBufferSize(KivoPort* port, int16_t width, int16_t height, int16_t h, int16_t v,
                           bool force);
void KivoResizePortBuffer(KivoPort* port);
// Frees the port's pixel buffer and clears its buffer fields.
void KivoReleasePortBuffer(KivoPort* port);
Ptr KivoGetPortPixels(const KivoPort* port, Rect* bounds, int32_t* rowBytes, int16_t* depth);

// Accessors.
int16_t GetPortTextFont(const KivoPort* port);
int16_t KivoGetTextFont();
uint8_t KivoGetTextFace();
int16_t KivoGetTextMode();
float KivoGetTextSizeFloat();
int32_t KivoGetSpaceExtra();
float KivoGetPortTextSizeFloat(const KivoPort* port);
int16_t KivoGetPenSizeMax();
Rect KivoGetScreenBitsBounds();
bool KivoThemeBackgroundsOn();
void KivoSetThemeBackgroundsOn(bool on);
void KivoGetPortPenSize(const KivoPort* port, Point* size);
const BitMap* KivoGetCurrentPortBits();
bool KivoIsPictureBeingDefined(const KivoPort* port);
void KivoCurrentForeColor(RGBColor* c);
void KivoCurrentBackColor(RGBColor* c);
int32_t KivoGetPenLocation(Point* pt);

// ---------------------------------------------------------------------------
// Rectangle and point arithmetic.

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
void InsetRect(Rect* r, int16_t dh, int16_t dv);
bool SectRect(const Rect* a, const Rect* b, Rect* dst);
void UnionRect(const Rect* a, const Rect* b, Rect* dst);
bool EmptyRect(const Rect* r);
bool EqualRect(const Rect* a, const Rect* b);
bool PtInRect(Point pt, const Rect* r);
bool EqualPt(Point a, Point b);
void Pt2Rect(Point a, Point b, Rect* dst);
int16_t HiWord(int32_t x);
int16_t LoWord(int32_t x);
int32_t KivoPackPoint(Point pt);
Point KivoUnpackPoint(int32_t packed);
void GlobalToLocal(Point* pt);
void LocalToGlobal(Point* pt);

// ---------------------------------------------------------------------------
// Pen and lines.

struct PenState {
  Point pnLoc;
  Point pnSize;
  uint16_t pnMode;
  Pattern pnPat;
  float penLocH, penLocV;
  float penWidthF, penHeightF;
  uint32_t windowWord;
  RGBColor foreColor;
  uint16_t foreAlpha;
  RGBColor backColor;
  uint16_t backAlpha;
};

// Everything a filled verb changes, saved around it.
struct KivoVerbState {
  PenState pen;
  int32_t fgColor, bkColor;
  int32_t fgColorIndex, bkColorIndex;
  RGBColor foreColor, backColor;
  PixPatHandle pnPixPat, bkPixPat;
  bool penKept, backKept;  // the pattern stayed the port's own: nothing saved, nothing put back
};

// Verb pens of KivoSetVerbPen.
enum : int16_t {
  kVerbFill = 0,
  kVerbErase = 1,
  kVerbBlackCopy = 2,
  kVerbTextBlack = 3,
  kVerbInvert = 4,
  kVerbPaint = 5,
  kVerbHighlight = 6,
};

extern uint8_t HiliteMode;  // bit 7 clear: the next invert verb highlights

void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenPat(const Pattern* pat);
void PenNormal();
void HidePen();
void ShowPen();
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void KivoPenBlack();
void KivoPenGray();
void KivoPenWhite();
void BackPat(const Pattern* pat);
void KivoBackWhite();
void KivoSaveVerbState(KivoVerbState* state);
// The save of a verb that sets its own pen and leaves the back pattern
// alone: the port's pen pattern moves into the state (keepsPen: it stays the
// port's, for a verb that draws with it), and the back pattern is neither
// copied nor put back. No pattern is copied.
void KivoSaveVerbPenState(KivoVerbState* state, bool keepsPen);
void KivoRestoreVerbState(KivoVerbState* state);

void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);

// ---------------------------------------------------------------------------
// The raster span engine.

void KivoPenSpan(int16_t ha, int16_t v, int16_t hb);
void KivoRasterVLine(int16_t h, int16_t va, int16_t vb);
void KivoRasterLine(int16_t hs, int16_t vs, int16_t he, int16_t ve);
void KivoRasterFillRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoRasterEraseRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoRasterFrameRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoSetVerbPen(int16_t verb);
void KivoFillClippedRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void KivoValidateClip();
void KivoInvalidateClip();
void KivoSetClipTracking(bool on);
void KivoSetClipCaching(bool on);
RgnHandle KivoGetGlobalClipRgn();
void KivoResetClipScanCache();
void KivoClipRgnToPort(KivoPort* port, RgnHandle rgn);
void GetCPixel(int16_t h, int16_t v, RGBColor* c);
void SetCPixel(int16_t h, int16_t v, const RGBColor* c);

// Pure line stepping: the pen positions and spans of a raster line, without a
// port. Each span is {h1, v1, h2, v2} inclusive (a row run or a column run).
using KivoLineSpanProc = void (*)(void* refcon, int16_t h1, int16_t v1, int16_t h2, int16_t v2);
void KivoStepLine(int16_t hs, int16_t vs, int16_t he, int16_t ve, bool rowsOnly,
                  KivoLineSpanProc proc, void* refcon);

// ---------------------------------------------------------------------------
// Text state of the port.

void TextFont(int16_t font);
void TextSize(float size);
void TextFace(uint8_t face);
void TextMode(int16_t mode);
void SpaceExtra(int32_t extra);
void GetFontInfo(FontInfo* info);
void KivoFlushTextCaches();

// ---------------------------------------------------------------------------
// Shape verbs: one bottleneck per shape taking the verb (shape_verbs.cpp).

enum : int16_t { kShapeFrame = 0, kShapePaint = 1, kShapeErase = 2, kShapeInvert = 3, kShapeFill = 4 };
enum : int16_t { kShapeKindRect = 0, kShapeKindRoundRect = 1, kShapeKindArc = 2, kShapeKindOval = 3, kShapeKindPoly = 4 };

void KivoRectVerb(int16_t verb, const Rect* r, const Pattern* pat);
void KivoOvalVerb(int16_t verb, const Rect* r, const Pattern* pat);
void KivoRoundRectVerb(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat);
void KivoArcVerb(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);
void KivoPolyVerb(int16_t verb, Handle poly, const Pattern* pat);

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);
void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat);
void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArc(const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);
void FramePoly(Handle poly);
void PaintPoly(Handle poly);
void ErasePoly(Handle poly);
void InvertPoly(Handle poly);
void FillPoly(Handle poly, const Pattern* pat);
// A polygon block (tag 'Aqd1'): polySize, bounding box, the points.
Handle KivoNewPoly(const Point* points, int16_t count);
void KillPoly(Handle poly);
// Polygons recorded from line drawing: OpenPoly opens a picture on the
// current port (the pen is hidden meanwhile); every line drawn until ClosePoly
// adds its points. ClosePoly sets the bounding box and ends the building.
Handle OpenPoly();
void ClosePoly();
void OffsetPoly(Handle poly, int16_t dh, int16_t dv);
// Adds a point to the polygon being built (nothing when none is).
void KivoAddPolyPoint(Point pt);
// The polygon being built, or null.
Handle KivoPolyBeingBuilt();
// Segment callback of ClosePoly's replay: the start point when the polygon
// has none yet, then the end point, both rounded half away from zero.
bool KivoPolyAddSegment(Handle poly, float x1, float y1, float x2, float y2);
int16_t KivoPolyPointCount(Handle poly);
// Raster pieces of the shape verbs.
void KivoRasterPaintOval(int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoRasterFrameOval(int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoRasterFrameRoundRect(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t ovalWidth,
                              int16_t ovalHeight);
void KivoRasterRgnFill(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);

// ---------------------------------------------------------------------------
// Pictures: the recording call of the raster verbs (see graphics_hooks.h).

void KivoPictureAppend(uint16_t opcode, const void* data, int32_t length);
bool KivoIsRecordingRaster(const KivoPort* port);

// ---------------------------------------------------------------------------
// Pixel hooks.

using KivoSpanHookProc = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
using KivoGetPixelHookProc = void (*)(int16_t x, int16_t y, RGBColor* c);
using KivoCopyRowHookProc = void (*)(int16_t x1, int16_t y, int16_t x2, int16_t dh, int16_t dv);

struct KivoPixelHookTable {
  void* unused;
  KivoSpanHookProc span;
  KivoGetPixelHookProc getPixel;
  KivoCopyRowHookProc copyRow;
};
extern KivoPixelHookTable gKivoPixelHooks;

void KivoInstallPlatformHooks();
void KivoSpanHook(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void KivoGetPixelHook(int16_t x, int16_t y, RGBColor* c);
void KivoCopyRowHook(int16_t x1, int16_t y, int16_t x2, int16_t dh, int16_t dv);
extern RGBColor gKivoHighlightColor;

// What the span fill of a 32-bit buffer needs to know, taken from the port.
struct KivoSpanPaint {
  uint16_t mode;
  Pattern pattern;
  uint32_t fore;        // 0x00RRGGBB of the fore, back, operation and highlight colours
  uint32_t back;
  uint32_t op;
  uint32_t highlight;
  uint16_t foreAlpha;
  uint8_t foreIndex;    // 8-bit buffers
  uint8_t backIndex;
  const uint8_t* complement;  // 256 complement indexes for xor at 8 bits
};

// Pure fills of a pixel rectangle [x0, x1) x [y0, y1) of a buffer.
void KivoSpanFill32(uint32_t* base, int32_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    const KivoSpanPaint& paint);
void KivoSpanFill8(uint8_t* base, int32_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   const KivoSpanPaint& paint);

// ---------------------------------------------------------------------------
// Packed bit rows.

void KivoPackBitsRow(const uint8_t** src, uint8_t** dst, int32_t count);
// Unpacks one row of `rowBytes` bytes from [*src, end); false when the data end
// first or a record would write past the row. Advances *src.
bool KivoUnpackBitsRow(const uint8_t** src, const uint8_t* end, int32_t packedLength, uint8_t* row,
                       int32_t rowBytes);
// Unpacks and draws a packed image read from [data, end). Returns the pointer
// past the consumed data, or null when the work buffer cannot be had or the
// data are truncated or corrupt (nothing more should be read then).
const uint8_t* KivoDrawPackedBits(const uint8_t* data, const uint8_t* end, BitMap* srcBits,
                                  Rect* srcRect, const Rect* dstRect, int16_t mode);

// ---------------------------------------------------------------------------
// Drawing-state snapshots (drawing_state.cpp): the defaults of the theme
// drawing-state slots of the hook table. A snapshot is a block; it holds
// copies of the port's pixel patterns, which a restore hands to the port.

OSErr KivoSaveDrawingState(Ptr* state);
void KivoRestoreDrawingState(Ptr state, bool dispose);
void KivoNormalizeDrawingState();

// ---------------------------------------------------------------------------
// Erasing in a colour under a normalised theme drawing state, and the dialog
// background (themed_erase.cpp). The port's fore and back colours are the
// same afterwards; nothing is erased when the drawing state cannot be saved.

void KivoEraseRectWithColor(const Rect* r, const RGBColor* colour);
void KivoEraseRgnWithColor(RgnHandle rgn, const RGBColor* colour);
void KivoErasePolyWithColor(Handle poly, const RGBColor* colour);
// Erases in the current back colour.
void KivoEraseRectNormal(const Rect* r);
// The theme's dialog background (brush 1) at the current port's depth.
void KivoSetDialogThemeBackground();

// ---------------------------------------------------------------------------
// Time for the system (system_task.cpp).

// Peeks at the event queue (which runs the platform's event pump) while
// event polling is on (the default); the answer is ignored.
void SystemTask();
// SystemTask, then Delay of the ticks when ticks > 0.
void KivoSystemTaskDelay(int32_t ticks);
void KivoSetEventPolling(bool on);
bool KivoEventPollingOn();
