// Fuzz harness of the dialog resource readers: the same bytes as a 'DLOG', 'DITL', 'CNTL', 'ALRT', 'dctb' and 'dftb'.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/ui/dialog_resources.h"

namespace {
bool NoResource(ResType, int16_t, KivoControlTemplate*) { return false; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  const auto n = static_cast<int32_t>(size);
  KivoDialogTemplate dialog;
  if (KivoParseDLOG(bytes.data(), n, &dialog) && std::strlen(dialog.title) > 255) __builtin_trap();
  for (const KivoDITLItem& item : KivoParseDITL(bytes.data(), n)) {
    KivoItemControlSpec spec;
    KivoItemControlFor(&item, NoResource, &spec);
    if (spec.procID == 0 && (item.type & 0x7F) > kRadioButtonDialogItem) __builtin_trap();
  }
  KivoControlTemplate control;
  KivoParseControlTemplate(bytes.data(), n, &control);
  KivoAlertTemplate alert;
  if (KivoParseALRT(bytes.data(), n, &alert) && KivoAlertDefaultItem(&alert) > 2) __builtin_trap();
  RGBColor colour;
  KivoParseDctbColour(bytes.data(), n, &colour);
  if (KivoParseDftb(bytes.data(), n).size() > size / 2) __builtin_trap();
  return 0;
}
