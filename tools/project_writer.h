// Writes tutorial project files for tests and for the shipped tutorial:
// chunks, header, steps with frames and cursors, objects, packed blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace project_writer {

using Bytes = std::vector<uint8_t>;

uint32_t Tag(const char (&s)[5]);

// A stream of chunks.
class Chunks {
 public:
  Chunks& Raw(const Bytes& bytes);
  Chunks& Chunk(uint32_t tag, const Bytes& payload);
  Chunks& Open(uint32_t tag);   // a block opener or closer: tag and length 0
  Chunks& Short(uint32_t tag, int16_t value);
  Chunks& Long(uint32_t tag, uint32_t value);
  Chunks& Byte(uint32_t tag, uint8_t value);
  Chunks& String(uint32_t tag, const std::string& text);
  Chunks& Rect(uint32_t tag, int16_t left, int16_t top, int16_t right, int16_t bottom);
  Chunks& Point(uint32_t tag, int16_t h, int16_t v);
  Chunks& Colour(uint32_t tag, uint32_t red, uint32_t green, uint32_t blue);
  Chunks& Font(int16_t number, const std::string& name);
  // A header block: width, height, version and creator.
  Chunks& Header(int16_t width, int16_t height, int16_t version, const std::string& creator = "tests");
  // A packed block holding the inner chunks (closed with 'zipe'); stored
  // as they are when `stored`.
  Chunks& Packed(const Chunks& inner, bool stored = false);
  Chunks& End();  // ' end'
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Frame data: 16-bit pixels (0RRRRRGGGGGBBBBB), packed with runs or raw.
Bytes PackFrame(const std::vector<uint16_t>& pixels);
Bytes RawFrame(const std::vector<uint16_t>& pixels);
// Cursor image: mask plane and second 1-bit plane, rows of strings ('#' set).
Bytes CursorImage(const std::vector<std::string>& mask, const std::vector<std::string>& second);

// The 16-bit pixel of a colour of 8-bit channels.
uint16_t Pixel16(uint8_t red, uint8_t green, uint8_t blue);

bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace project_writer
