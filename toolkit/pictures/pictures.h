// Pictures and vector drawing: FPCT text pictures, binary pictures, float paths, anti-aliased shapes and float pen verbs.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/quickdraw.h"

using PicHandle = Handle;
using PolyHandle = Handle;

// Float rect: left, top, right, bottom (unlike Rect's top, left, bottom, right).
struct KivoFRect {
  float left, top, right, bottom;
};
static_assert(sizeof(KivoFRect) == 16);

// One segment of a float path: three points, the incoming handle (x, y), the
// anchor and the outgoing handle. A straight corner repeats one point three
// times; the first segment's anchor opens the path.
struct KivoPathSegment {
  float p[6];
};
static_assert(sizeof(KivoPathSegment) == 24);

// Verbs, caps and joins shared by pictures and float drawing.
enum : int32_t {
  kFVerbFrame = 0,
  kFVerbPaint = 1,
  kFVerbErase = 2,
  kFVerbInvert = 3,
  kFVerbFill = 4,
  kFVerbClosedFrame = 5,
};
enum : int32_t { kCapQuickDraw = 0, kCapRound = 1, kCapButt = 2, kCapSquare = 3 };
enum : int32_t { kJoinMiter = 0, kJoinBevel = 1, kJoinRound = 2 };
// Cap codes of the path drawer (not the port's cap values).
enum : int32_t { kPathCapRound = 0, kPathCapSquare = 1, kPathCapButt = 2 };

// ---------------------------------------------------------------------------
// Byte codecs (pixel_packing.cpp). Each returns a new handle the caller disposes.

Handle KivoPackBits(const uint8_t* bytes, int32_t length, bool newline);
Handle KivoUnpackBits(const uint8_t* packed, int32_t length);
Handle KivoBase64Encode(const uint8_t* bytes, int32_t length);
void KivoBase64Decode(const char* text, Handle out);

// ---------------------------------------------------------------------------
// FPCT text pictures: format and recording (fpct_writer.cpp).

enum : int16_t {
  kFPCTEnd = 0,
  kFPCTVers = 1,
  kFPCTBBox = 2,
  kFPCTClip = 3,
  kFPCTPnSize = 4,
  kFPCTBrush = 5,
  kFPCTBackBrush = 6,
  kFPCTFillPattern = 7,
  kFPCTLineCap = 8,
  kFPCTLine = 9,
  kFPCTRect = 10,
  kFPCTShape = 11,
  kFPCTTxFont = 12,
  kFPCTText = 13,
  kFPCTOffscreen = 14,
  kFPCTUnknown = 15,
};

// Value tables, one (value, name) list each, ended by a null name.
struct KivoFPCTName {
  int32_t value;
  const char* name;
};
extern const KivoFPCTName kFPCTVerbs[];
extern const KivoFPCTName kFPCTCaps[];
extern const KivoFPCTName kFPCTJoins[];
extern const KivoFPCTName kFPCTFaces[];
extern const KivoFPCTName kFPCTBooleans[];

// Writers of one argument each (a failed append marks the recording failed).
void KivoFPCTWriteKeyword(Handle h, int16_t opcode, int32_t count);
void KivoFPCTWriteFloat(Handle h, double value);
void KivoFPCTWriteInt(Handle h, int32_t value);
void KivoFPCTWriteString(Handle h, const char* bytes, int32_t length);
void KivoFPCTWriteText(Handle h, const char* bytes, int32_t length);
void KivoFPCTWritePattern(Handle h, const Pattern* pattern);
void KivoFPCTWriteEnum(Handle h, const KivoFPCTName* table, int32_t value);
// The float as the format prints it ("%.03f" in the C locale, with a point
// whatever the process locale; trailing zeros and '.' removed), whole for
// every float in kFPCTFigureSize bytes.
constexpr int32_t kFPCTFigureSize = 48;
void KivoFPCTFormatFloat(double value, char out[kFPCTFigureSize]);

PicHandle KivoOpenFPCT(const KivoFRect* frame);
void KivoCloseFPCT();
// Appends one record to the FPCT picture of the current port; the arguments
// after the opcode are those of the record (floats passed as double).
int16_t KivoRecordFPCT(int opcode, ...);
void KivoFPCTSameState(int32_t kind, bool drawing);
// True while the current port records an FPCT picture.
bool KivoIsRecordingFPCT(const KivoPort* port);
// The float rects of a region (tag 'Acp1'): the bounding box first, then one
// rect per pair of inversion points of every band; mapped when both given.
Handle KivoRegionToRects(RgnHandle rgn, const KivoFRect* from, const KivoFRect* to);

// ---------------------------------------------------------------------------
// Float rect helpers and float pen verbs (float_pen.cpp).

void KivoSetFRect(KivoFRect* r, float left, float top, float right, float bottom);
bool KivoIsEmptyFRect(const KivoFRect* r);
void KivoOffsetFRect(KivoFRect* r, float dh, float dv);
void KivoInsetFRect(KivoFRect* r, float dh, float dv);
void KivoRectToFRect(const Rect* r, KivoFRect* f);
void KivoFRectToRect(const KivoFRect* f, Rect* r);
void KivoMapFRect(KivoFRect* r, const KivoFRect* from, const KivoFRect* to);
void KivoMapFPoint(float* x, float* y, const KivoFRect* from, const KivoFRect* to);

struct KivoVerbColor {
  uint16_t red, green, blue;
  uint8_t alpha;
};
bool KivoGetVerbColor(const KivoPort* port, int32_t verb, KivoVerbColor* out);
void KivoSetForeColorAlpha(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha);

void KivoPenSizeF(float width, float height);
void KivoMoveToF(float h, float v);
void KivoMoveF(float dh, float dv);
void KivoLineToF(float x, float y);
void KivoLineF(float dx, float dy);

// ---------------------------------------------------------------------------
// Float paths (float_paths.cpp).

void KivoDrawFloatPath(const KivoPathSegment* segments, int32_t count, int32_t verb, int32_t cap,
                       int32_t join, float width, float mitre);
void KivoFillStrokeFloatPath(KivoPort* port, const KivoPathSegment* segments, int32_t count, int32_t verb,
                             int32_t cap, int32_t join, float mitre, float width);
Handle KivoSerialisePath(const KivoPathSegment* segments, int32_t count, int32_t verb, int32_t cap,
                         int32_t join, float mitre);
void KivoAppendPathNumber(Handle h, float value);
void KivoFloatPathBounds(float width, const KivoPathSegment* segments, int32_t count, Rect* out);
void KivoStrokeLineF(int32_t cap, float x0, float y0, float x1, float y1, float width);
// A polygon's points as a closed float path (24-byte segments, straight
// corners); null on failure. The caller disposes it.
Handle KivoPolyToFPath(PolyHandle poly);
// The same conversion under the name the float-path layer gives it: an empty
// handle for a polygon of 10 bytes or less, null for a null polygon.
Handle KivoPolyToFloatPath(PolyHandle poly);
// Fills the first `count` segments of a float path, closed, into the current
// port with its pen colour and mode by the non-zero winding rule. The closed
// flag, the two further flags and the two floats are the caller's (raster
// PaintPoly passes true, false, false, 0 and 1.414); the fill does not use them.
void KivoFillFPath(Handle path, int32_t count, bool closed, bool flag1, bool flag2, float value1, float value2);
int32_t KivoPathKindToVerb(int32_t kind);

// ---------------------------------------------------------------------------
// Anti-aliased float shapes (float_shapes.cpp).

// The shared shape buffer of the builders: points and their count.
struct KivoShapeBuffer {
  KivoPathSegment points[16];
  int32_t count;
};
KivoShapeBuffer* KivoGetShapeBuffer();
void KivoBuildLineShape(float x0, float y0, float x1, float y1, float pw, float ph);
void KivoBuildOvalShape(const KivoFRect* r);
void KivoBuildRoundRectShape(const KivoFRect* r, float cornerWidth, float cornerHeight);
// Arc points into `out` (at most 8); returns their count.
int32_t KivoBuildArcShape(const KivoFRect* r, int16_t startAngle, int16_t arcAngle, bool wedge,
                          KivoPathSegment* out);

void KivoFloatRectVerb(int32_t verb, const KivoFRect* r);
void KivoFloatOvalVerb(int32_t verb, const KivoFRect* r);
void KivoFloatRoundRectVerb(int32_t verb, const KivoFRect* r, float cornerWidth, float cornerHeight);
void KivoFloatArcVerb(int32_t verb, const KivoFRect* r, int16_t startAngle, int16_t arcAngle);
void KivoFloatPolyVerb(int32_t verb, PolyHandle poly);

void KivoFloatFrameRect(const KivoFRect* r);
void KivoFloatPaintRect(const KivoFRect* r);
void KivoFloatEraseRect(const KivoFRect* r);
void KivoFloatInvertRect(const KivoFRect* r);
void KivoFloatFillRect(const KivoFRect* r, const Pattern* pat);
void KivoFloatFrameOval(const KivoFRect* r);
void KivoFloatPaintOval(const KivoFRect* r);
void KivoFloatEraseOval(const KivoFRect* r);
void KivoFloatInvertOval(const KivoFRect* r);
void KivoFloatFillOval(const KivoFRect* r, const Pattern* pat);
void KivoFloatFrameRoundRect(const KivoFRect* r, float cw, float ch);
void KivoFloatPaintRoundRect(const KivoFRect* r, float cw, float ch);
void KivoFloatEraseRoundRect(const KivoFRect* r, float cw, float ch);
void KivoFloatInvertRoundRect(const KivoFRect* r, float cw, float ch);
void KivoFloatFillRoundRect(const KivoFRect* r, float cw, float ch, const Pattern* pat);
void KivoFloatFrameArc(const KivoFRect* r, int16_t start, int16_t arc);
void KivoFloatPaintArc(const KivoFRect* r, int16_t start, int16_t arc);
void KivoFloatEraseArc(const KivoFRect* r, int16_t start, int16_t arc);
void KivoFloatInvertArc(const KivoFRect* r, int16_t start, int16_t arc);
void KivoFloatFillArc(const KivoFRect* r, int16_t start, int16_t arc, const Pattern* pat);
void KivoFloatFramePoly(PolyHandle poly);
void KivoFloatPaintPoly(PolyHandle poly);
void KivoFloatErasePoly(PolyHandle poly);
void KivoFloatInvertPoly(PolyHandle poly);
void KivoFloatFillPoly(PolyHandle poly, const Pattern* pat);

// ---------------------------------------------------------------------------
// Players: the FPCT player (fpct_player.cpp) and the binary picture reader
// (picture_reader.cpp) hand mapped drawing records to these hooks.

// The widest stroke and the largest pen size a text picture hands on, in
// points after mapping: a port's whole 16-bit plane. Wider ones are held to it.
constexpr float kMaxPenSizeF = 65535.0f;

// Path shape of kind 6.
struct KivoPathShape {
  int32_t verb;
  int32_t cap;  // path cap code
  int32_t join;
  float mitre;
  float width;
  int32_t count;
  const KivoPathSegment* segments;
};

// Shape kinds of the shape hook: 0 rect, 1 round rect (rect, corner width,
// corner height), 2 arc (rect, start and arc angle), 3 oval, 4 polygon (rect,
// count, points), 6 path (KivoPathShape).
struct KivoShapeData {
  KivoFRect rect;
  float cornerWidth, cornerHeight;
  int16_t startAngle, arcAngle;
  int32_t pointCount;
  const float* points;  // x, y pairs
  const KivoPathShape* path;
};

struct KivoPictureHooks {
  void* context;
  bool (*line)(void* context, const float line[4], const float colour[3], const Pattern* pattern,
               int16_t penMode, const float penSize[2]);
  // rects: float rects (16 bytes each) or null for the probe call.
  bool (*clip)(void* context, Handle rects, RgnHandle rgn, float angle);
  bool (*shape)(void* context, int32_t kind, int32_t verb, const KivoShapeData* data, const float fore[3],
                const float back[3], const Pattern* pattern, int16_t penMode, const float penSize[2]);
  bool (*text)(void* context, const char* text, int32_t length, int16_t font, int16_t face, int16_t mode,
               const float colour[3], bool flag, float x, float y, float size, float spaceExtra, float angle);
  // A 32-bit off-screen (alpha in use) that the player owns and disposes after the call.
  bool (*offscreen)(void* context, KivoOffscreen* offscreen, const KivoFRect* src, const KivoFRect* dst);
};

// Plays a picture of either kind; FPCT pictures need a destination.
void KivoPlayPicture(PicHandle picture, const KivoFRect* destination, const KivoPictureHooks* hooks, float angle);
// Walks a binary picture (versions 1 and 2, and the native-order form);
// returns noErr, or an error code when the data are malformed (the reader
// stops there and reports it once through KivoErrorMessage).
OSErr KivoBrowsePicture(PicHandle picture, const KivoFRect* destination, const KivoPictureHooks* hooks);
bool KivoIsNotFPCT(PicHandle picture);
// Outline paths of the shapes a shape hook refuses, offered again as paths
// (kind 6). Each writes its points into `points`, which has room for the
// count below, and sets the record: verb -1 (the caller sets the verb it
// offers), butt caps, mitre joins, mitre 1.5, width 0, the count and the
// points. The last point repeats the first, so the outline is whole when it
// is drawn open too.
enum : int32_t { kRectPathPoints = 5, kRoundRectPathPoints = 9, kOvalPathPoints = 5 };
// The four corners clockwise from the top-left, then the top-left again.
void KivoRectPath(const KivoFRect* r, KivoPathShape* path, KivoPathSegment* points);
// Radii half the oval width and height, each at most half the rect's size;
// the corners' handles lie 0.62 x the radius from their anchors.
void KivoRoundRectPath(const KivoFRect* r, float ovalWidth, float ovalHeight, KivoPathShape* path,
                       KivoPathSegment* points);
// Anchors at the middles of the sides, clockwise from the top; handles
// 0.31 x the width (top and bottom) and 0.31 x the height (sides) away.
void KivoOvalPath(const KivoFRect* r, KivoPathShape* path, KivoPathSegment* points);
// Four points per float rect (tag 'tpcc'), each turned by `angle` degrees
// about (cx, cy): left-top, right-top, right-bottom, left-bottom.
Handle KivoRotateRectsToQuads(Handle rects, float cx, float cy, float angle);
void KivoGetPictureFrame(PicHandle picture, Rect* frame);
// Token reader of the FPCT text: returns the position after the token.
int32_t KivoFPCTReadToken(const char* text, int32_t position, int32_t end, char* buffer, int32_t size);
int32_t KivoFPCTReadValue(const char* text, int32_t position, int32_t end, int32_t* out);

// Errors of malformed pictures.
constexpr OSErr kPictureCorruptErr = -30001;

// ---------------------------------------------------------------------------
// Picture recording and drawing (picture_recording.cpp).

PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
void KillPicture(PicHandle picture);
void PicComment(int16_t kind, int16_t size, Handle data);
void DrawPicture(PicHandle picture, const Rect* destination);
void KivoDrawPictureScaled(PicHandle picture, const Rect* destination, float value);

// DrawPicture's drawing hooks (KivoPictureHooks), each drawing into the
// current port with its verb state saved and restored; colours are 0..1 and
// set as floor(value x 65535). Each answers true when it drew.
// A line from (x0, y0) to (x1, y1) with the pen pattern (black when null),
// mode and float pen size (kept when null).
bool KivoPictureLineHook(void* context, const float line[4], const float colour[3], const Pattern* pattern,
                         int16_t penMode, const float penSize[2]);
// context: the port DrawPicture draws into, whose clip bounds every clip.
// Without rects and region it answers whether the current port records a
// text vector picture; otherwise it sets the clip (the region, or the union
// of the rects after the bounding one) within the target's clip and answers
// false.
bool KivoPictureClipHook(void* context, Handle rects, RgnHandle rgn, float angle);
// A shape of kind 0 rect, 1 round rect, 2 arc, 3 oval, 4 polygon, 5 nothing,
// 6 path with the float verbs; a fill takes the pattern as its fill pattern.
// Kinds above 6 are refused.
bool KivoPictureShapeHook(void* context, int32_t kind, int32_t verb, const KivoShapeData* data, const float fore[3],
                          const float back[3], const Pattern* pattern, int16_t penMode, const float penSize[2]);
// UTF-8 text with the pen at the rounded (x, y), in the font, face, mode,
// size (at least 0.1), rounded space extra, colour and rounded angle given;
// recorded instead when the port records a picture. The pen, colours and
// text angle are put back; the text state stays as set (DrawPicture plays
// into a scratch copy of the port).
bool KivoPictureTextHook(void* context, const char* text, int32_t length, int16_t font, int16_t face, int16_t mode,
                         const float colour[3], bool flag, float x, float y, float size, float spaceExtra,
                         float angle);
// Copies the off-screen's source rect into the destination rect (black on
// white, copy mode, no mask), or records it into a text vector picture.
bool KivoPictureOffscreenHook(void* context, KivoOffscreen* offscreen, const KivoFRect* src, const KivoFRect* dst);
// Fills the picture and anti-aliased slots of the graphics hook table. The
// frame slot then gives a classic picture that is malformed or draws nothing
// an empty frame, so that it is no image.
void KivoInstallPictureHooks();

// Byte-order helpers.
uint16_t KivoSwap16(uint16_t v);
uint32_t KivoSwap32(uint32_t v);
void KivoSwapWords(void* buffer, int32_t length);
void KivoSwapRect(Rect* r);
// Clears `length` bytes (nothing for a null block or a length below 1).
void KivoBzero(void* block, int32_t length);

// ---------------------------------------------------------------------------
// Drawing helpers of the hand-drawn theme (drawing_helpers.cpp).

// Shape kinds of CreatePathFromShape.
enum : int32_t {
  kPathShapeRect = 0,
  kPathShapeRoundRect = 1,
  kPathShapeOval = 3,
  kPathShapeLine = 4,
  kPathShapeTab = 5,  // top corners rounded, bottom corners square
};

struct KivoShapeRecord {
  KivoFRect rect;
  float radius;  // kinds 1 and 5; negative: as round as the rect allows
};

struct KivoShapeStyle {
  float width;
  uint8_t direction;  // 0 vertical gradient, else horizontal
  int16_t fillKind;   // 1 plain, 2 two colours, 3 three colours, other four colours
  uint16_t colours[4][3];
};

// Mode 0 frames, 1 fills (plain or gradient), other modes build and draw nothing.
void CreatePathFromShape(int32_t kind, const KivoShapeRecord* shape, int32_t mode, const KivoShapeStyle* style);

// Region verbs of anti-aliased ports: the raster region verb with the
// QuickDraw-mode flag set for the call.
void KivoRecordingFrameRgn(RgnHandle rgn);
void KivoRecordingPaintRgn(RgnHandle rgn);
void KivoRecordingEraseRgn(RgnHandle rgn);
void KivoRecordingInvertRgn(RgnHandle rgn);

// Bounds of a rect rotated by `angle` degrees about (left, top + baseline).
Rect KivoRotateRectBounds(const Rect* r, float angle, int16_t baseline);
// Draws an off-screen whole into a rect of the current port in frame
// coordinates; returns 1.
int16_t KivoDrawOffscreenInFrame(const Rect* r, KivoPort* offscreen);

// Colours 0xRRGGBB; greys 0..1.
void KivoDrawLineF(uint32_t colour, float x0, float y0, float x1, float y1, float width);
void KivoFillOvalF(const Rect* r, uint32_t colour);
void KivoFrameOvalF(const Rect* r, uint32_t colour, float width);
void KivoFillRoundRectColorsF(int32_t mode, const Rect* r, uint32_t c1, uint32_t c2, uint32_t c3, float radius);
void KivoFrameRoundRectF(const Rect* r, uint32_t colour, float width, float radius);
void KivoDrawLineGreyF(float x0, float y0, float x1, float y1, float width, float grey);
void KivoFrameRectGreyF(const Rect* r, float width, float grey);
void KivoFillRectGreyF(const Rect* r, float grey);
void KivoFillRectGradientF(int32_t mode, const Rect* r, float grey1, float grey2);
void KivoFrameRoundRectGreyF(const Rect* r, float width, float radius, float grey);
void KivoFillRoundRectGreyF(const Rect* r, float radius, float grey);
void KivoFillRoundRectGradientF(int32_t mode, const Rect* r, float radius, float g1, float g2, float g3, float g4);
// The entry of the theme's call list that does nothing.
void KivoThemeNoOp(int32_t value, void* pointer);
