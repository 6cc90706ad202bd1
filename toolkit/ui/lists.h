// The List Manager: two-dimensional lists of cells in a window with their scroll bars, cell storage, geometry and scrolling, drawing, selection and click tracking.
//
// All cells' bytes sit one after the other (row by row) in one handle; a
// table of int16 offsets, one per cell plus the total length, gives each
// cell's start in its low 15 bits and the cell's selection in bit 15. Cell
// data is therefore limited to 32767 bytes in total, and the number of cells
// to 32766.
#pragma once

#include "toolkit/ui/controls.h"

struct KivoListRecord;
using ListHandle = KivoListRecord**;
using ListRef = ListHandle;
using Cell = Point;  // v = row, h = column

// The list definition procedure: (message, selected, cell rect, cell, data
// offset, data length, list). Messages 0 initialise, 1 draw, 2 hilite, 3 close.
using ListDefProc = void (*)(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t dataOffset,
                             int16_t dataLength, ListHandle list);
using ListClickLoopProc = bool (*)();
enum : int16_t { lInitMsg = 0, lDrawMsg = 1, lHiliteMsg = 2, lCloseMsg = 3 };

// Selection flags.
enum : uint8_t {
  lOnlyOne = 0x80,
  lExtendDrag = 0x40,
  lNoDisjoint = 0x20,
  lNoExtend = 0x10,
  lNoRect = 0x08,
  lUseSense = 0x04,
  lNoNilHilite = 0x02,
};

struct KivoListRecord {
  Rect rView;
  WindowPtr port;
  Point cellSize;  // v = height, h = width
  Rect visible;    // first visible row/column, one past the last partly visible ones
  ControlHandle vScroll;
  ControlHandle hScroll;
  uint8_t selFlags;
  uint8_t lActive;
  uint8_t needsLayout;
  uint32_t clikTime;
  Point clikLoc;
  ListClickLoopProc lClickLoop;
  Cell lastClick;
  ListDefProc defProc;
  uint64_t userData;
  Rect dataBounds;  // top 0, left 0, bottom = rows, right = columns
  Handle cells;
  int16_t offsetCount;  // cells + 1
  int16_t* offsets;
  uint8_t drawing;
};

// The record whose bytes 4..11 hold the definition procedure.
struct ListDefSpec {
  uint8_t bytes[12];
};
ListDefSpec KivoMakeListDefSpec(ListDefProc proc);

// Creation and disposal (list_records.cpp).
OSErr LNew(const Rect* viewRect, const Rect* dataBounds, Point cellSize, const ListDefSpec* spec, WindowPtr window,
           bool drawIt, bool hasGrow, bool scrollHoriz, bool scrollVert, ListHandle* list);
ListHandle LNewCore(const Rect* viewRect, const Rect* dataBounds, Point cellSize, WindowPtr window, bool drawIt,
                    bool hasGrow, bool scrollHoriz, bool scrollVert);
void LDispose(ListHandle list);

// Rows, columns and cells (list_cells.cpp).
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list);
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list);
void LDelRow(int16_t count, int16_t rowNum, ListHandle list);
void LSetCell(const void* data, int16_t dataLen, Cell cell, ListHandle list);
void LGetCell(void* data, int16_t* dataLen, Cell cell, ListHandle list);
// The cell's index in the offset table, or -1 outside the data bounds.
int32_t KivoListCellIndex(ListHandle list, Cell cell);

// Geometry and drawing (list_drawing.cpp).
void LDraw(Cell cell, ListHandle list);
void LUpdate(RgnHandle rgn, ListHandle list);
void KivoLRefresh(ListHandle list);
void LSetDrawingMode(bool on, ListHandle list);
void KivoLDrawRgn(ListHandle list, RgnHandle rgn);
void LCellSize(Point cellSize, ListHandle list);
void LSize(int16_t width, int16_t height, ListHandle list);
void LRect(Rect* rect, Cell cell, ListHandle list);
void LScroll(int16_t dCols, int16_t dRows, ListHandle list);
void LAutoScroll(ListHandle list);
Rect KivoLCalcVisible(Point topLeft, ListHandle list);
void KivoLUpdateScrollBars(ListHandle list, bool redraw);
uint64_t KivoLGetUserData(ListHandle list);
void KivoLSetUserData(ListHandle list, uint64_t data);
// The background of selected cells.
RGBColor KivoListHiliteColor();
// A definition procedure drawing each cell's bytes as one line of UTF-8 text,
// selected cells on the hilite colour.
void KivoTextListDefProc(int16_t message, bool selected, const Rect* cellRect, Cell cell, int16_t dataOffset,
                         int16_t dataLength, ListHandle list);

// Selection and clicks (list_clicks.cpp).
void LSetSelect(bool setIt, Cell cell, ListHandle list);
bool LGetSelect(bool next, Cell* cell, ListHandle list);
bool LClick(Point pt, uint16_t modifiers, ListHandle list);
void KivoListVScrollAction(ControlHandle control, int16_t part);
void KivoListHScrollAction(ControlHandle control, int16_t part);
int32_t KivoListThumbProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
