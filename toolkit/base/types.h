// Basic types of the Kivo toolkit's Toolbox-style interface.
#pragma once

#include <cstddef>
#include <cstdint>

using Ptr = char*;
using Handle = char**;          // address of a master pointer: *h is the data
using OSErr = int16_t;
using OSType = uint32_t;
using ResType = uint32_t;
using Boolean = uint8_t;
using Size = int32_t;
using Str255 = unsigned char[256];  // Pascal string: length byte, then the text
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;  // an argument out of range

// A four-character code as the classic interface writes it: FourCC("KiA1").
constexpr OSType FourCC(const char (&s)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(s[0])) << 24) |
         (static_cast<OSType>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(s[2])) << 8) |
         static_cast<OSType>(static_cast<uint8_t>(s[3]));
}
