// Regions: handle operations, point and rectangle tests, the port clip, region recording, region drawing, off-screen regions and scrolling.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

// Stores shapes as a box plus scan lines of x positions where coverage flips, and tests, draws,
// records and scrolls them. Tests and drawing share one walk: start with empty coverage, toggle in
// a scan line, and treat the result as constant until the next line. Recording runs the other way:
// OpenRgn starts a picture in the port, and CloseRgn replays it into outline segments and traces
// those into steps for the span recorder. Recording state and the numbered work buffers are
// global, so OpenRgn and CloseRgn go in pairs, one recording at a time.
bool KivoClipCacheBand(int16_t top, int16_t bottom, const int16_t** coverage);

namespace {

constexpr int16_t kEnd = kRgnEnd;

// The pointer goes straight into the handle's block, so fetch it again after anything that may
// resize or move that block.
inline int16_t* Words(RgnHandle rgn) { return reinterpret_cast<int16_t*>(*rgn); }
inline Handle H(RgnHandle rgn) { return reinterpret_cast<Handle>(rgn); }
// Ten bytes are five words, the size and the box, with no scan lines after them. The empty region
// passes this test too.
inline bool IsRect(RgnHandle rgn) { return (*rgn)->rgnSize <= 10; }

// Region recording save area (OpenRgn .. CloseRgn).
KivoPictureRecording gSavedRecording{};
// Port mode taken by OpenRgn, which then forces 1 while the drawing is recorded.
uint8_t gSavedMode = 1;
// The picture opened by OpenRgn. CloseRgn takes it over, clears this and kills the picture once it
// has been played.
Handle gRgnPicture = nullptr;
int64_t gLiveRegions = 0;

// Packed end to end in a handle, so the number of segments is the handle size divided by 8.
struct Segment {
  int16_t x1, y1, x2, y2;
};
static_assert(sizeof(Segment) == 8);

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Values out of range saturate
// instead of wrapping: 40000 gives 32767.
int16_t Round16(float v) { return static_cast<int16_t>(std::clamp<long>(std::lround(v), -32768, 32767)); }

// Draws the verb with the raster engine even in an anti-aliased port.
struct RasterModeScope {
  KivoPort* port;
  // Also read by the verbs after drawing, because the port's own field holds 1 for as long as the
  // scope lives.
  uint8_t saved;
  explicit RasterModeScope(KivoPort* p) : port(p), saved(p->quickDrawMode) { p->quickDrawMode = 1; }
  ~RasterModeScope() { port->quickDrawMode = saved; }
};

// Takes the mode from before the RasterModeScope, since the port itself reads 1 by now. The region
// is recorded when a picture is open and the port was already in raster mode.
void RecordRgn(KivoPort* port, uint8_t savedMode, uint16_t opcode, RgnHandle rgn) {
  if (port->picRecording.picture && savedMode == 1) KivoPictureAppend(opcode, *rgn, (*rgn)->rgnSize);
}

// Borrows the port's pen for the verb and puts it back before recording, so painting, erasing and
// inverting leave the caller's pen as it was.
void FilledRgnVerb(RgnHandle rgn, int16_t verb, uint16_t opcode) {
  KivoPort* port = qd.thePort;
  if (!port || !rgn) return;
  RasterModeScope scope(port);
  KivoVerbState state;
  KivoSaveVerbState(&state);
  KivoSetVerbPen(verb);
  KivoPaintRgnSpans(rgn);
  KivoRestoreVerbState(&state);
  RecordRgn(port, scope.saved, opcode, rgn);
}

}  // namespace

// ---------------------------------------------------------------------------
// Handle operations.

RgnHandle NewRgn() {
  // The tests and drawing loops below take their lists from these buffers, so they are set up
  // before the first region exists.
  KivoInitRgnBuffers();
  Handle h = NewHandle(10, kRgnTag);
  if (!h) return nullptr;
  auto rgn = reinterpret_cast<RgnHandle>(h);
  (*rgn)->rgnSize = 10;
  (*rgn)->rgnBBox = Rect{0, 0, 0, 0};
  // Counted after the allocation has succeeded, to match DisposeRgn, which ignores null.
  ++gLiveRegions;
  return rgn;
}

void DisposeRgn(RgnHandle rgn) {
  if (!rgn) return;
  DisposeHandle(H(rgn));
  --gLiveRegions;
}

int64_t KivoLiveRegionCount() { return gLiveRegions; }

void SetEmptyRgn(RgnHandle rgn) { SetRectRgn(rgn, 0, 0, 0, 0); }

void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!rgn) return;
  // A region already in the short form is rewritten in place without touching the memory manager.
  if (GetHandleSize(H(rgn)) != 10) SetHandleSize(H(rgn), 10);
  // Growing or shrinking can fail. A block of less than 10 bytes cannot hold the box, so the
  // region is then left alone.
  if (!*rgn || GetHandleSize(H(rgn)) < 10) return;
  (*rgn)->rgnSize = 10;
  (*rgn)->rgnBBox = Rect{top, left, bottom, right};
}

void RectRgn(RgnHandle rgn, const Rect* r) { SetRectRgn(rgn, r->left, r->top, r->right, r->bottom); }

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (!src || !dst || src == dst) return;
  // The length comes from the record, not from the handle, whose block may be larger than the
  // record in it.
  const int16_t size = (*src)->rgnSize;
  SetHandleSize(H(dst), size);
  // Without this check a failed resize would let the copy run past the end of dst's block.
  if (MemError() != noErr) return;
  std::memcpy(*dst, *src, static_cast<size_t>(size));
}

void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  if (!rgn || (dh == 0 && dv == 0)) return;
  OffsetRect(&(*rgn)->rgnBBox, dh, dv);
  if (IsRect(rgn)) return;
  // Word 5 is the y of the first scan line, just after the size and the four box words.
  int16_t* p = Words(rgn) + 5;
  // One end mark closes a line and a second in a row closes the record. With dh 5 and dv 2, the
  // line {10, 20, 30, end} becomes {12, 25, 35, end}.
  while (*p != kEnd) {
    *p = static_cast<int16_t>(*p + dv);
    ++p;
    for (; *p != kEnd; ++p) *p = static_cast<int16_t>(*p + dh);
    ++p;
  }
}

bool EmptyRgn(RgnHandle rgn) { return !rgn || EmptyRect(&(*rgn)->rgnBBox); }

void GetRegionBoundsCore(RgnHandle rgn, Rect* bounds) {
  // A null region leaves the caller's rectangle as it was.
  if (rgn && bounds) *bounds = (*rgn)->rgnBBox;
}

void GetRegionBounds(RgnHandle rgn, Rect* bounds) { GetRegionBoundsCore(rgn, bounds); }

bool PtInRgn(Point pt, RgnHandle rgn) {
  // The box test rejects most misses cheaply and is the full answer for a rectangular region.
  if (!rgn || !PtInRect(pt, &(*rgn)->rgnBBox)) return false;
  if (IsRect(rgn)) return true;
  int16_t* coverage = KivoRgnBuffer(1);
  int16_t* scratch = KivoRgnBuffer(5);
  if (!coverage) return false;
  // An end mark in the first slot makes an empty list, the state above the first scan line.
  // KivoRgnStateAt toggles the lines into whatever is already there.
  coverage[0] = kEnd;
  KivoRgnStateAt(coverage, pt.v, Words(rgn) + 5, scratch);
  // Coverage is read in half-open pairs: with {10, 20}, column 10 is inside and column 20 is not.
  for (const int16_t* p = coverage; *p != kEnd; p += 2)
    if (p[0] <= pt.h && pt.h < p[1]) return true;
  return false;
}

bool RectInRgn(const Rect* r, RgnHandle rgn) {
  if (!rgn) return false;
  Rect sect;
  if (!SectRect(r, &(*rgn)->rgnBBox, &sect)) return false;
  if (IsRect(rgn)) return true;
  KivoValidateClip();
  RgnHandle clip = KivoGetGlobalClipRgn();
  if (!clip) return false;
  const int16_t* cached = nullptr;
  // The cache describes the global clip alone, so other regions, and bands it cannot answer for,
  // take the walk below.
  if (rgn == clip && KivoClipCacheBand(sect.top, sect.bottom, &cached))
    return KivoRgnLineTouches(sect.left, sect.right, cached);
  int16_t* coverage = KivoRgnBuffer(1);
  int16_t* scratch = KivoRgnBuffer(5);
  coverage[0] = kEnd;
  const int16_t* next = KivoRgnStateAt(coverage, sect.top, Words(rgn) + 5, scratch);
  // Coverage changes only at scan lines, so one test per band is enough. With lines at 10, 20 and
  // 30 and rows 12 to 20, the band from 10 is tested and the line at 20 ends the search.
  for (;;) {
    if (KivoRgnLineTouches(sect.left, sect.right, coverage)) return true;
    if (*next == kEnd || *next >= sect.bottom) return false;
    next = KivoRgnStateAt(coverage, *next, next, scratch);
  }
}

bool KivoRectWithinRgn(const Rect* r, RgnHandle rgn) {
  if (!rgn) return false;
  Rect sect;
  // The rectangle must lie wholly in the box. An empty one has no intersection and so answers
  // false.
  if (!SectRect(r, &(*rgn)->rgnBBox, &sect) || !EqualRect(&sect, r)) return false;
  if (IsRect(rgn)) return true;
  int16_t* coverage = KivoRgnBuffer(1);
  int16_t* scratch = KivoRgnBuffer(5);
  coverage[0] = kEnd;
  const int16_t* next = KivoRgnStateAt(coverage, r->top, Words(rgn) + 5, scratch);
  for (;;) {
    // The opposite of RectInRgn: one band with a gap settles the answer as false, and true needs
    // the walk to reach the bottom row.
    if (!KivoRgnLineCovers(r->left, r->right, coverage)) return false;
    if (*next == kEnd || *next >= r->bottom) return true;
    next = KivoRgnStateAt(coverage, *next, next, scratch);
  }
}

// ---------------------------------------------------------------------------
// The port clip.

void SetClip(RgnHandle rgn) {
  KivoPort* port = qd.thePort;
  if (!port || !rgn || !port->clipRgn) return;
  // Setting the same rectangle again is common enough to test for, and skipping it keeps the
  // current clip valid. Two scan-line regions are not compared and count as different.
  const bool same = IsRect(rgn) && IsRect(port->clipRgn) && EqualRect(&(*rgn)->rgnBBox, &(*port->clipRgn)->rgnBBox);
  if (!same) {
    CopyRgn(rgn, port->clipRgn);
    KivoInvalidateClip();
  }
  // Recorded even when nothing changed, and from the port's copy rather than the argument.
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x01, *port->clipRgn, (*port->clipRgn)->rgnSize);
}

void GetClip(RgnHandle rgn) {
  KivoPort* port = qd.thePort;
  if (!port || !rgn || !port->clipRgn) return;
  CopyRgn(port->clipRgn, rgn);
}

// ---------------------------------------------------------------------------
// Recording a region from drawing.

void OpenRgn() {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Saved before the fields are cleared, so a picture already being recorded in this port is set
  // aside and does not receive the region's drawing.
  gSavedRecording = port->picRecording;
  gSavedMode = port->quickDrawMode;
  port->picRecording = KivoPictureRecording{};
  port->quickDrawMode = 1;
  const Rect frame{0, 0, 1, 1};
  gRgnPicture = KivoGetGraphicsHooks().openPicture(&frame);
  KivoResetRgnRowCache(KivoGlobalRgnRecorder());
}

bool KivoAddRgnSegment(Handle segments, float fx1, float fy1, float fx2, float fy2) {
  if (!segments) return false;
  Segment s{Round16(fx1), Round16(fy1), Round16(fx2), Round16(fy2)};
  // A segment that rounds to a single point adds nothing to an outline, which counts as success.
  if (s.x1 == s.x2 && s.y1 == s.y2) return true;
  // Vertical segments give no steps in KivoTraceRgnSegment, so joining them merely shortens the
  // list. An old (5,0)-(5,10) and a new (5,10)-(5,20) become (5,0)-(5,20). The search starts from
  // the newest, the likeliest neighbour.
  if (s.x1 == s.x2) {
    const int32_t count = GetHandleSize(segments) / static_cast<int32_t>(sizeof(Segment));
    auto* list = reinterpret_cast<Segment*>(*segments);
    for (int32_t i = count - 1; i >= 0; --i) {
      Segment& old = list[i];
      if (old.x1 != old.x2 || old.x1 != s.x1) continue;
      if (old.y1 == s.y1) old.y1 = s.y2;
      else if (old.y2 == s.y1) old.y2 = s.y2;
      else if (old.y1 == s.y2) old.y1 = s.y1;
      else if (old.y2 == s.y2) old.y2 = s.y1;
      else continue;
      return true;
    }
  }
  return PtrAndHand(&s, segments, sizeof s) == noErr;
}

namespace {
void OutlineArc(Handle segments, float left, float top, float right, float bottom, int16_t start, int16_t extent) {
  // Needed for the loop below, which stops on reaching start + extent exactly and begins one step
  // away from start.
  if (extent == 0) return;
  // One angle, one point: the angle is taken modulo 360 and the four
  // quarter points are exact, so that an oval's outline ends where it began
  // and a round rect's corners meet its straight sides.
  const auto pointAt = [&](int32_t a, float* x, float* y) {
    // The remainder keeps the sign in C++, so -90 stays -90 and the added 360 turns it into 270.
    const int32_t m = ((a % 360) + 360) % 360;
    double c, s;
    switch (m) {
      case 0: c = 0, s = 1; break;
      case 90: c = 1, s = 0; break;
      case 180: c = 0, s = -1; break;
      case 270: c = -1, s = 0; break;
      default: {
        // Angles here run clockwise from the top, while cos and sin expect anticlockwise from the
        // right, hence 90 - m. The y formula subtracts s because y grows downwards.
        const double r = (90 - m) * 0.017453274;
        c = std::cos(r);
        s = std::sin(r);
      }
    }
    *x = static_cast<float>((c * (right - left) + (left + right)) * 0.5);
    *y = static_cast<float>(((top + bottom) - s * (bottom - top)) * 0.5);
  };
  const int32_t step = extent > 0 ? 1 : -1;
  float px, py;
  pointAt(start, &px, &py);
  // The curve is approximated by chords of one degree, each starting where the last one ended, so
  // rounding leaves no gaps.
  for (int32_t a = start + step;; a += step) {
    float x, y;
    pointAt(a, &x, &y);
    KivoAddRgnSegment(segments, px, py, x, y);
    px = x;
    py = y;
    if (a == start + extent) break;
  }
}
}  // namespace

bool KivoOutlineShape(Handle segments, int16_t verb, const float s[6], int16_t startAngle, int16_t arcAngle) {
  // False tells the caller that the shape was not taken. Verbs accepted here but without a case
  // add no segments and still answer true.
  if (verb > 5) return false;
  const float left = s[0], top = s[1], right = s[2], bottom = s[3];
  switch (verb) {
    case 0:
      // The sides run clockwise. Direction matters, since KivoTraceRgnSegment settles pixel
      // centres lying exactly on a side by whether it goes down or up.
      KivoAddRgnSegment(segments, left, top, right, top);
      KivoAddRgnSegment(segments, right, top, right, bottom);
      KivoAddRgnSegment(segments, right, bottom, left, bottom);
      KivoAddRgnSegment(segments, left, bottom, left, top);
      break;
    case 1: {
      // Corner diameters are capped at the shape's size. With a width of 10 and a corner of 16, w
      // is 10, the straight top runs from left + 5 to right - 5, and that empty piece is dropped.
      const float w = std::min(right - left, s[4]), h = std::min(bottom - top, s[5]);
      KivoAddRgnSegment(segments, left + w / 2, top, right - w / 2, top);
      OutlineArc(segments, right - w, top, right, top + h, 0, 90);
      KivoAddRgnSegment(segments, right, top + h / 2, right, bottom - h / 2);
      OutlineArc(segments, right - w, bottom - h, right, bottom, 90, 90);
      KivoAddRgnSegment(segments, right - w / 2, bottom, left + w / 2, bottom);
      OutlineArc(segments, left, bottom - h, left + w, bottom, 180, 90);
      KivoAddRgnSegment(segments, left, bottom - h / 2, left, top + h / 2);
      // Starts at -90, the left quarter point, and ends at 0, the top, where the first straight
      // side began.
      OutlineArc(segments, left, top, left + w, top + h, -90, 90);
      break;
    }
    case 2:
      OutlineArc(segments, left, top, right, bottom, startAngle, arcAngle);
      break;
    case 3:
      OutlineArc(segments, left, top, right, bottom, 0, 360);
      break;
    default:
      break;
  }
  return true;
}

void KivoTraceRgnSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, KivoRgnStepProc step, void* context) {
  const auto emit = [&](int32_t a, int32_t b, int32_t row) {
    // Equal ends mean no step. The ends are ordered because the recorder wants left before right,
    // whichever way the segment leans.
    if (a != b) step(context, static_cast<int16_t>(std::min(a, b)), static_cast<int16_t>(row),
                     static_cast<int16_t>(std::max(a, b)));
  };
  if (y1 == y2) {
    emit(x1, x2, y1);
    return;
  }
  // Rows are walked from top to bottom for both directions, and the direction survives only in
  // this flag.
  const bool down = y2 > y1;
  const int32_t xt = down ? x1 : x2, yt = down ? y1 : y2;
  const int32_t xb = down ? x2 : x1, yb = down ? y2 : y1;
  // 64-bit, since the product below can pass 32 bits: a dx of 60000 times 119999 is about 7.2
  // billion.
  const int64_t dx = xb - xt, dy = yb - yt;
  // Row y's boundary: the segment's x at the row's centre, less half a pixel,
  // rounded up; an exact hit rounds up only going down.
  int32_t previous = xt;
  for (int32_t y = yt; y < yb; ++y) {
    // From (0,0) to (4,4) the numerators are 0, 8, 16, 24 over 8, all exact hits. Going down the
    // boundaries are 1, 2, 3, 4; going up they are 0, 1, 2, 3.
    const int64_t num = dx * (2 * (y - yt) + 1) - dy, den = 2 * dy;
    int64_t q = num / den;
    const int64_t rem = num % den;
    // Division truncates towards zero, so -4 / 8 gives 0 with remainder -4 and must become -1. For
    // a vertical segment the 1 added next brings x back to xt.
    if (rem < 0) --q;  // floor
    const int32_t x = static_cast<int32_t>(xt + q + ((rem != 0 || down) ? 1 : 0));
    emit(previous, x, y);
    previous = x;
  }
  // Closes the staircase at the segment's real end, so that neighbouring segments meet at their
  // shared point. In the upward example this is the step from 3 to 4 on row 4.
  emit(previous, xb, yb);
}

namespace {
// Turns the collected outline into inversion points: each segment's staircase
// steps are painted as one-row spans, which the span recorder toggles.
void DrawSegments(Handle segments) {
  const int32_t n = GetHandleSize(segments) / static_cast<int32_t>(sizeof(Segment));
  KivoRgnRecorder* recorder = KivoGlobalRgnRecorder();
  const KivoRgnStepProc paint = [](void*, int16_t left, int16_t row, int16_t right) {
    // The step is half-open but the span call takes its last column, so [3, 7) is passed as 3 and
    // 6.
    KivoPenSpan(left, row, static_cast<int16_t>(right - 1));
  };
  for (int32_t i = 0; i < n; ++i) {
    // Copied out, with the handle dereferenced afresh on every pass, so no pointer into its block
    // is held while spans are recorded.
    const Segment seg = reinterpret_cast<const Segment*>(*segments)[i];
    // A row remembered from the previous segment must not carry over into this one.
    KivoResetRgnRowCache(recorder);
    KivoTraceRgnSegment(seg.x1, seg.y1, seg.x2, seg.y2, paint, nullptr);
  }
}
}  // namespace

void CloseRgn(RgnHandle dst) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.closePicture();
  Handle picture = gRgnPicture;
  gRgnPicture = nullptr;
  KivoPort* remembered = nullptr;
  GetPortCore(&remembered);
  // The replay runs in a port of its own, so the caller's pen, clip and other port settings stay
  // untouched.
  auto* temp = reinterpret_cast<KivoPort*>(KivoNewBlockClear(sizeof(KivoPort), FourCC("KiA1")));
  if (!temp || !dst) {
    if (temp) KivoDisposeBlock(temp);
    hooks.killPicture(picture);
    if (dst) SetEmptyRgn(dst);
    return;
  }
  OpenPort(temp);
  temp->quickDrawMode = 1;
  SetRectRgn(temp->visRgn, -32000, -32000, 32000, 32000);
  // Validated first and widened afterwards, since a later validation could otherwise rebuild the
  // clip over these bounds. Caching stays off until the replay is done.
  KivoValidateClip();
  SetRectRgn(KivoGetGlobalClipRgn(), -32000, -32000, 32000, 32000);
  KivoSetClipCaching(false);

  KivoRgnRecorder* recorder = KivoGlobalRgnRecorder();
  KivoBeginRgnRecording(recorder, dst);
  temp->regionUnderConstruction = dst;
  // The whole table is copied and put back later, although only the span slot is replaced.
  const KivoPixelHookTable savedHooks = gKivoPixelHooks;
  gKivoPixelHooks.span = KivoRecordRgnSpan;

  PenSize(1, 1);
  Handle segments = NewHandle(0, FourCC("ahlc"));
  if (picture) {
    const KivoRgnPlayCallbacks callbacks{segments, KivoAddRgnSegment, KivoOutlineShape};
    // The same frame that OpenRgn recorded with, so the picture plays back unscaled.
    const Rect frame{0, 0, 1, 1};
    hooks.playPicture(picture, &frame, &callbacks);
    hooks.killPicture(picture);
  }
  if (segments) {
    // Tracing waits until playback has collected the full outline, with vertical pieces already
    // joined.
    DrawSegments(segments);
    DisposeHandle(segments);
  }

  temp->regionUnderConstruction = nullptr;
  KivoSetClipCaching(true);
  gKivoPixelHooks = savedHooks;
  SetHandleSize(H(dst), recorder->used);
  // Twelve bytes are the ten of the header plus the final end mark. Anything shorter, or a failed
  // resize, gives the empty region.
  if (MemError() == noErr && recorder->used >= 12) {
    (*dst)->rgnSize = static_cast<int16_t>(recorder->used);
    KivoFinishRgn(dst);
  } else {
    SetEmptyRgn(dst);
  }
  recorder->dst = nullptr;
  // The caller's port becomes current again before the temporary one is closed and freed, so the
  // current port never points at freed memory.
  SetPort(remembered);
  ClosePort(temp);
  KivoDisposeBlock(temp);
  if (remembered) {
    remembered->picRecording = gSavedRecording;
    remembered->quickDrawMode = gSavedMode;
  }
  gSavedRecording = KivoPictureRecording{};
}

// ---------------------------------------------------------------------------
// Region drawing.

void KivoPaintRgnSpans(RgnHandle rgn) {
  KivoPort* port = qd.thePort;
  // A negative pnVis means the pen is hidden, and nothing is drawn.
  if (!port || !rgn || port->pnVis < 0) return;
  KivoValidateClip();
  const Rect box = (*rgn)->rgnBBox;
  if (IsRect(rgn)) {
    KivoRasterFillRect(box.left, box.top, box.right, box.bottom);
    return;
  }
  SystemDependantBeginRegionDraw(box.left, box.top);
  const int16_t h0 = port->pnSize.v;
  int16_t* coverage = KivoRgnBuffer(1);
  int16_t* scratch = KivoRgnBuffer(2);
  coverage[0] = kEnd;
  // The position is kept as a word offset and the pointer is fetched again on each pass, so it
  // stays good if drawing moves the block.
  int32_t pos = 5;
  for (;;) {
    const int16_t* w = Words(rgn);
    if (w[pos] == kEnd) break;
    const int16_t y = w[pos];
    // The merge cannot write over its own input, so it goes to the scratch list and is copied back
    // as the new coverage.
    const int16_t* after = KivoXorRgnLine(w + pos + 1, coverage, scratch);
    KivoCopyRgnLine(coverage, scratch);
    KivoNormalizeRgnLine(coverage);
    pos = static_cast<int32_t>(after - w);
    const int16_t next = w[pos];
    // The last scan line only closes the shape, with nothing below it to paint.
    if (next == kEnd) break;
    // A tall pen paints the whole band with one span per covered range. For a band from 10 to 25
    // and a pen height of 1, the height becomes 15.
    port->pnSize.v = static_cast<int16_t>((next - y) + h0 - 1);
    for (const int16_t* p = coverage; *p != kEnd; p += 2) KivoPenSpan(p[0], y, static_cast<int16_t>(p[1] - 1));
  }
  port->pnSize.v = h0;
  SystemDependantEndRegionDraw();
}

void PaintRgn(RgnHandle rgn) { FilledRgnVerb(rgn, kVerbPaint, 0x81); }
void EraseRgn(RgnHandle rgn) { FilledRgnVerb(rgn, kVerbErase, 0x82); }
void InvertRgn(RgnHandle rgn) { FilledRgnVerb(rgn, kVerbInvert, 0x83); }

// Draws with the port's current pen, unlike the filled verbs. The region is recorded even when the
// pen is hidden.
void FrameRgn(RgnHandle rgn) {
  KivoPort* port = qd.thePort;
  if (!port || !rgn) return;
  RasterModeScope scope(port);
  if (port->pnVis >= 0) {
    KivoValidateClip();
    const Rect box = (*rgn)->rgnBBox;
    if (IsRect(rgn)) {
      KivoRasterFrameRect(box.left, box.top, box.right, box.bottom);
    } else {
      // The outline lies inside the shape on its right and bottom sides.
      const int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      const auto ax = [cx](int16_t x) { return static_cast<int16_t>(x > cx ? x - 1 : x); };
      const auto ay = [cy](int16_t y) { return static_cast<int16_t>(y > cy ? y - 1 : y); };
      int16_t* coverage = KivoRgnBuffer(1);
      int16_t* scratch = KivoRgnBuffer(2);
      coverage[0] = kEnd;
      int32_t pos = 5;
      const int16_t h0 = port->pnSize.v;
      for (;;) {
        const int16_t* w = Words(rgn);
        if (w[pos] == kEnd) break;
        const int16_t y = w[pos];
        // The points of a scan line mark where coverage changes between two rows, so each pair is
        // a horizontal edge of the outline.
        for (int32_t k = pos + 1; w[k] != kEnd && w[k + 1] != kEnd; k += 2) {
          KivoPenSpan(ax(w[k]), ay(y), ax(w[k + 1]));
          w = Words(rgn);
        }
        const int16_t* after = KivoXorRgnLine(w + pos + 1, coverage, scratch);
        KivoCopyRgnLine(coverage, scratch);
        pos = static_cast<int32_t>(after - w);
        const int16_t next = w[pos];
        if (next == kEnd) break;
        port->pnSize.v = static_cast<int16_t>(next - y + h0 - 1);
        // Steps by one entry, not by pairs, because every start and every end in the coverage is a
        // vertical edge. The pen is stretched to draw it through the whole band.
        for (const int16_t* p = coverage; *p != kEnd; ++p) KivoPenSpan(ax(*p), y, ax(*p));
        port->pnSize.v = h0;
      }
      port->pnSize.v = h0;
    }
  }
  RecordRgn(port, scope.saved, 0x80, rgn);
}

// ---------------------------------------------------------------------------
// Off-screen to region.

RgnHandle KivoOffscreenToRgn(KivoPort* port) {
  if (!port) return nullptr;
  KivoResizePortBuffer(port);
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const auto* base = reinterpret_cast<const uint8_t*>(KivoGetPortPixels(port, &bounds, &rowBytes, &depth));
  RgnHandle rgn = NewRgn();
  if (!rgn) return nullptr;
  if (!base || rowBytes == 0) return rgn;
  const int32_t s = port->portBits.backingScale == 0 ? 1 : port->portBits.backingScale;
  // Limited by what a row really holds: 400 bytes at four bytes a pixel allow 100 columns,
  // whatever the bounds say.
  const int32_t width = std::min<int32_t>((bounds.right - bounds.left) * s, rowBytes / (depth >= 24 ? 4 : 1));
  const int32_t height = std::min<int32_t>((bounds.bottom - bounds.top) * s, port->bufferHeight);
  if (width <= 0 || height <= 0) return rgn;
  (*rgn)->rgnBBox = bounds;
  const auto setAt = [&](int32_t x, int32_t y) -> bool {
    // Rows outside the buffer count as blank, which lets row 0 and the row after the last use the
    // same comparison.
    if (y < 0 || y >= height) return false;
    const uint8_t* row = base + static_cast<int64_t>(y) * rowBytes;
    if (depth >= 24) {
      uint32_t px;
      std::memcpy(&px, row + x * 4, 4);
      return (px >> 24) != 0;  // the alpha byte
    }
    return row[x] != 0;
  };
  int16_t* line = KivoRgnBuffer(3);
  bool failed = false;
  // Rows 0..height: the last compares the bottom row with nothing, closing it.
  for (int32_t y = 0; y <= height && !failed; ++y) {
    int32_t n = 0;
    line[n++] = static_cast<int16_t>(y);
    bool changed = false;
    // Stops two entries early to leave room for the closing point and the end mark.
    for (int32_t x = 0; x < width && n < kRgnListCapacity - 2; ++x) {
      // A point is written where the difference from the row above starts or stops. Under a blank
      // row, set pixels 3 to 6 give the points 3 and 7.
      const bool differs = setAt(x, y) != setAt(x, y - 1);
      const bool previous = x > 0 && (setAt(x - 1, y) != setAt(x - 1, y - 1));
      if (differs != previous) line[n++] = static_cast<int16_t>(x);
      changed |= differs;
    }
    // A difference that reaches the right edge has no next column to end it, so it is closed at
    // width.
    if (width > 0 && setAt(width - 1, y) != setAt(width - 1, y - 1)) line[n++] = static_cast<int16_t>(width);
    line[n++] = kEnd;
    if (changed) {
      // The extra 2 bytes keep room for the record's final end mark.
      if (GetHandleSize(H(rgn)) + n * 2 + 2 > kRgnMaxBytes) failed = true;
      else failed = PtrAndHand(line, H(rgn), n * 2) != noErr;
    }
  }
  const int16_t end = kEnd;
  if (failed || PtrAndHand(&end, H(rgn), 2) != noErr) {
    SetEmptyRgn(rgn);
    // Set after the region is emptied, so the handle calls made there cannot replace the error.
    // The caller gets an empty region, not null.
    KivoSetMemError(memFullErr);
    return rgn;
  }
  (*rgn)->rgnSize = static_cast<int16_t>(GetHandleSize(H(rgn)));
  KivoFinishRgn(rgn);
  return rgn;
}

// ---------------------------------------------------------------------------
// Scrolling.

void KivoScrollPixels(const Rect* src, Point dst, RgnHandle clip) {
  if (dst.h == src->left && dst.v == src->top) return;
  KivoCopyRowHookProc copyRow = gKivoPixelHooks.copyRow;
  const auto dh = static_cast<int16_t>(dst.h - src->left), dv = static_cast<int16_t>(dst.v - src->top);
  RgnHandle both = NewRgn();
  if (!both) return;
  if (clip) CopyRgn(clip, both);
  // Shifts the clip back by the move, so that the intersection keeps pixels whose source and
  // target are both in the clip. With a clip of 0 to 100 and dh 10, columns 0 to 90 remain.
  OffsetRgn(both, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  SectRgn(both, clip, both);
  Rect s;
  if (!copyRow || !SectRect(src, &(*both)->rgnBBox, &s)) {
    DisposeRgn(both);
    return;
  }
  SystemDependantBeginRegionDraw(s.left, s.top);
  // When pixels move down onto their own source, rows go from the bottom up. Moving rows 0 to 20
  // down by 5 from the top would overwrite row 5 before it was read.
  const bool bottomUp = dv > 0 && s.top + dv < s.bottom && s.left + dh < s.right && s.right + dh > s.left;
  const auto copyCoverage = [&](const int16_t* coverage, int16_t row) {
    for (const int16_t* p = coverage; *p != kEnd; p += 2) {
      const int16_t a = std::max(p[0], s.left), b = std::min(p[1], s.right);
      if (a < b) copyRow(a, row, b, static_cast<int16_t>(a + dh), static_cast<int16_t>(row + dv));
    }
  };
  if (IsRect(both)) {
    // A rectangle is handled as a single coverage list that serves every row.
    const int16_t whole[3] = {s.left, s.right, kEnd};
    for (int32_t i = 0; i < s.bottom - s.top; ++i) {
      const int32_t row = bottomUp ? s.bottom - 1 - i : s.top + i;
      copyCoverage(whole, static_cast<int16_t>(row));
    }
  } else {
    int16_t* coverage = KivoRgnBuffer(1);
    int16_t* scratch = KivoRgnBuffer(5);
    if (!bottomUp) {
      coverage[0] = kEnd;
      const int16_t* next = KivoRgnStateAt(coverage, s.top, Words(both) + 5, scratch);
      for (int32_t row = s.top; row < s.bottom; ++row) {
        // The coverage is updated only on reaching the next scan line, and the rows between reuse
        // it.
        if (*next != kEnd && *next <= row) next = KivoRgnStateAt(coverage, static_cast<int16_t>(row), next, scratch);
        copyCoverage(coverage, static_cast<int16_t>(row));
      }
    } else {
      // Band by band from the bottom: each band's coverage is accumulated afresh.
      int32_t row = s.bottom - 1;
      while (row >= s.top) {
        coverage[0] = kEnd;
        const int16_t* lines = Words(both) + 5;
        int32_t bandTop = -32768;
        // With lines at 0, 10 and 20 and row 19, the first two are applied and bandTop is 10, so
        // rows 19 to 10 share this coverage and the next pass starts at row 9.
        for (const int16_t* p = lines; *p != kEnd && *p <= row;) {
          bandTop = *p;
          p = KivoXorRgnLine(p + 1, coverage, scratch);
          KivoCopyRgnLine(coverage, scratch);
        }
        const int32_t stop = std::max<int32_t>(bandTop, s.top);
        for (; row >= stop; --row) copyCoverage(coverage, static_cast<int16_t>(row));
      }
    }
  }
  SystemDependantEndRegionDraw();
  DisposeRgn(both);
}

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  if (dh == 0 && dv == 0) {
    if (updateRgn) SetEmptyRgn(updateRgn);
    return;
  }
  KivoPort* port = qd.thePort;
  if (!port) return;
  // The work is done in coordinates that start at the top left of the port's bounds, which is
  // where the global clip is used.
  const int16_t bl = port->portBits.bounds.left, bt = port->portBits.bounds.top;
  Rect rb = *r;
  rb.left = static_cast<int16_t>(rb.left - bl);
  rb.right = static_cast<int16_t>(rb.right - bl);
  rb.top = static_cast<int16_t>(rb.top - bt);
  rb.bottom = static_cast<int16_t>(rb.bottom - bt);
  // The area whose pixels would land on the rectangle. Its overlap with the rectangle is what can
  // be moved: at width 100 and dh 10, columns 0 to 90 go to 10 to 100. A move larger than the
  // rectangle copies nothing.
  Rect moved{static_cast<int16_t>(rb.top - dv), static_cast<int16_t>(rb.left - dh),
             static_cast<int16_t>(rb.bottom - dv), static_cast<int16_t>(rb.right - dh)};
  Rect s;
  KivoValidateClip();
  RgnHandle clip = KivoGetGlobalClipRgn();
  if (SectRect(&moved, &rb, &s))
    KivoScrollPixels(&s, Point{static_cast<int16_t>(s.top + dv), static_cast<int16_t>(s.left + dh)}, clip);
  RgnHandle a = NewRgn();
  RgnHandle b = NewRgn();
  if (!a || !b) {
    // Either one may be null here, which DisposeRgn accepts.
    DisposeRgn(a);
    DisposeRgn(b);
    return;
  }
  RectRgn(a, &rb);
  SectRgn(a, clip, a);
  CopyRgn(a, b);
  OffsetRgn(b, dh, dv);
  // The visible rectangle less its moved copy is the area left without new pixels. For 0 to 100
  // moved right by 10, that is 0 to 10.
  DiffRgn(a, b, a);
  // Back to the port's own coordinates, which both EraseRgn and the caller's update region use.
  if (bl != 0 || bt != 0) OffsetRgn(a, bl, bt);
  EraseRgn(a);
  if (updateRgn) CopyRgn(a, updateRgn);
  DisposeRgn(a);
  DisposeRgn(b);
}
