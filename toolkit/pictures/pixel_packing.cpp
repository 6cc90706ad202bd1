// Byte codecs that carry pixel data inside text pictures: a PackBits run-length variant and base64url.
#include "toolkit/pictures/pictures.h"

#include <array>
#include <cstring>

#include "toolkit/base/memory.h"

namespace {

// Two independent codecs that turn bytes into another form and back, returning or filling handles.
// The run-length pair writes through a shared growing buffer whose failure flag sticks, so a
// failed growth surfaces once, as a null result at the end. The base64 pair sizes its handle up
// front, shifts bits through an accumulator and trims the handle afterwards.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr uint8_t kInvalid = 0xFF;

// Reverse table over all 256 byte values: an index for the alphabet (and for
// '+' and '/', so standard base64 decodes too), kInvalid for everything else.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (uint8_t i = 0; i < 64; ++i) t[static_cast<uint8_t>(kBase64Alphabet[i])] = i;
  t['+'] = 62;
  t['/'] = 63;
  return t;
}
constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

// A growing output block: the bytes written so far in a handle.
struct Output {
  Handle h = nullptr;
  int32_t used = 0;
  bool failed = false;

  // Makes room for need more bytes, adding growth as slack so that later calls seldom resize. Call
  // it before Put, which does no bounds check; resizing may move the block, so *h is dereferenced
  // afresh on each write.
  bool Reserve(int32_t need, int32_t growth) {
    if (failed) return false;
    if (used + need <= GetHandleSize(h)) return true;
    SetHandleSize(h, used + need + growth);
    if (MemError() != noErr) failed = true;
    return !failed;
  }
  void Put(uint8_t b) { (*h)[used++] = static_cast<char>(b); }
  void Put(const uint8_t* p, int32_t n) {
    std::memcpy(*h + used, p, static_cast<size_t>(n));
    used += n;
  }
  // Cuts the handle to the bytes written; null (and the handle freed) when a growth failed.
  Handle Finish() {
    if (failed) {
      DisposeHandle(h);
      return nullptr;
    }
    SetHandleSize(h, used);
    return h;
  }
};

}  // namespace

// A header of 0 to 127 precedes header + 1 literal bytes, 129 to 255 precedes one byte repeated
// 257 - header times, and 0x80 ends the data. AA AA AA BB becomes FE AA 00 BB 80. The caller owns
// the returned handle.
Handle KivoPackBits(const uint8_t* bytes, int32_t length, bool newline) {
  if (length < 0) length = 0;
  Output out;
  out.h = NewHandle(length + 2, FourCC("afha"));
  if (!out.h) return nullptr;
  int32_t litStart = 0, litCount = 0;
  const auto flushLiteral = [&] {
    if (litCount == 0) return;
    if (!out.Reserve(litCount + 1, 65536)) return;
    out.Put(static_cast<uint8_t>(litCount - 1));
    out.Put(bytes + litStart, litCount);
    litCount = 0;
  };
  int32_t i = 0;
  while (i < length) {
    int32_t run = 1;
    while (run < 128 && i + run < length && bytes[i + run] == bytes[i]) ++run;
    if (run >= 2) {
      flushLiteral();
      if (!out.Reserve(2, 65536)) break;
      out.Put(static_cast<uint8_t>(257 - run));
      out.Put(bytes[i]);
      i += run;
    } else {
      if (litCount == 0) litStart = i;
      ++litCount;
      ++i;
      // A 129th literal would need header 0x80, which is the end mark.
      if (litCount == 128) flushLiteral();
    }
  }
  flushLiteral();
  if (out.Reserve(2, 16)) {
    out.Put(0x80);
    if (newline) out.Put(0x0A);
  }
  return out.Finish();
}

// Stops at the end mark or at the end of input, so a trailing newline is ignored and truncated
// data yields what was decoded so far.
Handle KivoUnpackBits(const uint8_t* packed, int32_t length) {
  if (length < 0) length = 0;
  Output out;
  out.h = NewHandle(length * 2 > 0 ? length * 2 : 16, FourCC("afha"));
  if (!out.h) return nullptr;
  int32_t i = 0;
  while (i < length) {
    const uint8_t header = packed[i++];
    if (header == 0x80) break;
    if (header > 0x80) {
      if (i >= length) break;  // the run's byte is missing
      const int32_t run = 257 - header;
      const int32_t capacity = GetHandleSize(out.h);
      // Growth is at least 64K and half the capacity from 128K up, which keeps resizes rare on
      // long runs.
      if (!out.Reserve(run, capacity >= 131072 ? capacity / 2 : 65536)) break;
      std::memset(*out.h + out.used, packed[i++], static_cast<size_t>(run));
      out.used += run;
    } else {
      int32_t count = header + 1;
      if (count > length - i) count = length - i;  // a literal cut by the end of the data
      if (!out.Reserve(count, 65536)) break;
      out.Put(packed + i, count);
      i += count;
    }
  }
  return out.Finish();
}

Handle KivoBase64Encode(const uint8_t* bytes, int32_t length) {
  if (length < 0) length = 0;
  // Rounds up to whole characters without '=' padding: 1 byte gives 13 / 6 = 2, 3 bytes give 29 /
  // 6 = 4.
  const int64_t chars = (static_cast<int64_t>(length) * 8 + 5) / 6;
  if (chars + 6 > 0x7FFFFFFF) return nullptr;
  Handle h = NewHandle(static_cast<int32_t>(chars) + 6, FourCC("b64 "));
  if (!h) return nullptr;
  char* out = *h;
  uint32_t acc = 0;
  int bits = 0;
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    acc = (acc << 8) | bytes[i];
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out[n++] = kBase64Alphabet[(acc >> bits) & 0x3F];
    }
  }
  // Left-over bits are padded with zeros on the right: FF ends with bits 11, giving index 48 and
  // the text "_w".
  if (bits > 0) out[n++] = kBase64Alphabet[(acc << (6 - bits)) & 0x3F];
  out[n] = 0;
  SetHandleSize(h, n + 1);
  return h;
}

// Refills the caller's handle, leaving it empty if it can't be resized and untouched if either
// argument is null.
void KivoBase64Decode(const char* text, Handle out) {
  if (!text || !out) return;
  const size_t len = std::strlen(text);
  SetHandleSize(out, static_cast<int32_t>((6 * len) / 8 + 1));
  if (MemError() != noErr) {
    SetHandleSize(out, 0);
    return;
  }
  uint8_t* dst = reinterpret_cast<uint8_t*>(*out);
  uint32_t acc = 0;
  int bits = 0;
  int32_t n = 0;
  for (size_t i = 0; i < len; ++i) {
    const uint8_t v = kDecodeTable[static_cast<uint8_t>(text[i])];
    // Characters outside the alphabet, such as line breaks and '=', are skipped, so the size
    // reserved above is an upper bound.
    if (v == kInvalid) continue;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      dst[n++] = static_cast<uint8_t>(acc >> bits);
    }
  }
  SetHandleSize(out, n);
}
