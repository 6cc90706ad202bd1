// Shared helpers inside TextEdit: field access of the records, the record's port, the port's text state and the line-height table.
#pragma once

#include "toolkit/base/memory.h"
#include "toolkit/text/text_edit.h"

constexpr OSType kTERecordTag = FourCC("aaa1");
constexpr OSType kTETableTag = FourCC("bbbb");
constexpr uint8_t kTECR = 13;
constexpr uint8_t kTELF = 10;

inline const char* TEText(TEHandle te) { return (*te)->hText ? *(*te)->hText : nullptr; }
inline bool TEIsUTF8(TEHandle te) { return (*te)->encoding == kTEEncodingUTF8; }
inline bool TEIsLineEnd(uint8_t c) { return c == kTECR || c == kTELF; }
inline KivoTEStyleEntry* TEStyleEntries(TEStyleHandle s) {
  return (*s)->styleTable ? reinterpret_cast<KivoTEStyleEntry*>(*(*s)->styleTable) : nullptr;
}
inline int16_t* TELineHeights(TEStyleHandle s) {
  return (*s)->lineHeights ? reinterpret_cast<int16_t*>(*(*s)->lineHeights) : nullptr;
}
// Byte size of a record holding `lines` lines, and of a style record of `runs` runs.
inline int32_t TERecordSize(int32_t lines) {
  return static_cast<int32_t>(offsetof(TERec, lineStarts) + sizeof(int32_t) * (lines + 1));
}
inline int32_t TEStyleSize(int32_t runs) {
  return static_cast<int32_t>(offsetof(TEStyleRec, runs) + sizeof(KivoTEStyleRun) * (runs + 1));
}
// The style of an entry index, or null for an index outside the table.
inline KivoTEStyleEntry* TEEntryAt(TEStyleHandle s, int32_t index) {
  if (index < 0 || index >= (*s)->nStyles) return nullptr;
  return TEStyleEntries(s) + index;
}

// The record's port is current while it lives; the previous port afterwards.
class TEPortScope {
 public:
  explicit TEPortScope(TEHandle te) : saved_(qd.thePort) {
    if (te && (*te)->inPort) SetPort((*te)->inPort);
  }
  ~TEPortScope() { SetPort(saved_); }
  TEPortScope(const TEPortScope&) = delete;
  TEPortScope& operator=(const TEPortScope&) = delete;

 private:
  KivoPort* saved_;
};

// The current port's text state, restored when the scope ends.
class TETextStateScope {
 public:
  TETextStateScope();
  ~TETextStateScope();
  TETextStateScope(const TETextStateScope&) = delete;
  TETextStateScope& operator=(const TETextStateScope&) = delete;

 private:
  KivoPort* port_;
  int16_t font_;
  uint8_t face_;
  int16_t mode_;
  float size_;
  int32_t extra_;
  RGBColor fore_;
};

// Sets a style's font, face and size (12 when 0, times the scale) through the record's hooks.
void TEApplyEntryFont(TEHandle te, const KivoTEStyleEntry* e, float scale);
// Sets the plain record's default style through its hooks.
void TEApplyDefaultFont(TEHandle te);
// Bytes of the record's text in [start, end) without trailing CR and LF.
int32_t TETrimLineEnd(TEHandle te, int32_t start, int32_t end);
// The last line in [0, maxLine] whose start is at or before the offset (0 without lines).
int32_t TELineHolding(TEHandle te, int32_t offset, int32_t maxLine);
// True when the byte at offset belongs to a word by either word test.
bool TEIsWordByte(TEHandle te, int32_t offset);
// Grows or shrinks the handle; false (nothing changed) on a memory error.
bool TEResize(Handle h, int32_t size);
// The style entry of the run holding the offset (null for a plain record).
KivoTEStyleEntry* TEEntryAtOffset(TEHandle te, int32_t offset);
// The insertion-style scrap handle of the style record, or null.
Handle TENullScrap(TEStyleHandle s);
void TESetNullScrap(TEStyleHandle s, Handle scrap);
// Hides the caret or the hilite of the selection; shows it again.
void TEHideCaretOrHilite(TEHandle te);
void TEShowCaretOrHilite(TEHandle te);
// Recalculates the lines after an edit at start and redraws what changed.
void TERecalcAndRedraw(TEHandle te, int32_t start, int32_t end, int32_t delta);
// Inserts bytes at the selection start with a scrap (or the insertion style);
// false when the text could not grow (nothing changed).
bool TEInsertBytes(const void* text, int32_t length, Handle styleScrap, TEHandle te);
// In debug builds, checks the runs after an operation that builds them.
void TEDebugCheckRuns(TEHandle te);
