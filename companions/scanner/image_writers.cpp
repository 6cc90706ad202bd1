// Rexton's image files. Each writer takes an open stdio file; the temporary
// file and the rename are shared.
#include "companions/scanner/image_writers.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// An 8-bit grey row of a one-bit image (a set bit black).
void ExpandBits(const uint8_t* in, int32_t width, uint8_t* out) {
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x20.
  for (int32_t x = 0; x < width; ++x) out[x] = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
}

// Both factors are widened before multiplying, so a large image can't overflow 32 bits. There is
// no bounds check here: RextonWriteImage has already compared the buffer's size with the height.
const uint8_t* Row(const RextonImage& image, int32_t y) {
  return image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.bytesPerRow);
}

// libpng reports errors by a long jump: this function keeps no object with a
// destructor alive across it.
bool WritePNG(const RextonImage& image, FILE* file) {
  // With null handlers libpng uses its own, which print the message and jump to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  uint8_t* inverted = nullptr;
  // setjmp gives 0 when first reached and nonzero when a libpng error jumps back, so this block
  // serves both a failed creation and any later error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::free(inverted);
    return false;
  }
  png_init_io(png, file);
  const int colour = image.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               image.depth, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.dpi > 0) {
    // PNG stores pixels per metre, and an inch is 0.0254 m: 300 dpi gives 11811.02, and adding 0.5
    // before the cast rounds it to 11811.
    const png_uint_32 perMetre = static_cast<png_uint_32>(image.dpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  // PNG's one-bit grey has 0 for black: the bits are inverted row by row.
  inverted = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(image.bytesPerRow)));
  // png_error doesn't return; it jumps back to the setjmp above, so the loop never sees a null
  // buffer.
  if (!inverted) png_error(png, "out of memory");
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = Row(image, y);
    if (image.depth == 1) {
      for (int32_t i = 0; i < image.bytesPerRow; ++i) inverted[i] = static_cast<uint8_t>(~row[i]);
      row = inverted;
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::free(inverted);
  return true;
}

bool WriteTIFF(const RextonImage& image, FILE* file) {
  // libtiff writes through the descriptor itself, past the stdio buffer. That works because
  // nothing has been written to the file through stdio before. The name "scan" only labels
  // libtiff's messages.
  TIFF* tiff = TIFFFdOpen(fileno(file), "scan", "w");
  if (!tiff) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(image.depth));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(image.channels));
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // One-bit rows already have a set bit for black, which is what MINISWHITE declares, so they are
  // written without the inversion WritePNG needs.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               image.channels == 3 ? PHOTOMETRIC_RGB : image.depth == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  // CCITT Group 4 encodes only one-bit images; grey and colour take LZW, which is lossless as
  // well.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, image.depth == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
  // Zero asks libtiff for its default strip height, which it derives from the size of a row, so
  // width, depth and channels must be set before this.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  if (image.dpi > 0) {
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(image.dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(image.dpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<uint8_t> row(static_cast<size_t>(image.bytesPerRow));
  bool written = true;
  for (int32_t y = 0; y < image.height && written; ++y) {
    // TIFFWriteScanline takes a writable buffer and may alter it while encoding, so it gets a copy
    // and the const image stays intact.
    std::memcpy(row.data(), Row(image, y), row.size());
    written = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  // The call stands left of && so that the directory is written even after a failed row; the
  // result still reports that failure.
  written = TIFFWriteDirectory(tiff) == 1 && written;
  TIFFFlush(tiff);
  // TIFFClose closes the descriptor, which the caller's stdio file owns.
  TIFFCleanup(tiff);
  return written;
}

// The manager must stay the first member: libjpeg keeps only a pointer to it, and JpegFail casts
// that pointer back to the whole structure to reach the jump buffer.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Like WritePNG, nothing with a destructor lives across the long jump.
bool WriteJPEG(const RextonImage& image, FILE* file) {
  jpeg_compress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  // Set after jpeg_std_error, which fills in every handler and would overwrite this one.
  errors.manager.error_exit = JpegFail;
  uint8_t* expanded = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(expanded);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = image.channels;
  info.in_color_space = image.channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so that is set before. Quality and density come
  // after, since this call resets them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (image.dpi > 0) {
    info.density_unit = 1;
    // JFIF keeps the density in 16 bits, hence the cap at 65535; unit 1 means dots per inch.
    info.X_density = info.Y_density = static_cast<UINT16>(image.dpi > 65535 ? 65535 : image.dpi);
  }
  jpeg_start_compress(&info, TRUE);
  expanded = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(image.width) * 3));
  if (!expanded) JpegFail(reinterpret_cast<j_common_ptr>(&info));
  // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
  while (info.next_scanline < info.image_height) {
    const uint8_t* row = Row(image, static_cast<int32_t>(info.next_scanline));
    if (image.depth == 1) {
      ExpandBits(row, image.width, expanded);
      row = expanded;
    }
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(expanded);
  return true;
}

// Lowest byte first, whatever the machine's byte order: 40 in 4 bytes becomes 28 00 00 00 in
// hexadecimal.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// BMP: a 14-byte file header, a 40-byte information header, the palette
// (2 entries for one bit, 256 greys for grey), then the rows bottom-up, each
// padded to four bytes; RGB rows are stored as BGR.
bool WriteBMP(const RextonImage& image, FILE* file) {
  const uint32_t bits = image.depth == 1 ? 1 : image.channels == 3 ? 24 : 8;
  const uint32_t paletteEntries = bits == 24 ? 0 : bits == 1 ? 2 : 256;
  // Rounds the row up to whole 32-bit words: 10 RGB pixels take 240 bits, (240 + 31) / 32 is 8
  // words, so 32 bytes with 2 of padding.
  const uint32_t stride = ((static_cast<uint32_t>(image.width) * bits + 31) / 32) * 4;
  // The pixels start at byte 54 for RGB, 62 for one bit and 1078 for grey.
  const uint32_t offset = 14 + 40 + paletteEntries * 4;
  const uint64_t fileSize = offset + static_cast<uint64_t>(stride) * static_cast<uint64_t>(image.height);
  // The header's size field has 32 bits. The sum is made in 64 bits so that a larger image is
  // refused here, before anything is written, instead of wrapping round.
  if (fileSize > 0xFFFFFFFFu) return false;
  const uint32_t pixelsPerMetre = image.dpi > 0 ? static_cast<uint32_t>(image.dpi / 0.0254 + 0.5) : 0;
  std::vector<uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  PutLE(header, static_cast<uint32_t>(fileSize), 4);
  PutLE(header, 0, 4);
  PutLE(header, offset, 4);
  PutLE(header, 40, 4);
  PutLE(header, static_cast<uint32_t>(image.width), 4);
  // A positive height tells readers that the rows run bottom-up, which the loop below must match.
  PutLE(header, static_cast<uint32_t>(image.height), 4);
  PutLE(header, 1, 2);
  PutLE(header, bits, 2);
  PutLE(header, 0, 4);  // no compression
  PutLE(header, static_cast<uint32_t>(fileSize - offset), 4);
  PutLE(header, pixelsPerMetre, 4);
  PutLE(header, pixelsPerMetre, 4);
  PutLE(header, paletteEntries, 4);
  PutLE(header, 0, 4);
  if (bits == 1) {  // a set bit is black
    PutLE(header, 0x00FFFFFF, 4);
    PutLE(header, 0, 4);
  } else if (bits == 8) {
    // Repeats the grey level in blue, green and red, with the fourth byte zero: level 0x80 gives
    // 0x00808080.
    for (uint32_t g = 0; g < 256; ++g) PutLE(header, g * 0x010101u, 4);
  }
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
  // Starts at zero, so the padding after the last RGB pixel is written as zeros.
  std::vector<uint8_t> row(stride, 0);
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const uint8_t* in = Row(image, y);
    if (bits == 24) {
      for (int32_t x = 0; x < image.width; ++x) {
        row[x * 3] = in[x * 3 + 2];
        row[x * 3 + 1] = in[x * 3 + 1];
        row[x * 3 + 2] = in[x * 3];
      }
    } else {
      std::memcpy(row.data(), in, static_cast<size_t>(image.bytesPerRow));
    }
    if (std::fwrite(row.data(), 1, stride, file) != stride) return false;
  }
  return true;
}

}  // namespace

int16_t RextonWriteImage(const RextonImage& image, RextonFileType type, const std::string& path, std::string* message) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.bytesPerRow) * static_cast<size_t>(image.height)) {
    *message = "The scan gave no image.";
    return -1;
  }
  // A hidden name in the same folder, so that the rename is atomic and the
  // application, which waits for the final name, never sees a partial file.
  const size_t slash = path.rfind('/');
  // A bare file name means the current folder. For "/a/scan.png" the temporary name becomes
  // "/a/.scan.png." and six characters chosen by mkstemp.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "/." + name + ".XXXXXX";
  // mkstemp replaces the X's in the string itself, so from here on `temporary` holds the real name
  // that rename and unlink need.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *message = "Can't create a file in " + folder + ": " + std::strerror(errno);
    return -1;
  }
  // The mask can only be read by setting it, so it is put back at once. mkstemp creates the file
  // for its owner alone; with a mask of 022 the scan ends up with the usual 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    // Until fdopen succeeds the descriptor has to be closed here; afterwards fclose does it.
    close(fd);
    unlink(temporary.c_str());
    *message = "Can't write " + path;
    return -1;
  }
  // Stays false for a type that no case handles, so such a request ends as a failure.
  bool written = false;
  // Cleared so that the message below can't quote an older error; a failure that sets no errno is
  // reported as EIO.
  errno = 0;
  switch (type) {
    case RextonFileType::kPNG: written = WritePNG(image, file); break;
    case RextonFileType::kTIFF: written = WriteTIFF(image, file); break;
    case RextonFileType::kJPEG: written = WriteJPEG(image, file); break;
    case RextonFileType::kBMP: written = WriteBMP(image, file); break;
  }
  // The order matters: stdio's buffer goes to the system, then to the disk, and only then is the
  // file closed and renamed. Each call stands left of && so that it runs after an earlier failure
  // too; otherwise the file could stay open.
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    *message = "Can't write " + path + ": " + std::strerror(errno ? errno : EIO);
    // Comes after the message is built, since unlink may change errno.
    unlink(temporary.c_str());
    return -1;
  }
  return 0;
}
