// Fuzz harness of the base64url decoder, with an encode and decode round trip of the decoded bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::vector<char> text(data, data + size);
  text.push_back(0);
  Handle out = NewHandle(0, FourCC("fuzz"));
  if (!out) return 0;
  KivoBase64Decode(text.data(), out);
  const int32_t n = GetHandleSize(out);
  if (Handle encoded = KivoBase64Encode(reinterpret_cast<const uint8_t*>(*out), n)) {
    std::vector<char> again(*encoded, *encoded + GetHandleSize(encoded));
    again.push_back(0);
    Handle back = NewHandle(0, FourCC("fuzz"));
    if (back) {
      KivoBase64Decode(again.data(), back);
      // What was decoded must survive its own encoding.
      if (GetHandleSize(back) != n || (n > 0 && std::memcmp(*back, *out, static_cast<size_t>(n)) != 0)) std::abort();
      DisposeHandle(back);
    }
    DisposeHandle(encoded);
  }
  DisposeHandle(out);
  return 0;
}
