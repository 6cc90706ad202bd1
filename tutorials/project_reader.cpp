// The project file reader: big-endian numbers, strings, rectangles, colours
// and handles read from the current file, and the chunk walker.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/text/fonts.h"
#include "tutorials/project.h"

namespace {

FILE* gVltFile = nullptr;

// Bytes of the current file from the current position to its end.
int64_t BytesLeft() {
  if (!gVltFile) return 0;
  const long here = std::ftell(gVltFile);
  if (here < 0 || std::fseek(gVltFile, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(gVltFile);
  std::fseek(gVltFile, here, SEEK_SET);
  return end > here ? end - here : 0;
}

constexpr uint32_t kBlockOpeners[] = {FourCC("entd"), FourCC("begf"), FourCC("bego")};

bool OpensBlock(uint32_t tag) {
  for (uint32_t t : kBlockOpeners)
    if (t == tag) return true;
  return false;
}

// The font of dialog text, used when an object's font name is unknown.
constexpr int16_t kPoliceTexteDialogue = 3;

}  // namespace

FILE* VltSetFile(FILE* file) {
  FILE* previous = gVltFile;
  gVltFile = file;
  return previous;
}

void VltClose() {
  if (gVltFile) std::fclose(gVltFile);
  gVltFile = nullptr;
}

int32_t VltGetPosition() { return gVltFile ? static_cast<int32_t>(std::ftell(gVltFile)) : 0; }

bool VltEof() { return !gVltFile || std::feof(gVltFile) || BytesLeft() == 0; }

uint8_t VltReadByte() {
  if (!gVltFile) return 0;
  const int c = std::getc(gVltFile);
  return c == EOF ? 0 : static_cast<uint8_t>(c);
}

int16_t VltReadShort() {
  const uint16_t high = VltReadByte();
  return static_cast<int16_t>((high << 8) | VltReadByte());
}

uint32_t VltReadLong() {
  const uint32_t high = static_cast<uint16_t>(VltReadShort());
  return (high << 16) | static_cast<uint16_t>(VltReadShort());
}

bool VltReadBytes(void* buffer, int32_t n) {
  if (!gVltFile || n <= 0) return n == 0;
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), gVltFile);
  if (got < static_cast<size_t>(n)) std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(n) - got);
  return got == static_cast<size_t>(n);
}

void VltReadRect(Rect* r) {
  r->left = VltReadShort();
  r->top = VltReadShort();
  r->right = VltReadShort();
  r->bottom = VltReadShort();
}

void VltReadPoint(Point* p) {
  p->h = VltReadShort();
  p->v = VltReadShort();
}

void VltReadRGB(RGBColor* c) {
  c->red = static_cast<uint16_t>(VltReadLong());
  c->green = static_cast<uint16_t>(VltReadLong());
  c->blue = static_cast<uint16_t>(VltReadLong());
}

void VltReadString(char* buffer, int16_t max) {
  const int32_t n = static_cast<uint16_t>(VltReadShort());
  const int32_t kept = n >= max ? max - 1 : n;
  VltReadBytes(buffer, kept);
  buffer[kept] = 0;
  VltSkip(n - kept);
}

Handle VltReadHandle(int32_t length) {
  if (length < 0 || length > BytesLeft()) return nullptr;
  KivoClearMemError();
  Handle h = NewHandle(length, FourCC("H010"));
  if (!h || MemError() != noErr) {
    if (h) DisposeHandle(h);
    return nullptr;
  }
  if (!VltReadBytes(*h, length)) {
    DisposeHandle(h);
    return nullptr;
  }
  return h;
}

int16_t VltReadFont() {
  int16_t number = VltReadShort();
  char name[254];
  VltReadString(name, sizeof name);
  if (KivoFindFontByName(name)) return KivoGetFontNumber(name);
  number = kPoliceTexteDialogue;
  return number;
}

void VltSkip(int32_t length) {
  if (gVltFile && length > 0) std::fseek(gVltFile, length, SEEK_CUR);
}

bool VltWalk(uint32_t endTag, VltHandler handler, void* context) {
  for (;;) {
    if (!gVltFile) return false;
    uint8_t header[8];
    if (std::fread(header, 1, 8, gVltFile) != 8) return false;
    const uint32_t tag = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) | (uint32_t{header[2]} << 8) | header[3];
    const uint32_t length = (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) | (uint32_t{header[6]} << 8) | header[7];
    if (tag == endTag) return true;
    // A record's tag is four printable characters: anything else (the zeros
    // of a block that ends early among them) is no record, and ends the walk.
    for (int k = 0; k < 4; ++k)
      if (header[k] < 0x20 || header[k] > 0x7E) return false;
    const long start = std::ftell(gVltFile);
    if (handler && !handler(tag, length, context)) return false;
    if (!OpensBlock(tag)) {
      // Go on at the chunk's end, whatever the handler consumed.
      if (start < 0 || static_cast<int64_t>(length) > BytesLeft() + (std::ftell(gVltFile) - start)) return false;
      if (std::fseek(gVltFile, start + static_cast<long>(length), SEEK_SET) != 0) return false;
    }
    if (VltEof()) return false;
  }
}
