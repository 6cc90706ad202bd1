// Regions: the scan-line region record, its handle operations, region algebra, recording, drawing and scrolling.
//
// A region record is native-endian int16 words: rgnSize (bytes, itself
// included), the bounding box (top, left, bottom, right), then, only when
// rgnSize > 10, scan lines {y, x1, x2, ..., 32767} ending with one more 32767.
// Row y's coverage starts empty above the first line and is toggled at every
// inversion point of every line whose y <= row, so a shape spans from its first
// line's y to (not including) its last line's y. Every rectangle, the empty
// one included, is stored in the 10-byte form; the empty region is 10 bytes
// with box (0, 0, 0, 0). A record never exceeds 32767 bytes.
#pragma once

#include "toolkit/graphics/quickdraw.h"

constexpr int16_t kRgnEnd = 32767;
constexpr int32_t kRgnMaxBytes = 32767;
constexpr OSType kRgnTag = FourCC("Arm2");

// ---------------------------------------------------------------------------
// Handle-level operations.

RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
// Regions made by NewRgn and not yet disposed: tests count them before and
// after a case, since a region kept by a live port escapes LeakSanitizer.
int64_t KivoLiveRegionCount();
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RectRgn(RgnHandle rgn, const Rect* r);
void CopyRgn(RgnHandle src, RgnHandle dst);
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
bool EmptyRgn(RgnHandle rgn);
bool PtInRgn(Point pt, RgnHandle rgn);
bool RectInRgn(const Rect* r, RgnHandle rgn);
bool KivoRectWithinRgn(const Rect* r, RgnHandle rgn);
void GetRegionBoundsCore(RgnHandle rgn, Rect* bounds);
void GetRegionBounds(RgnHandle rgn, Rect* bounds);

// Set operations. On a result that would not fit a region record dst becomes
// empty and MemError() answers memFullErr.
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);

// Clip of the current port.
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);

// Recording a region from drawing.
void OpenRgn();
void CloseRgn(RgnHandle dst);
bool KivoAddRgnSegment(Handle segments, float x1, float y1, float x2, float y2);
bool KivoOutlineShape(Handle segments, int16_t verb, const float shape[6], int16_t startAngle,
                      int16_t arcAngle);
// Walks an outline segment between grid points as the staircase that bounds
// the pixels inside it: on each row it crosses, the boundary stands left of
// the first pixel whose centre lies right of the segment (a centre exactly on
// it counts on the segment's right-hand side, so a clockwise outline keeps
// it). Each horizontal step of the staircase, on the grid line above `row`,
// is handed over as the half-open column range [left, right); the steps of a
// closed outline, combined by exclusive or, are the region's inversion lines.
// Vertical segments have no step.
using KivoRgnStepProc = void (*)(void* context, int16_t left, int16_t row, int16_t right);
void KivoTraceRgnSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, KivoRgnStepProc step,
                         void* context);

// Drawing.
void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void KivoPaintRgnSpans(RgnHandle rgn);
RgnHandle KivoOffscreenToRgn(KivoPort* port);
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
void KivoScrollPixels(const Rect* src, Point dst, RgnHandle clip);

// ---------------------------------------------------------------------------
// Scan-line machinery. Lists are int16 arrays ended by 32767: inversion points,
// or coverage read in pairs [start, end). These functions are pure: they touch
// only the arrays they are given.

// Work buffers: five lists of kRgnListCapacity entries, allocated once.
constexpr int32_t kRgnListCapacity = 65536;
void KivoInitRgnBuffers();
int16_t* KivoRgnBuffer(int index);  // 1..5

struct KivoRgnScratch {
  int16_t* b1;  // coverage of the first operand / accumulator
  int16_t* b2;  // coverage of the second operand
  int16_t* b3;  // combined coverage of the current row
  int16_t* b4;  // combined coverage of the previous written row
  int16_t* b5;  // scratch of exclusive-or merges
};
KivoRgnScratch KivoGlobalRgnScratch();

// Copies a list; returns the entries copied, terminator included.
int32_t KivoCopyRgnLine(int16_t* dst, const int16_t* src);
// Exclusive-or merge of two ascending lists (equal values cancel); returns the
// position after a's terminator.
const int16_t* KivoXorRgnLine(const int16_t* a, const int16_t* b, int16_t* out);
// Applies every scan line with y <= row to the coverage (through scratch);
// returns the first line below the row, or the end mark.
const int16_t* KivoRgnStateAt(int16_t* coverage, int16_t row, const int16_t* lines, int16_t* scratch);
// Row operators on coverage lists; each returns the entries written, terminator included.
using KivoRgnLineOp = int32_t (*)(const int16_t* a, const int16_t* b, int16_t* out);
int32_t KivoUnionRgnLine(const int16_t* a, const int16_t* b, int16_t* out);
int32_t KivoDiffRgnLine(const int16_t* a, const int16_t* b, int16_t* out);
int32_t KivoSectRgnLine(const int16_t* a, const int16_t* b, int16_t* out);
int32_t KivoXorRgnLineOp(const int16_t* a, const int16_t* b, int16_t* out);
void KivoNormalizeRgnLine(int16_t* coverage);
bool KivoRgnLineTouches(int16_t left, int16_t right, const int16_t* coverage);
bool KivoRgnLineCovers(int16_t left, int16_t right, const int16_t* coverage);

// The scan lines of a record, or of its rectangle template (9 entries) when it
// is in the 10-byte form.
const int16_t* KivoRgnLines(const int16_t* record, int16_t templ[9]);

// Combines two records row by row into `out` (capacity in words) from row
// ytop to row ybottom; returns the words of the finished record, or -1 when the
// result would exceed a region record.
int32_t KivoCombineRgnRecords(const int16_t* a, const int16_t* b, int16_t ytop, int16_t ybottom,
                              KivoRgnLineOp op, const KivoRgnScratch& scratch, int16_t* out,
                              int32_t outCapacity);
void KivoCombineRgn(RgnHandle a, RgnHandle b, RgnHandle dst, int16_t ytop, int16_t ybottom,
                    KivoRgnLineOp op);
// Sets the box and the short forms of a record of rgnSize bytes; returns the
// new size in bytes (10 for the rectangular and empty forms).
int32_t KivoFinishRgnRecord(int16_t* record);
void KivoFinishRgn(RgnHandle rgn);
// Whether a record is well formed within `bytes` bytes (terminators in place,
// lines ascending, size consistent).
bool KivoRgnRecordIsValid(const int16_t* record, int32_t bytes);

// Span recorder, in the span-hook slot while CloseRgn replays a drawing.
struct KivoRgnRecorder {
  RgnHandle dst;
  int32_t capacity;  // bytes of the handle
  int32_t used;      // bytes of the record in use
  int16_t cacheRow, cacheLeft, cacheRight;
  int32_t lastPos;   // word offset of the last line touched
  int16_t lastRow;
};
void KivoBeginRgnRecording(KivoRgnRecorder* rec, RgnHandle dst);
void KivoResetRgnRowCache(KivoRgnRecorder* rec);
void KivoRecordRgnSpanInto(KivoRgnRecorder* rec, int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoRecordRgnSpan(int16_t left, int16_t top, int16_t right, int16_t bottom);
KivoRgnRecorder* KivoGlobalRgnRecorder();
