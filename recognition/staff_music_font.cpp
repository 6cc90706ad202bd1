// The music font at a staff's size: made current on the port, with glyph widths.
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

int16_t FixeTaillePoliceMusique(int16_t portee, int16_t code) {
  if (!AnalysePage.Portees || portee < 0 || portee >= AnalysePage.NbPortees) return 0;
  const Portee* staff = reinterpret_cast<const Portee*>(*AnalysePage.Portees) + portee;
  TextFont(kKivoMusicFontNumber);
  TextFace(0);
  TextSize(staff->TaillePoliceMusique);
  return CharWidth(static_cast<int16_t>(code & 0xFF));
}
