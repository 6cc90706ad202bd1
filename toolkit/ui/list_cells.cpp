// List cells: adding and deleting rows and columns, setting and getting a cell's bytes, all through the table of 16-bit offsets.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/lists.h"

namespace {

// An entry of the offset table packs two things: the top bit says the cell is selected, the low 15
// bits give the byte where its data starts in the cells handle. 0x8005 is a selected cell starting
// at byte 5.
constexpr int16_t kSelected = static_cast<int16_t>(0x8000);
// Largest offset that fits in the 15 bits beside the selection flag.
constexpr int32_t kMaxBytes = 32767;

// The entry widens to a negative int when the flag is set; the mask removes the flag and the sign
// extension together.
int32_t OffsetOf(int16_t entry) { return entry & 0x7FFF; }

int32_t Rows(const KivoListRecord& l) { return l.dataBounds.bottom - l.dataBounds.top; }
int32_t Cols(const KivoListRecord& l) { return l.dataBounds.right - l.dataBounds.left; }

// A new table of `count` entries, or null with the list's message.
int16_t* NewTable(int32_t count, OSType tag) {
  // The count includes the closing entry, and offsetCount is a 16-bit field, so a larger table
  // could not be described.
  if (count > 32767) {
    KivoErrorMessage("Plus de place pour le tableau d'offset de la liste");
    return nullptr;
  }
  auto* table = reinterpret_cast<int16_t*>(KivoNewBlockClear(count * 2, tag));
  if (!table) KivoErrorMessage("Plus de place pour le tableau d'offset de la liste");
  return table;
}

// Frees the old table and makes the list own the new one. Callers must have read what they need
// from l.offsets before this call, and they adjust dataBounds themselves afterwards.
void ReplaceTable(KivoListRecord& l, int16_t* table, int32_t count) {
  KivoDisposeBlock(l.offsets);
  l.offsets = table;
  l.offsetCount = static_cast<int16_t>(count);
}

}  // namespace

// Row-major index of a cell, or -1 for a null list or a cell outside the bounds. With bounds
// starting at 0 and 3 columns, row 2 column 1 gives 7.
int32_t KivoListCellIndex(ListHandle list, Cell cell) {
  if (!list || !*list) return -1;
  const KivoListRecord& l = **list;
  if (cell.v < l.dataBounds.top || cell.v >= l.dataBounds.bottom || cell.h < l.dataBounds.left ||
      cell.h >= l.dataBounds.right)
    return -1;
  const int32_t index = cell.v * Cols(l) + cell.h;
  // The last entry closes the table and belongs to no cell. Excluding it guarantees that index + 1
  // can be read too, which is how callers compute a cell's length.
  return index >= 0 && index < l.offsetCount - 1 ? index : -1;
}

// Returns the row where the new rows begin, or the old row count when count is negative or the
// table cannot grow. A rowNum outside the data appends.
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list) {
  if (!list || !*list) return 0;
  KivoListRecord& l = **list;
  const int32_t rows = Rows(l), cols = Cols(l);
  if (count < 0) return static_cast<int16_t>(rows);
  if (rowNum < 0 || rowNum >= rows) rowNum = static_cast<int16_t>(rows);
  if (count == 0) return rowNum;
  // Computed in 64 bits so that the product cannot overflow before it is compared; the + 1 is the
  // closing entry.
  const int64_t entries = static_cast<int64_t>(rows + count) * cols + 1;
  if (rows + count > 32767 || entries > 32767) {
    KivoErrorMessage("Plus de place pour le tableau d'offset de la liste");
    return static_cast<int16_t>(rows);
  }
  int16_t* table = NewTable(static_cast<int32_t>(entries), FourCC("als3"));
  if (!table) return static_cast<int16_t>(rows);
  const int32_t at = rowNum * cols, added = count * cols;
  std::memcpy(table, l.offsets, static_cast<size_t>(at) * 2);
  // New cells are empty: they share the start of the cell they push down, so the difference
  // between neighbours is 0. When appending, that entry is the closing one. Dropping the flag
  // keeps the new cells unselected.
  const int16_t insertion = static_cast<int16_t>(OffsetOf(l.offsets[at]));
  for (int32_t i = 0; i < added; ++i) table[at + i] = insertion;
  // The tail, closing entry included, keeps its offsets and flags, since no data bytes were
  // inserted.
  std::memcpy(table + at + added, l.offsets + at, static_cast<size_t>(l.offsetCount - at) * 2);
  ReplaceTable(l, table, static_cast<int32_t>(entries));
  l.dataBounds.bottom = static_cast<int16_t>(l.dataBounds.bottom + count);
  // Makes the next LDraw or KivoLRefresh run LCellSize, which recomputes the visible cells and the
  // scroll bar range.
  l.needsLayout = 1;
  if (rowNum < l.visible.bottom) KivoLRefresh(list);
  return rowNum;
}

// Works like LAddRow, but the new cells are spread over the rows, so the table is rebuilt entry by
// entry. A count of 0 returns the column count here, not colNum.
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list) {
  if (!list || !*list) return 0;
  KivoListRecord& l = **list;
  const int32_t rows = Rows(l), cols = Cols(l);
  if (count < 1) return static_cast<int16_t>(cols);
  if (colNum < 0 || colNum >= cols) colNum = static_cast<int16_t>(cols);
  const int64_t entries = static_cast<int64_t>(rows) * (cols + count) + 1;
  if (cols + count > 32767 || entries > 32767) {
    KivoErrorMessage("Plus de place pour le tableau d'offset de la liste");
    return static_cast<int16_t>(cols);
  }
  int16_t* table = NewTable(static_cast<int32_t>(entries), FourCC("als2"));
  if (!table) return static_cast<int16_t>(cols);
  int32_t out = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      if (c == colNum)
        for (int32_t k = 0; k < count; ++k) table[out++] = static_cast<int16_t>(OffsetOf(l.offsets[r * cols + c]));
      table[out++] = l.offsets[r * cols + c];
    }
    // Cells appended to a row start where the next row starts, or at the closing entry for the
    // last row. A row with offsets 0, 3 and closing 5 becomes 0, 3, 5 and closing 5, so the old
    // last cell keeps its 2 bytes.
    if (colNum == cols) {
      const int16_t end = static_cast<int16_t>(OffsetOf(l.offsets[(r + 1) * cols]));
      for (int32_t k = 0; k < count; ++k) table[out++] = end;
    }
  }
  table[out] = l.offsets[l.offsetCount - 1];
  ReplaceTable(l, table, static_cast<int32_t>(entries));
  l.dataBounds.right = static_cast<int16_t>(l.dataBounds.right + count);
  l.needsLayout = 1;
  if (colNum < l.visible.right) KivoLRefresh(list);
  return colNum;
}

void LDelRow(int16_t count, int16_t rowNum, ListHandle list) {
  if (!list || !*list) return;
  KivoListRecord& l = **list;
  const int32_t rows = Rows(l), cols = Cols(l);
  // A count of 0 means delete all rows, whatever rowNum says.
  if (count == 0) {
    rowNum = 0;
    count = static_cast<int16_t>(rows);
  }
  if (rowNum < 0 || rowNum >= rows || count < 0) return;
  // Limits the count to the rows that exist, so first + removedCells reaches the closing entry at
  // most.
  count = static_cast<int16_t>(std::min<int32_t>(count, rows - rowNum));
  const int32_t first = rowNum * cols, removedCells = count * cols;
  const int32_t entries = l.offsetCount - removedCells;
  int16_t* table = NewTable(entries, FourCC("als5"));
  if (!table) return;
  const int32_t from = OffsetOf(l.offsets[first]), to = OffsetOf(l.offsets[first + removedCells]);
  const int32_t removedBytes = to - from;
  std::memcpy(table, l.offsets, static_cast<size_t>(first) * 2);
  // Entries behind the gap move down and lose the removed bytes, keeping their flags. In one
  // column with offsets 0, 4, 6, 9, deleting row 1 removes 2 bytes and leaves 0, 4, 7.
  for (int32_t i = first + removedCells; i < l.offsetCount; ++i)
    table[i - removedCells] = static_cast<int16_t>((l.offsets[i] & kSelected) | (OffsetOf(l.offsets[i]) - removedBytes));
  if (l.cells) {
    const int32_t total = OffsetOf(l.offsets[l.offsetCount - 1]);
    // Rows of empty cells leave nothing to move (and an empty handle no bytes).
    if (total > to) std::memmove(*l.cells + from, *l.cells + to, static_cast<size_t>(total - to));
    // Shrinks only after the bytes behind the gap have moved down; the other order would cut them
    // off.
    SetHandleSize(l.cells, total - removedBytes);
  } else {
    l.cells = NewHandle(0, FourCC("Als2"));
    std::memset(table, 0, static_cast<size_t>(entries) * 2);
  }
  ReplaceTable(l, table, entries);
  l.dataBounds.bottom = static_cast<int16_t>(l.dataBounds.bottom - count);
  l.needsLayout = 1;
  if (rowNum < l.visible.bottom) KivoLRefresh(list);
}

// Replaces a cell's bytes and shifts the data behind it. Null data with length 0 empties the cell;
// a cell outside the list, a negative length or null data with a positive length is ignored.
void LSetCell(const void* data, int16_t dataLen, Cell cell, ListHandle list) {
  const int32_t index = KivoListCellIndex(list, cell);
  if (index < 0 || dataLen < 0 || (!data && dataLen > 0)) return;
  KivoListRecord& l = **list;
  // Line breaks become blanks.
  std::vector<char> copy(static_cast<const char*>(data), static_cast<const char*>(data) + dataLen);
  // Changing the copy leaves the caller's buffer alone. CR LF becomes two blanks, so the length
  // stays dataLen.
  for (char& c : copy)
    if (c == 13 || c == 10) c = ' ';
  const int32_t start = OffsetOf(l.offsets[index]), end = OffsetOf(l.offsets[index + 1]);
  const int32_t total = OffsetOf(l.offsets[l.offsetCount - 1]);
  const int32_t delta = dataLen - (end - start);
  // The offsets are 15 bits wide: more data than that is refused.
  if (total + delta > kMaxBytes) {
    KivoErrorMessage("LSetCell: plus de %d octets dans la liste", kMaxBytes);
    return;
  }
  if (!l.cells) {
    l.cells = NewHandle(0, FourCC("Als4"));
    if (!l.cells) return;
  }
  // Growing must resize before moving the tail, so that there is room for it; shrinking moves
  // first and truncates afterwards. With a cell at bytes 4 to 6, 10 bytes in total and 5 new
  // bytes, delta is 2 and bytes 7 to 9 move to 9 to 11.
  if (delta > 0) {
    SetHandleSize(l.cells, total + delta);
    if (MemError() != noErr) {
      KivoErrorMessage("LSetCell: Sethandlesize fail (1)");
      return;
    }
    std::memmove(*l.cells + end + delta, *l.cells + end, static_cast<size_t>(total - end));
  } else if (delta < 0) {
    std::memmove(*l.cells + end + delta, *l.cells + end, static_cast<size_t>(total - end));
    SetHandleSize(l.cells, total + delta);
    if (MemError() != noErr) {
      KivoErrorMessage("LSetCell: Sethandlesize fail (2)");
      return;
    }
  }
  // Shifts the entries behind this cell, including the closing one, which therefore remains the
  // total byte count. The cell's own start does not change.
  for (int32_t i = index + 1; i < l.offsetCount; ++i)
    l.offsets[i] = static_cast<int16_t>((l.offsets[i] & kSelected) | (OffsetOf(l.offsets[i]) + delta));
  if (dataLen) std::memcpy(*l.cells + start, copy.data(), static_cast<size_t>(dataLen));
  if (l.drawing) LDraw(cell, list);
}

// On entry *dataLen is the room in data, on return the number of bytes copied: an 8-byte cell read
// into 5 bytes yields 5. No terminator is added, and a cell outside the list gives 0.
void LGetCell(void* data, int16_t* dataLen, Cell cell, ListHandle list) {
  if (!dataLen) return;
  const int32_t index = KivoListCellIndex(list, cell);
  if (index < 0) {
    *dataLen = 0;
    return;
  }
  const KivoListRecord& l = **list;
  const int32_t start = OffsetOf(l.offsets[index]), length = OffsetOf(l.offsets[index + 1]) - start;
  const int32_t n = std::max<int32_t>(0, std::min<int32_t>(*dataLen, length));
  if (n && data && l.cells) std::memcpy(data, *l.cells + start, static_cast<size_t>(n));
  *dataLen = static_cast<int16_t>(n);
}
