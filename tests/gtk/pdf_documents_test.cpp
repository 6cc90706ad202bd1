// PDF documents through poppler: page count and box, pages rendered into off-screens at two scales, refused page boxes and scales.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/gtk/pdf.h"

namespace {

// Opens PDF files on disk, takes pages from them by number, renders these into off-screens or
// bands of rows, and checks sizes, sampled pixels and error codes. The fixture sets the graphics
// up afresh before each test. A page comes from its document and is used before that document is
// closed, while a rendered off-screen is disposed of separately. Password callbacks are plain
// functions, so they share their counters and answers with the tests through globals, which a test
// sets before it opens a file.
class PdfDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetGraphicsHooks();
    const Rect screen{0, 0, 600, 800};
    KivoInitGraphics(&screen);
  }
};

const std::string kScore = std::string(ZINT_TEST_DATA) + "/images/score.pdf";

// Expects four bytes a pixel and a point inside the buffer, as nothing is checked here. The row
// offset is computed in 64 bits, and memcpy reads the pixel without any demand on its alignment.
uint32_t PixelAt(const KivoOffscreen* o, int x, int y) {
  uint32_t p;
  std::memcpy(&p, o->contentBase + static_cast<int64_t>(y) * o->rowStride + x * 4, 4);
  return p;
}

// Counts dark samples in columns x0 up to but not including x1, taking every second pixel both
// ways: a 595 x 841 page gives 298 x 421 samples. Only the lowest byte is tested, so white (255)
// is no ink, whatever the alpha.
int64_t InkIn(const KivoOffscreen* o, int x0, int x1) {
  int64_t ink = 0;
  for (int y = 0; y < o->bufferHeight; y += 2)
    for (int x = x0; x < x1; x += 2)
      if ((PixelAt(o, x, y) & 0xFF) < 128) ++ink;
  return ink;
}

void WritePng(const KivoOffscreen* o, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(ZINT_BUILD_DIR) / "gtk_png";
  std::filesystem::create_directories(folder);
  // The surface draws on the off-screen's own memory without a copy, so the off-screen must
  // outlive it.
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(o->contentBase),
                                                           CAIRO_FORMAT_ARGB32, o->bufferWidth, o->bufferHeight,
                                                           o->rowStride);
  cairo_surface_write_to_png(s, (folder / (name + ".png")).c_str());
  cairo_surface_destroy(s);
}

// A one-page PDF whose media box is given, with xref offsets computed.
std::string TinyPdf(const char* mediaBox) {
  std::string pdf = "%PDF-1.4\n";
  // Byte positions of the three objects, then of the xref table itself.
  size_t offsets[4];
  const std::string objects[3] = {
      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n",
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n",
      std::string("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox ") + mediaBox + " >> endobj\n"};
  for (int i = 0; i < 3; ++i) {
    // Taken before the object is appended, so it is the position of its first byte: 9 for the
    // first, right after the header line, and 58 for the second.
    offsets[i] = pdf.size();
    pdf += objects[i];
  }
  offsets[3] = pdf.size();
  // Four entries from object 0 on; entry 0 is the free-list head that the format requires.
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (int i = 0; i < 3; ++i) {
    char line[32];
    // Each entry must be exactly 20 bytes, the space before the newline included, because readers
    // find entries by multiplication. Offset 9 becomes "0000000009 00000 n ".
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[i]);
    pdf += line;
  }
  pdf += "trailer << /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(offsets[3]) + "\n%%EOF\n";
  return pdf;
}

int gCallbackCalls = 0;
// Supplies a password whenever asked, so only the count tells whether the open asked for one.
int CountingCallback(const char*, char* password) {
  ++gCallbackCalls;
  std::strcpy(password, "secret");
  return 1;
}

TEST_F(PdfDocuments, TheFixtureScoreCountsItsPagesAndMeasuresThem) {
  gCallbackCalls = 0;
  KivoPDFDocument* doc = KivoOpenPDF(kScore.c_str(), CountingCallback);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(gCallbackCalls, 0) << "a printable document asks for no password";
  EXPECT_EQ(KivoCountPDFPages(doc), 1);
  // Page numbers start at 1: in this one-page document both 0 and 2 are out of range and give
  // null.
  EXPECT_EQ(KivoGetPDFPage(doc, 0), nullptr);
  EXPECT_EQ(KivoGetPDFPage(doc, 2), nullptr);
  KivoPDFPage* page = KivoGetPDFPage(doc, 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(KivoGetPDFPage(doc, 1), page) << "the same page record";
  Rect box;
  EXPECT_EQ(KivoGetPDFPageRect(page, &box), 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 595) << "A4 in whole points";
  EXPECT_EQ(box.bottom, 841);
  KivoClosePDF(doc);
  // Closing null must be accepted.
  KivoClosePDF(nullptr);
}

TEST_F(PdfDocuments, PagesRenderAtTwoScalesOnWhite) {
  KivoPDFDocument* doc = KivoOpenPDF(kScore.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  KivoPDFPage* page = KivoGetPDFPage(doc, 1);
  struct Case {
    float scale;
    int16_t width, height;
  };
  // Sizes round up to whole pixels: 595 x 2075 / 841 is about 1468.04, hence 1469.
  const Case cases[] = {{1.0f, 595, 841}, {2075.0f / 841.0f, 1469, 2075}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // Starts at a value other than noErr, so the check below proves that success writes it too.
    OSErr error = 1;
    KivoOffscreen* o = KivoRenderPDFPage(page, c.scale, &error);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(KivoOffscreenWidth(o), c.width);
    EXPECT_EQ(KivoOffscreenHeight(o), c.height);
    EXPECT_EQ(PixelAt(o, 0, 0), 0xFFFFFFFFu) << "white margin";
    EXPECT_EQ(PixelAt(o, o->bufferWidth - 1, o->bufferHeight - 1), 0xFFFFFFFFu);
    EXPECT_GT(InkIn(o, 0, o->bufferWidth), 500) << "the staves and notes are drawn";
    if (c.height == 841) WritePng(o, "score-page-scale1");
    KivoDisposeOffscreen(o);
  }
  KivoClosePDF(doc);
}

TEST_F(PdfDocuments, DrawingKeepsThePageAspect) {
  KivoPDFDocument* doc = KivoOpenPDF(kScore.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  KivoPDFPage* page = KivoGetPDFPage(doc, 1);
  KivoOffscreen* o = KivoNewOffscreen(1224, 1224, 32, 1);
  // A square target for an upright page: the height sets the scale, and the spare width is left at
  // the right.
  const Rect destination{0, 0, 1224, 1224};
  EXPECT_EQ(KivoDrawPDFPage(page, &destination, o), 0);
  // Scaled by 1224 / 841: the page is 866 pixels wide; nothing right of it.
  EXPECT_GT(InkIn(o, 0, 866), 500);
  // Starts four pixels past the page's edge, leaving room for a softened border. Black would count
  // as ink, so the unused strip must be light as well.
  EXPECT_EQ(InkIn(o, 870, 1224), 0);
  KivoDisposeOffscreen(o);
  KivoClosePDF(doc);
}

TEST_F(PdfDocuments, EmptyPageBoxesAndHugeScalesAreRefused) {
  TempFolder folder;
  const std::string thin = folder.file("thin.pdf");
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // it is opened.
  std::ofstream(thin) << TinyPdf("[0 0 0.5 100]");
  KivoPDFDocument* doc = KivoOpenPDF(thin.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  KivoPDFPage* page = KivoGetPDFPage(doc, 1);
  ASSERT_NE(page, nullptr);
  Rect box;
  EXPECT_EQ(KivoGetPDFPageRect(page, &box), 0);
  // Half a point of width comes to 0 in the whole-point box, which makes the page empty although
  // the file opens and the page is found.
  EXPECT_EQ(box.right, 0);
  OSErr error = 0;
  // At this scale the half point would fill one whole pixel, yet the page is still refused: the
  // box in whole points decides, not the scaled size.
  EXPECT_EQ(KivoRenderPDFPage(page, 2.0f, &error), nullptr);
  EXPECT_EQ(error, kPDFEmptyPageErr);
  KivoOffscreen* o = KivoNewOffscreen(10, 10, 32, 1);
  const Rect destination{0, 0, 10, 10};
  EXPECT_EQ(KivoDrawPDFPage(page, &destination, o), kPDFEmptyPageErr);
  KivoDisposeOffscreen(o);
  KivoClosePDF(doc);

  const std::string letter = folder.file("letter.pdf");
  std::ofstream(letter) << TinyPdf("[0 0 612 792]");
  doc = KivoOpenPDF(letter.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  page = KivoGetPDFPage(doc, 1);
  EXPECT_EQ(KivoRenderPDFPage(page, 42.0f, &error), nullptr) << "792 x 42 is over 32767 pixels";
  EXPECT_EQ(error, kPDFPageTooLargeErr);
  // Both sides are below 32767 here, so it is the product, 193,881,600 pixels, that is refused.
  EXPECT_EQ(KivoRenderPDFPage(page, 20.0f, &error), nullptr) << "12240 x 15840 is over the image pixel limit";
  EXPECT_EQ(error, kPDFPageTooLargeErr);
  // A scale of zero is reported as an empty page, not as a size error.
  EXPECT_EQ(KivoRenderPDFPage(page, 0.0f, &error), nullptr);
  EXPECT_EQ(error, kPDFEmptyPageErr);
  o = KivoRenderPDFPage(page, 0.5f, &error);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(KivoOffscreenWidth(o), 306);
  EXPECT_EQ(PixelAt(o, 100, 100), 0xFFFFFFFFu) << "a blank page is white";
  KivoDisposeOffscreen(o);
  KivoClosePDF(doc);
}

// The bands a page is handed to a row reader in, in order.
struct Bands {
  // The row at which the following band must start; it equals the height once all rows have come.
  int32_t width = 0, height = 0, next = 0;
  std::vector<int32_t> rows;  // of each band
};

bool BeginBands(void* data, int32_t width, int32_t height) {
  auto* b = static_cast<Bands*>(data);
  b->width = width, b->height = height;
  return true;
}

void TakeBand(void* data, int32_t first, int32_t count, const uint32_t*, int32_t) {
  auto* b = static_cast<Bands*>(data);
  // Catches a gap, an overlap and a wrong order alike, since each band must start where the one
  // before it ended.
  EXPECT_EQ(first, b->next);
  b->next = first + count;
  b->rows.push_back(count);
}

// A page's whole content is drawn for each band of rows: a page of 2^23
// pixels and a row and a column of rounding, the most page loading asks
// for, is drawn in one band; a larger page in bands of at most
// kPDFBandPixels, top to bottom.
TEST_F(PdfDocuments, PagesRenderInBandsOfBoundedPixels) {
  TempFolder folder;
  const std::string path = folder.file("wide.pdf");
  std::ofstream(path) << TinyPdf("[0 0 4097 2049]");
  KivoPDFDocument* doc = KivoOpenPDF(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  KivoPDFPage* page = KivoGetPDFPage(doc, 1);
  struct Case {
    float scale;
    size_t bands;
  };
  // The sizes are 2049 x 1025, 4097 x 2049 and 8194 x 4098 pixels. The middle one is 6145 pixels
  // over 2^23 and must still fit one band; the last has four bands of 1024.5 rows on average, so
  // at least one holds 1025.
  for (const Case c : {Case{0.5f, 1}, Case{1.0f, 1}, Case{2.0f, 4}}) {
    SCOPED_TRACE(c.scale);
    Bands b;
    ASSERT_EQ(KivoRenderPDFPageRows(page, c.scale, KivoImageRowsReader{BeginBands, TakeBand, &b}), noErr);
    EXPECT_EQ(b.width, static_cast<int32_t>(std::ceil(4097 * c.scale)));
    EXPECT_EQ(b.next, b.height);
    EXPECT_EQ(b.rows.size(), c.bands);
    for (const int32_t rows : b.rows) EXPECT_LE(int64_t{rows} * b.width, kPDFBandPixels);
  }
  KivoClosePDF(doc);
}

TEST_F(PdfDocuments, FilesThatAreNoPdfGiveNoDocumentAndNoMessage) {
  TempFolder folder;
  // Stands before the first open, so that the check at the end covers all the files tried here.
  ErrorCapture errors;
  const std::string text = folder.file("notes.pdf");
  std::ofstream(text) << "just text";
  EXPECT_EQ(KivoOpenPDF(text.c_str(), CountingCallback), nullptr);
  // Read before the next open, as the reason belongs to the latest attempt.
  EXPECT_EQ(KivoPDFOpenError(), kPDFDamagedErr);
  EXPECT_EQ(KivoOpenPDF(folder.file("missing.pdf").c_str(), nullptr), nullptr);
  EXPECT_EQ(KivoOpenPDF("", nullptr), nullptr);
  // The fixture cut in half.
  std::ifstream in(kScore, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string cut = folder.file("cut.pdf");
  // Keeps the first quarter of the bytes; the end of the file, where readers look for startxref,
  // is gone.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 4);
  KivoPDFDocument* doc = KivoOpenPDF(cut.c_str(), nullptr);
  // Null and a partly rebuilt document are both accepted results.
  if (doc) {
    // poppler may rebuild what it can of a cut file; whatever it gives must be safe to use.
    for (int16_t i = 1; i <= KivoCountPDFPages(doc); ++i) {
      OSErr error;
      // Results are handed straight on, so a page that cannot be had or rendered passes its null
      // to the next call.
      KivoDisposeOffscreen(KivoRenderPDFPage(KivoGetPDFPage(doc, i), 0.25f, &error));
    }
    KivoClosePDF(doc);
  }
  EXPECT_TRUE(errors.messages().empty());
}

}  // namespace

namespace {

// A copy of the score locked with the user password "secret" (made once with
// qpdf --encrypt secret owner 256).
const std::string kLockedScore = std::string(ZINT_TEST_DATA) + "/images/score-locked.pdf";

int gPasswordAsks = 0;
// Null makes the callback decline.
const char* gPasswordAnswer = nullptr;
// What becomes of the file while the user types its password.
void (*gMeanwhile)(const char* path) = nullptr;
// The file is changed before the answer is given, so an accepted password meets whatever then
// stands at the path.
int AnsweringCallback(const char* path, char* password) {
  ++gPasswordAsks;
  if (gMeanwhile) gMeanwhile(path);
  if (!gPasswordAnswer) return 0;  // the user declines
  std::strcpy(password, gPasswordAnswer);
  return 1;
}

// A locked document opens with its password only; a file removed or
// replaced by a pipe while its password is asked for is refused for what it
// has become, not as a wrong password.
TEST_F(PdfDocuments, LockedDocumentsAskForTheirPassword) {
  struct Case {
    const char* name;
    KivoPDFPasswordProc callback;
    const char* answer;
    bool opens;
    const char* message;
    OSErr why;  // the reason given afterwards
    void (*meanwhile)(const char* path);
  } cases[] = {
      {"the right password", AnsweringCallback, "secret", true, nullptr, noErr, nullptr},
      {"a wrong password", AnsweringCallback, "guess", false, "Invalid password.", kPDFLockedErr, nullptr},
      {"the user declines", AnsweringCallback, nullptr, false, nullptr, kPDFLockedErr, nullptr},
      {"no callback", nullptr, nullptr, false, nullptr, kPDFLockedErr, nullptr},
      {"the file removed meanwhile", AnsweringCallback, "secret", false, nullptr, fnfErr,
       [](const char* path) { std::filesystem::remove(path); }},
      {"the file replaced by a pipe meanwhile", AnsweringCallback, "secret", false, nullptr, kKivoPipeNotFileErr,
       [](const char* path) {
         // The name must be free first, since mkfifo fails on an existing path.
         std::filesystem::remove(path);
         // Opening a pipe to read waits for a writer, and none comes here: the open has to notice
         // the pipe instead of waiting on it.
         mkfifo(path, 0600);
       }},
  };
  TempFolder folder;
  const std::string path = folder.file("locked.pdf");
  for (const Case& c : cases) {
    // An earlier case may have removed the file or left a pipe, and copy_file refuses an existing
    // target; removing a missing file is no error.
    std::filesystem::remove(path);
    std::filesystem::copy_file(kLockedScore, path);
    ErrorCapture errors;
    gPasswordAsks = 0;
    gPasswordAnswer = c.answer;
    gMeanwhile = c.meanwhile;
    KivoPDFDocument* doc = KivoOpenPDF(path.c_str(), c.callback);
    gMeanwhile = nullptr;
    EXPECT_EQ(doc != nullptr, c.opens) << c.name;
    // A successful open must give noErr, even right after cases that failed.
    EXPECT_EQ(KivoPDFOpenError(), c.why) << c.name;
    // Asked once at most: a wrong password ends the attempt without a second question.
    EXPECT_EQ(gPasswordAsks, c.callback ? 1 : 0) << c.name;
    if (c.message) {
      // Stops the test when there is no message, before the first one is read.
      ASSERT_EQ(errors.messages().size(), 1u) << c.name;
      EXPECT_EQ(errors.messages()[0], c.message) << c.name;
    } else {
      EXPECT_TRUE(errors.messages().empty()) << c.name << ": " << (errors.messages().empty() ? "" : errors.messages()[0]);
    }
    if (doc) {
      EXPECT_EQ(KivoCountPDFPages(doc), 1) << c.name;
      KivoClosePDF(doc);
    }
  }
}

}  // namespace
