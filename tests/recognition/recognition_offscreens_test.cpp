// Tracked off-screens, pixel access and the spooled off-screen file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/recognition_setup.h"

namespace {

// Each test works on off-screens it creates itself, but all of them go through the shared
// PixelsRowBytes. GetPixelsOffscreen must be called on an off-screen before its rows are stepped
// through by hand.
class RecognitionOffscreens : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
};

// Fills each visible pixel with x * 7 + y * 13, kept to its low eight bits, so that a shift by one
// column or one row changes the value read. The row padding is not written here. The caller
// disposes the result.
KivoOffscreen* Numbered(int16_t w, int16_t h) {
  KivoOffscreen* o = CreeOffscreen(w, h, 8);
  uint8_t* base = GetPixelsOffscreen(o);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) base[static_cast<size_t>(y) * PixelsRowBytes + x] = static_cast<uint8_t>(x * 7 + y * 13);
  return o;
}

TEST_F(RecognitionOffscreens, LiveListAndDisposal) {
  DialogCapture dialogs;
  // The count is compared with its value at the start, not with zero, so off-screens already alive
  // do not matter.
  const int32_t before = NbOffscreensVivants();
  KivoOffscreen* a = CreeOffscreen(10, 5, 8);
  KivoOffscreen* b = DupliqueOffscreen(a);
  EXPECT_EQ(NbOffscreensVivants(), before + 2);
  DisposeOffscreen(&a);
  EXPECT_EQ(a, nullptr);
  // The first disposal set the pointer to null, so this second one must report an error instead of
  // freeing twice.
  DisposeOffscreen(&a);
  EXPECT_TRUE(dialogs.Contains("DisposeOffscreen:erreur"));
  // One not made here is still disposed, after the message.
  KivoOffscreen* stranger = KivoNewOffscreen(4, 4, 8, 1);
  DisposeOffscreen(&stranger);
  EXPECT_TRUE(dialogs.Contains("DisposeOffscreen:not found"));
  EXPECT_EQ(stranger, nullptr);
  DisposeOffscreen(&b);
  // Only a and b were tracked; disposing the stranger must not lower the count.
  EXPECT_EQ(NbOffscreensVivants(), before);
}

TEST_F(RecognitionOffscreens, PixelsOutsideTheBoundsReadAsBackground) {
  KivoOffscreen* o = Numbered(6, 4);
  uint8_t* base = GetPixelsOffscreen(o);
  // 2 * 7 + 3 * 13 = 53, well inside a byte.
  EXPECT_EQ(GetPixelOffscreen(base, 2, 3), static_cast<uint8_t>(2 * 7 + 3 * 13));
  // The image is 6 x 4, so x runs from 0 to 5 and y from 0 to 3; each of these points lies one
  // step past a different side.
  for (auto [x, y] : {std::pair{-1, 0}, {6, 0}, {0, -1}, {0, 4}})
    EXPECT_EQ(GetPixelOffscreen(base, static_cast<int16_t>(x), static_cast<int16_t>(y)), CouleurBlanc);
  SetPixelOffscreen(base, 6, 0, 9);  // ignored
  SetPixelOffscreen(base, 5, 3, CouleurNoir);
  EXPECT_EQ(GetPixelOffscreen(base, 5, 3), CouleurNoir);
  // A clone yields only background pixels even though its source holds a pattern, whereas a
  // duplicate carries the pixels over.
  KivoOffscreen* clone = CloneOffscreen(o);
  for (uint8_t p : PixelsOf(clone)) EXPECT_EQ(p, CouleurBlanc);
  KivoOffscreen* copy = DupliqueOffscreen(o);
  EXPECT_EQ(PixelsOf(copy), PixelsOf(o));
  DisposeOffscreen(&o);
  DisposeOffscreen(&clone);
  DisposeOffscreen(&copy);
}

TEST_F(RecognitionOffscreens, SpoolRoundTripsByteForByte) {
  KivoOffscreen* o = Numbered(37, 11);
  FILE* spool = PushOffscreen(o);
  ASSERT_NE(spool, nullptr);
  // The spool is a 12-byte header followed by the 11 rows at their full row size, padding
  // included.
  EXPECT_EQ(TailleFichier(spool), 12 + 11 * KivoGetBitMapRowBytes(&o->portBits));
  uint8_t head[12];
  std::fseek(spool, 0, SEEK_SET);
  ASSERT_EQ(std::fread(head, 1, 12, spool), 12u);
  // Four fixed bytes open the header; the width then starts at byte 4 and the height at byte 6,
  // low byte first.
  EXPECT_EQ(head[0], 0x9A);
  EXPECT_EQ(head[1], 0x15);
  EXPECT_EQ(head[2], 0x62);
  EXPECT_EQ(head[3], 0x15);
  EXPECT_EQ(head[4], 37);
  EXPECT_EQ(head[6], 11);
  // The reads above left the file position after the header, so PopOffscreen has to go back to the
  // start by itself.
  KivoOffscreen* back = PopOffscreen(spool);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(PixelsOf(back), PixelsOf(o));
  KivoOffscreen* again = PopOffscreen(spool);  // the spool serves several times
  EXPECT_EQ(PixelsOf(again), PixelsOf(o));
  // A rectangle at (0, 0) gives the first rows; one inside gives its part.
  const Rect top{0, 0, 3, 37};
  KivoOffscreen* part = DupliquePartieOffscreenFromFile(spool, &top);
  std::vector<uint8_t> whole = PixelsOf(o);
  EXPECT_EQ(PixelsOf(part), std::vector<uint8_t>(whole.begin(), whole.begin() + 3 * 37));
  // Rect takes top, left, bottom, right, with the last two excluded: this is rows 4 and 5, columns
  // 5 to 8. Point (2, 1) of the part is therefore point (7, 5) of the whole, at index 5 * 37 + 7 =
  // 192.
  const Rect inner{4, 5, 6, 9};
  KivoOffscreen* inside = DupliquePartieOffscreenFromFile(spool, &inner);
  const std::vector<uint8_t> got = PixelsOf(inside);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(got[static_cast<size_t>(y * 4 + x)], whole[static_cast<size_t>((y + 4) * 37 + x + 5)]);
  for (KivoOffscreen** p : {&o, &back, &again, &part, &inside}) DisposeOffscreen(p);
  // Popping leaves the spool open, so the test that pushed it also closes it.
  DisposeFichierTemporaire(spool);
}

TEST_F(RecognitionOffscreens, BadOrShortSpoolsGiveNoOffscreen) {
  DialogCapture dialogs;
  KivoOffscreen* o = Numbered(16, 8);
  struct Case {
    const char* name;
    void (*spoil)(FILE*);
  };
  // Each entry breaks one thing in the spool of a 16 x 8 image: the first magic byte, the row data
  // (80 bytes kept), the height (9 for 8 rows stored), or all the rows. The truncating entries
  // flush first, because bytes still buffered could be written later and lengthen the file again.
  const Case cases[] = {
      {"wrong magic", [](FILE* f) { std::fseek(f, 0, SEEK_SET); std::fputc(0x9B, f); }},
      {"rows cut short", [](FILE* f) { std::fflush(f); ASSERT_EQ(ftruncate(fileno(f), 12 + 16 * 5), 0); }},
      {"height larger than the rows", [](FILE* f) { std::fseek(f, 6, SEEK_SET); std::fputc(9, f); }},
      {"header only", [](FILE* f) { std::fflush(f); ASSERT_EQ(ftruncate(fileno(f), 12), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new spool for each case, since spoiling it is permanent.
    FILE* spool = PushOffscreen(o);
    c.spoil(spool);
    std::fflush(spool);
    // Without this, the message of the previous case would satisfy the check below.
    dialogs.clear();
    EXPECT_EQ(PopOffscreen(spool), nullptr);
    EXPECT_TRUE(dialogs.Contains("Bad temporay file"));
    const Rect r{0, 0, 2, 2};
    EXPECT_EQ(DupliquePartieOffscreenFromFile(spool, &r), nullptr);
    DisposeFichierTemporaire(spool);
  }
  DisposeOffscreen(&o);
}

TEST_F(RecognitionOffscreens, DuplicationCopiesEveryByteOfEveryRow) {
  KivoOffscreen* o = CreeOffscreen(37, 11, 8);
  uint8_t* base = GetPixelsOffscreen(o);
  const size_t bytes = static_cast<size_t>(PixelsRowBytes) * 11;
  // 31 is odd, so the pattern takes all 256 byte values before repeating, and it runs on through
  // the padding.
  for (size_t i = 0; i < bytes; ++i) base[i] = static_cast<uint8_t>(i * 31 + 7);  // row padding included
  KivoOffscreen* copy = DupliqueOffscreen(o);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->depth, o->depth);
  EXPECT_EQ(KivoOffscreenWidth(copy), 37);
  EXPECT_EQ(KivoOffscreenHeight(copy), 11);
  // The buffers are compared as one run of bytes, which needs equal row sizes; otherwise the rows
  // would not line up and the comparison could run past the copy.
  ASSERT_EQ(KivoGetBitMapRowBytes(&copy->portBits), PixelsRowBytes);
  EXPECT_EQ(std::memcmp(GetPixelsOffscreen(copy), base, bytes), 0);
  DisposeOffscreen(&o);
  DisposeOffscreen(&copy);
}

// A 160 x 80 page: black top-left quarter, white top-right, every fourth
// column black bottom-left, white bottom-right with one black pixel.
KivoOffscreen* QuarterPage() {
  KivoOffscreen* o = CreeOffscreen(160, 80, 8);
  uint8_t* base = GetPixelsOffscreen(o);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      // In the bottom-left quarter, columns 0, 4, 8 and so on are inked, so an 8 x 8 block there
      // holds 16 black pixels out of 64.
      const bool ink = y < 40 ? x < 80 : (x < 80 ? x % 4 == 0 : x == 120 && y == 60);
      base[static_cast<size_t>(y) * PixelsRowBytes + x] = static_cast<uint8_t>(ink ? CouleurNoir : CouleurBlanc);
    }
  return o;
}

TEST_F(RecognitionOffscreens, IconIsTheBoxAverageOfThePageInWhiteFirstGreys) {
  KivoOffscreen* page = QuarterPage();
  // A picture open on the caller's port does not take the copy.
  KivoPort* caller = KivoNewOffscreen(10, 10, 32, 1);
  KivoPort* saved = qd.thePort;
  SetPort(caller);
  KivoOffscreen* icon = CreeIconeOffscreen(page, 20, 10);
  EXPECT_EQ(qd.thePort, caller);
  // The port is put back before its off-screen goes, so that qd.thePort does not point at freed
  // memory.
  SetPort(saved);
  KivoDisposeOffscreen(caller);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->kind, 255) << "a one-bit off-screen";
  EXPECT_EQ(KivoOffscreenWidth(icon), 20);
  EXPECT_EQ(KivoOffscreenHeight(icon), 10);
  const std::vector<uint8_t> got = PixelsOf(icon);
  // Each icon point covers 8 x 8 page pixels: black 255, white 0, a quarter
  // black (three quarters of white, 191, as a white-first grey) 64; the lone
  // black pixel darkens its point by a sixty-fourth.
  for (int32_t v = 0; v < 10; ++v)
    for (int32_t u = 0; u < 20; ++u) {
      SCOPED_TRACE(testing::Message() << u << "," << v);
      // 255 / 4 rounds to 64. The lone pixel at (120, 60) falls in icon point (120 / 8, 60 / 8) =
      // (15, 7) and gives 255 / 64, rounded to 4.
      const uint8_t expected = v < 5 ? (u < 10 ? 255 : 0) : (u < 10 ? 64 : (u == 15 && v == 7 ? 4 : 0));
      EXPECT_EQ(got[static_cast<size_t>(v) * 20 + u], expected);
    }
  DisposeOffscreen(&icon);
  DisposeOffscreen(&page);
}

TEST_F(RecognitionOffscreens, IconOfNothingOrOfNoSizeIsRefused) {
  DialogCapture dialogs;
  KivoOffscreen* page = QuarterPage();
  // A null page and a zero width both give null, which leaves only the page to dispose.
  EXPECT_EQ(CreeIconeOffscreen(nullptr, 20, 10), nullptr);
  EXPECT_EQ(CreeIconeOffscreen(page, 0, 10), nullptr);
  EXPECT_TRUE(dialogs.Contains("CreeIconeOffscreen: not enough memory"));
  DisposeOffscreen(&page);
}

}  // namespace
