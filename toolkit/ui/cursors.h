// The Cursor Manager: theme and 'CURS' cursors, colour 'crsr' cursors, hiding and obscuring, and the platform cursor behind them.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// A one-bit cursor (Cursor, of the graphics layer): image, mask, hot spot.
using CursHandle = Cursor**;

// The marker in the first word of a theme cursor handle (ids 0-25); the
// mask's first word holds the id.
constexpr uint32_t kKivoThemeCursorMarker = 0xC0DEF0CA;

// A colour cursor, made from a 'crsr' resource.
struct CCrsr {
  int16_t crsrType;
  Handle crsrMap;         // widened pixel map (PixMap layout of the graphics layer)
  Handle crsrTable;       // colour table: seed u32, flags u16, size u16, size + 1 entries
  Ptr crsrData;           // pixel data
  int32_t crsrDataSize;
  uint16_t crsr1Data[16];
  uint16_t crsrMask[16];
  Point crsrHotSpot;
  uint32_t crsrID;        // (resource id << 16) + the resource's index
};
using CCrsrHandle = CCrsr**;

CursHandle GetCursor(int16_t id);
void SetCursor(const Cursor* cursor);
CCrsrHandle GetCCursor(int16_t id);
void DisposeCCursor(CCrsrHandle cursor);
void SetCCursor(CCrsrHandle cursor);
// The readers behind GetCursor and GetCCursor, from a resource's bytes:
// false or null (with the reason shown) when the bytes are damaged.
bool KivoCursorFromBytes(const uint8_t* bytes, int32_t size, Cursor* cursor);
CCrsrHandle KivoColourCursorFromBytes(const uint8_t* bytes, int32_t size, int16_t id);
void HideCursor();
void ShowCursor();
void ObscureCursor();
int16_t KivoGetCursorHideLevel();
bool KivoIsCursorObscured();

// The platform side: the standard shapes (0 arrow, 4 I-beam, 5 crosshair,
// 8 open hand, 9 pointing hand, 14-17 resize left, up, right, down), a
// bitmap cursor, hide and show.
int32_t CocoaSetStandardCursor(int16_t number);
int32_t CocoaSetWindowCursor(const uint32_t* argb, int32_t side, int16_t hotH, int16_t hotV);
void CocoaReapplyCursor();
void KivoHideNativeCursor();
void KivoShowNativeCursor();

// The colour cursor bitmap: side trunc(16 x scale) clamped to 8..32, ARGB
// pixels (premultiplied, transparent 0). False when the record is unusable.
int32_t KivoColourCursorSide(float scale);
bool KivoRenderColourCursor(CCrsrHandle cursor, float scale, uint32_t* argb, int32_t side);

// What the platform plugs in; null members do nothing (headless).
struct KivoCursorPlatform {
  // Shows a named standard shape (the platform's own cursor names).
  void (*showNamed)(const char* name);
  // Shows a bitmap cursor.
  void (*showBitmap)(const uint32_t* argb, int32_t side, int16_t hotH, int16_t hotV);
  void (*hide)();
  void (*unhide)();
  // True when the platform's cursor is no longer the one shown last.
  bool (*changedBehind)();
};
void KivoSetCursorPlatform(const KivoCursorPlatform* platform);
// The platform name of a standard shape number, null for an unknown one.
const char* KivoStandardCursorName(int16_t number);
// The theme cursor ids 0-25 as standard shape names for the platform.
const char* KivoThemeCursorName(int16_t id);

// Forgets every cursor state (tests).
void KivoResetCursors();
// The counts of what reached the platform (tests).
struct KivoCursorCounters {
  int32_t applied;   // descriptions applied
  int32_t pushes;    // native cursors pushed
  int32_t pops;      // native cursor stack pops
  int32_t depth;     // native cursor stack depth
};
KivoCursorCounters KivoGetCursorCounters();
