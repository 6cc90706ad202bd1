// The LZH block decoder: bit input, canonical Huffman tables with overflow
// trees, the three code-length headers of a Huffman block, and the window.
#include "tutorials/lzh_decoder.h"

#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"

namespace {

constexpr int kWindowSize = 8192;
constexpr int kWindowMask = kWindowSize - 1;
constexpr int kNC = 510;  // characters 0..255, lengths 256..509 (length = code - 253)
constexpr int kNP = 14;   // position classes
constexpr int kNT = 19;   // code-length symbols
constexpr int kCBit = 9;
constexpr int kPBit = 4;
constexpr int kTBit = 5;
constexpr int kCTableBits = 12;
constexpr int kPTTableBits = 8;
constexpr int kMaxCodeLength = 16;

// The process-wide decoder state.
struct Decoder {
  // Input.
  bool inputIsStream;
  const uint8_t* inputBytes;
  FILE* inputStream;
  uint32_t inputLeft;
  // Bits taken off the buffer since the first 32 were loaded: past
  // 8 x the input's bytes, the decoder reads zero bits the input never held.
  uint64_t bitsTaken;
  // Bits: the next 32 bits of the stream, most significant first, and the
  // byte being consumed with its count of unused bits.
  uint32_t bitBuffer;
  uint32_t byteBits;
  int bitCount;
  // Huffman block.
  uint16_t blockLeft;
  bool failed;
  uint8_t cLength[kNC];
  uint8_t ptLength[kNT];
  uint16_t cTable[1 << kCTableBits];
  uint16_t ptTable[1 << kPTTableBits];
  uint16_t left[2 * kNC];
  uint16_t right[2 * kNC];
  // Pending copy.
  int copyLeft;
  int copyFrom;
  uint8_t window[kWindowSize];
};

Decoder gDecoder;

void ReportBadTable() {
  KivoErrorMessage("Unrecoverable error while unpacking file: %s", "Bad table");
}

uint32_t NextInputByte(Decoder& d) {
  if (d.inputLeft == 0) return 0;
  --d.inputLeft;
  if (d.inputIsStream) return static_cast<uint8_t>(std::getc(d.inputStream));  // EOF gives 0xFF
  return *d.inputBytes++;
}

// Takes n (at most 16) bits off the top of the buffer and refills it.
void TakeBits(Decoder& d, int n) {
  d.bitsTaken += static_cast<uint64_t>(n);
  d.bitBuffer = n ? d.bitBuffer << n : d.bitBuffer;
  while (n > d.bitCount) {
    n -= d.bitCount;
    d.bitBuffer |= d.byteBits << n;
    d.byteBits = NextInputByte(d);
    d.bitCount = 8;
  }
  d.bitCount -= n;
  d.bitBuffer |= d.byteBits >> d.bitCount;
  d.byteBits &= (1u << d.bitCount) - 1;
}

uint32_t GetBits(Decoder& d, int n) {
  if (n == 0) return 0;
  const uint32_t bits = d.bitBuffer >> (32 - n);
  TakeBits(d, n);
  return bits;
}

bool BuildTable(Decoder& d, int n, const uint8_t* lengths, int tableBits, uint16_t* table) {
  uint32_t count[kMaxCodeLength + 1] = {};
  uint32_t start[kMaxCodeLength + 2] = {};
  uint32_t weight[kMaxCodeLength + 1] = {};
  const int tableSize = 1 << tableBits;
  for (int i = 0; i < n; ++i) {
    if (lengths[i] > kMaxCodeLength) {
      std::memset(table, 0, sizeof(uint16_t) * tableSize);
      ReportBadTable();
      return false;
    }
    count[lengths[i]]++;
  }
  for (int i = 1; i <= kMaxCodeLength; ++i) start[i + 1] = start[i] + (count[i] << (kMaxCodeLength - i));
  // A complete code fills the 16-bit code space exactly; no code at all
  // (every length 0) leaves a table of symbol 0.
  if (start[kMaxCodeLength + 1] != (1u << 16) && start[kMaxCodeLength + 1] != 0) {
    std::memset(table, 0, sizeof(uint16_t) * tableSize);
    ReportBadTable();
    return false;
  }
  const int jut = kMaxCodeLength - tableBits;
  for (int i = 1; i <= tableBits; ++i) {
    start[i] >>= jut;
    weight[i] = 1u << (tableBits - i);
  }
  for (int i = tableBits + 1; i <= kMaxCodeLength; ++i) weight[i] = 1u << (kMaxCodeLength - i);
  uint32_t filled = start[tableBits + 1] >> jut;
  if (start[kMaxCodeLength + 1] == 0) filled = 0;
  for (uint32_t i = filled; i < static_cast<uint32_t>(tableSize); ++i) table[i] = 0;

  int available = n;
  const uint32_t mask = 1u << (15 - tableBits);
  for (int symbol = 0; symbol < n; ++symbol) {
    const int length = lengths[symbol];
    if (length == 0) continue;
    const uint32_t next = start[length] + weight[length];
    if (length <= tableBits) {
      for (uint32_t i = start[length]; i < next; ++i) table[i] = static_cast<uint16_t>(symbol);
    } else {
      // Longer codes hang from their table entry, one tree level per bit.
      uint32_t code = start[length];
      uint16_t* link = &table[code >> jut];
      for (int i = length - tableBits; i > 0; --i) {
        if (*link == 0) {
          d.left[available] = d.right[available] = 0;
          *link = static_cast<uint16_t>(available++);
        }
        link = (code & mask) ? &d.right[*link] : &d.left[*link];
        code <<= 1;
      }
      *link = static_cast<uint16_t>(symbol);
    }
    start[length] = next;
  }
  return true;
}

// Follows the tree below a table entry, one buffer bit at a time from the bit
// after the looked-up ones.
int WalkTree(const Decoder& d, int symbol, int n, int tableBits) {
  uint32_t mask = 1u << (31 - tableBits);
  while (symbol >= n) {
    symbol = (d.bitBuffer & mask) ? d.right[symbol] : d.left[symbol];
    mask >>= 1;
    if (mask == 0) break;  // a code past 32 bits: only from a table we refused
  }
  return symbol < n ? symbol : 0;
}

// Reads the code lengths of the code-length code (special 3) or of the
// position code (special -1).
bool ReadPTLengths(Decoder& d, int n, int nbit, int special) {
  const int k = static_cast<int>(GetBits(d, nbit));
  if (k == 0) {
    const int c = static_cast<int>(GetBits(d, nbit));
    std::memset(d.ptLength, 0, sizeof d.ptLength);
    if (c >= n) {
      std::memset(d.ptTable, 0, sizeof d.ptTable);
      ReportBadTable();
      return false;
    }
    for (uint16_t& entry : d.ptTable) entry = static_cast<uint16_t>(c);
    return true;
  }
  if (k > n) {
    ReportBadTable();
    return false;
  }
  int i = 0;
  while (i < k) {
    int c = static_cast<int>(d.bitBuffer >> 29);
    if (c == 7) {
      uint32_t mask = 1u << 28;
      while (d.bitBuffer & mask) {
        mask >>= 1;
        ++c;
        if (c > kMaxCodeLength) {
          ReportBadTable();
          return false;
        }
      }
    }
    TakeBits(d, c < 7 ? 3 : c - 3);
    d.ptLength[i++] = static_cast<uint8_t>(c);
    if (i == special) {
      int zeros = static_cast<int>(GetBits(d, 2));
      if (i + zeros > n) {
        ReportBadTable();
        return false;
      }
      while (zeros-- > 0) d.ptLength[i++] = 0;
    }
  }
  while (i < n) d.ptLength[i++] = 0;
  return BuildTable(d, n, d.ptLength, kPTTableBits, d.ptTable);
}

bool ReadCLengths(Decoder& d) {
  const int k = static_cast<int>(GetBits(d, kCBit));
  if (k == 0) {
    const int c = static_cast<int>(GetBits(d, kCBit));
    std::memset(d.cLength, 0, sizeof d.cLength);
    if (c >= kNC) {
      std::memset(d.cTable, 0, sizeof d.cTable);
      ReportBadTable();
      return false;
    }
    for (uint16_t& entry : d.cTable) entry = static_cast<uint16_t>(c);
    return true;
  }
  if (k > kNC) {
    ReportBadTable();
    return false;
  }
  int i = 0;
  while (i < k) {
    int c = WalkTree(d, d.ptTable[d.bitBuffer >> (32 - kPTTableBits)], kNT, kPTTableBits);
    TakeBits(d, d.ptLength[c]);
    if (c <= 2) {
      int zeros = 1;
      if (c == 1) zeros = static_cast<int>(GetBits(d, 4)) + 3;
      if (c == 2) zeros = static_cast<int>(GetBits(d, kCBit)) + 20;
      if (i + zeros > kNC) {
        ReportBadTable();
        return false;
      }
      while (zeros-- > 0) d.cLength[i++] = 0;
    } else {
      d.cLength[i++] = static_cast<uint8_t>(c - 2);
    }
  }
  while (i < kNC) d.cLength[i++] = 0;
  return BuildTable(d, kNC, d.cLength, kCTableBits, d.cTable);
}

// The next character/length code, or -1 when a block header was bad.
int DecodeC(Decoder& d) {
  if (d.blockLeft == 0) {
    d.blockLeft = static_cast<uint16_t>(GetBits(d, 16));
    if (!ReadPTLengths(d, kNT, kTBit, 3) || !ReadCLengths(d) || !ReadPTLengths(d, kNP, kPBit, -1)) {
      d.failed = true;
      return -1;
    }
  }
  --d.blockLeft;
  const int c = WalkTree(d, d.cTable[d.bitBuffer >> (32 - kCTableBits)], kNC, kCTableBits);
  TakeBits(d, d.cLength[c]);
  return c;
}

int DecodeP(Decoder& d) {
  int j = WalkTree(d, d.ptTable[d.bitBuffer >> (32 - kPTTableBits)], kNP, kPTTableBits);
  TakeBits(d, d.ptLength[j]);
  if (j != 0) j = (1 << (j - 1)) + static_cast<int>(GetBits(d, j - 1));
  return j;
}

// Decodes count bytes into the window; false on a bad table.
bool DecodePiece(Decoder& d, int count) {
  int r = 0;
  while (d.copyLeft > 0) {
    --d.copyLeft;
    d.window[r] = d.window[d.copyFrom];
    d.copyFrom = (d.copyFrom + 1) & kWindowMask;
    if (++r == count) return true;
  }
  for (;;) {
    const int c = DecodeC(d);
    if (c < 0) return false;
    if (c <= 255) {
      d.window[r] = static_cast<uint8_t>(c);
      if (++r == count) return true;
      continue;
    }
    d.copyLeft = c - 253;
    d.copyFrom = (r - DecodeP(d) - 1) & kWindowMask;
    while (d.copyLeft > 0) {
      --d.copyLeft;
      d.window[r] = d.window[d.copyFrom];
      d.copyFrom = (d.copyFrom + 1) & kWindowMask;
      if (++r == count) return true;
    }
  }
}

}  // namespace

bool ConstruitTable(int16_t n, const uint8_t* lengths, int16_t tableBits, uint16_t* table) {
  if (n <= 0 || n > kNC || tableBits <= 0 || tableBits > kCTableBits) {
    ReportBadTable();
    return false;
  }
  return BuildTable(gDecoder, n, lengths, tableBits, table);
}

uint32_t DecodeAR(bool inputIsStream, const void* input, uint32_t packedSize, bool outputIsStream,
                  void* output, uint32_t unpackedSize) {
  Decoder& d = gDecoder;
  d.inputIsStream = inputIsStream;
  d.inputStream = inputIsStream ? static_cast<FILE*>(const_cast<void*>(input)) : nullptr;
  d.inputBytes = inputIsStream ? nullptr : static_cast<const uint8_t*>(input);
  d.inputLeft = input ? packedSize : 0;
  d.bitBuffer = 0;
  d.byteBits = 0;
  d.bitCount = 0;
  d.blockLeft = 0;
  d.failed = false;
  d.copyLeft = 0;
  d.copyFrom = 0;
  TakeBits(d, 16);
  TakeBits(d, 16);
  d.bitsTaken = 0;
  const uint64_t bitsHeld = input ? uint64_t{packedSize} * 8 : 0;

  uint32_t written = 0;
  uint8_t* memoryOut = outputIsStream ? nullptr : static_cast<uint8_t*>(output);
  while (written < unpackedSize) {
    const int count = static_cast<int>(unpackedSize - written < kWindowSize ? unpackedSize - written : kWindowSize);
    // A piece decoded past the end of the input is no data: the decode is short.
    if (!DecodePiece(d, count) || d.bitsTaken > bitsHeld) break;
    if (outputIsStream) {
      if (std::fwrite(d.window, 1, count, static_cast<FILE*>(output)) != static_cast<size_t>(count)) break;
    } else {
      std::memcpy(memoryOut + written, d.window, count);
    }
    written += count;
  }
  return written;
}

Handle DecompresseBloc(const uint8_t* block, int32_t blockSize, bool* complete) {
  if (complete) *complete = false;
  if (!block || blockSize < 8) return nullptr;
  const uint32_t unpacked = (uint32_t{block[0]} << 24) | (uint32_t{block[1]} << 16) | (uint32_t{block[2]} << 8) | block[3];
  const uint32_t packed = (uint32_t{block[4]} << 24) | (uint32_t{block[5]} << 16) | (uint32_t{block[6]} << 8) | block[7];
  if (unpacked > 0x7FFFFFFFu) return nullptr;
  Handle h = NewHandle(static_cast<int32_t>(unpacked), FourCC("uzip"));
  if (!h || MemError() != noErr) {
    if (h) DisposeHandle(h);
    return nullptr;
  }
  // Bytes that the block claims but does not hold are missing: a decode that
  // reaches them is short, and the block incomplete.
  const uint32_t held = static_cast<uint32_t>(blockSize - 8);
  const uint32_t available = packed < held ? packed : held;
  bool whole;
  if (unpacked == 0) {
    whole = true;
  } else if (unpacked == packed) {
    std::memset(*h, 0, unpacked);
    if (available) std::memcpy(*h, block + 8, available);
    whole = available == unpacked;
  } else {
    whole = DecodeAR(false, block + 8, available, false, *h, unpacked) == unpacked;
  }
  if (!whole) SystemDependantLog("****Error : DecodeAR");
  if (complete) *complete = whole;
  return h;
}
