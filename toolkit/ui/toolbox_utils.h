// Small Toolbox services around the event loop: indexed strings, big-endian readers, colour conversions, resource-record widening, pending messages and quitting.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// The index-th string (from 1) of 'STR#' list `listId`, zero-terminated, in
// a buffer of 256 bytes. An empty string when the list is missing, the
// index is outside 1..count, or the list is damaged (a string running past
// the resource's end, reported in the log).
void GetIndString(char* buffer, int16_t listId, int16_t index);
// The same from a list's bytes: false for a missing string.
bool KivoIndexedString(const uint8_t* list, int32_t size, int16_t index, char* buffer);

// Read and advance a byte pointer; big-endian words.
uint8_t KivoReadByte(const uint8_t** p);
uint16_t KivoReadBigEndian16(const uint8_t** p);
uint32_t KivoReadBigEndian32(const uint8_t** p);
// Big-endian words at a place, without moving.
inline uint16_t KivoBigEndian16At(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t KivoBigEndian32At(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         p[3];
}
// Takes n bits from the top of the register and shifts it left by n.
int16_t KivoReadBits(uint16_t* reg, int16_t n);
bool KivoPtInRectHV(int16_t h, int16_t v, const Rect* r);

Handle GetPicture(int16_t id);

// 0xRRGGBB to floats (each byte / 255) and back (each float x 255,
// truncated). KivoColorToRGB, the 16-bit widening, is the graphics layer's.
void KivoColorToFloats(uint32_t rgb, float* r, float* g, float* b);
uint32_t KivoFloatsToColor(float r, float g, float b);

// Converts a big-endian resource record stored with 4-byte pointers into
// the in-memory layout with 8-byte pointers and host-order words; returns
// the bytes read (0 for an unknown kind or a source shorter than `size`).
// Kinds: 0 BitMap (14 bytes read), 1 PixMap (50), 2 the colour icon header
// (82: pixel map, mask and icon bit maps, data word), 3 pointer + 10 bytes
// (14), 4 palette header and entries (16 + 16 x count).
enum : int16_t {
  kWidenBitMap = 0,
  kWidenPixMap = 1,
  kWidenColorIconHeader = 2,
  kWidenPointerRecord = 3,
  kWidenPalette = 4
};
// Kind 2's in-memory form: every pointer field eight bytes wide.
struct KivoWideColorIconHeader {
  PixMap pixMap;
  BitMap mask;
  BitMap bits;
  Ptr data;
};
int32_t KivoWidenResourceRecord(const void* source, int32_t size, int16_t kind, void* destination,
                                int32_t destinationSize);
// The reverse, for BitMap (14 bytes) and PixMap (50 bytes): a new block
// (tag 'cns1') of big-endian fields; null for other kinds.
Ptr KivoNarrowPixMap(const void* record, int16_t kind, int32_t* size);

// Lines kept until shown together through the error message.
void KivoAppendPendingMessage(const char* text);
void KivoShowPendingMessages();

// Ends the program with status 0, unless the no-interface flag is set.
void ExitToShell();
