// The LZH block decoder of packed project blocks: static-Huffman LZSS with an
// 8192-byte window (the -lh5- method), and the unpacking of one packed block.
#pragma once

#include "toolkit/base/types.h"

// Decodes unpackedSize bytes from packedSize bytes of input (a FILE* read with
// getc when inputIsStream, else memory) and writes them to the output (a FILE*
// written with fwrite when outputIsStream, else memory). Never writes more
// than unpackedSize bytes; returns the number written, which is short when a
// Huffman block carries a bad table (reported as "Bad table"), or when the
// codes run on past the packedSize bytes of input (the piece of up to 8192
// bytes that reached past them is not counted).
// One decode at a time: the decoder's state is process-wide.
uint32_t DecodeAR(bool inputIsStream, const void* input, uint32_t packedSize, bool outputIsStream,
                  void* output, uint32_t unpackedSize);

// Builds a canonical Huffman lookup table (tableBits wide, longer codes in a
// tree whose nodes are numbered from n upward). False, after reporting
// "Bad table", when the lengths do not make a complete code (or one is above
// 16); the table is then left cleared.
bool ConstruitTable(int16_t n, const uint8_t* lengths, int16_t tableBits, uint16_t* table);

// Unpacks a packed block (u32 unpacked size, u32 packed size, big-endian, then
// the data; stored as it is when both sizes are equal) of blockSize bytes into
// a new handle (tag 'uzip') of the unpacked size. Null when the handle cannot
// be had. A short decode prints "****Error : DecodeAR" and still returns the
// handle; complete (when given) tells whether every byte was decoded.
Handle DecompresseBloc(const uint8_t* block, int32_t blockSize, bool* complete = nullptr);
