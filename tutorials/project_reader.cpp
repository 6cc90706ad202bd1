// The project file reader: big-endian numbers, strings, rectangles, colours
// and handles read from the current file or unpacked block, and the chunk walker.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/text/fonts.h"
#include "tutorials/project.h"

namespace {

// The current source: a file, or the bytes of a packed block unpacked in
// memory, which the walk reads with no call to the C library's stream
// functions (a block of 8 MB holds a million records).
VltSource gSource{};
VltWorkDone gWork{};

bool InMemory() { return gSource.bytes != nullptr; }

long Tell(FILE* f) {
  ++gWork.fileCalls;
  return std::ftell(f);
}

int Seek(FILE* f, long offset, int whence) {
  ++gWork.fileCalls;
  return std::fseek(f, offset, whence);
}

// A file's length, its position kept; 0 when it cannot be measured.
int64_t FileLength(FILE* f) {
  const long here = Tell(f);
  if (here < 0 || Seek(f, 0, SEEK_END) != 0) return 0;
  const long end = Tell(f);
  Seek(f, here, SEEK_SET);
  return end > 0 ? end : 0;
}

// The current position, -1 when it cannot be had.
int64_t Position() {
  if (InMemory()) return gSource.position;
  return gSource.file ? Tell(gSource.file) : -1;
}

// Bytes of the current source from the current position to its end (a
// file's end as it was measured when it was made current).
int64_t BytesLeft() {
  const int64_t here = Position();
  return here >= 0 && gSource.length > here ? gSource.length - here : 0;
}

// Goes to an offset of the current source; false when it cannot.
bool GoTo(int64_t offset) {
  if (InMemory()) {
    gSource.position = std::min(offset, gSource.length);
    return true;
  }
  return gSource.file && Seek(gSource.file, static_cast<long>(offset), SEEK_SET) == 0;
}

// Up to n bytes read into the buffer; the count read.
int64_t Read(void* buffer, int64_t n) {
  if (InMemory()) {
    const int64_t got = std::min(n, gSource.length - gSource.position);
    std::memcpy(buffer, gSource.bytes + gSource.position, static_cast<size_t>(got));
    gSource.position += got;
    return got;
  }
  if (!gSource.file) return 0;
  ++gWork.fileCalls;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(n), gSource.file));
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
  FILE* previous = gSource.file;
  gSource = VltSource{file, nullptr, 0, 0};
  if (file) gSource.length = FileLength(file);
  return previous;
}

VltSource VltSetBytes(const void* bytes, int32_t size) {
  const VltSource previous = gSource;
  gSource = VltSource{nullptr, static_cast<const uint8_t*>(bytes), bytes ? std::max(size, 0) : 0, 0};
  return previous;
}

void VltRestore(const VltSource& source) { gSource = source; }

VltWorkDone VltWork() { return gWork; }

void VltClose() {
  if (gSource.file) std::fclose(gSource.file);
  gSource = VltSource{};
}

int32_t VltGetPosition() {
  const int64_t here = Position();
  return here > 0 ? static_cast<int32_t>(std::min<int64_t>(here, INT32_MAX)) : 0;
}

bool VltEof() {
  if (InMemory()) return gSource.position >= gSource.length;
  if (!gSource.file) return true;
  ++gWork.fileCalls;
  return std::feof(gSource.file) || BytesLeft() == 0;
}

uint8_t VltReadByte() {
  uint8_t b = 0;
  return Read(&b, 1) == 1 ? b : 0;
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
  if ((!gSource.file && !InMemory()) || n <= 0) return n == 0;
  const int64_t got = Read(buffer, n);
  if (got < n) std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(n - got));
  return got == n;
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
  if (length <= 0) return;
  if (InMemory()) {
    GoTo(gSource.position + length);
  } else if (gSource.file) {
    Seek(gSource.file, length, SEEK_CUR);
  }
}

bool VltWalk(uint32_t endTag, VltHandler handler, void* context) {
  for (;;) {
    uint8_t header[8];
    if (Read(header, 8) != 8) return false;
    ++gWork.records;
    const uint32_t tag = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) | (uint32_t{header[2]} << 8) | header[3];
    const uint32_t length = (uint32_t{header[4]} << 24) | (uint32_t{header[5]} << 16) | (uint32_t{header[6]} << 8) | header[7];
    if (tag == endTag) return true;
    // A record's tag is four printable characters: anything else (the zeros
    // of a block that ends early among them) is no record, and ends the walk.
    for (int k = 0; k < 4; ++k)
      if (header[k] < 0x20 || header[k] > 0x7E) return false;
    const int64_t start = Position();
    if (handler && !handler(tag, length, context)) return false;
    if (!OpensBlock(tag)) {
      // Go on at the chunk's end, whatever the handler consumed.
      if (start < 0 || static_cast<int64_t>(length) > gSource.length - start) return false;
      if (!GoTo(start + length)) return false;
    }
    if (VltEof()) return false;
  }
}
