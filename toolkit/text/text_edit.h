// TextEdit: the edit record and its style record, style runs, measuring, hit testing and drawing, line breaking, the editing calls, and the slots through which the drawing wrappers and the event layer reach it.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

struct TERec;
using TEPtr = TERec*;
using TEHandle = TERec**;

// ---------------------------------------------------------------------------
// Records.

// Long rect: left, right, top, bottom (not Rect's order).
struct KivoTELongRect {
  int32_t left;
  int32_t right;
  int32_t top;
  int32_t bottom;
};

// The record's replaceable behaviour, in slot order. Null slots are skipped.
using TEWordTestProc = int16_t (*)(TEHandle te, int32_t offset);
using TEClickLoopProc = int16_t (*)(int32_t offset, TEHandle te);
// Draws `count` bytes of text from `first` at the pen; 0 stops a right-to-left stretch.
using TEDrawTextProc = int16_t (*)(TEHandle te, int32_t line, const char* text, int32_t first, int32_t count);
// 0 keeps the part of the paragraph [lineStart, lineStart + count) on one line.
using TEWrapTestProc = int16_t (*)(TEHandle te, int32_t lineStart, int32_t count);
using TEMeasureProc = float (*)(TEHandle te, int32_t line, const char* text, int32_t first, int32_t count);
// kind 1 before a deletion, 2 before an insertion and before a block indent
// (then with the selection end, the text, its length and the key).
using TEEditNoticeProc = void (*)(TEHandle te, int16_t kind, int32_t selEnd, const char* text, int32_t length,
                                  int16_t key);
using TEWidthBaseProc = int32_t (*)(TEHandle te, int32_t line, int32_t offset);
using TEAfterDrawProc = void (*)(TEHandle te, int32_t first, int32_t last, int32_t top, int32_t limit);
using TESetFontProc = void (*)(int16_t font);
using TESetFaceProc = void (*)(uint8_t face);
using TESetModeProc = void (*)(int16_t mode);
using TESetSizeProc = void (*)(float size);
using TESetSpaceExtraProc = void (*)(int32_t extra);
using TESetColourProc = void (*)(const RGBColor* colour);
// ascent, descent, widest character, leading.
using TEFontInfoProc = void (*)(float info[4]);
using TEMovePenProc = void (*)(float h, float v);
using TEOpacityProc = void (*)(float opacity);
using TEEraseRectProc = void (*)(uint64_t cookie, const Rect* r, const RGBColor* colour);
using TEEraseRgnProc = void (*)(uint64_t cookie, RgnHandle rgn, const RGBColor* colour);

struct TEHooks {
  TEWordTestProc wordBreak;
  TEWordTestProc wordBreak2;
  TEClickLoopProc clickLoop;
  TEDrawTextProc drawText;
  TEWrapTestProc wrapTest;
  TEMeasureProc measure;
  TEEditNoticeProc editNotice;
  void* spare;
  TEWidthBaseProc widthBase;
  TEAfterDrawProc afterDraw;
  TESetFontProc setFont;
  TESetFaceProc setFace;
  TESetModeProc setMode;
  TESetSizeProc setSize;
  TESetSpaceExtraProc setSpaceExtra;
  TESetColourProc setColour;
  TEFontInfoProc fontInfo;
  TEMovePenProc movePen;
  TEOpacityProc opacity;
  TEEraseRectProc eraseRect;
  TEEraseRgnProc eraseRgn;
};

struct TEStyleRec;
using TEStyleHandle = TEStyleRec**;

// Encodings of the record.
constexpr int32_t kTEEncodingUTF8 = 4;
constexpr int32_t kTEEncodingBytes = 2;

// Key filter bits (refused characters).
enum : uint32_t {
  kTEFilterReturns = 0x001,      // CR and LF
  kTEFilterControls = 0x002,     // other control characters below 32
  kTEFilterHighBytes = 0x008,    // 128 and above
  kTEFilterLetters = 0x010,      // ASCII letters and 128 and above
  kTEFilterSigns = 0x020,        // '+' and '-'
  kTEFilterPunctuation = 0x040,  // 33 and above but digits, letters, 128+, ',', '-', '.', '+'
  kTEFilterDigits = 0x080,
  kTEFilterSeparators = 0x100,   // ',' and '.'
};

struct TERec {
  KivoTELongRect destRect;
  Rect viewRect;
  uint32_t keyFilter;
  int32_t maxLength;          // 0: no limit
  int32_t lineHeight;         // plain records; -1 in a styled record
  float fontAscent;
  int32_t caretH, caretV;     // bottom of the caret's line
  int32_t selStart, selEnd;   // ordered
  int32_t anchor, activeEnd;  // as the user made them
  RGBColor backColour;
  float backOpacity;
  uint16_t active;
  uint8_t noDraw;
  uint8_t keepLongWords;
  TEHooks hooks;
  uint64_t eraseCookie;
  uint32_t clickTime;
  int16_t clickCount;
  uint32_t caretTime;         // tick of the next blink
  uint16_t caretShown;
  int32_t caretWidth;
  int16_t just;               // 0 or -2 left, 1 centre, -1 right
  float lineSpacing;          // extra height of every styled line
  uint16_t textAngle;
  int32_t encoding;
  int32_t teLength;
  Handle hText;
  uint8_t eraseLines;
  uint8_t noWrap;
  uint16_t drawBeyondView;
  uint16_t txFont;
  uint8_t txFace;
  int16_t txSize;
  RGBColor txColour;
  uint16_t txMode;
  TEStyleHandle styleRec;
  KivoPort* inPort;
  int32_t nLines;
  uint16_t autoView;
  int32_t lineStarts[1];      // nLines + 1 entries; the last is the length
};

// One entry of the style table.
struct KivoTEStyleEntry {
  uint16_t useCount;
  float lineHeight;
  float ascent;
  uint16_t font;
  uint8_t face;
  float size;
  RGBColor colour;
};

struct KivoTEStyleRun {
  int32_t start;
  int16_t styleIndex;
};

struct TEStyleRec {
  int16_t nRuns;
  int16_t nStyles;
  Handle styleTable;    // KivoTEStyleEntry[nStyles]
  Handle lineHeights;   // per line int16 height, int16 ascent (times the scale)
  float scale;
  Handle nullStyle;     // 12 bytes: the second pointer-sized word holds a 'styl' scrap handle
  KivoTEStyleRun runs[1];  // nRuns + 1; the last starts at length + 1, style -1
};

// The style of TESetStyle and TEGetStyle.
struct TextStyle {
  uint16_t tsFont;
  uint8_t tsFace;
  int16_t tsSize;
  RGBColor tsColor;
};

// Mode bits of TESetStyle.
enum : int16_t {
  doFont = 1,
  doFace = 2,
  doSize = 4,
  doColor = 8,
  doAll = 15,
  addSize = 16,
  doToggle = 32,
};

// One element of a 'styl' scrap: the scrap is an int16 count followed by
// these 20-byte elements, fields in the machine's byte order. Outside bytes:
// read and written field by field (KivoTEReadScrapElement).
struct KivoTEScrapElement {
  int32_t start;  // relative to the copied range
  int16_t lineHeight;
  int16_t ascent;
  uint16_t font;
  uint8_t face;
  int16_t size;
  RGBColor colour;
};
constexpr int32_t kTEScrapElementSize = 20;

// ---------------------------------------------------------------------------
// Records and styles.

void KivoRectToLongRect(const Rect* r, KivoTELongRect* out);
void KivoSetLongRect(KivoTELongRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom);
void TEInit();
TEHandle TENew(const Rect* destRect, const Rect* viewRect);
TEHandle TEStyleNew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEHandle te);
TEStyleHandle TEGetStyleHandle(TEHandle te);
void TESetStyle(int16_t mode, const TextStyle* style, bool redraw, TEHandle te);
void TEGetStyle(int32_t offset, TextStyle* style, int16_t* lineHeight, int16_t* fontAscent, TEHandle te);
Handle TEGetStyleScrapHandle(TEHandle te);
void TEStyleInsert(const void* text, int32_t length, Handle styleScrap, TEHandle te);

// Default hooks.
int16_t KivoTEWordBreak(TEHandle te, int32_t offset);
int16_t KivoTENoWordBreak(TEHandle te, int32_t offset);
int16_t KivoTEClickLoop(int32_t offset, TEHandle te);
int16_t KivoTEDrawTextHook(TEHandle te, int32_t line, const char* text, int32_t first, int32_t count);
float KivoTEMeasureHook(TEHandle te, int32_t line, const char* text, int32_t first, int32_t count);
void KivoTESizeHook(float size);
void KivoTEFontInfoHook(float info[4]);
void KivoTEMoveToHook(float h, float v);

// The style-run engine (pure over a style record; the record only for its hooks).
int32_t KivoFindStyleRun(int32_t offset, TEStyleHandle style);
int16_t KivoTEFindOrAddStyle(const KivoTEStyleEntry* style, TEStyleHandle styleRec, TEHandle te);
int32_t KivoTESetRunStyle(int32_t offset, int16_t styleIndex, TEStyleHandle style);
void Extended_DelStyle(int32_t runIndex, TEStyleHandle style);
void KivoCoalesceStyleRuns(TEStyleHandle style, int32_t from, int32_t to);
void KivoTEShiftRuns(int32_t offset, int32_t delta, TEStyleHandle style);
int16_t KivoTESetStyleRange(int16_t mode, const TextStyle* style, int32_t start, int32_t end, TEStyleHandle styleRec,
                            TEHandle te, const TextStyle* baseStyle);
void KivoTEResetStyle(TEStyleHandle style, const KivoTEStyleEntry* entry, int32_t length, TEHandle te);
void KivoTEDisposeStyle(TEStyleHandle style);
bool KivoTEGetRunStyle(int32_t offset, TEHandle te, TextStyle* style, int16_t* lineHeight, int16_t* ascent);
void KivoTEGetNullStyle(TEHandle te, KivoTEScrapElement* out);
void KivoTEUpdateNullStyle(TEHandle te);
void KivoTEClampSelection(TEHandle te);
// A 'styl' scrap of the runs that meet [start, end), or null.
Handle KivoTEMakeStyleScrap(TEStyleHandle style, int32_t start, int32_t end, const KivoTEScrapElement* first);
void KivoTEApplyStyleScrap(int32_t start, int32_t end, Handle scrap, TEHandle te);
// Elements a 'styl' scrap of `size` bytes really holds: its count clamped to
// what the bytes contain (0 for a scrap shorter than its count word).
int32_t KivoTEScrapCount(const void* scrap, int32_t size);
void KivoTEReadScrapElement(const void* scrap, int32_t index, KivoTEScrapElement* out);
void KivoTEWriteScrapElement(void* scrap, int32_t index, const KivoTEScrapElement* element);
// Internal consistency of the runs (sentinel, order, use counts); debug checks and tests.
bool KivoTECheckRuns(TEHandle te);

// ---------------------------------------------------------------------------
// Measuring, hit testing and drawing.

int32_t KivoUTF8NextChar(const char* text, int32_t offset, int32_t length);
int32_t KivoUTF8PrevChar(const char* text, int32_t offset, int32_t length);
int16_t KivoRightToLeftClass(uint16_t character);
// The record's character steps: UTF-8 sequences, or bytes.
int32_t KivoTENextChar(TEHandle te, int32_t offset);
int32_t KivoTEPrevChar(TEHandle te, int32_t offset);
int32_t KivoTEGetLineOfOffset(int32_t offset, TEHandle te);
float TEGetHeight(int32_t endLine, int32_t startLine, TEHandle te);
// Height of one line (plain: the record's; styled: the table's times the scale).
float KivoTELineHeight(TEHandle te, int32_t line);
void TEGetPoint(int32_t offset, TEHandle te, int32_t point[2]);
int32_t TEGetOffset(Point pt, TEHandle te);
float KivoTELineIndent(TEHandle te, int32_t line, int32_t* lineLength, float* indent);
float KivoTEMeasureRange(TEHandle te, int32_t line, int32_t start, int32_t end);
float KivoTEEstimateWidth(TEHandle te, int32_t line, int32_t offset, int32_t count, bool keepState);
RgnHandle KivoTEGetHiliteRgn(int32_t start, int32_t end, TEHandle te);
void KivoTEHiliteRange(int32_t start, int32_t end, bool inactive, TEHandle te);
void KivoTEDrawHilite(RgnHandle rgn, bool inactive, TEHandle te);
void KivoTERedrawRgn(TEHandle te, RgnHandle rgn);
void KivoTEShowSelection(TEHandle te);
void KivoTEHideSelection(TEHandle te);
void KivoTEDrawSelection(TEHandle te);
void KivoTEDrawCaret(TEHandle te, bool show);
void TEIdle(TEHandle te);
void KivoTEDrawLines(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top, int32_t limit);
void KivoTEDrawLinesPlain(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top, int32_t limit);
void KivoTEDrawLinesStyled(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top, int32_t limit);
void KivoTERedrawLines(TEHandle te, int32_t startOffset, int32_t endOffset, int32_t top);
void TEUpdate(const Rect* r, TEHandle te);
void TEScroll(int32_t dh, int32_t dv, TEHandle te);
void TESelView(TEHandle te);
void TECalText(TEHandle te);
void TETextBox(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, bool relayout, bool centre,
               int16_t justification, int32_t encoding);
void KivoTETextBoxBytes(const void* text, int32_t length, const Rect* box, int16_t justification);
void KivoTETextBoxUTF8(const void* text, int32_t length, const Rect* box, int16_t justification);
// Recomputes the caret point of the selection start (or the active end).
void KivoTESetCaretPoint(TEHandle te, int32_t offset);

// ---------------------------------------------------------------------------
// Line breaking.

void KivoTERecalcLines(int32_t start, int32_t end, int32_t delta, TEHandle te, int32_t* firstChanged,
                       int32_t* lastChanged);
int16_t KivoTEBreakLines(int32_t firstLine, int32_t lastOldLine, int32_t delta, TEHandle te);
void KivoTEInsertLines(int32_t index, int32_t count, TEHandle te);
int32_t KivoTENextWordEnd(TEHandle te, int32_t offset);
int32_t KivoTEPrevWordStart(TEHandle te, int32_t offset);
void KivoTEStyleFromPort(TEHandle te);

// ---------------------------------------------------------------------------
// Selection, editing, keys, clicks and the scrap.

extern uint8_t KivoTEInsertMode;  // 1 insert, 0 overwrite; key 5 toggles it
uint8_t KivoSetTextInputFlag(uint8_t flag);
bool KivoGetTextInputFlag();
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
void KivoTESetSelectRange(TEHandle te, int32_t start, int32_t end);
void TESetSelect(int32_t start, int32_t end, TEHandle te);
void KivoTESetSelectCore(int32_t anchor, int32_t activeEnd, TEHandle te);
void TESetText(const void* text, int32_t length, TEHandle te);
Handle TEGetText(TEHandle te);
void TEInsert(const void* text, int32_t length, TEHandle te);
void KivoTEInsertCore(const void* text, int32_t length, Handle styleScrap, TEHandle te);
void TEDelete(TEHandle te);
void TECut(TEHandle te);
void TECopy(TEHandle te);
void TEPaste(TEHandle te);
void TEAutoView(bool autoView, TEHandle te);
int16_t KivoTEKeyCore(int16_t key, TEHandle te);
void KivoTEKeyEvent(uint32_t message, TEHandle te);
void TEClick(Point pt, bool extend, TEHandle te);

// What TextEdit asks of the event layer and the scrap, which stand above the
// text layer: the window layer fills these at start-up. The defaults answer
// "no button, no keys, no scrap" so that the text layer runs alone.
struct KivoTEEventHooks {
  int16_t (*button)();                 // button state: bit 0 primary, bit 1 secondary
  bool (*stillDown)();
  void (*getMouse)(Point* pt);          // local to the current port
  void (*getKeys)(uint32_t keyMap[4]);
  uint32_t (*tickCount)();
  int16_t (*doubleTime)();              // ticks
  int16_t (*caretTime)();               // ticks
  void (*delayTicks)(uint32_t ticks);
  int32_t (*zeroScrap)();
  int32_t (*putScrap)(int32_t length, OSType type, const void* source);
  // Data length, -102 when no entry of the type; copies into dest when given.
  int32_t (*getScrap)(Handle dest, OSType type, int32_t* offset);
  // The contextual edit menu at a global point: the item chosen (1 cut,
  // 2 copy, 3 paste, 4 clear, 5 select all) or 0 for none.
  int16_t (*contextualMenu)(Point global);
  // Takes a pending update event of the record's window and updates it; false when none.
  bool (*updatePending)(TEHandle te);
  // Extra text of the key event: the mode (0 none) and its characters, one a call, 0 at the end.
  int16_t (*eventExtraMode)();
  int32_t (*takeEventExtra)();
  // Hides the cursor until the mouse moves (typing).
  void (*obscureCursor)();
};
KivoTEEventHooks& KivoGetTEEventHooks();
void KivoResetTEEventHooks();
// The contextual edit menu as the menus layer offers it; "no choice" until it does.
int16_t KivoContextualEditMenu(void* dialog, Point global);
// The menus layer installs the menu behind KivoContextualEditMenu (null: none).
using KivoContextualEditMenuProc = int16_t (*)(void* dialog, Point global);
void KivoSetContextualEditMenuProc(KivoContextualEditMenuProc proc);

// ---------------------------------------------------------------------------
// The slots the drawing wrappers call (themed_text.cpp).

// The fields of an edit record that the themed frame uses: the record's own
// port, where it keeps the caller's port, and where it keeps the saved theme
// drawing state. Null pointers: the record has no such field.
struct KivoTEFrameFields {
  KivoPort* recordPort;
  KivoPort** callerPort;
  Ptr* themeState;
};

// The TextEdit calls the wrappers need. Every slot starts with TextEdit's own
// routine; KivoResetTextEditSlots restores them.
struct KivoTextEditSlots {
  // Draws text in the box: erases eraseRect in the back colour when it is
  // given and not empty, breaks lines again (relayout), centres the lines
  // vertically in the box (centre); encoding 4 is UTF-8, other values one
  // byte per character.
  void (*textBox)(const void* text, int32_t length, const Rect* eraseRect, const Rect* box, bool relayout,
                  bool centre, int16_t justification, int32_t encoding);
  // Redraws the record's text within the rect.
  void (*update)(const Rect* r, TEHandle te);
  // Handles one key; the answer goes back to TEKey's caller.
  int16_t (*keyCore)(int16_t key, TEHandle te);
  // Default: the record's port, no saved fields.
  KivoTEFrameFields (*frameFields)(TEHandle te);
};

KivoTextEditSlots& KivoGetTextEditSlots();
void KivoResetTextEditSlots();

// Text in the rect (inset on both axes by `inset` when non-zero) under a
// normalised drawing state; with a colour the rect is first erased in it.
// mode: the text's encoding (4 UTF-8).
void KivoTextBoxNormal(const void* text, int32_t length, const Rect* rect, int16_t justification,
                       const RGBColor* colour, int16_t inset, int32_t mode);
// The update and the key handling in the record's port under a normalised
// drawing state with a white pen pattern; the caller's port is current again
// afterwards.
void KivoTEUpdateNormal(const Rect* r, TEHandle te);
int16_t TEKey(int16_t key, TEHandle te);
