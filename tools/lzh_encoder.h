// A test encoder of the LZH block format the project loader unpacks: a bit
// writer, canonical code lengths, the three headers of a Huffman block and a
// greedy matcher, so that tests and the project fixture writer can make any
// stream, valid or deliberately broken.
#pragma once

#include <cstdint>
#include <vector>

namespace lzh {

constexpr int kNC = 510;
constexpr int kNP = 14;
constexpr int kNT = 19;

// Bits written most significant first; Finish pads the last byte with zeros.
class BitWriter {
 public:
  void Put(uint32_t value, int bits);
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> bytes_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

// One token: a literal byte (length 0) or a copy of `length` (3..256) bytes
// from `distance` (1..8192) bytes back.
struct Token {
  int length;
  int value;  // the literal, or the distance
};

// Code lengths (at most 16) of a Huffman code for the frequencies; symbols of
// frequency 0 get length 0. A single used symbol gets length 0 too (the
// block then writes it as the only code, taking no bits).
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& frequencies);

// Canonical codes for the lengths, as the decoder builds them.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);

// Writes the lengths of the code-length code or of the position code (3-bit
// or unary lengths, the 2-bit zero run after index `special`), or the single
// code `single` when there is one (count 0).
void PutPTLengths(BitWriter& out, const std::vector<uint8_t>& lengths, int nbit, int special, int single);
// Writes the character/length code lengths through the code-length code.
void PutCLengths(BitWriter& out, const std::vector<uint8_t>& cLengths, int single, const std::vector<uint8_t>& tLengths,
                 const std::vector<uint32_t>& tCodes);

// Writes one Huffman block of the tokens.
void PutBlock(BitWriter& out, const std::vector<Token>& tokens);

// Greedy tokens of the data (hash chains, matches of 3..256 within 8192 bytes).
std::vector<Token> Tokenise(const std::vector<uint8_t>& data);

// The packed stream of the data, in blocks of at most 65535 tokens.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& data);

// A packed block: the two big-endian sizes, then the data (stored when
// `stored`, else encoded).
std::vector<uint8_t> PackedBlock(const std::vector<uint8_t>& data, bool stored = false);

// An LHA level-0 archive of one -lh5- member holding the data, so that an
// independent extractor can check the encoder.
std::vector<uint8_t> LhaArchive(const char* name, const std::vector<uint8_t>& data);

}  // namespace lzh
