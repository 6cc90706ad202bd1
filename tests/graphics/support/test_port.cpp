// Test helpers of the graphics layer: tiny off-screen ports, pixel reads, ASCII pictures and PNG output.
#include "tests/graphics/support/test_port.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"

// Gives tests a graphics layer in a known state and small ports whose pixels can be read back. The
// initialiser runs before the first TestPort of a test. A port then owns its buffer; Pixel and
// SetPixel address that memory directly, past clip and pen, and the text and PNG output are built
// on Pixel.
void InitGraphicsForTest() {
  KivoResetGraphicsHooks();
  // Top, left, bottom, right: a screen 800 wide and 600 high, which the window rescaling test
  // counts on.
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  qd.thePort = nullptr;
  HiliteMode = 0x80;
}

TestPort::TestPort(int16_t width, int16_t height, int16_t depth, int16_t scale) {
  // Saved before the new port is opened, so the destructor can make it current again.
  GetPort(&previous_);
  port_ = reinterpret_cast<KivoPort*>(KivoNewBlockClear(sizeof(KivoPort), FourCC("test")));
  KivoOpenPortWithScale(port_, scale);
  port_->quickDrawMode = 1;
  port_->depth = static_cast<uint16_t>(depth);
  Rect r{0, 0, height, width};
  port_->portRect = r;
  port_->portBits.bounds = r;
  RectRgn(port_->visRgn, &r);
  KivoSetPortBufferSize(port_, width, height, 0, 0, true);
  // Needs the buffer allocated just above. Both values read as '.' in Ascii, so a new port starts
  // blank.
  Clear(depth == 8 ? 0 : 0xFFFFFFFFu);
  KivoInvalidateClip();
}

// The port is closed while its block still exists. Ports in one scope end in reverse order, so
// each finds its predecessor alive.
TestPort::~TestPort() {
  ClosePort(port_);
  KivoDisposeBlock(port_);
  SetPort(previous_);
}

// There is no range check, so x and y must lie inside the buffer. Depths other than 8 are read as
// 4-byte pixels.
uint32_t TestPort::Pixel(int32_t x, int32_t y) const {
  const uint8_t* row = reinterpret_cast<const uint8_t*>(port_->contentBase) + y * port_->rowStride;
  if (port_->depth == 8) return row[x];
  uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  return v;
}

void TestPort::SetPixel(int32_t x, int32_t y, uint32_t value) {
  uint8_t* row = reinterpret_cast<uint8_t*>(port_->contentBase) + y * port_->rowStride;
  if (port_->depth == 8) row[x] = static_cast<uint8_t>(value);
  else std::memcpy(row + x * 4, &value, 4);
}

void TestPort::Clear(uint32_t value) {
  for (int32_t y = 0; y < port_->bufferHeight; ++y)
    for (int32_t x = 0; x < port_->bufferWidth; ++x) SetPixel(x, y, value);
}

std::string TestPort::Ascii() const {
  std::string out;
  for (int32_t y = 0; y < port_->bufferHeight; ++y) {
    if (y) out += '\n';
    for (int32_t x = 0; x < port_->bufferWidth; ++x) {
      const uint32_t p = Pixel(x, y);
      // Alpha is masked off, so only the colour decides.
      const bool ink = port_->depth == 8 ? p != 0 : (p & 0xFFFFFF) != 0xFFFFFF;
      out += ink ? '#' : '.';
    }
  }
  return out;
}

std::string TestPort::WritePng(const std::string& name) const {
  const std::filesystem::path folder = std::filesystem::path(ZINT_BUILD_DIR) / "graphics_png";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  const int w = port_->bufferWidth, h = port_->bufferHeight, zoom = 16;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * zoom, h * zoom);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(surface);
  for (int y = 0; y < h * zoom; ++y) {
    for (int x = 0; x < w * zoom; ++x) {
      // Integer division repeats each pixel 16 times both ways: a 6 x 5 port becomes a 96 x 80
      // image.
      uint32_t p = Pixel(x / zoom, y / zoom);
      if (port_->depth == 8) p = p ? 0xFF000000u : 0xFFFFFFFFu;
      std::memcpy(data + y * stride + x * 4, &p, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  return path;
}

// Newlines go between rows only, matching Ascii character for character.
std::string AsciiOf(const std::vector<std::string>& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += '\n';
    out += rows[i];
  }
  return out;
}
