// The pen of the current port, the line verbs and the raster line, rectangle and frame drawing on pen spans.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"

// Keeps the current port's pen and turns lines, rectangles and frames into pen spans. The setters
// add an opcode to the picture being recorded and then change the port. KivoStepLine cuts a
// sloping line into horizontal or vertical runs, LineSpan passes them on, and KivoPenSpan fills
// each through a pixel pattern hook or KivoFillClippedRect. The verb functions work as a bracket:
// save the state, set the pen for the verb, draw, restore. The port owns its pixel patterns, so
// that bracket also decides who holds each pattern in the meantime.
uint8_t HiliteMode = 0x80;

namespace {

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The port takes over the handle and disposes the one it held. Setting the same handle again must
// not free it, hence the comparison.
void SetPenPixPat(KivoPort* port, PixPatHandle pattern) {
  if (port->pnPixPat && port->pnPixPat != pattern) KivoGetGraphicsHooks().disposePixPat(port->pnPixPat);
  port->pnPixPat = pattern;
}

void SetBackPixPat(KivoPort* port, PixPatHandle pattern) {
  if (port->bkPixPat && port->bkPixPat != pattern) KivoGetGraphicsHooks().disposePixPat(port->bkPixPat);
  port->bkPixPat = pattern;
}

// The integer and floating pens are moved together so that both kinds of drawing continue from the
// same place. Point takes the vertical value first.
void MovePenTo(KivoPort* port, int16_t h, int16_t v) {
  port->pnLoc = Point{v, h};
  port->penLocH = h;
  port->penLocV = v;
}

// A span whose pen is `extra` rows taller than the pen for this call only.
void TallPenSpan(KivoPort* port, int16_t h, int16_t v, int32_t extra) {
  const int16_t saved = port->pnSize.v;
  // A pen 1 high with extra 9 covers ten rows from v. Only the integer height changes, and it is
  // put back after the span.
  port->pnSize.v = Clamp16(saved + extra);
  KivoPenSpan(h, v, h);
  port->pnSize.v = saved;
}

// KivoStepLine supplies runs that are either one row or one column, with vertical runs ordered top
// to bottom, so v2 - v1 is the number of extra rows.
void LineSpan(void* refcon, int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  auto* port = static_cast<KivoPort*>(refcon);
  if (v1 == v2) KivoPenSpan(h1, v1, h2);
  else TallPenSpan(port, h1, v1, v2 - v1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pen setters.

void PenSize(int16_t width, int16_t height) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Recording does not replace the change: the port is updated below in both cases.
  if (KivoIsRecordingRaster(port)) {
    const Point size{height, width};
    KivoPictureAppend(0x07, &size, 4);
  }
  port->pnSize = Point{height, width};
  port->penWidthF = width;
  port->penHeightF = height;
}

void PenMode(int16_t mode) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x08, &mode, 2);
  port->pnMode = static_cast<uint16_t>(mode);
}

void PenPat(const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x09, pat->pat, 8);
  port->pnPat = *pat;
  // KivoPenSpan prefers a pixel pattern where the mode allows it, so an old one must go or it
  // would hide the new pattern.
  SetPenPixPat(port, nullptr);
}

void PenNormal() {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // The setters do their own recording, so each of the three changes goes into the picture as a
  // separate opcode.
  PenSize(1, 1);
  PenMode(patCopy);
  PenPat(&qd.black);
  if (KivoIsRecordingRaster(port)) {
    // The fore alpha goes into the picture as a long comment instead.
    const int16_t kind = 5480, size = 1;
    // Two 16-bit words and one data byte are copied in one by one, which leaves no padding between
    // or after them.
    uint8_t data[5];
    std::memcpy(data, &kind, 2);
    std::memcpy(data + 2, &size, 2);
    data[4] = 255;
    KivoPictureAppend(0xA1, data, 5);
  } else {
    port->foreAlpha = 255;
  }
  port->txAngle = 0.0f;
}

// A counter, not a flag: nested calls must be matched by ShowPen, and drawing stays off while it
// is below zero.
void HidePen() {
  if (qd.thePort) --qd.thePort->pnVis;
}

void ShowPen() {
  if (qd.thePort) ++qd.thePort->pnVis;
}

void GetPenState(PenState* state) {
  KivoPort* port = qd.thePort;
  // With no port the caller still gets a defined state instead of whatever was in its memory.
  if (!port) {
    *state = PenState{};
    return;
  }
  state->pnLoc = port->pnLoc;
  state->pnSize = port->pnSize;
  state->pnMode = port->pnMode;
  state->pnPat = port->pnPat;
  state->penLocH = port->penLocH;
  state->penLocV = port->penLocV;
  state->penWidthF = port->penWidthF;
  state->penHeightF = port->penHeightF;
  state->windowWord = port->windowWord;
  state->foreColor = port->rgbFgColor;
  state->foreAlpha = port->foreAlpha;
  state->backColor = port->rgbBkColor;
  state->backAlpha = port->backAlpha;
}

// Writes straight into the port, so nothing is recorded. PenState holds no pixel patterns, which
// is why KivoVerbState carries them separately.
void SetPenState(const PenState* state) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  port->pnLoc = state->pnLoc;
  port->pnSize = state->pnSize;
  port->pnMode = state->pnMode;
  port->pnPat = state->pnPat;
  port->penLocH = state->penLocH;
  port->penLocV = state->penLocV;
  port->penWidthF = state->penWidthF;
  port->penHeightF = state->penHeightF;
  port->windowWord = state->windowWord;
  port->rgbFgColor = state->foreColor;
  port->foreAlpha = state->foreAlpha;
  port->rgbBkColor = state->backColor;
  port->backAlpha = state->backAlpha;
}

void KivoPenBlack() { PenPat(&qd.black); }
void KivoPenGray() { PenPat(&qd.gray); }
void KivoPenWhite() { PenPat(&qd.white); }

void BackPat(const Pattern* pat) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x02, pat->pat, 8);
  port->bkPat = *pat;
  SetBackPixPat(port, nullptr);
}

void KivoBackWhite() { BackPat(&qd.white); }

namespace {

void SaveVerbColours(const KivoPort* port, KivoVerbState* state) {
  GetPenState(&state->pen);
  state->fgColor = port->fgColor;
  state->bkColor = port->bkColor;
  state->fgColorIndex = port->fgColorIndex;
  state->bkColorIndex = port->bkColorIndex;
  state->foreColor = port->rgbFgColor;
  state->backColor = port->rgbBkColor;
}

}  // namespace

// Needs a current port, and must be paired with KivoRestoreVerbState, which gives the duplicated
// patterns back to the port.
void KivoSaveVerbState(KivoVerbState* state) {
  KivoPort* port = qd.thePort;
  SaveVerbColours(port, state);
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  // Duplicates are needed because setting the verb's pen disposes the pattern the port holds.
  state->pnPixPat = port->pnPixPat ? hooks.duplicatePixPat(port->pnPixPat) : nullptr;
  state->bkPixPat = port->bkPixPat ? hooks.duplicatePixPat(port->bkPixPat) : nullptr;
  state->penKept = state->backKept = false;
}

// Avoids duplicating patterns. The pen pattern is moved into the state, or left in the port if
// keepsPen says the verb will not replace it. The background pattern is left in the port, so the
// verb must not change it.
void KivoSaveVerbPenState(KivoVerbState* state, bool keepsPen) {
  KivoPort* port = qd.thePort;
  SaveVerbColours(port, state);
  state->penKept = keepsPen;
  state->backKept = true;
  state->bkPixPat = nullptr;
  state->pnPixPat = keepsPen ? nullptr : port->pnPixPat;
  if (!keepsPen) port->pnPixPat = nullptr;  // the state holds it until the restore
}

void KivoRestoreVerbState(KivoVerbState* state) {
  KivoPort* port = qd.thePort;
  SetPenState(&state->pen);
  port->fgColor = state->fgColor;
  port->bkColor = state->bkColor;
  port->fgColorIndex = state->fgColorIndex;
  port->bkColorIndex = state->bkColorIndex;
  port->rgbFgColor = state->foreColor;
  port->rgbBkColor = state->backColor;
  // The saved patterns become the port's own again.
  if (!state->penKept) SetPenPixPat(port, state->pnPixPat);
  if (!state->backKept) SetBackPixPat(port, state->bkPixPat);
  // The port owns these handles again, so the state must let go of them.
  state->pnPixPat = state->bkPixPat = nullptr;
}

void KivoSetVerbPen(int16_t verb) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const Handle picture = port->picRecording.picture;
  port->picRecording.picture = nullptr;  // nothing below is recorded
  // The paint verb gets only this one-pixel pen and keeps the port's own pattern and mode.
  PenSize(1, 1);
  if (verb != kVerbPaint) {
    // A clear 0x80 bit turns the next invert into a highlight, once: the bit is set again here, so
    // the invert after that is a plain one.
    if (verb == kVerbInvert && !(HiliteMode & 0x80)) {
      HiliteMode |= 0x80;
      verb = kVerbHighlight;
    }
    PenMode(patCopy);
    switch (verb) {
      case kVerbFill:
        PenPat(&port->fillPat);
        break;
      case kVerbErase:
        port->pnPat = port->bkPat;
        // The pen gets its own duplicate, because pen and background patterns are disposed
        // separately and a shared handle would be freed twice.
        SetPenPixPat(port, port->bkPixPat ? KivoGetGraphicsHooks().duplicatePixPat(port->bkPixPat) : nullptr);
        break;
      case kVerbBlackCopy:
        PenPat(&qd.black);
        PenMode(patCopy);
        break;
      case kVerbTextBlack:
        PenPat(&qd.black);
        PenMode(port->txMode);
        break;
      case kVerbInvert:
        PenPat(&qd.black);
        PenMode(patXor);
        // This colour change outlasts the call; KivoRestoreVerbState brings the old colours back.
        ForeColor(blackColor);
        break;
      case kVerbHighlight:
        SetPenPixPat(port, nullptr);
        PenMode(static_cast<int16_t>(patXor | kHighlightBit));
        break;
      default:
        break;
    }
  }
  // Recording resumes here, so the code above must not return early once the picture has been
  // taken out.
  port->picRecording.picture = picture;
}

// ---------------------------------------------------------------------------
// Line verbs.

void MoveTo(int16_t h, int16_t v) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  MovePenTo(port, h, v);
  if (KivoIsRecordingRaster(port)) {
    const int16_t data[2] = {v, h};
    KivoPictureAppend(0x0AFE, data, 4);
  }
}

void Move(int16_t dh, int16_t dv) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // The integer pen wraps at 16 bits, while the floating pen is advanced on its own and keeps any
  // fraction.
  port->pnLoc.h = static_cast<int16_t>(port->pnLoc.h + dh);
  port->pnLoc.v = static_cast<int16_t>(port->pnLoc.v + dv);
  port->penLocH += static_cast<float>(dh);
  port->penLocV += static_cast<float>(dv);
  if (KivoIsRecordingRaster(port)) {
    // The picture gets the resulting position, not the offset.
    const int16_t data[2] = {port->pnLoc.v, port->pnLoc.h};
    KivoPictureAppend(0x0AFE, data, 4);
  }
}

void LineTo(int16_t h, int16_t v) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // In this mode the hook takes over the whole line, before any recording or pen movement here.
  if (port->quickDrawMode == 0) {
    KivoGetGraphicsHooks().lineToF(static_cast<float>(h), static_cast<float>(v));
    return;
  }
  if (KivoIsRecordingRaster(port)) {
    const int16_t data[2] = {v, h};
    KivoPictureAppend(0x21, data, 4);
  }
  if (port->pnVis < 0) {
    port->pnLoc = Point{v, h};  // only the integer pen moves
    return;
  }
  KivoRasterLine(port->pnLoc.h, port->pnLoc.v, h, v);
}

void Line(int16_t dh, int16_t dv) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (port->quickDrawMode == 0) {
    // Starts from the floating pen, so fractions carry over from one relative line to the next.
    KivoGetGraphicsHooks().lineToF(port->penLocH + static_cast<float>(dh), port->penLocV + static_cast<float>(dv));
    return;
  }
  LineTo(static_cast<int16_t>(port->pnLoc.h + dh), static_cast<int16_t>(port->pnLoc.v + dv));
}

// ---------------------------------------------------------------------------
// Raster drawing on pen spans.

void KivoPenSpan(int16_t ha, int16_t v, int16_t hb) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // Done before the empty test, so the pen arrives at hb even if nothing is painted or the span
  // runs leftwards.
  MovePenTo(port, hb, v);
  const int32_t left = std::min(ha, hb);
  // The pen hangs to the right of and below its position: from 10 to 4 with a pen 2 wide, columns
  // 4 to 11 are covered.
  const int32_t right = std::max(ha, hb) + port->pnSize.h;  // exclusive
  const int32_t bottom = v + port->pnSize.v;                // exclusive
  if (right <= left || bottom <= v) return;
  // Modes with bit 2 set, such as patXor, skip the pixel pattern and use the plain fill below.
  if (port->pnPixPat && !(port->pnMode & 2)) {
    const Rect r{v, Clamp16(left), Clamp16(bottom), Clamp16(right)};
    KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
    // The hook is handed a duplicate, so the port's own pattern stays with the port.
    hooks.fillRectPixPat(&r, hooks.duplicatePixPat(port->pnPixPat));
    return;
  }
  const int32_t dh = port->portBits.bounds.left, dv = port->portBits.bounds.top;
  // Turns exclusive edges into inclusive ones and port coordinates into ones counted from the
  // bounds' corner: with bounds.left at -100, column 5 becomes 105.
  KivoFillClippedRect(Clamp16(left - dh), Clamp16(v - dv), Clamp16(right - 1 - dh), Clamp16(bottom - 1 - dv));
}

void KivoRasterVLine(int16_t h, int16_t va, int16_t vb) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (!port->regionUnderConstruction) TallPenSpan(port, h, std::min(va, vb), std::abs(va - vb));
  // The tall span leaves the pen at the top of the line, so it is moved to the end the caller
  // asked for.
  MovePenTo(port, h, vb);
}

// Lines step in 17.15 fixed point; the accumulators are 64-bit so that lines
// near the coordinate limits do not overflow.
void KivoStepLine(int16_t hs, int16_t vs, int16_t he, int16_t ve, bool rowsOnly, KivoLineSpanProc proc,
                  void* refcon) {
  // Also takes the single point. The ends go out in the order given, so proc must accept h1
  // greater than h2.
  if (vs == ve) {
    proc(refcon, hs, vs, he, vs);
    return;
  }
  // With rowsOnly a vertical line produces no span at all.
  if (hs == he) {
    if (!rowsOnly) proc(refcon, hs, std::min(vs, ve), hs, std::max(vs, ve));
    return;
  }
  // Stepping runs from top to bottom whichever end came first, so a sloping line covers the same
  // pixels in both directions.
  const bool topFirst = vs < ve;
  const int32_t vt = topFirst ? vs : ve, ht = topFirst ? hs : he;
  const int32_t vb = topFirst ? ve : vs, hb = topFirst ? he : hs;
  const int64_t dy = vb - vt;
  const int64_t dx = hb - ht;
  const int64_t adx = dx < 0 ? -dx : dx;
  // Steep lines, 45 degrees included, give one vertical run per column. With rowsOnly they go on
  // to the row loops below and give one span per row.
  if (adx <= dy && !rowsOnly) {
    const int64_t step = dy * 32768 / adx;
    // acc holds the row where the next column starts, with just under half added for rounding.
    // From h 0, v 0 to h 2, v 6 the step is 3, so the columns get rows 0 to 2, 3 to 5, and 6.
    int64_t acc = static_cast<int64_t>(vt) * 32768 + step + 16383;
    int32_t row = vt;
    const int32_t dir = hb > ht ? 1 : -1;
    for (int32_t h = ht;; h += dir) {
      const auto next = static_cast<int32_t>(std::min<int64_t>(acc >> 15, vb));
      // A run stops one row short of the next so that neighbouring columns do not overlap, which
      // would cancel pixels in an exclusive-or mode.
      if (next != row)
        proc(refcon, static_cast<int16_t>(h), static_cast<int16_t>(row), static_cast<int16_t>(h),
             static_cast<int16_t>(next - 1));
      else
        proc(refcon, static_cast<int16_t>(h), static_cast<int16_t>(row), static_cast<int16_t>(h),
             static_cast<int16_t>(row));
      acc += step;
      row = next;
      // Tested after drawing, so the end column is included.
      if (h == hb) break;
    }
    return;
  }
  if (hb > ht) {
    const int64_t step = dx * 32768 / dy;
    int64_t acc = static_cast<int64_t>(ht) * 32768 + step + 16383;
    int32_t col = ht;
    for (int32_t v = vt; v <= vb; ++v) {
      const auto next = static_cast<int32_t>(std::min<int64_t>(acc >> 15, hb));
      // On a steep line drawn by rows the column may not advance; the row then gets the single
      // pixel at col.
      const int32_t last = next == col ? col : next - 1;
      proc(refcon, static_cast<int16_t>(col), static_cast<int16_t>(v), static_cast<int16_t>(last),
           static_cast<int16_t>(v));
      acc += step;
      col = next;
    }
  } else {
    // The mirror case: step stays positive and is subtracted. From h 6, v 0 to h 0, v 2 the rows
    // cover 4 to 6, 1 to 3, and 0.
    const int64_t step = (static_cast<int64_t>(ht) - hb) * 32768 / dy;
    int64_t acc = static_cast<int64_t>(ht) * 32768 + 16383 - step;
    int32_t col = ht;
    for (int32_t v = vt; v <= vb; ++v) {
      // Held at the end column, since the step taken on the last row would run past it.
      const auto next = static_cast<int32_t>(std::max<int64_t>(acc >> 15, hb));
      const int32_t first = next == col ? col : next + 1;
      proc(refcon, static_cast<int16_t>(first), static_cast<int16_t>(v), static_cast<int16_t>(col),
           static_cast<int16_t>(v));
      acc -= step;
      col = next;
    }
  }
}

void KivoRasterLine(int16_t hs, int16_t vs, int16_t he, int16_t ve) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  // While a region is being built, only row spans are wanted, so vertical lines then yield
  // nothing.
  KivoStepLine(hs, vs, he, ve, port->regionUnderConstruction != nullptr, LineSpan, port);
  // The spans may have run from the far end, so the pen is set to the requested end here.
  MovePenTo(port, he, ve);
}

void KivoRasterFillRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  KivoPort* port = qd.thePort;
  if (!port || right <= left || bottom <= top) return;
  const int16_t saved = port->pnSize.v;
  // The rectangle becomes one span with a pen as tall as itself. The pen must be one wide, as
  // KivoSetVerbPen leaves it: 10 to 20 then spans 10 to 19, and a wider pen would spill to the
  // right.
  port->pnSize.v = static_cast<int16_t>(bottom - top);
  KivoPenSpan(left, top, static_cast<int16_t>(right - 1));
  port->pnSize.v = saved;
}

void KivoRasterEraseRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const Handle picture = port->picRecording.picture;
  // Taken out before the state is saved and put back after the restore, so no step of the erase
  // reaches the picture.
  port->picRecording.picture = nullptr;
  KivoVerbState state;
  KivoSaveVerbState(&state);
  KivoSetVerbPen(kVerbErase);
  KivoRasterFillRect(left, top, right, bottom);
  KivoRestoreVerbState(&state);
  port->picRecording.picture = picture;
}

void KivoRasterFrameRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const int16_t l = std::min(left, right), r = std::max(left, right);
  const int16_t t = std::min(top, bottom), b = std::max(top, bottom);
  // The pen hangs right and down, so the far edges are pulled in by its size. With right at 10 and
  // a pen 2 wide, the edge is drawn at 8 and covers 8 and 9.
  const auto r2 = static_cast<int16_t>(r - port->pnSize.h);
  const auto b2 = static_cast<int16_t>(b - port->pnSize.v);
  KivoPenSpan(l, t, r2);
  KivoPenSpan(l, b2, r2);
  if (t + 1 < b2) {
    // A region under construction gets only the top and bottom edges, in the same way that
    // KivoRasterVLine draws nothing for it.
    if (!port->regionUnderConstruction) {
      TallPenSpan(port, l, t, b2 - t);
      TallPenSpan(port, r2, t, b2 - t);
    }
    MovePenTo(port, r2, b2);
  }
}
