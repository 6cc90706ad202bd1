// The project file writer used by the tests and the tutorial maker.
#include "tools/project_writer.h"

#include <cstdio>

#include "tools/lzh_encoder.h"

namespace project_writer {

namespace {

// High byte first, and only the low 16 bits of v are kept: 0x1234 goes out as 12 34.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

}  // namespace

// The array of five takes a four-letter literal and its closing null. The first letter lands in
// the top byte, so Put32 writes the letters in reading order; the uint8_t casts keep a negative
// char from spreading its sign over the other bytes.
uint32_t Tag(const char (&s)[5]) {
  return (uint32_t{static_cast<uint8_t>(s[0])} << 24) | (uint32_t{static_cast<uint8_t>(s[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[2])} << 8) | static_cast<uint8_t>(s[3]);
}

Chunks& Chunks::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The length counts the payload alone, without the eight bytes of tag and length before it. No
// padding follows an odd payload.
Chunks& Chunks::Chunk(uint32_t tag, const Bytes& payload) {
  Put32(bytes_, tag);
  Put32(bytes_, static_cast<uint32_t>(payload.size()));
  return Raw(payload);
}

Chunks& Chunks::Open(uint32_t tag) { return Chunk(tag, {}); }

Chunks& Chunks::Short(uint32_t tag, int16_t value) {
  Bytes b;
  Put16(b, static_cast<uint16_t>(value));
  return Chunk(tag, b);
}

Chunks& Chunks::Long(uint32_t tag, uint32_t value) {
  Bytes b;
  Put32(b, value);
  return Chunk(tag, b);
}

Chunks& Chunks::Byte(uint32_t tag, uint8_t value) { return Chunk(tag, {value}); }

// The text carries its own 16-bit length and no closing null, so "ab" makes a payload of four
// bytes.
Chunks& Chunks::String(uint32_t tag, const std::string& text) {
  Bytes b;
  Put16(b, static_cast<uint32_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  return Chunk(tag, b);
}

Chunks& Chunks::Rect(uint32_t tag, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Bytes b;
  for (int16_t v : {left, top, right, bottom}) Put16(b, static_cast<uint16_t>(v));
  return Chunk(tag, b);
}

Chunks& Chunks::Point(uint32_t tag, int16_t h, int16_t v) {
  Bytes b;
  Put16(b, static_cast<uint16_t>(h));
  Put16(b, static_cast<uint16_t>(v));
  return Chunk(tag, b);
}

Chunks& Chunks::Colour(uint32_t tag, uint32_t red, uint32_t green, uint32_t blue) {
  Bytes b;
  Put32(b, red);
  Put32(b, green);
  Put32(b, blue);
  return Chunk(tag, b);
}

Chunks& Chunks::Font(int16_t number, const std::string& name) {
  Bytes b;
  Put16(b, static_cast<uint16_t>(number));
  Put16(b, static_cast<uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  return Chunk(Tag("ofnt"), b);
}

Chunks& Chunks::Header(int16_t width, int16_t height, int16_t version, const std::string& creator) {
  Open(Tag("entd"));
  Short(Tag("vers"), version);
  Short(Tag("xize"), width);
  Short(Tag("yize"), height);
  String(Tag("crea"), creator);
  return Open(Tag("entf"));
}

Chunks& Chunks::Packed(const Chunks& inner, bool stored) {
  // Work on a copy: the closer must be packed along with the content, while the caller's inner
  // chunks stay as they were.
  Bytes content = inner.bytes();
  Put32(content, Tag("zipe"));
  Put32(content, 0);
  return Chunk(Tag("zipb"), lzh::PackedBlock(content, stored));
}

Chunks& Chunks::End() { return Open(Tag(" end")); }

// The unpacked size in bytes comes first, then pixels high byte first, with 0x8000 as the escape.
Bytes PackFrame(const std::vector<uint16_t>& pixels) {
  Bytes b;
  Put32(b, static_cast<uint32_t>(pixels.size() * 2));
  for (size_t i = 0; i < pixels.size();) {
    // A run stops at 256 because its length less one must fit a byte; 300 equal pixels become runs
    // of 256 and 44.
    size_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 256) ++run;
    // A run costs five bytes, so it pays from three pixels (six bytes) on. Five pixels of 0x1234
    // give 80 00 04 12 34.
    if (run >= 3) {
      b.push_back(0x80);
      b.push_back(0x00);
      b.push_back(static_cast<uint8_t>(run - 1));
      Put16(b, pixels[i]);
      i += run;
    } else {
      // A lone or paired 0x8000 would read as the escape, so each is written with a count byte of
      // 0, which no run uses: theirs start at 2.
      if (pixels[i] == 0x8000) {
        b.push_back(0x80);
        b.push_back(0x00);
        b.push_back(0x00);
      } else {
        Put16(b, pixels[i]);
      }
      ++i;
    }
  }
  return b;
}

Bytes RawFrame(const std::vector<uint16_t>& pixels) {
  Bytes b;
  for (uint16_t p : pixels) Put16(b, p);
  return b;
}

Bytes CursorImage(const std::vector<std::string>& mask, const std::vector<std::string>& second) {
  Bytes b{0};
  for (const auto* plane : {&mask, &second}) {
    for (const std::string& row : *plane) {
      // Each row is rounded up to whole bytes by itself: ten columns take two bytes, the last six
      // bits clear. The leftmost column is the top bit.
      const size_t bytes = (row.size() + 7) / 8;
      for (size_t k = 0; k < bytes; ++k) {
        uint8_t v = 0;
        for (size_t bit = 0; bit < 8; ++bit)
          if (k * 8 + bit < row.size() && row[k * 8 + bit] == '#') v |= static_cast<uint8_t>(0x80 >> bit);
        b.push_back(v);
      }
    }
  }
  return b;
}

// The low three bits of each channel are dropped: 255, 128, 8 gives 0x7E01. The top bit stays
// clear, so the result is never PackFrame's escape.
uint16_t Pixel16(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace project_writer
