// Reading back the scanner program's image files in the tests.
#include "tests/scanner/support/image_files.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Decodes PNG, TIFF, JPEG and BMP files into the same DecodedImage, so that a test can check any
// of them alike. Channels and bits describe what the file stores, while the pixels become one grey
// byte each, top row first. A reader sets ok only after decoding the pixels, so a failed result
// may already carry sizes. Three formats go through their libraries; BMP is taken apart by hand,
// with the little-endian helper here, which leaves bounds to its caller.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

}  // namespace

DecodedImage ReadPNG(const std::string& path) {
  DecodedImage out;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The signature (8 bytes) and the whole IHDR chunk (25) must be there before bytes 24 and 25,
  // depth and colour type, are read. They come from the raw header because the simplified libpng
  // API hands out converted pixels.
  if (bytes.size() < 33) return out;
  out.bitsPerSample = bytes[24];
  out.channels = bytes[25] == PNG_COLOR_TYPE_RGB ? 3 : bytes[25] == PNG_COLOR_TYPE_GRAY ? 1 : 0;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  // Set between the two libpng calls: PNG_IMAGE_SIZE and the final read both follow this format,
  // one byte a pixel whatever the stored depth.
  image.format = PNG_FORMAT_GRAY;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.grey.resize(PNG_IMAGE_SIZE(image));
  out.ok = png_image_finish_read(&image, nullptr, out.grey.data(), 0, nullptr) != 0;
  return out;
}

DecodedImage ReadTIFF(const std::string& path) {
  DecodedImage out;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) return out;
  uint32_t w = 0, h = 0;
  uint16_t spp = 0, bps = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  // A TIFF may omit this tag and the next; the defaulted getter then gives the standard's value,
  // 1.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bps);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.channels = spp;
  out.bitsPerSample = bps;
  std::vector<uint32_t> rgba(static_cast<size_t>(w) * h);
  // The plain TIFFReadRGBAImage puts the bottom row first; this variant matches the other readers.
  if (TIFFReadRGBAImageOriented(tiff, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
    out.grey.resize(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) out.grey[i] = static_cast<uint8_t>(TIFFGetG(rgba[i]));
    out.ok = true;
  }
  TIFFClose(tiff);
  return out;
}

namespace {
// The manager has to stay the first member, since JpegFail casts libjpeg's pointer to it back to
// the whole struct.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};
// An error_exit handler must not return to libjpeg, and the default one ends the process; the jump
// goes back into ReadJPEG instead.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
}  // namespace

DecodedImage ReadJPEG(const std::string& path) {
  DecodedImage out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFail;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    out.ok = false;
    return out;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Taken from the header, so asking for grey output below does not change it.
  out.channels = info.num_components;
  out.bitsPerSample = 8;
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.grey.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  while (info.output_scanline < info.output_height) {
    // libjpeg advances output_scanline as it reads, so each pass addresses the next row.
    JSAMPROW row = out.grey.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(out.width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  out.ok = true;
  return out;
}

DecodedImage ReadBMP(const std::string& path) {
  DecodedImage out;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
  const uint32_t offset = LE(b, 10, 4);
  out.width = static_cast<int>(LE(b, 18, 4));
  out.height = static_cast<int>(LE(b, 22, 4));
  const uint32_t bits = LE(b, 28, 2);
  out.bitsPerSample = bits == 24 ? 8 : static_cast<int>(bits);
  out.channels = bits == 24 ? 3 : 1;
  // Rows are padded to four bytes: 200 one-bit pixels need 25 bytes but take (200 + 31) / 32 * 4 =
  // 28.
  const size_t stride = ((static_cast<size_t>(out.width) * bits + 31) / 32) * 4;
  if (b.size() < offset + stride * static_cast<size_t>(out.height)) return out;
  out.grey.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows are stored bottom up: of 200, the top one (y = 0) is stored row 199.
    const uint8_t* row = b.data() + offset + stride * static_cast<size_t>(out.height - 1 - y);
    for (int x = 0; x < out.width; ++x) {
      uint8_t index;
      if (bits == 1) {
        // The leftmost pixel is the highest bit: x = 10 is byte 1 shifted right by 5.
        index = (row[x / 8] >> (7 - x % 8)) & 1;
      } else if (bits == 8) {
        index = row[x];
      } else {
        // Pixels are stored blue, green, red, so + 1 is green, which equals the grey value
        // wherever the three agree.
        out.grey[static_cast<size_t>(y) * out.width + x] = row[x * 3 + 1];
        continue;
      }
      // Entries of four bytes follow the 54 header bytes, so index 1 reads byte 59.
      out.grey[static_cast<size_t>(y) * out.width + x] = b[54 + index * 4u + 1];  // the palette's green
    }
  }
  out.ok = true;
  return out;
}
