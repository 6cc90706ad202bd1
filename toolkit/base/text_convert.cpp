// The text converters: direct and two-stage conversions, the general
// converter with its line-end handling, and in-place string conversion.
#include <algorithm>
#include <cstring>

#include "toolkit/base/encoding_codecs.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/text_encodings.h"

using namespace kivo_encoding;

namespace {

// Converts text between encodings with native-order UTF-16 as the common middle form. The source
// is decoded into a buffer from KivoGetTextBuffer, its line ends are rewritten if the ids ask for
// it, and the units are encoded into a second buffer while the first is released. An id carries
// the encoding in its low five bits and the line-end mode in the three above. A returned buffer
// belongs to the caller, who gives it back with KivoReleaseTextBuffer; null comes with a length of
// 0. The in-place functions copy a result back only when it fits.
uint32_t EncodingOf(uint32_t id) { return id & 0x1F; }
uint32_t LineEndOf(uint32_t id) { return id & 0xE0; }
// Relies on the UTF-16 ids being the highest encoding numbers: every id from kKivoEncodingUTF16 up
// is handled as two-byte units.
bool IsUTF16(uint32_t id) { return EncodingOf(id) >= kKivoEncodingUTF16; }
bool IsSwapped(uint32_t id) { return EncodingOf(id) == kKivoEncodingUTF16Swapped; }

void SetLength(int32_t* outLength, size_t n) {
  if (outLength) *outLength = static_cast<int32_t>(n);
}

// A result buffer of `elements` elements of T, or null (length 0 reported).
template <typename T>
T* NewResult(size_t elements, OSType tag) {
  // Empty input ends here, so converting no text gives null just as a lack of memory does. The
  // upper limit keeps the byte count within the int32_t that KivoGetTextBuffer takes.
  if (elements == 0 || elements * sizeof(T) > 0x7FFFFFFF) return nullptr;
  return reinterpret_cast<T*>(KivoGetTextBuffer(static_cast<int32_t>(elements * sizeof(T)), tag));
}

// Bad arguments give an empty span, which NewResult then turns into a null result. The offset
// counts bytes here and UTF-16 units in Units.
std::span<const uint8_t> Bytes(const void* source, int32_t offset, int32_t count) {
  if (!source || count <= 0 || offset < 0) return {};
  return {static_cast<const uint8_t*>(source) + offset, static_cast<size_t>(count)};
}

std::span<const UniChar> Units(const UniChar* source, int32_t offset, int32_t count) {
  if (!source || count <= 0 || offset < 0) return {};
  return {source + offset, static_cast<size_t>(count)};
}

// The shift works on an int, and the cast drops the bits above 16: 0x1234 gives 0x123412, then
// 0x3412.
UniChar Swap(UniChar u) { return static_cast<UniChar>((u >> 8) | (u << 8)); }

using Decoder = size_t (*)(std::span<const uint8_t>, std::span<UniChar>);
using Encoder = size_t (*)(std::span<const UniChar>, std::span<uint8_t>);

// Every decoder writes at most one unit per input byte.
UniChar* Decode(std::span<const uint8_t> in, Decoder decode, OSType tag, int32_t* outLength) {
  // The length is cleared first, so a failed allocation never leaves an old value with the caller.
  SetLength(outLength, 0);
  UniChar* out = NewResult<UniChar>(in.size(), tag);
  if (!out) return nullptr;
  SetLength(outLength, decode(in, {out, in.size()}));
  return out;
}

// The capacity must cover the encoder's worst case, since the output span ends there.
Ptr Encode(std::span<const UniChar> in, Encoder encode, size_t capacity, OSType tag, int32_t* outLength) {
  SetLength(outLength, 0);
  auto* out = NewResult<uint8_t>(capacity, tag);
  if (!out) return nullptr;
  SetLength(outLength, encode(in, {out, capacity}));
  return reinterpret_cast<Ptr>(out);
}

// This wrapper and those below bind a code page table, so that the function fits the Decoder or
// Encoder pointer type.
size_t DecodeMacRomanSpan(std::span<const uint8_t> in, std::span<UniChar> out) {
  return DecodeCodePage(MacRoman(), in, out);
}
size_t DecodeWindows1252Span(std::span<const uint8_t> in, std::span<UniChar> out) {
  return DecodeCodePage(Windows1252(), in, out);
}
size_t DecodeCodePage437Span(std::span<const uint8_t> in, std::span<UniChar> out) {
  return DecodeCodePage(CodePage437(), in, out);
}
// Latin-1 bytes equal their Unicode values, so no table is needed: 0xE9 becomes U+00E9.
size_t DecodeLatin1Span(std::span<const uint8_t> in, std::span<UniChar> out) {
  const size_t n = std::min(in.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = in[i];
  return n;
}
size_t EncodeMacRomanSpan(std::span<const UniChar> in, std::span<uint8_t> out) {
  return EncodeCodePage(MacRoman(), in, out);
}
size_t EncodeWindows1252Span(std::span<const UniChar> in, std::span<uint8_t> out) {
  return EncodeCodePage(Windows1252(), in, out);
}
size_t EncodeCodePage437Span(std::span<const UniChar> in, std::span<uint8_t> out) {
  return EncodeCodePage(CodePage437(), in, out);
}

// Decoding side of the general converter; UTF-16 sources are copied.
UniChar* DecodeAny(const void* source, int32_t offset, int32_t count, uint32_t id, int32_t* units) {
  const uint32_t encoding = EncodingOf(id);
  if (IsUTF16(id)) {
    // For UTF-16 the offset and count are in units, not bytes.
    const std::span<const UniChar> in = Units(static_cast<const UniChar*>(source), offset, count);
    UniChar* out = NewResult<UniChar>(in.size(), FourCC("cvub"));
    SetLength(units, 0);
    if (!out) return nullptr;
    // Swapped text is put in native order here, so the line-end search and the encoders can
    // compare plain values.
    for (size_t i = 0; i < in.size(); ++i) out[i] = IsSwapped(id) ? Swap(in[i]) : in[i];
    SetLength(units, in.size());
    return out;
  }
  const std::span<const uint8_t> in = Bytes(source, offset, count);
  switch (encoding) {
    case kKivoEncodingCodePage437: return Decode(in, DecodeCodePage437Span, FourCC("cpub"), units);
    case kKivoEncodingWindows1252: return Decode(in, DecodeWindows1252Span, FourCC("wwub"), units);
    case kKivoEncodingMacRoman: return Decode(in, DecodeMacRomanSpan, FourCC("mrub"), units);
    case kKivoEncodingHTML: return Decode(in, DecodeHTML, FourCC("wiub"), units);
    case kKivoEncodingUTF8: return Decode(in, DecodeUTF8, FourCC("utub"), units);
    // Any encoding number not named above is read as Shift JIS; EncodeAny has the same default.
    default: return Decode(in, DecodeShiftJIS, FourCC("sjub"), units);
  }
}

// Encoding side of the general converter; the length is in the target's units.
Ptr EncodeAny(std::span<const UniChar> in, uint32_t id, int32_t* outLength) {
  if (IsUTF16(id)) {
    UniChar* out = NewResult<UniChar>(in.size(), FourCC("cvub"));
    SetLength(outLength, 0);
    if (!out) return nullptr;
    for (size_t i = 0; i < in.size(); ++i) out[i] = IsSwapped(id) ? Swap(in[i]) : in[i];
    SetLength(outLength, in.size());
    return reinterpret_cast<Ptr>(out);
  }
  switch (EncodingOf(id)) {
    case kKivoEncodingCodePage437: return Encode(in, EncodeCodePage437Span, in.size(), FourCC("ucpb"), outLength);
    case kKivoEncodingWindows1252: return Encode(in, EncodeWindows1252Span, in.size(), FourCC("uwwb"), outLength);
    case kKivoEncodingMacRoman: return Encode(in, EncodeMacRomanSpan, in.size(), FourCC("umrb"), outLength);
    // The size of HTML output depends on the characters, so the capacity is worked out from the
    // text itself.
    case kKivoEncodingHTML: return Encode(in, EncodeHTML, HTMLEncodedCapacity(in), FourCC("uwib"), outLength);
    // Three bytes a unit are enough: a surrogate pair takes 4 bytes for its two units, within the
    // 6 reserved.
    case kKivoEncodingUTF8: return Encode(in, EncodeUTF8, in.size() * 3, FourCC("ubut"), outLength);
    default: return Encode(in, EncodeShiftJIS, in.size() * 2, FourCC("usjb"), outLength);
  }
}

// The line-end mode of a text in automatic mode: the last CR LF or lone LF
// before the last unit, CR when there is none.
uint32_t DetectLineEnd(std::span<const UniChar> units) {
  uint32_t mode = kKivoLineEndCR;
  // Writing i + 1 on the left avoids an underflow for empty text and keeps units[i + 1] in range.
  // In "a\r\nb\nc" the pair at 1 sets CR LF, the LF at 2 is skipped because a CR precedes it, and
  // the LF at 4 makes the final mode LF.
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] == '\r' && units[i + 1] == '\n') mode = kKivoLineEndCRLF;
    if (units[i] == '\n' && (i == 0 || units[i - 1] != '\r')) mode = kKivoLineEndLF;
  }
  return mode;
}

std::span<const UniChar> LineEndSequence(uint32_t mode) {
  // The arrays are static because the returned span only points at them.
  static const UniChar cr[] = {'\r'};
  static const UniChar lf[] = {'\n'};
  static const UniChar crlf[] = {'\r', '\n'};
  switch (mode) {
    case kKivoLineEndCR: return cr;
    case kKivoLineEndLF: return lf;
    default: return crlf;
  }
}

// A mode outside these three, such as automatic, has no sequence of its own to search for, so
// KivoConvertText then leaves the line ends alone.
bool Convertible(uint32_t mode) {
  return mode == kKivoLineEndCR || mode == kKivoLineEndLF || mode == kKivoLineEndCRLF;
}

// Rewrites the line ends of `units` (held in a conversion buffer) from one
// mode to the other; an occurrence that ends at the last unit stays as it is.
// Returns the buffer now holding the text, or null (everything released).
UniChar* RewriteLineEnds(UniChar* units, int32_t* count, uint32_t from, uint32_t to) {
  const std::span<const UniChar> source = LineEndSequence(from);
  const std::span<const UniChar> target = LineEndSequence(to);
  const auto n = static_cast<size_t>(*count);
  // The worst case is a text of single line ends that each become CR LF, twice the units.
  UniChar* wide = NewResult<UniChar>(n * 2, FourCC("lnub"));
  if (!wide) {
    KivoReleaseTextBuffer(units);
    return nullptr;
  }
  size_t o = 0;
  for (size_t i = 0; i < n;) {
    // The strict comparison leaves out a match that reaches the last unit. Going from CR to LF,
    // "a\r" keeps its CR (1 + 1 < 2 is false), while "a\r" followed by a terminator has it
    // replaced (1 + 1 < 3).
    if (i + source.size() < n && std::equal(source.begin(), source.end(), units + i)) {
      for (UniChar u : target) wide[o++] = u;
      i += source.size();
    } else {
      wide[o++] = units[i++];
    }
  }
  // The source is released before the second allocation, so its pool slot can serve for the exact
  // copy. The caller must not use the old pointer again.
  KivoReleaseTextBuffer(units);
  UniChar* exact = NewResult<UniChar>(o, FourCC("lnub"));
  if (exact) std::memcpy(exact, wide, o * sizeof(UniChar));
  KivoReleaseTextBuffer(wide);
  *count = static_cast<int32_t>(o);
  return exact;
}

}  // namespace

Ptr KivoConvertText(const void* source, int32_t offset, int32_t count, uint32_t fromId, uint32_t toId,
                    int32_t* outLength) {
  SetLength(outLength, 0);
  if (count <= 0 || !source) return nullptr;
  int32_t units = 0;
  UniChar* text = DecodeAny(source, offset, count, fromId, &units);
  if (!text) return nullptr;

  uint32_t from = LineEndOf(fromId);
  uint32_t to = LineEndOf(toId);
  // Detection needs the decoded units, so it can't come before DecodeAny.
  if (from == kKivoLineEndAuto) from = DetectLineEnd({text, static_cast<size_t>(units)});
  // An automatic target takes over the source's mode, which makes both equal and skips the
  // rewriting.
  if (to == kKivoLineEndAuto) to = from;
  if (Convertible(from) && Convertible(to) && from != to) {
    // RewriteLineEnds has taken over the old buffer, so nothing is left to release when it returns
    // null.
    text = RewriteLineEnds(text, &units, from, to);
    if (!text) return nullptr;
  }

  Ptr result = EncodeAny({text, static_cast<size_t>(units)}, toId, outLength);
  // EncodeAny does not release its input; this happens here whether or not the encoding succeeded.
  KivoReleaseTextBuffer(text);
  return result;
}

// The direct converters, from here to KivoUnicodeToHTML, do one stage only and take no line-end
// mode, so line ends are not rewritten.
UniChar* KivoMacRomanToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  return Decode(Bytes(source, offset, count), DecodeMacRomanSpan, FourCC("mrub"), outLength);
}

UniChar* KivoUTF8ToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  return Decode(Bytes(source, offset, count), DecodeUTF8, FourCC("utub"), outLength);
}

UniChar* KivoShiftJISToUTF16(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  return Decode(Bytes(source, offset, count), DecodeShiftJIS, FourCC("sjub"), outLength);
}

UniChar* KivoHTMLToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  return Decode(Bytes(source, offset, count), DecodeHTML, FourCC("wiub"), outLength);
}

Ptr KivoUnicodeToMacRoman(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength) {
  const auto in = Units(source, offset, count);
  return Encode(in, EncodeMacRomanSpan, in.size(), FourCC("umrb"), outLength);
}

Ptr KivoUnicodeToUTF8(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength) {
  const auto in = Units(source, offset, count);
  return Encode(in, EncodeUTF8, in.size() * 3, FourCC("ubut"), outLength);
}

Ptr KivoUnicodeToShiftJIS(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength) {
  const auto in = Units(source, offset, count);
  return Encode(in, EncodeShiftJIS, in.size() * 2, FourCC("usjb"), outLength);
}

Ptr KivoUnicodeToHTML(const UniChar* source, int32_t offset, int32_t count, int32_t* outLength) {
  const auto in = Units(source, offset, count);
  return Encode(in, EncodeHTML, HTMLEncodedCapacity(in), FourCC("uwib"), outLength);
}

namespace {

// Decode, then encode, releasing the intermediate buffer.
Ptr TwoStage(UniChar* units, int32_t count, Ptr (*encode)(const UniChar*, int32_t, int32_t, int32_t*),
             int32_t* outLength) {
  // Cleared here as well, because the encoder that would otherwise set it does not run when the
  // decoding failed.
  SetLength(outLength, 0);
  if (!units) return nullptr;
  Ptr result = encode(units, 0, count, outLength);
  KivoReleaseTextBuffer(units);
  return result;
}

}  // namespace

// The first stage must finish before TwoStage is called, since it fills in the unit count passed
// on. TwoStage then owns the text.
Ptr KivoMacRomanToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  int32_t units = 0;
  UniChar* text = KivoMacRomanToUnicode(source, offset, count, &units);
  return TwoStage(text, units, KivoUnicodeToUTF8, outLength);
}

Ptr KivoUTF8ToMacRoman(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  int32_t units = 0;
  UniChar* text = KivoUTF8ToUnicode(source, offset, count, &units);
  return TwoStage(text, units, KivoUnicodeToMacRoman, outLength);
}

// The result is UTF-8 bytes; KivoShiftJISToUTF16 is the one that gives UTF-16 units.
Ptr KivoShiftJISToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  int32_t units = 0;
  UniChar* text = KivoShiftJISToUTF16(source, offset, count, &units);
  return TwoStage(text, units, KivoUnicodeToUTF8, outLength);
}

Ptr KivoUTF8ToShiftJIS(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  int32_t units = 0;
  UniChar* text = KivoUTF8ToUnicode(source, offset, count, &units);
  return TwoStage(text, units, KivoUnicodeToShiftJIS, outLength);
}

Ptr KivoLatin1ToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  int32_t units = 0;
  UniChar* text = Decode(Bytes(source, offset, count), DecodeLatin1Span, FourCC("mrub"), &units);
  return TwoStage(text, units, KivoUnicodeToUTF8, outLength);
}

UniChar* KivoByteRangeToUnicode(const void* source, int32_t offset, int32_t count, int32_t* outLength,
                                uint16_t base) {
  const auto in = Bytes(source, offset, count);
  SetLength(outLength, 0);
  UniChar* out = NewResult<UniChar>(in.size(), FourCC("mrub"));
  if (!out) return nullptr;
  // The base is merged bit by bit: with 0xF000 the byte 0x41 becomes 0xF041.
  for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<UniChar>(in[i] | base);
  SetLength(outLength, in.size());
  return out;
}

Ptr KivoByteRangeToUTF8(const void* source, int32_t offset, int32_t count, int32_t* outLength, uint16_t base) {
  const auto in = Bytes(source, offset, count);
  SetLength(outLength, 0);
  // A character past U+FFFF takes 4 bytes.
  const size_t perByte = base + 0xFFu > 0xFFFF ? 4 : 3;
  // With base 0xF000 the highest character is 0xF0FF and 3 bytes are reserved for each; with
  // 0xFF80 the sum reaches 0x1007F and 4 are.
  auto* out = NewResult<uint8_t>(in.size() * perByte, FourCC("ubut"));
  if (!out) return nullptr;
  size_t o = 0;
  // The byte is widened before the addition, so a sum past 0xFFFF is kept whole. The returned byte
  // count moves the write position on.
  for (uint8_t b : in) o += static_cast<size_t>(KivoEncodeUTF8Char(static_cast<uint32_t>(b) + base, out + o));
  SetLength(outLength, o);
  return reinterpret_cast<Ptr>(out);
}

// Goes through the general converter because it also turns CR LF into CR, which the two-stage
// converters don't do.
Ptr KivoWindows1252ToMacRoman(const void* source, int32_t offset, int32_t count, int32_t* outLength) {
  return KivoConvertText(source, offset, count, kKivoEncodingWindows1252 | kKivoLineEndCRLF,
                         kKivoEncodingMacRoman | kKivoLineEndCR, outLength);
}

OSErr KivoConvertStringInPlace(void* string, int32_t size, uint32_t fromId, uint32_t toId) {
  // Equal ids succeed before the arguments are checked, so even a null string gives noErr here.
  if (fromId == toId) return noErr;
  if (!string || size <= 0) return paramErr;
  // The string's length, its terminator within the storage.
  size_t length;
  if (IsUTF16(fromId)) {
    const auto* units = static_cast<const UniChar*>(string);
    // An odd last byte is no part of a unit: a size of 7 gives a capacity of 3.
    const size_t capacity = static_cast<size_t>(size) / sizeof(UniChar);
    for (length = 0; length < capacity && units[length]; ++length) {
    }
    // Without a terminator inside the storage the length is unknown, so the string is refused
    // before anything is converted.
    if (length == capacity) return paramErr;
  } else {
    length = strnlen(static_cast<const char*>(string), static_cast<size_t>(size));
    if (length == static_cast<size_t>(size)) return paramErr;
  }
  int32_t outLength = 0;
  // The terminator is converted with the text. This ends the result properly, gives an empty
  // string one unit to convert, and lets a line end just before the terminator be rewritten.
  Ptr result = KivoConvertText(string, 0, static_cast<int32_t>(length + 1), fromId, toId, &outLength);
  if (!result) return memFullErr;
  // The length is in the target's units: "abc" with its terminator is 4 units, so 8 bytes in
  // UTF-16.
  const size_t bytes = static_cast<size_t>(outLength) * (IsUTF16(toId) ? sizeof(UniChar) : 1);
  OSErr err = paramErr;
  // The comparison is in bytes and includes the converted terminator. A result that is too large
  // gives paramErr and leaves the string untouched.
  if (bytes <= static_cast<size_t>(size)) {
    std::memcpy(string, result, bytes);
    err = noErr;
  }
  KivoReleaseTextBuffer(result);
  return err;
}

namespace {

// Returns the same pointer in every case, so a caller can't tell from it whether the text was
// converted.
char* InPlace(char* string, int32_t size, Ptr (*convert)(const void*, int32_t, int32_t, int32_t*)) {
  if (!string || size <= 0) return string;
  const size_t length = strnlen(string, static_cast<size_t>(size));
  // A string not terminated within its size is left as it is.
  if (length == static_cast<size_t>(size)) return string;
  int32_t outLength = 0;
  // The terminator counts in the result: Mac Roman 0x8E becomes two UTF-8 bytes, so that
  // one-letter string grows from 2 bytes to 3 and needs a size of at least 3.
  Ptr result = convert(string, 0, static_cast<int32_t>(length + 1), &outLength);
  if (!result) return string;
  // A result that would not fit leaves the string as it was.
  if (outLength <= size) std::memcpy(string, result, static_cast<size_t>(outLength));
  KivoReleaseTextBuffer(result);
  return string;
}

}  // namespace

char* KivoMacRomanToUTF8InPlace(char* string, int32_t size) { return InPlace(string, size, KivoMacRomanToUTF8); }

char* KivoUTF8ToMacRomanInPlace(char* string, int32_t size) { return InPlace(string, size, KivoUTF8ToMacRoman); }

// Counts units up to the terminator, which must be there; a surrogate pair counts as two.
int32_t KivoUnicodeLength(const UniChar* units) {
  if (!units) return 0;
  int32_t n = 0;
  while (units[n]) ++n;
  return n;
}

// Takes a single unit, so a character stored as a surrogate pair can't be passed whole.
uint8_t KivoUnicodeCharToMacRoman(UniChar unit) { return EncodeCodePageChar(MacRoman(), unit); }
