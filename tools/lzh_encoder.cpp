// The test encoder of the LZH block format: Huffman code lengths, the block
// headers, a greedy matcher and an LHA wrapper for an outside check.
#include "tools/lzh_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <string_view>

namespace lzh {

// Turns bytes into LZH blocks and wraps them for a loader or an LHA extractor. Encode has Tokenise
// find literals and copies, cuts the tokens into slices and hands each to PutBlock, which counts
// symbols, gets lengths from CodeLengths and codes from CanonicalCodes, and writes three headers
// ahead of the tokens. The blocks share one BitWriter and follow each other without byte
// alignment, so Finish may pad only after the last one. PackedBlock and LhaArchive put their own
// headers before the finished stream.
void BitWriter::Put(uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    pending_ = (pending_ << 1) | ((value >> i) & 1u);
    if (++pendingBits_ == 8) {
      bytes_.push_back(static_cast<uint8_t>(pending_));
      pending_ = 0;
      pendingBits_ = 0;
    }
  }
}

std::vector<uint8_t> BitWriter::Finish() {
  // With 3 bits pending this puts 5 zeros, which completes and stores the last byte. On a byte
  // boundary nothing is added, so an empty writer gives no bytes.
  if (pendingBits_) Put(0, 8 - pendingBits_);
  return bytes_;
}

namespace {

// Plain Huffman lengths (unbounded).
std::vector<uint8_t> HuffmanLengths(const std::vector<uint32_t>& f) {
  const int n = static_cast<int>(f.size());
  // Leaves are nodes 0 to n - 1 and merged nodes follow from n. Joining n leaves takes at most n -
  // 1 merges, so 2n entries are enough.
  std::vector<int> parent(2 * n, -1);
  using Node = std::pair<uint64_t, int>;
  // Smallest weight on top, equal weights by lower node number, so the same frequencies give the
  // same lengths on each run.
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
  for (int i = 0; i < n; ++i)
    if (f[i]) queue.push({f[i], i});
  std::vector<uint8_t> lengths(n, 0);
  // With no merge there is no depth to measure: a lone symbol keeps length 0, and the callers
  // write it as a single code.
  if (queue.size() < 2) return lengths;
  int next = n;
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    parent[a.second] = next;
    parent[b.second] = next;
    queue.push({a.first + b.first, next++});
  }
  for (int i = 0; i < n; ++i) {
    if (!f[i]) continue;
    int depth = 0;
    // The depth is the number of steps up to the root, whose parent stays -1. Frequencies 1, 1, 2
    // give depths 2, 2, 1.
    for (int p = i; parent[p] >= 0; p = parent[p]) ++depth;
    // The cap keeps a larger depth from wrapping to a small byte that would pass the limit of 16
    // in CodeLengths.
    lengths[i] = static_cast<uint8_t>(std::min(depth, 255));
  }
  return lengths;
}

// Leaves *last as it was when no symbol is used, so callers set it to 0 first.
int UsedCount(const std::vector<uint32_t>& f, int* last) {
  int used = 0;
  for (int i = 0; i < static_cast<int>(f.size()); ++i)
    if (f[i]) {
      ++used;
      *last = i;
    }
  return used;
}

int PositionClass(int p) {
  // p must not be negative. 1 gives 1, 2 and 3 give 2, and the largest distance less one, 8191,
  // gives 13, the last of the kNP classes.
  int j = 0;
  while (p >> j) ++j;
  return j;  // 0 for 0, else the bit length
}

// The code-length symbols (with their extra bits) that write cLengths.
struct TSymbol {
  int symbol;
  int extra;
  int extraBits;
};

std::vector<TSymbol> CLengthSymbols(const std::vector<uint8_t>& cLengths) {
  // Trailing zeros are left out. PutCLengths trims the same way for the count it writes, and the
  // two must agree.
  int k = static_cast<int>(cLengths.size());
  while (k > 0 && cLengths[k - 1] == 0) --k;
  std::vector<TSymbol> out;
  for (int i = 0; i < k;) {
    if (cLengths[i] != 0) {
      // Symbols 0 to 2 stand for zeros, so lengths 1 to 16 become 3 to 18, the top of the kNT
      // symbols.
      out.push_back({cLengths[i] + 2, 0, 0});
      ++i;
      continue;
    }
    int run = 0;
    while (i + run < k && cLengths[i + run] == 0) ++run;
    i += run;
    if (run <= 2) {
      for (int r = 0; r < run; ++r) out.push_back({0, 0, 0});
    } else if (run <= 18) {
      out.push_back({1, run - 3, 4});
    } else if (run == 19) {
      // Symbol 1 reaches 3 + 15 = 18 zeros and symbol 2 starts at 20, so 19 is written as one zero
      // and a run of 18.
      out.push_back({0, 0, 0});
      out.push_back({1, 15, 4});
    } else {
      // Nine bits reach 20 + 511 = 531 zeros, more than the kNC lengths, so a run needs no
      // splitting.
      out.push_back({2, run - 20, 9});
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& frequencies) {
  std::vector<uint32_t> f = frequencies;
  for (;;) {
    std::vector<uint8_t> lengths = HuffmanLengths(f);
    if (*std::max_element(lengths.begin(), lengths.end()) <= 16) return lengths;
    // Rounding up keeps a used symbol at 1 or more, so it can't lose its code. Repeated halving
    // brings the weights together and the tree gets flatter.
    for (uint32_t& x : f)
      if (x) x = (x + 1) / 2;  // flatten until the longest code fits
  }
}

std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  uint32_t count[18] = {};
  for (uint8_t l : lengths) count[l]++;
  count[0] = 0;
  // Shorter codes first, each length's codes in symbol order.
  uint32_t code[18] = {};
  // Lengths 2, 2, 1 give first codes 0 for length 1 and (0 + 1) << 1 = 2 for length 2, so the
  // symbols get 10, 11 and 0 in binary.
  uint32_t c = 0;
  for (int i = 1; i <= 16; ++i) {
    code[i] = c;
    c = (c + count[i]) << 1;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = code[lengths[s]]++;
  return codes;
}

void PutPTLengths(BitWriter& out, const std::vector<uint8_t>& lengths, int nbit, int special, int single) {
  if (single >= 0) {
    out.Put(0, nbit);
    out.Put(static_cast<uint32_t>(single), nbit);
    return;
  }
  const int n = static_cast<int>(lengths.size());
  int k = n;
  while (k > 0 && lengths[k - 1] == 0) --k;
  out.Put(static_cast<uint32_t>(k), nbit);
  int i = 0;
  while (i < k) {
    const int len = lengths[i++];
    if (len <= 6) {
      out.Put(static_cast<uint32_t>(len), 3);
    } else {
      out.Put(7, 3);
      // A length from 7 up is 111, then len - 7 ones and a closing zero: 7 gives 111 0, 9 gives
      // 111 110.
      out.Put(((1u << (len - 7)) - 1) << 1, len - 6);
    }
    // i has already moved on, so special 3 means after the third length. Up to three zeros,
    // indices 3 to 5, go into the two bits, which are written even when there are none.
    if (i == special) {
      int zeros = 0;
      while (i < 6 && i < n && lengths[i] == 0) {
        ++i;
        ++zeros;
      }
      out.Put(static_cast<uint32_t>(zeros), 2);
    }
  }
}

void PutCLengths(BitWriter& out, const std::vector<uint8_t>& cLengths, int single, const std::vector<uint8_t>& tLengths,
                 const std::vector<uint32_t>& tCodes) {
  if (single >= 0) {
    out.Put(0, 9);
    out.Put(static_cast<uint32_t>(single), 9);
    return;
  }
  int k = static_cast<int>(cLengths.size());
  while (k > 0 && cLengths[k - 1] == 0) --k;
  out.Put(static_cast<uint32_t>(k), 9);
  for (const TSymbol& t : CLengthSymbols(cLengths)) {
    // When the code-length code has a single symbol its length is 0, so no bits go out here, but
    // the extra bits still follow.
    out.Put(tCodes[t.symbol], tLengths[t.symbol]);
    if (t.extraBits) out.Put(static_cast<uint32_t>(t.extra), t.extraBits);
  }
}

void PutBlock(BitWriter& out, const std::vector<Token>& tokens) {
  std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      cFreq[t.value]++;
    } else {
      // Literals take 0 to 255; copy lengths 3 to 256 take 256 to 509.
      cFreq[t.length + 253]++;
      pFreq[PositionClass(t.value - 1)]++;
    }
  }
  int cLast = 0, pLast = 0;
  const int cUsed = UsedCount(cFreq, &cLast);
  const int pUsed = UsedCount(pFreq, &pLast);
  const std::vector<uint8_t> cLengths = CodeLengths(cFreq);
  const std::vector<uint8_t> pLengths = CodeLengths(pFreq);
  const std::vector<uint32_t> cCodes = CanonicalCodes(cLengths);
  const std::vector<uint32_t> pCodes = CanonicalCodes(pLengths);

  // The count has 16 bits, so a block holds at most 65535 tokens; Encode slices to that.
  out.Put(static_cast<uint32_t>(tokens.size()), 16);
  if (cUsed <= 1) {
    // No code lengths need coding here, so the first header is just a placeholder single code 0.
    PutPTLengths(out, {}, 5, 3, 0);
    PutCLengths(out, cLengths, cLast, {}, {});
  } else {
    std::vector<uint32_t> tFreq(kNT, 0);
    for (const TSymbol& t : CLengthSymbols(cLengths)) tFreq[t.symbol]++;
    int tLast = 0;
    const int tUsed = UsedCount(tFreq, &tLast);
    const std::vector<uint8_t> tLengths = CodeLengths(tFreq);
    PutPTLengths(out, tLengths, 5, 3, tUsed <= 1 ? tLast : -1);
    PutCLengths(out, cLengths, -1, tLengths, CanonicalCodes(tLengths));
  }
  // A block without copies has pUsed 0 and writes class 0 as its single code.
  PutPTLengths(out, pLengths, 4, -1, pUsed <= 1 ? pLast : -1);

  for (const Token& t : tokens) {
    if (t.length == 0) {
      out.Put(cCodes[t.value], cLengths[t.value]);
      continue;
    }
    const int c = t.length + 253;
    out.Put(cCodes[c], cLengths[c]);
    const int p = t.value - 1;
    const int j = PositionClass(p);
    out.Put(pCodes[j], pLengths[j]);
    // The class implies the leading one bit, so only the bits below it are written. Distance 100
    // gives p = 99, class 7 and 99 - 64 = 35 in 6 bits.
    if (j > 1) out.Put(static_cast<uint32_t>(p - (1 << (j - 1))), j - 1);
  }
}

std::vector<Token> Tokenise(const std::vector<uint8_t>& data) {
  constexpr int kWindow = 8192;
  constexpr int kMaxLength = 256;
  constexpr int kChain = 64;
  const int n = static_cast<int>(data.size());
  // head holds the latest position of each hash and previous links it to the older ones; -1 ends a
  // chain.
  std::vector<int> head(1 << 15, -1), previous(n, -1);
  auto hash = [&](int i) { return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & 0x7FFF; };
  std::vector<Token> tokens;
  int i = 0;
  auto insert = [&](int at) {
    if (at + 2 < n) {
      const int h = hash(at);
      previous[at] = head[h];
      head[h] = at;
    }
  };
  while (i < n) {
    int bestLength = 0, bestDistance = 0;
    if (i + 2 < n) {
      int candidate = head[hash(i)];
      // Positions fall along a chain, so the first one outside the window ends the search.
      for (int steps = 0; candidate >= 0 && i - candidate <= kWindow && steps < kChain; ++steps) {
        int length = 0;
        while (length < kMaxLength && i + length < n && data[candidate + length] == data[i + length]) ++length;
        // Only a longer match replaces the best, so the nearest wins a tie. A match may run into
        // its own output: "aaaaa" becomes a literal and a copy of 4 at distance 1.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - candidate;
        }
        candidate = previous[candidate];
      }
    }
    if (bestLength >= 3) {
      tokens.push_back({bestLength, bestDistance});
      // Positions inside the copy are entered too, so that later matches can start there.
      for (int k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      tokens.push_back({0, data[i]});
      insert(i);
      ++i;
    }
  }
  return tokens;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& data) {
  const std::vector<Token> tokens = Tokenise(data);
  BitWriter out;
  // Empty data has no tokens, so no block is written and the stream is empty.
  for (size_t first = 0; first < tokens.size(); first += 65535) {
    const size_t last = std::min(tokens.size(), first + 65535);
    PutBlock(out, std::vector<Token>(tokens.begin() + static_cast<long>(first), tokens.begin() + static_cast<long>(last)));
  }
  return out.Finish();
}

namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t Crc16(const std::vector<uint8_t>& data) {
  uint16_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= byte;
    // The low bit goes first. A first byte of 1 leaves 0xC0C1 after the eight steps.
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

}  // namespace

std::vector<uint8_t> PackedBlock(const std::vector<uint8_t>& data, bool stored) {
  const std::vector<uint8_t> packed = stored ? data : Encode(data);
  std::vector<uint8_t> out;
  PutBE32(out, static_cast<uint32_t>(data.size()));
  PutBE32(out, static_cast<uint32_t>(packed.size()));
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

std::vector<uint8_t> LhaArchive(const char* name, const std::vector<uint8_t>& data) {
  const std::vector<uint8_t> packed = Encode(data);
  const size_t nameLength = std::strlen(name);
  std::vector<uint8_t> header;
  header.push_back(0);  // header size, below
  header.push_back(0);  // checksum, below
  for (char c : std::string_view("-lh5-")) header.push_back(static_cast<uint8_t>(c));
  PutLE(header, static_cast<uint32_t>(packed.size()), 4);
  PutLE(header, static_cast<uint32_t>(data.size()), 4);
  PutLE(header, 0x5A210000u, 4);  // a DOS date in 2025
  header.push_back(0x20);         // archive attribute
  header.push_back(0);            // header level 0
  header.push_back(static_cast<uint8_t>(nameLength));
  header.insert(header.end(), name, name + nameLength);
  PutLE(header, Crc16(data), 2);
  // The size leaves out its own byte and the checksum: 22 plus the name's length, so names of up
  // to 233 bytes fit. It must be set before the packed data is appended.
  header[0] = static_cast<uint8_t>(header.size() - 2);
  uint8_t sum = 0;
  // The sum, modulo 256, covers the header from the method name through the CRC.
  for (size_t i = 2; i < header.size(); ++i) sum = static_cast<uint8_t>(sum + header[i]);
  header[1] = sum;
  header.insert(header.end(), packed.begin(), packed.end());
  header.push_back(0);  // end of archive
  return header;
}

}  // namespace lzh
