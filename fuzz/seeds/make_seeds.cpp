// Writes the seed inputs of the fuzz harnesses that the toolkit itself can make (pictures, icons, patterns, layouts, spools, page files).
//
//   make_fuzz_seeds CORPUS-FOLDER
// writes into CORPUS-FOLDER/<harness>/. Run through the `fuzz_seeds` target;
// the seeds it writes are kept in the repository.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"

namespace {

std::filesystem::path gRoot;

void Write(const std::string& harness, const std::string& name, const void* data, size_t size) {
  const auto folder = gRoot / harness;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteHandle(const std::string& harness, const std::string& name, Handle h) {
  if (h) Write(harness, name, *h, static_cast<size_t>(GetHandleSize(h)));
}

void WriteStream(const std::string& harness, const std::string& name, FILE* f) {
  if (!f) return;
  std::fseek(f, 0, SEEK_END);
  std::vector<char> bytes(static_cast<size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) Write(harness, name, bytes.data(), bytes.size());
}

void Put16(std::vector<uint8_t>& d, size_t at, uint16_t v) {
  d[at] = static_cast<uint8_t>(v >> 8);
  d[at + 1] = static_cast<uint8_t>(v);
}
void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  Put16(d, at, static_cast<uint16_t>(v >> 16));
  Put16(d, at + 2, static_cast<uint16_t>(v));
}

// Shapes, text, a clip, a pattern fill and an image: one picture of each kind.
void Pictures() {
  for (int kind = 0; kind < 2; ++kind) {
    TestPort port(40, 40);
    port.port()->quickDrawMode = static_cast<uint16_t>(kind);
    const Rect frame{0, 0, 40, 40};
    PicHandle pic = OpenPicture(&frame);
    PenSize(2, 2);
    const Rect a{4, 4, 30, 20};
    FrameRect(&a);
    PaintOval(&a);
    MoveTo(5, 35);
    LineTo(35, 5);
    const Rect clip{2, 2, 38, 38};
    ClipRect(&clip);
    FillRect(&a, &qd.gray);
    MoveTo(6, 30);
    DrawCString("Abc");
    {
      KivoOffscreen* off = KivoNewOffscreen(6, 4, 32, 1);
      if (off) {
        const Rect src{0, 0, 4, 6}, dst{10, 10, 18, 22};
        CopyBits(&off->portBits, &port.port()->portBits, &src, &dst, srcCopy, nullptr);
        KivoDisposeOffscreen(off);
      }
    }
    ClosePicture();
    if (pic) {
      const bool fpct = !KivoIsNotFPCT(pic);
      if (fpct) {
        WriteHandle("fpct", "shapes.fpct", pic);
        WriteHandle("picture", "shapes-text.picture", pic);
      } else {
        WriteHandle("pictbin", "shapes.pictbin", pic);
        WriteHandle("picture", "shapes-binary.picture", pic);
      }
      KillPicture(pic);
    }
  }
}

// 'ppat' data: a 4 x 2 pattern of 8-bit indexes into a three-colour table.
void PixelPattern() {
  constexpr size_t kMap = 28, kData = kMap + 50, kTable = kData + 8;
  std::vector<uint8_t> d(kTable + 8 + 3 * 8, 0);
  Put16(d, 0, 1);
  Put32(d, 2, kMap);
  Put32(d, 6, kData);
  Put16(d, kMap + 4, 0x8004);
  Put16(d, kMap + 10, 2);
  Put16(d, kMap + 12, 4);
  Put16(d, kMap + 32, 8);
  Put16(d, kMap + 34, 1);
  Put16(d, kMap + 36, 8);
  Put32(d, kMap + 42, kTable);
  const uint8_t pixels[8] = {1, 0, 0, 2, 0, 1, 2, 0};
  std::memcpy(d.data() + kData, pixels, 8);
  Put16(d, kTable + 6, 2);
  const uint16_t rgb[3][3] = {{65535, 65535, 65535}, {65535, 0, 0}, {0, 0, 65535}};
  for (int i = 0; i < 3; ++i) {
    Put16(d, kTable + 8 + 8 * i, static_cast<uint16_t>(i));
    for (int k = 0; k < 3; ++k) Put16(d, kTable + 8 + 8 * i + 2 + 2 * k, rgb[i][k]);
  }
  Write("pixel_pattern", "four-by-two.ppat", d.data(), d.size());
}

// A layout with two tables (plain, shift) and one dead key.
void KeyLayout() {
  std::vector<uint8_t> k(260 + 2 * 128, 0);
  k[1] = 2;
  k[2 + 0x02] = 1;
  k[259] = 2;
  k[260 + 14] = 'e';
  k[260 + 7] = 'x';
  k[260 + 128 + 7] = 'X';
  const uint8_t records[] = {0, 1, 1, 14, 0, 1, 'e', 0x8E, 0, '`'};
  k.insert(k.end(), records, records + sizeof records);
  Write("kchr", "two-tables-dead-key.kchr", k.data(), k.size());
}

// The colour icon, the resource files themselves. The staged resource files
// change with their sources, and any whole one serves the reader as a seed:
// each is taken once, and a copy the corpus holds already is kept, so that
// the seeds stay as committed.
void Resources(const char* appFolder) {
  for (const char* name : {"Wkivo/DAriz.rsr", "zint.rsr", "Wkivo/kchr.rsr"}) {
    if (std::filesystem::exists(gRoot / "resource_file" / std::filesystem::path(name).filename())) continue;
    const std::string path = std::string(appFolder) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 65536)
      Write("resource_file", std::filesystem::path(name).filename().string(), bytes.data(), bytes.size());
  }
  const int16_t file = OpenResFile((std::string(appFolder) + "/Wkivo/DAriz.rsr").c_str());
  if (file < 0) return;
  UseResFile(file);
  SetResLoad(true);
  if (Handle icon = Get1IndResource(FourCC("cicn"), 1)) {
    WriteHandle("icon", "disc.cicn", icon);
    ReleaseResource(icon);
  }
  CloseResFile(file);
}

// A spooled 8-bit off-screen and a spooled table of one staff.
void Spools() {
  KivoOffscreen* off = CreeOffscreen(12, 5, 8);
  if (off) {
    uint8_t* base = GetPixelsOffscreen(off);
    for (int16_t y = 0; y < 5; ++y)
      for (int16_t x = 0; x < 12; ++x) SetPixelOffscreen(base, x, y, static_cast<int16_t>((x + y) % 3 ? 0 : 255));
    FILE* spool = PushOffscreen(off);
    WriteStream("offscreen_spool", "twelve-by-five.spool", spool);
    DisposeFichierTemporaire(spool);
    DisposeOffscreen(&off);
  }
  EffacePortees();
  AjoutePortee();
  FILE* staves = EcritTablePortees();
  WriteStream("staff_spool", "one-staff.spool", staves);
  DisposeFichierTemporaire(staves);
  DisposeTablePortees();
}

// Staff cut-outs of the fixture pages as 1-bit BMPs (ink 0, paper 1, rows
// bottom-up, each padded to 4 bytes), the page files of the harnesses that
// recognise and measure a page: a page's smallest form, whose bytes are its
// pixels.
void StaffPages() {
  KivoInstallImageDecoding();
  InitCouleursApplication();
  for (const char* name : {"staff-anke-pdf-key", "staff-bluebells-pdf-key-treble", "staff-banzai-beams"}) {
    KivoOffscreen* decode = KivoLoadImageFileToOffscreen((std::string(ZINT_TEST_DATA "/recognition/") + name + ".png").c_str());
    KivoOffscreen* page = decode ? ConvertitOffscreen32En8(decode) : nullptr;
    if (decode) KivoDisposeOffscreen(decode);
    if (!page) continue;
    SeuilleOffscreen(page, kSeuilPageDefaut);
    const uint8_t* base = GetPixelsOffscreen(page);
    const int32_t w = PixelsBornes.right - PixelsBornes.left, h = PixelsBornes.bottom - PixelsBornes.top;
    const uint32_t row = static_cast<uint32_t>((w + 31) / 32 * 4), offset = 14 + 40 + 8;
    std::vector<uint8_t> d(offset + row * static_cast<uint32_t>(h), 0);
    const auto le = [&](size_t at, uint32_t v, int bytes) {
      for (int k = 0; k < bytes; ++k) d[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    };
    d[0] = 'B';
    d[1] = 'M';
    le(2, static_cast<uint32_t>(d.size()), 4);
    le(10, offset, 4);
    le(14, 40, 4);
    le(18, static_cast<uint32_t>(w), 4);
    le(22, static_cast<uint32_t>(h), 4);
    le(26, 1, 2);
    le(28, 1, 2);
    le(34, row * static_cast<uint32_t>(h), 4);
    le(46, 2, 4);
    le(58, 0xFFFFFF, 4);  // colour 1: white; colour 0 stays black
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (base[static_cast<size_t>(y) * PixelsRowBytes + x] != CouleurNoir)
          d[offset + row * static_cast<uint32_t>(h - 1 - y) + static_cast<uint32_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    DisposeOffscreen(&page);
    for (const char* harness : {"page_recognition", "page_quality"}) Write(harness, std::string(name) + ".bmp", d.data(), d.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS-FOLDER\n");
    return 2;
  }
  gRoot = argv[1];
  FuzzStartGraphics();
  Pictures();
  PixelPattern();
  KeyLayout();
  Resources(ZINT_APP_DIR);
  Spools();
  StaffPages();
  return 0;
}
