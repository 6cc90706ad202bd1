// Page loading of the fixture scores (PNG and PDF) with their staff counts, and the loader's rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "documents/document.h"
#include "recognition/bmp_reader.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/heap_requests.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/pdf.h"

namespace {

class PageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    ListePages = ListePagesRecord{};
    InitReglagesDefaut();
  }
  void TearDown() override { EffacePortees(); }

  // A page entry as a new document gives it: no thresholding of images,
  // PDF pages thresholded.
  static PageDocument Page(const char* name, int16_t number = 1) {
    PageDocument p{};
    std::snprintf(p.LibPath, sizeof p.LibPath, "%s/recognition/", ZINT_TEST_DATA);
    std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s", name);
    p.NumPage = number;
    p.VideoInverse = -1;
    p.Seuil = 182000;
    p.MangeMarge = 1;
    p.NiveauDepoussiere = 3;
    p.Seuillage = EstFichierPdf(name) ? 1 : 0;
    return p;
  }
};

// Staves counted by eye on each page.
struct Fixture {
  const char* image;
  const char* pdf;
  int16_t pdfPage;
  int16_t staves;
};

constexpr Fixture kFixtures[] = {
    {"02-BlueBells.png", "02-BlueBells.pdf", 1, 6},
    {"BWV-127.png", "BWV-127.pdf", 1, 14},
    {"Czerny_Op_821_No_002.png", "Czerny_Op_821_No_002.pdf", 1, 4},
    {"GiulianiOp100No12-page1.png", "GiulianiOp100No12.pdf", 1, 9},
    {"GiulianiOp100No12-page2.png", "GiulianiOp100No12.pdf", 2, 6},
    {"J95000-Banzai-Bushi.png", "J95000-Banzai-Bushi.pdf", 1, 1},
    {"JPM069-Asaku-Tomo.png", "JPM069-Asaku-Tomo.pdf", 1, 5},
    {"anke.png", "anke.pdf", 1, 12},
    {"anna-magdalena-05.png", "anna-magdalena-05.pdf", 1, 8},
    {"knjze12monferD.png", "knjze12monferD.pdf", 1, 3},
    {"liszt-consolation-no1.png", "liszt-consolation-no1.pdf", 1, 10},
};

// Loads the page as the document does, thresholds it as the page drivers do
// and finds its staves; returns the staff count (-1 when nothing loaded).
int16_t StavesOf(PageDocument& page, float* interline) {
  KivoOffscreen* image = ChargeImagePage(&page);
  if (!image) return -1;
  if (!page.Seuillage) SeuilleOffscreen(image, kSeuilPageDefaut);
  EffacePortees();
  RecherchePortees(image);
  *interline = AnalysePage.InterligneMoyen;
  return AnalysePage.NbPortees;
}

TEST_F(PageLoading, EveryFixturePageGivesTheStavesItShows) {
  for (const Fixture& f : kFixtures) {
    for (const char* name : {f.image, f.pdf}) {
      SCOPED_TRACE(name);
      PageDocument page = Page(name, name == f.pdf ? f.pdfPage : 1);
      float interline = 0.0f;
      EXPECT_EQ(StavesOf(page, &interline), f.staves);
      EXPECT_GE(interline, 12.0f);
      EXPECT_EQ(page.VideoInverse, 0);
      if (name == f.pdf) {
        EXPECT_GT(page.ForceEchellePdf, 0.0f);
      }
    }
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A PDF page's automatic scale is measured on the page as it is shown: a
// page drawn sideways in its file, shown upright by its turns, is rendered
// again as the upright page is (about 11 px an interline at scale 1), not at
// the scale its sideways image would give.
TEST_F(PageLoading, APdfPagesAutomaticScaleIsMeasuredOnThePageTurnedAsShown) {
  struct Case {
    const char* file;
    int16_t rotations;
  };
  float upright = 0.0f;
  for (const Case& c : {Case{"turn-study.pdf", 0}, Case{"turn-study-cw.pdf", 3}, Case{"turn-study-acw.pdf", 1}}) {
    SCOPED_TRACE(c.file);
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/images/", ZINT_TEST_DATA);
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", c.file);
    page.NumPage = 1;
    page.NbRotations = c.rotations;
    KivoOffscreen* image = nullptr;
    ASSERT_EQ(ChargeFichierGraphique(&page, &image), 0);
    DisposeOffscreen(&image);
    if (c.rotations == 0) {
      upright = page.ForceEchellePdf;
      EXPECT_GT(upright, 1.1f) << "rendered again at 14 px an interline";
    } else {
      EXPECT_NEAR(page.ForceEchellePdf, upright, 0.01f);
    }
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// Page files whose header asks for more pixels than any page may hold are
// refused as not graphic from their header, whatever reader takes them: a
// PNG read row by row (30000 x 30000 in 68 bytes, 16384 x 16384 of zeros),
// and a PGM read whole.
TEST_F(PageLoading, APageFileAskingForMorePixelsThanAnyPageIsRefusedFromItsHeader) {
  TempFolder folder;
  for (const char* name : {"F4-png-30000x30000-crafted", "G1-png-rows-no-pixel-limit", "F4-pgm-header-oom"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/" + name + ".image", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::ofstream(folder.file("page.png"), std::ios::binary) << bytes;
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "page.png");
    KivoOffscreen* image = nullptr;
    HeapRequests heap;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(image, nullptr);
    EXPECT_LT(heap.largest(), size_t{16} << 20);
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A JPEG page the band reader refuses is refused for good, and one cut short
// is told so: the whole-image loader is not asked to decode it again (its
// error word stays as it was), which cost 38 s for a file of a thousand
// scans whose end marker stands only in a comment.
TEST_F(PageLoading, AJpegPageTheBandReaderRefusesIsNotDecodedAgain) {
  TempFolder folder;
  struct Case {
    const char* file;
    bool cutShort;
  };
  const Case cases[] = {{"H18-jpeg-cut-short-then-end-marker-accepted", true},
                        {"H17c-jpeg-1000-scans-end-marker-only-in-comment", false},
                        // One scan of the many its coefficients need.
                        {"H16b-jpeg-cmyk-progressive-6000x6000-439mb", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/" + c.file + ".image", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::ofstream(folder.file("page.jpg"), std::ios::binary) << bytes;
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "page.jpg");
    EXPECT_EQ(KivoLoadImageFileToOffscreen(folder.file("none.png").c_str()), nullptr);
    ASSERT_EQ(KivoImageError(), fnfErr);
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(DernierePageTronquee(), c.cutShort);
    EXPECT_FALSE(DernierePageTropGrande());
    EXPECT_EQ(KivoImageError(), fnfErr) << "decoded again by the whole-image loader";
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A page file of every coding the loader reads, whole, then cut short: the
// whole file is read, and the cut one is refused as cut short by whichever
// reader takes it, whether the cut is at the file's end (60 % of its bytes
// kept) or marked as an end by the data themselves: an end marker after a
// JPEG's cut scans (Huffman- or arithmetic-coded), an RLE8 end-of-bitmap
// code before the last row. H22 is the top of a page cut at 45 % of its
// arithmetic-coded data, its end marker added (it read as "ok, 3 staves");
// the RLE8 file of 186 bytes ends its bitmap at its tenth row of 10496, and
// was read as a page of 110 million pixels; H24 and H24b are TIFF files whose
// directory repeats its list of strip offsets thousands of times (the check
// copied every value: 2 GB and an abort, 145 MB), their first strip past
// their end.
TEST_F(PageLoading, APageFileCutShortIsToldSoWhateverItsCoding) {
  TempFolder folder;
  const std::string codings = std::string(ZINT_TEST_DATA) + "/images/codings/";
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const auto cut = [](std::string bytes) { return bytes.substr(0, bytes.size() * 3 / 5); };
  // The bytes before the JPEG's end marker (its last two), cut at 60 % and marked as ended.
  const auto cutThenEnd = [&](const std::string& bytes) { return cut(bytes.substr(0, bytes.size() - 2)) + "\xFF\xD9"; };
  // The RLE8 file's first end-of-line code (0, 0) made an end of bitmap (0, 1).
  const auto endedEarly = [](std::string bytes) {
    for (size_t i = 1078; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == 0 && bytes[i + 1] == 0) return bytes.replace(i + 1, 1, 1, '\x01');
    return std::string();
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"PNG (libpng)", "page.png"},
      {"interlaced PNG (gdk-pixbuf)", "page-interlaced.png"},
      {"PNG of a palette (gdk-pixbuf)", "page-palette.png"},
      {"JPEG, Huffman-coded", "page-huffman.jpg"},
      {"JPEG, progressive", "page-progressive.jpg"},
      {"JPEG, arithmetic-coded", "page-arithmetic.jpg"},
      {"JPEG, arithmetic-coded in colour", "page-colour-arithmetic.jpg"},
      {"JPEG, arithmetic-coded progressive", "page-arithmetic-progressive.jpg"},
      {"BMP", "page.bmp"},
      {"BMP, RLE8", "page-rle8.bmp"},
      {"TIFF", "page.tif"},
      {"TIFF, LZW", "page-lzw.tif"},
      {"GIF", "page.gif"},
      {"PGM", "page.pgm"},
      {"TGA", "page.tga"},
      {"ICO", "page.ico"},
  };
  // What the loader says of `bytes` as a page file named `name`.
  const auto load = [&](const std::string& name, const std::string& bytes, bool* cutShort) {
    std::ofstream(folder.file(name), std::ios::binary) << bytes;
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", name.c_str());
    page.VideoInverse = -1;
    KivoOffscreen* image = nullptr;
    const int32_t code = ChargeFichierGraphique(&page, &image);
    if (image) DisposeOffscreen(&image);
    *cutShort = DernierePageTronquee();
    std::remove(folder.file(name).c_str());
    return code;
  };
  for (const auto& [coding, file] : cases) {
    SCOPED_TRACE(coding);
    const std::string whole = read(codings + file);
    ASSERT_GT(whole.size(), 1000u);
    std::vector<std::pair<const char*, std::string>> cuts = {{"cut at 60 %", cut(whole)}};
    if (file.ends_with(".jpg")) cuts.emplace_back("cut, an end marker added", cutThenEnd(whole));
    if (file == "page-rle8.bmp") cuts.emplace_back("its bitmap ended on its first row", endedEarly(whole));
    bool cutShort = true;
    EXPECT_EQ(load(file, whole, &cutShort), 0) << "whole";
    EXPECT_FALSE(cutShort);
    for (const auto& [how, bytes] : cuts) {
      SCOPED_TRACE(how);
      ASSERT_FALSE(bytes.empty());
      EXPECT_EQ(load(file, bytes, &cutShort), 2);
      EXPECT_TRUE(cutShort);
    }
  }
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  for (const auto& [name, file] : {std::pair{"page.jpg", "H22-jpeg-arithmetic-cut-short-then-end-marker-accepted.image"},
                                   std::pair{"page.bmp", "crash-bmp-rle8-ended-early-110m-pixels.bmp"},
                                   std::pair{"page.tif", "H24-tiff-256kb-5000-strip-offset-lists-2gb-abort.image"},
                                   std::pair{"page.tif", "H24b-tiff-64kb-1000-strip-offset-lists-2.5s.image"}}) {
    SCOPED_TRACE(file);
    bool cutShort = false;
    HeapRequests heap;
    EXPECT_EQ(load(name, read(crashes + file), &cutShort), 2);
    EXPECT_TRUE(cutShort);
    EXPECT_LT(heap.largest(), size_t{16} << 20) << "nothing made for rows the data never gave";
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A page's name that stands for no file to read: a FIFO without a writer
// (its reader waited for ever), /dev/zero and /dev/urandom (read without
// end: 2.1 GB and "recognition failed" after 26 s, or still reading after
// 30 s), a folder, a page file linked to /dev/zero. Each reader of a page's
// bytes refuses it at once, through the one open of a regular file, with
// what it is; the page's load tells why, once, naming the path.
TEST_F(PageLoading, APageThatIsNoFileIsRefusedAtOnceByEveryReaderWithWhatItIs) {
  TempFolder folder;
  ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(folder.file("pipe.pdf").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.file("folder.png"));
  std::filesystem::create_symlink("/dev/zero", folder.file("zero.bmp"));
  const std::string dossier = folder.path().string() + "/";
  const std::string pipe = "is a pipe or a socket, not a file", device = "is a device, not a file";
  struct Case {
    std::string folder, name;
    OSErr reason;
    std::string said;
  };
  const Case cases[] = {
      {dossier, "pipe.png", kKivoPipeNotFileErr, pipe},
      {dossier, "pipe.pdf", kKivoPipeNotFileErr, pipe},
      {"/dev/", "zero", kKivoDeviceNotFileErr, device},
      {"/dev/", "urandom", kKivoDeviceNotFileErr, device},
      {dossier, "folder.png", kKivoFolderNotFileErr, "is a folder, not a file"},
      {dossier, "zero.bmp", kKivoDeviceNotFileErr, device},
  };
  DialogCapture dialogs;
  // (An open that waits, or a read without end, stops the test in seconds.)
  StepWatch watch(10);
  for (const Case& c : cases) {
    const std::string path = c.folder + c.name;
    SCOPED_TRACE(path);
    watch.Step(path + ": each reader on its own");
    const std::string said = "'" + path + "' " + c.said + ": a page is read from an image or PDF file";
    EXPECT_EQ(EtatFichierPage(path.c_str()), c.reason);
    // Each reader on its own.
    EXPECT_FALSE(EstFichierBMP(path.c_str()));
    EXPECT_EQ(ChargeBMP(path.c_str()), nullptr);
    EXPECT_EQ(DerniereRefusBMP(), c.reason);
    int64_t counts[256];
    EXPECT_EQ(ChargeImageEn8(path.c_str(), counts), nullptr);
    EXPECT_EQ(KivoImageRowsRefusal(), c.reason);
    EXPECT_EQ(KivoLoadImageFileToOffscreen(path.c_str()), nullptr);
    EXPECT_EQ(KivoImageError(), c.reason);
    EXPECT_EQ(KivoOpenPDF(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(KivoPDFOpenError(), c.reason);
    dialogs.clear();
    EXPECT_EQ(NbPagesPdf(path.c_str()), 0);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{said});
    // The page's load, which goes no further than the check.
    watch.Step(path + ": the page's load");
    PageDocument page = Page(c.name.c_str());
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s", c.folder.c_str());
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 3);
    EXPECT_EQ(image, nullptr);
    const char* refused = "";
    EXPECT_EQ(DernierFichierPageRefuse(&refused), c.reason);
    EXPECT_EQ(refused, path);
    dialogs.clear();
    EXPECT_EQ(ChargeImagePage(&page), nullptr);
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{said});
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// The readers that read a page file whole (the BMP reader, and the decoder's
// formats other than PNG and JPEG, in bands or whole) take no more bytes than
// an image file may hold: a file one byte over is refused as over the limits
// before a byte of it is read or allocated (the limit lowered here to its
// 16 MB of headers; the files are holes after a few bytes that are no image
// or a BMP's mark); one at the limit is read, and refused for what it holds.
TEST_F(PageLoading, AFileOverTheBytesAnImageFileMayHoldIsRefusedUnread) {
  TempFolder folder;
  KivoSetMaxImagePixels(1);
  const int64_t limit = KivoMaxImageFileBytes();
  ASSERT_EQ(limit, (int64_t{16} << 20) + 8);
  for (const int64_t size : {limit + 1, limit}) {
    SCOPED_TRACE(size);
    const bool over = size > limit;
    std::ofstream(folder.file("page.gif"), std::ios::binary) << "no image";
    std::ofstream(folder.file("page.bmp"), std::ios::binary) << "BM";
    std::filesystem::resize_file(folder.file("page.gif"), static_cast<uintmax_t>(size));
    std::filesystem::resize_file(folder.file("page.bmp"), static_cast<uintmax_t>(size));
    int64_t counts[256];
    {
      HeapRequests heap;
      EXPECT_EQ(ChargeImageEn8(folder.file("page.gif").c_str(), counts), nullptr);
      EXPECT_EQ(KivoImageRowsRefusal() == kImageTooLargeErr, over);
      EXPECT_EQ(KivoLoadImageFileToOffscreen(folder.file("page.gif").c_str()), nullptr);
      EXPECT_EQ(KivoImageError() == kImageTooLargeErr, over);
      EXPECT_EQ(heap.largest() < (size_t{1} << 20), over);
    }
    EXPECT_EQ(ChargeBMP(folder.file("page.bmp").c_str()), nullptr);
    EXPECT_EQ(DerniereRefusBMP() == kImageTooLargeErr, over);
    PageDocument page = Page("page.gif");
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(DernierePageTropGrande(), over);
  }
  KivoSetMaxImagePixels(0);
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// An arithmetic coder codes a block of one colour in less than a bit, and
// its encoder leaves out the zero bytes its data end with: a blank 600-dpi
// A4 page coded by libjpeg in 127 bytes is read whole, blank (its data end
// in its first row of blocks). A 64 x 64 body whose frame says 8192 x 4096,
// a 64 KB comment after its scan, has its data end there too, and the rows
// its decoder makes up from nothing are not of one colour: it is refused as
// cut short, at once.
TEST_F(PageLoading, AnArithmeticCodedPageIsReadByWhatItsDataGive) {
  TempFolder folder;
  const auto load = [&](const char* file, KivoOffscreen** image) {
    std::filesystem::copy_file(std::string(ZINT_TEST_DATA) + "/crashes/" + file, folder.file("page.jpg"),
                               std::filesystem::copy_options::overwrite_existing);
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "page.jpg");
    page.VideoInverse = -1;
    const int32_t code = ChargeFichierGraphique(&page, image);
    EXPECT_EQ(page.VideoInverse, *image ? 0 : -1);
    return code;
  };
  KivoOffscreen* image = nullptr;
  ASSERT_EQ(load("H22c-jpeg-arithmetic-blank-a4-600dpi-valid-refused.jpg", &image), 0);
  ASSERT_EQ(KivoOffscreenWidth(image), 4960);
  ASSERT_EQ(KivoOffscreenHeight(image), 7016);
  const uint8_t* pixels = GetPixelsOffscreen(image);
  int64_t ink = 0;
  for (int32_t y = 0; y < 7016; ++y)
    for (int32_t x = 0; x < 4960; ++x) ink += pixels[static_cast<size_t>(y) * PixelsRowBytes + x] != pixels[0];
  EXPECT_EQ(ink, 0) << "a blank page";
  DisposeOffscreen(&image);
  EXPECT_EQ(load("H22b-jpeg-arithmetic-64x64-body-accepted-as-8192x4096.image", &image), 2);
  EXPECT_EQ(image, nullptr);
  EXPECT_TRUE(DernierePageTronquee());
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A one-page PDF with the given media box and no content.
std::string OnePagePdf(const char* mediaBox) {
  std::string pdf = "%PDF-1.4\n";
  const std::string objects[3] = {"1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n",
                                  "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n",
                                  std::string("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox ") + mediaBox + " >> endobj\n"};
  size_t offsets[3];
  for (int i = 0; i < 3; ++i) {
    offsets[i] = pdf.size();
    pdf += objects[i];
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  return pdf + "trailer << /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

TEST_F(PageLoading, PdfPagesRenderAtTheirHeightAndEmptyOrHugePagesAreRefused) {
  TempFolder folder;
  const std::string letter = folder.file("letter.pdf"), flat = folder.file("flat.pdf");
  std::ofstream(letter) << OnePagePdf("[0 0 612 792]");
  std::ofstream(flat) << OnePagePdf("[0 0 612 0.5]");
  DialogCapture dialogs;
  // 792 points high: 2075 pixels at scale 1, twice that at scale 2.
  for (const float scale : {1.0f, 2.0f}) {
    KivoOffscreen* page = RendPagePdf(letter.c_str(), 1, scale);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KivoOffscreenHeight(page), static_cast<int16_t>(2075 * scale));
    // The renderer rounds the width up: 1603.4 pixels give 1604.
    EXPECT_NEAR(KivoOffscreenWidth(page), 612 * (2075.0 / 792) * scale, 1.0);
    DisposeOffscreen(&page);
  }
  EXPECT_TRUE(dialogs.messages().empty());
  struct Case {
    const char* name;
    const std::string* file;
    int16_t page;
    float scale;
    const char* message;  // null: refused without a message
  };
  const Case cases[] = {
      {"box of height 0", &flat, 1, 1.0f, "empty page"},
      {"scale 0", &letter, 1, 0.0f, "empty page"},
      {"scale over 32767 pixels", &letter, 1, 16.0f, "over the image size limit"},
      {"scale over the pixel limit", &letter, 1, 10.5f, "over the image size limit"},
      {"page past the last", &letter, 2, 1.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clear();
    EXPECT_EQ(RendPagePdf(c.file->c_str(), c.page, c.scale), nullptr);
    if (c.message) {
      ASSERT_EQ(dialogs.messages().size(), 1u);
      EXPECT_NE(dialogs.messages()[0].find(c.message), std::string::npos) << dialogs.messages()[0];
    } else {
      EXPECT_TRUE(dialogs.messages().empty());
    }
  }
  // Automatic mode on a page without staves keeps the first rendering and scale 1.
  float scale = 0.0f;
  KivoOffscreen* page = ChargePagePdf(letter.c_str(), 1, &scale);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(KivoOffscreenHeight(page), 2075);
  DisposeOffscreen(&page);
  // A page's scale that would pass 2^23 pixels is held to that many and
  // the scale used is kept (the letter page at 4 would take 53 million);
  // one within them is rendered as asked.
  for (const auto& [asked, held] : {std::pair{4.0f, 1.588f}, std::pair{1.2f, 1.2f}}) {
    scale = asked;
    page = ChargePagePdf(letter.c_str(), 1, &scale);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(scale, held, 0.001f);
    EXPECT_NEAR(KivoOffscreenHeight(page), 2075 * held, 1.5);
    EXPECT_LE(static_cast<int64_t>(KivoOffscreenWidth(page)) * KivoOffscreenHeight(page), (int64_t{1} << 23) + 4000);
    DisposeOffscreen(&page);
  }
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A page far wider than high, whose height alone sets scale 1: 15000 x 950
// points took 32764 x 2075 pixels at scale 1, drawn in 17 bands, each
// drawing the page's whole content (H19's form drawn 10^5 times: 13 s).
// Whatever its scale, automatic or from the document, it is held to the
// pixels of any page, drawn in one band, and the scale used is kept.
TEST_F(PageLoading, AWidePageIsHeldToThePixelsOfAnyPage) {
  TempFolder folder;
  const std::string wide = folder.file("wide.pdf");
  std::ofstream(wide) << OnePagePdf("[0 0 15000 950]");
  for (const auto& [asked, used] : {std::pair{0.0f, 0.3513f}, std::pair{1.0f, 0.3513f}, std::pair{0.2f, 0.2f}}) {
    SCOPED_TRACE(asked);
    float scale = asked;
    KivoOffscreen* page = ChargePagePdf(wide.c_str(), 1, &scale);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(scale, used, 0.0001f);
    EXPECT_NEAR(KivoOffscreenHeight(page), 2075 * used, 1.5);
    const int64_t pixels = int64_t{KivoOffscreenWidth(page)} * KivoOffscreenHeight(page);
    EXPECT_LE(pixels, (int64_t{1} << 23) + 2 * 32767 + 1);
    EXPECT_LE(pixels, kPDFBandPixels) << "drawn in one band";
    DisposeOffscreen(&page);
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// The hold is taken from the box the page is rendered from, whatever its
// size: a box past 32767 points, whose measure the page's rectangle holds to
// 32767, was rendered from its real box at 7.7 times the hold, in 8 bands
// (H23: 315000 x 20000 points, its content drawn once a band; H23b the same
// size with five lines). A page so long that even held it passes 32767
// pixels on a side is refused, with its reason.
TEST_F(PageLoading, APageBoxPast32767PointsIsHeldToThePixelsOfAnyPage) {
  TempFolder folder;
  DialogCapture dialogs;
  const std::string h23b = std::string(ZINT_TEST_DATA) + "/crashes/H23b-pdf-300000x20000pt-page-rendered-64m-pixels.pdf";
  const std::string bare = folder.file("long.pdf"), endless = folder.file("endless.pdf");
  std::ofstream(bare) << OnePagePdf("[0 0 315000 20000]");
  std::ofstream(endless) << OnePagePdf("[0 0 900000 10]");
  for (const std::string* file : {&h23b, &bare}) {
    SCOPED_TRACE(*file);
    float scale = 0.0f;
    KivoOffscreen* page = ChargePagePdf(file->c_str(), 1, &scale);
    ASSERT_NE(page, nullptr);
    EXPECT_LT(scale, 1.0f);
    const int64_t pixels = int64_t{KivoOffscreenWidth(page)} * KivoOffscreenHeight(page);
    EXPECT_LE(pixels, (int64_t{1} << 23) + 2 * 32767 + 1);
    EXPECT_LE(pixels, kPDFBandPixels) << "drawn in one band";
    DisposeOffscreen(&page);
  }
  EXPECT_TRUE(dialogs.messages().empty());
  float scale = 0.0f;
  EXPECT_EQ(ChargePagePdf(endless.c_str(), 1, &scale), nullptr);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages()[0].find("over the image size limit"), std::string::npos) << dialogs.messages()[0];
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

}  // namespace
