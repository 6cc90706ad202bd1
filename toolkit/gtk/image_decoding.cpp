// Image decoding through gdk-pixbuf: the first image of encoded bytes, written as premultiplied 0xAARRGGBB words, whole or a band of rows at a time (plain PNG and JPEG files straight through libpng and libjpeg).
#include "toolkit/gtk/image_decoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/image_cut_checks.h"

namespace {

void CopyReason(char* error, const char* text) {
  std::snprintf(error, 256, "%s", text ? text : "unreadable image");
}

// Rows the loader has delivered. Some loaders (PNG, BMP) close without error
// on data cut short and leave the missing rows blank; a page missing rows is
// refused like any other unreadable file.
struct RowsSeen {
  std::vector<bool> rows;
};

void OnAreaUpdated(GdkPixbufLoader* loader, gint, gint y, gint, gint height, gpointer data) {
  auto* seen = static_cast<RowsSeen*>(data);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (!pixbuf) return;
  const int total = gdk_pixbuf_get_height(pixbuf);
  if (static_cast<int>(seen->rows.size()) != total) seen->rows.assign(static_cast<size_t>(total), false);
  for (int row = std::max(0, y); row < std::min(total, y + height); ++row) seen->rows[static_cast<size_t>(row)] = true;
}

// The size the loader announces before it allocates anything: an image
// over the limits is stopped there (a size of 0 x 0 tells every loader to
// give up), so a few header bytes cannot ask for gigabytes.
struct SizeCheck {
  int width = 0, height = 0;
  bool refused = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  check->width = width;
  check->height = height;
  if (!KivoImageSizeAllowed(width, height)) {
    check->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

bool AllRowsSeen(const RowsSeen& seen, GdkPixbuf* pixbuf) {
  return static_cast<int>(seen.rows.size()) == gdk_pixbuf_get_height(pixbuf) &&
         std::all_of(seen.rows.begin(), seen.rows.end(), [](bool b) { return b; });
}

// JPEG files start with their start-of-image marker; they are read through
// libjpeg (DecodeJpeg, below), gdk-pixbuf's loader being given none.
bool IsJpeg(const uint8_t* bytes, int64_t size) { return size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }
KivoPlatformImage* DecodeJpeg(const uint8_t* bytes, int32_t size, char* error);

// Why the last DecodeImage gave no image, when its data tell:
// kImageCutShortErr (they end before the image does), kImageTooLargeErr
// (over the pixel limit); else kImageDecodeErr.
OSErr gDecodeRefusal = noErr;

KivoPlatformImage* DecodeImageBytes(const void* data, int32_t size, char* error);

KivoPlatformImage* DecodeImage(const void* data, int32_t size, char* error) {
  gDecodeRefusal = kImageDecodeErr;
  KivoPlatformImage* image = DecodeImageBytes(data, size, error);
  if (image) gDecodeRefusal = noErr;
  return image;
}

// A file cut short, refused with its reason.
KivoPlatformImage* CutShort(char* error, const char* reason) {
  gDecodeRefusal = kImageCutShortErr;
  CopyReason(error, reason);
  return nullptr;
}

KivoPlatformImage* DecodeImageBytes(const void* data, int32_t size, char* error) {
  if (!data || size <= 0) {
    CopyReason(error, "no image data");
    return nullptr;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (IsJpeg(bytes, size)) return DecodeJpeg(bytes, size, error);
  if (PngCutShort(bytes, size)) return CutShort(error, "the PNG data end before their IEND chunk");
  if (BmpCutShort(bytes, size)) return CutShort(error, "the BMP data end before its headers or pixels");
  if (IconCutShort(bytes, size)) return CutShort(error, "the icon data end before the images they list");
  if (TiffCutShort(bytes, size)) return CutShort(error, "the TIFF data end before the image they describe");
  if (IconImageAsksTooMuch(bytes, size)) {
    CopyReason(error, "an icon image's header asks for more than its data hold");
    return nullptr;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  RowsSeen seen;
  SizeCheck announced;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &announced);
  g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &seen);
  GError* failure = nullptr;
  // A loader that refuses the bytes, or finds them cut short when closed,
  // gives no image: a partial picture would pass for the whole page.
  const bool written = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), static_cast<gsize>(size),
                                               &failure) != FALSE;
  GError* closing = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &closing : nullptr) != FALSE;
  GdkPixbuf* pixbuf = written && closed && !announced.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  KivoPlatformImage* image = nullptr;
  const bool whole = pixbuf && AllRowsSeen(seen, pixbuf);
  // A loader that took every byte, announced its image and then found the
  // data ended before its last row (at its close, or leaving rows unmade)
  // was given a file cut short.
  const bool ended = written && announced.width > 0 && (!closed || (pixbuf && !whole));
  if (announced.refused) {
    gDecodeRefusal = kImageTooLargeErr;
    std::snprintf(error, 256, "an image of %d x %d pixels is over the size limit", announced.width, announced.height);
  } else if (ended) {
    gDecodeRefusal = kImageCutShortErr;
    CopyReason(error, closing ? closing->message : "the image data end before its last row");
  } else if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && gdk_pixbuf_get_n_channels(pixbuf) >= 3) {
    image = reinterpret_cast<KivoPlatformImage*>(KivoNewBlockClear(sizeof(KivoPlatformImage), FourCC("gpix")));
    if (image) {
      image->width = gdk_pixbuf_get_width(pixbuf);
      image->height = gdk_pixbuf_get_height(pixbuf);
      image->native = g_object_ref(pixbuf);
    } else {
      CopyReason(error, "no memory for the image record");
    }
  } else if (failure) {
    CopyReason(error, failure->message);
  } else if (closing) {
    CopyReason(error, closing->message);
  } else {
    CopyReason(error, pixbuf ? "unsupported pixel layout" : "no image in the data");
  }
  if (failure) g_error_free(failure);
  if (closing) g_error_free(closing);
  g_object_unref(loader);
  return image;
}

void DrawImageRows(KivoPlatformImage* image, int32_t first, int32_t count, uint32_t* pixels, int32_t stride) {
  if (!image || !pixels) return;
  auto* pixbuf = static_cast<GdkPixbuf*>(image->native);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  const int32_t last = std::min(first + count, image->height);
  for (int32_t y = std::max(first, 0); y < last; ++y) {
    const guchar* in = source + static_cast<int64_t>(y) * rowstride;
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + static_cast<int64_t>(y - first) * stride);
    for (int32_t x = 0; x < image->width; ++x, in += channels) {
      uint32_t r = in[0], g = in[1], b = in[2], a = 255;
      if (alpha && (a = in[3]) != 255) {
        r = r * a / 255, g = g * a / 255, b = b * a / 255;
      }
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

void DrawImage(KivoPlatformImage* image, uint32_t* pixels, int32_t stride) {
  if (image) DrawImageRows(image, 0, image->height, pixels, stride);
}

void ReleaseImage(KivoPlatformImage* image) {
  if (!image) return;
  if (image->native) g_object_unref(static_cast<GdkPixbuf*>(image->native));
  KivoDisposeBlock(image);
}

// Rows handed over at a time: a band that stays in the cache.
constexpr int32_t kRowsPerBand = 32;
// The chunks libpng would read whole into a block of the length the file
// gives (text, colour profiles, palettes of suggestions, calibrations): a
// page needs none of them, so they are passed over unread instead of being
// allocated (libpng only warns of a length over its limit, then allocates).
constexpr png_byte kPngChunksPassedOver[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
constexpr int kPngChunksPassedOverCount = 8;

}  // namespace

namespace {

// The plain PNG files (8 bits a sample, grey, RGB or RGBA, not interlaced, no
// transparency chunk: the scanner's and the usual page files) read straight
// with libpng, a row at a time, giving the words gdk-pixbuf's loader gives.
// The reading state lives on the heap: a libpng error jumps back over it.
struct PngRows {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  uint8_t* row = nullptr;
  uint32_t* words = nullptr;
  bool started = false;
  // The file ended before the bytes libpng asked for.
  bool cutShort = false;
};

void PngFails(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngReads(png_structp png, png_bytep data, size_t length) {
  auto* c = static_cast<PngRows*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, c->file) != length) {
    c->cutShort = std::feof(c->file) != 0;
    png_error(png, "the PNG data end early");
  }
}
void PngWarns(png_structp, png_const_charp) {}

enum class PngResult { kRead, kFailed, kNotPlain, kRefused };

// Everything after the jump point: libpng's errors come back there.
PngResult ReadPngBody(PngRows* c, const KivoImageRowsReader& reader) {
  png_set_read_fn(c->png, c, PngReads);
  png_set_sig_bytes(c->png, 8);
  png_read_info(c->png, c->info);
  const png_uint_32 width = png_get_image_width(c->png, c->info), height = png_get_image_height(c->png, c->info);
  const int kind = png_get_color_type(c->png, c->info);
  const int channels = kind == PNG_COLOR_TYPE_GRAY ? 1 : kind == PNG_COLOR_TYPE_RGB ? 3 : 4;
  if (png_get_bit_depth(c->png, c->info) != 8 || png_get_interlace_type(c->png, c->info) != PNG_INTERLACE_NONE ||
      png_get_valid(c->png, c->info, PNG_INFO_tRNS) ||
      (kind != PNG_COLOR_TYPE_GRAY && kind != PNG_COLOR_TYPE_RGB && kind != PNG_COLOR_TYPE_RGB_ALPHA))
    return PngResult::kNotPlain;
  // A size the header asks for is checked before anything is made for it.
  if (!KivoImageSizeAllowed(width, height)) return PngResult::kRefused;
  c->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * channels));
  c->words = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * kRowsPerBand * 4));
  if (!c->row || !c->words) return PngResult::kNotPlain;
  c->started = true;
  if (!reader.begin(reader.data, static_cast<int32_t>(width), static_cast<int32_t>(height))) return PngResult::kFailed;
  const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  for (int32_t first = 0; first < h; first += kRowsPerBand) {
    const int32_t count = std::min(kRowsPerBand, h - first);
    for (int32_t k = 0; k < count; ++k) {
      png_read_row(c->png, c->row, nullptr);
      uint32_t* out = c->words + static_cast<size_t>(k) * w;
      const uint8_t* in = c->row;
      for (int32_t x = 0; x < w; ++x, in += channels) {
        uint32_t r = in[0], g = in[0], b = in[0], a = 255;
        if (channels >= 3) g = in[1], b = in[2];
        if (channels == 4 && (a = in[3]) != 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
    reader.rows(reader.data, first, count, c->words, w * 4);
  }
  png_read_end(c->png, nullptr);
  return PngResult::kRead;
}

PngResult ReadPlainPng(PngRows* c, const KivoImageRowsReader& reader) {
  uint8_t signature[8];
  if (std::fread(signature, 1, 8, c->file) != 8 || png_sig_cmp(signature, 0, 8) != 0) return PngResult::kNotPlain;
  c->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFails, PngWarns);
  if (!c->png) return PngResult::kNotPlain;
  c->info = png_create_info_struct(c->png);
  if (!c->info) return PngResult::kNotPlain;
  png_set_keep_unknown_chunks(c->png, PNG_HANDLE_CHUNK_NEVER, kPngChunksPassedOver, kPngChunksPassedOverCount);
  if (setjmp(png_jmpbuf(c->png))) return c->started ? PngResult::kFailed : PngResult::kNotPlain;
  return ReadPngBody(c, reader);
}

// JPEG files of every kind pages come in (grey, YCbCr or RGB, CMYK or YCCK;
// baseline, progressive or arithmetic-coded), read with libjpeg a band of
// rows at a time into the words gdk-pixbuf's loader gives (libjpeg's
// defaults, as that loader keeps them), with no copy of the whole image
// beside the page; the whole-image decoder reads them the same way into its
// image. A JPEG this reader refuses is refused for good, with its reason.
// The state lives on the heap: a libjpeg error jumps back over it.
struct JpegReading {
  FILE* file = nullptr;           // the file read, or
  const uint8_t* bytes = nullptr;  // the bytes in memory
  int64_t size = 0;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf failed{};
  bool created = false;
  uint32_t* words = nullptr;
  // Why the file is refused (noErr: it is not, or the reader's `begin` stopped it).
  OSErr refusal = noErr;
  char reason[256] = "";
  // Where the arithmetic-coded data ended before their scan did, in rows of
  // blocks (iMCU rows): the scan being read (its number, and that row or
  // -1), and the latest such row of the scans read before it (-1: none
  // read, INT32_MAX: one had data to its end).
  int scan = 0;
  int32_t scanDataEnd = -1;
  int32_t earlierDataEnd = -1;
  // The one colour every pixel made up after the data ended must have.
  bool flatSeen = false;
  uint32_t flat = 0;
};

// The most scans a JPEG may have: an ordinary progressive file has six
// (grey) to eighteen (four colours), and each scan walks every block of its
// components, so one small scan repeated thousands of times costs seconds.
constexpr int kJpegScansMax = 64;
// The most libjpeg may keep of a JPEG of several scans (progressive, or one
// scan a component): the whole image's coefficients, 2 bytes a sample. A
// progressive 600-dpi A4 or Letter page in four colours takes 270 MB.
constexpr int64_t kJpegCoefficientBytesMax = int64_t{320} << 20;

[[noreturn]] void JpegRefuses(JpegReading* c, OSErr refusal, const char* reason) {
  c->refusal = refusal;
  CopyReason(c->reason, reason);
  std::longjmp(c->failed, 1);
}

// libjpeg's errors (damaged headers or tables, a colour space it cannot
// turn into words) refuse the file with libjpeg's own text.
[[noreturn]] void JpegFails(j_common_ptr info) {
  auto* c = static_cast<JpegReading*>(info->client_data);
  char text[JMSG_LENGTH_MAX] = "";
  info->err->format_message(info, text);
  JpegRefuses(c, kImageDecodeErr, text);
}

bool IsRestartMarker(int marker) { return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7; }

constexpr const char* kJpegCutShort = "the JPEG data end before its last row";

// Warnings of damaged data are passed over, as gdk-pixbuf's loader passes
// them over (a restart interval short of its data leaves a band grey). Data
// that end before the image does are a file cut short, refused: libjpeg
// would make up every row they lack. A Huffman decoder that needs bits past
// the end of its scan, or a restart interval that finds the end of its scan
// instead of its marker, tells so, whether an end marker follows or not;
// whole scan data without the end marker after them are no fault. An
// arithmetic decoder needs no bits past the end of its data (it reads zeros
// there), so scan data that run into the file's end cannot be told whole:
// they are refused too. One that meets a marker before its last row warns of
// nothing: the rows it makes up are checked (MadeUpRowsAreFlat).
void JpegWarns(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* c = static_cast<JpegReading*>(info->client_data);
  const int code = info->err->msg_code;
  const bool inScan = c->info.input_iMCU_row < c->info.total_iMCU_rows;
  if ((code == JWRN_HIT_MARKER && !IsRestartMarker(c->info.unread_marker)) ||
      (code == JWRN_MUST_RESYNC && !IsRestartMarker(info->err->msg_parm.i[0])) ||
      (code == JWRN_JPEG_EOF && c->info.arith_code && inScan))
    JpegRefuses(c, kImageCutShortErr, kJpegCutShort);
}

// Notes the row of blocks where an arithmetic decoder met a marker other
// than a restart marker before its scan's last row: its data ended there,
// and it decodes every later row of the scan from the zeros it supplies.
void NoteArithmeticDataEnd(JpegReading* c) {
  if (!c->info.arith_code) return;
  if (c->info.input_scan_number != c->scan) {
    if (c->scan != 0) c->earlierDataEnd = std::max(c->earlierDataEnd, c->scanDataEnd < 0 ? INT32_MAX : c->scanDataEnd);
    c->scan = c->info.input_scan_number;
    c->scanDataEnd = -1;
  }
  if (c->scanDataEnd < 0 && c->info.unread_marker != 0 && !IsRestartMarker(c->info.unread_marker) &&
      c->info.input_iMCU_row < c->info.total_iMCU_rows)
    c->scanDataEnd = static_cast<int32_t>(c->info.input_iMCU_row);
}

// Called as each band of input is taken in.
void JpegProgress(j_common_ptr info) { NoteArithmeticDataEnd(static_cast<JpegReading*>(info->client_data)); }

// The first row of pixels that an arithmetic decoder made up wholly from
// zeros, every scan's data having ended before it, or INT64_MAX. Its
// encoder leaves out the zero bytes that end its data, so a whole page's
// data may end long before its last row: the rest of the page, coded in no
// bits, is its blank foot. Two rows of blocks past the end are left for the
// last bits the decoder held, and the colours smoothed across block rows.
int64_t MadeUpFrom(const JpegReading* c) {
  if (!c->info.arith_code || c->scanDataEnd < 0 || c->earlierDataEnd == INT32_MAX) return INT64_MAX;
  const int64_t end = std::max(c->earlierDataEnd, c->scanDataEnd) + 2;
  return end * c->info.max_v_samp_factor * DCTSIZE;
}

// Rows an arithmetic decoder made up after its data ended are the data's
// own only when they are of one colour (the blank foot of a page): cut
// data, an end marker added, give a texture of the symbols the decoder
// took as most likely, and a body far smaller than its frame a pattern.
bool MadeUpRowsAreFlat(JpegReading* c, int32_t first, int32_t count, int32_t width) {
  const int64_t from = std::max<int64_t>(MadeUpFrom(c), first);
  for (int64_t y = from; y < first + count; ++y) {
    const uint32_t* row = c->words + (y - first) * width;
    if (!c->flatSeen) c->flat = row[0], c->flatSeen = true;
    for (int32_t x = 0; x < width; ++x)
      if (row[x] != c->flat) return false;
  }
  return true;
}

// The words as 0xAARRGGBB in memory order: B, G, R, A on a little-endian machine.
constexpr J_COLOR_SPACE kJpegWords = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Four-colour rows (C, M, Y, K bytes) turned into words where they lie. A
// file with an Adobe marker holds its inks inverted (255 for no ink), as
// Photoshop writes them and gdk-pixbuf reads every CMYK file; one without
// holds them as they are.
void CmykToWords(uint32_t* words, int64_t count, bool inverted) {
  auto* bytes = reinterpret_cast<const uint8_t*>(words);
  for (int64_t i = 0; i < count; ++i) {
    uint32_t cyan = bytes[4 * i], magenta = bytes[4 * i + 1], yellow = bytes[4 * i + 2], black = bytes[4 * i + 3];
    if (!inverted) cyan = 255 - cyan, magenta = 255 - magenta, yellow = 255 - yellow, black = 255 - black;
    words[i] = 0xFF000000u | (black * cyan / 255) << 16 | (black * magenta / 255) << 8 | black * yellow / 255;
  }
}

// What a JPEG's scans hold, read from its bytes after its header was read:
// the bytes of their entropy-coded data (after each start-of-scan header, up
// to the marker that ends them; restart markers within them count), and
// nothing of the other segments (tables, comments, thumbnails) wherever
// they stand; and whether they give every coefficient of every component of
// the frame (a progressive file's last approximation of each), as a whole
// file's scans do. A file's position is kept.
struct JpegScans {
  int64_t bytes = 0;
  int count = 0;
  bool whole = false;
};

// The bytes of a JPEG file or memory source, read a chunk at a time.
class JpegBytes {
 public:
  explicit JpegBytes(const JpegReading* c) : c_(c) {
    if (c->file) {
      kept_ = std::ftell(c->file);
      if (std::fseek(c->file, 0, SEEK_SET) != 0) end_ = true;
    } else {
      chunk_ = c->bytes, have_ = c->size;
    }
  }
  ~JpegBytes() {
    if (c_->file) std::fseek(c_->file, kept_, SEEK_SET);
  }
  int Next() { return at_ < have_ || Fill() ? chunk_[at_++] : EOF; }
  // Bytes up to the next 0xFF, which is left unread; their count.
  int64_t UpToFF() {
    int64_t n = 0;
    while (at_ < have_ || Fill()) {
      const auto* ff = static_cast<const uint8_t*>(std::memchr(chunk_ + at_, 0xFF, static_cast<size_t>(have_ - at_)));
      const int64_t stop = ff ? ff - chunk_ : have_;
      n += stop - at_;
      at_ = stop;
      if (ff) break;
    }
    return n;
  }
  bool Skip(int64_t n) {
    while (n > 0 && (at_ < have_ || Fill())) {
      const int64_t step = std::min(n, have_ - at_);
      at_ += step, n -= step;
    }
    return n == 0;
  }

 private:
  bool Fill() {
    if (!c_->file || end_) return false;
    at_ = 0;
    have_ = static_cast<int64_t>(std::fread(buffer_, 1, sizeof buffer_, c_->file));
    chunk_ = buffer_;
    end_ = have_ == 0;
    return !end_;
  }
  const JpegReading* c_;
  long kept_ = 0;
  bool end_ = false;
  const uint8_t* chunk_ = nullptr;
  int64_t at_ = 0, have_ = 0;
  uint8_t buffer_[1 << 16];
};

JpegScans ReadJpegScans(const JpegReading* c) {
  auto bytes = std::make_unique<JpegBytes>(c);
  JpegScans scans;
  // The coefficients given, by component of the frame.
  const int components = std::min(c->info.num_components, MAX_COMPONENTS);
  std::vector<std::bitset<DCTSIZE2>> given(static_cast<size_t>(components));
  bool inScan = false;
  for (int byte = bytes->Next(); byte != EOF;) {
    if (byte != 0xFF) {
      if (inScan) scans.bytes += 1 + bytes->UpToFF();
      byte = bytes->Next();
      continue;
    }
    int marker = bytes->Next();
    while (marker == 0xFF) marker = bytes->Next();
    if (marker == EOF || marker == JPEG_EOI) break;
    if (inScan && (marker == 0 || IsRestartMarker(marker))) {
      scans.bytes += 2;  // a stuffed 0xFF byte, or a restart marker
      byte = bytes->Next();
      continue;
    }
    inScan = false;
    if (marker == 0x01 || marker == 0xD8 || IsRestartMarker(marker)) {  // markers without a length
      byte = bytes->Next();
      continue;
    }
    const int high = bytes->Next(), low = bytes->Next();
    if (high == EOF || low == EOF || (high << 8 | low) < 2) break;
    int64_t length = (high << 8 | low) - 2;
    if (marker == 0xDA) {
      // Its components, then the band of coefficients and the approximation it gives.
      int selected[MAX_COMPS_IN_SCAN];
      const int count = bytes->Next();
      if (count < 1 || count > MAX_COMPS_IN_SCAN || length < 4 + 2 * count) break;
      for (int i = 0; i < count; ++i) {
        const int id = bytes->Next();
        bytes->Next();
        selected[i] = -1;
        for (int k = 0; k < components; ++k)
          if (c->info.comp_info[k].component_id == id) selected[i] = k;
      }
      const int first = bytes->Next(), last = bytes->Next(), approximation = bytes->Next();
      if (approximation == EOF) break;
      length -= 4 + 2 * count;
      for (int i = 0; i < count; ++i) {
        if (selected[i] < 0) continue;
        if (!c->info.progressive_mode) {
          given[static_cast<size_t>(selected[i])].set();
        } else if ((approximation & 0x0F) == 0) {
          for (int k = first; k <= std::min(last, DCTSIZE2 - 1); ++k) given[static_cast<size_t>(selected[i])].set(static_cast<size_t>(k));
        }
      }
      inScan = true;
      ++scans.count;
    }
    if (!bytes->Skip(length)) break;
    byte = bytes->Next();
  }
  scans.whole = std::all_of(given.begin(), given.end(), [](const auto& g) { return g.all(); });
  return scans;
}

// Everything after the jump point: libjpeg's errors and the reader's
// refusals come back there.
bool ReadJpegBody(JpegReading* c, const KivoImageRowsReader& reader) {
  jpeg_create_decompress(&c->info);
  c->created = true;
  if (c->file) {
    jpeg_stdio_src(&c->info, c->file);
  } else {
    jpeg_mem_src(&c->info, c->bytes, static_cast<unsigned long>(c->size));
  }
  c->progress.progress_monitor = JpegProgress;
  c->info.progress = &c->progress;
  // libjpeg's own bound, beside the reader's check below: its arrays past it are refused.
  c->info.mem->max_memory_to_use = static_cast<long>(kJpegCoefficientBytesMax + (int64_t{32} << 20));
  jpeg_read_header(&c->info, TRUE);
  const JDIMENSION width = c->info.image_width, height = c->info.image_height;
  char reason[256];
  // A size the header asks for is checked before anything is made for it.
  if (!KivoImageSizeAllowed(width, height)) {
    std::snprintf(reason, sizeof reason, "an image of %u x %u pixels is over the size limit", width, height);
    JpegRefuses(c, kImageTooLargeErr, reason);
  }
  // A Huffman-coded JPEG codes every 8 x 8 block of its first component
  // with at least one bit (a Huffman code has one at least), so its scans
  // hold at least w x h / 512 bytes; the other segments (tables, comments,
  // thumbnails), before or after them, do not count. Fewer bytes are a file
  // cut short, or a header made to ask for a large image: the decoder would
  // make up every missing row (a 240-byte file decoding 49 million pixels),
  // or keep the coefficients of a page that holds none (70 KB of comment and
  // a few bytes of scan for 6000 x 6000 pixels: 216 MB). An arithmetic coder
  // codes a block of one colour in less than a bit (a blank 600-dpi page in
  // 127 bytes): what its decoder makes up past its data is checked instead,
  // row by row (MadeUpRowsAreFlat).
  const JpegScans scans = ReadJpegScans(c);
  if (scans.count > kJpegScansMax) {
    std::snprintf(reason, sizeof reason, "a JPEG of more than %d scans (an ordinary one has about ten)", kJpegScansMax);
    JpegRefuses(c, kImageDecodeErr, reason);
  }
  if (!c->info.arith_code) {
    if (scans.bytes < static_cast<int64_t>(width) * height / 512) {
      std::snprintf(reason, sizeof reason, "a JPEG of %u x %u pixels cannot be held in %lld bytes of scans: its data end early",
                    width, height, static_cast<long long>(scans.bytes));
      JpegRefuses(c, kImageDecodeErr, reason);
    }
  }
  // Scans that leave coefficients out (a file cut between two scans, its end
  // marker added) are a file cut short: a blurred or discoloured page would
  // pass for the page. Told from their headers, before anything is made.
  if (!scans.whole) JpegRefuses(c, kImageCutShortErr, kJpegCutShort);
  // A file of several scans is decoded whole into its coefficients before
  // its first row; what they take is checked before they are made.
  if (c->info.progressive_mode || c->info.comps_in_scan < c->info.num_components) {
    int64_t bytes = 0;
    for (int i = 0; i < c->info.num_components; ++i) {
      const jpeg_component_info& k = c->info.comp_info[i];
      const int64_t across = (k.width_in_blocks + k.h_samp_factor - 1) / k.h_samp_factor * k.h_samp_factor;
      const int64_t down = (k.height_in_blocks + k.v_samp_factor - 1) / k.v_samp_factor * k.v_samp_factor;
      bytes += across * down * static_cast<int64_t>(sizeof(JBLOCK));
    }
    if (bytes > kJpegCoefficientBytesMax) {
      std::snprintf(reason, sizeof reason,
                    "a JPEG of %u x %u pixels in several scans takes %lld MB to decode, more than the %lld MB a page may take",
                    width, height, static_cast<long long>(bytes >> 20), static_cast<long long>(kJpegCoefficientBytesMax >> 20));
      JpegRefuses(c, kImageTooLargeErr, reason);
    }
  }
  const bool fourColours = c->info.jpeg_color_space == JCS_CMYK || c->info.jpeg_color_space == JCS_YCCK;
  c->info.out_color_space = fourColours ? JCS_CMYK : kJpegWords;
  jpeg_start_decompress(&c->info);
  if (c->info.output_width != width || c->info.output_height != height || c->info.output_components != 4)
    JpegRefuses(c, kImageDecodeErr, "a JPEG libjpeg gives in another size or layout");
  const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  c->words = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * kRowsPerBand * 4));
  if (!c->words) JpegRefuses(c, memFullErr, "no memory for a band of rows");
  if (!reader.begin(reader.data, w, h)) return false;
  JSAMPROW rows[kRowsPerBand];
  for (int32_t first = 0; first < h; first += kRowsPerBand) {
    const int32_t count = std::min(kRowsPerBand, h - first);
    for (int32_t k = 0; k < count; ++k) rows[k] = reinterpret_cast<JSAMPROW>(c->words + static_cast<size_t>(k) * w);
    for (int32_t done = 0; done < count;) {
      const JDIMENSION read = jpeg_read_scanlines(&c->info, rows + done, static_cast<JDIMENSION>(count - done));
      if (read == 0) JpegRefuses(c, kImageCutShortErr, kJpegCutShort);
      done += static_cast<int32_t>(read);
      NoteArithmeticDataEnd(c);
    }
    if (fourColours) CmykToWords(c->words, static_cast<int64_t>(count) * w, c->info.saw_Adobe_marker);
    if (!MadeUpRowsAreFlat(c, first, count, w)) JpegRefuses(c, kImageCutShortErr, kJpegCutShort);
    reader.rows(reader.data, first, count, c->words, w * 4);
  }
  return true;
}

// True when the rows were all read; else c->refusal says why the file is
// refused (noErr when the reader's `begin` stopped it).
bool ReadJpeg(JpegReading* c, const KivoImageRowsReader& reader) {
  c->info.err = jpeg_std_error(&c->errors);
  c->errors.error_exit = JpegFails;
  c->errors.emit_message = JpegWarns;
  c->info.client_data = c;
  if (setjmp(c->failed)) return false;
  return ReadJpegBody(c, reader);
}

void DisposeJpegReading(JpegReading* c) {
  if (c->created) jpeg_destroy_decompress(&c->info);
  if (c->file) std::fclose(c->file);
  std::free(c->words);
  delete c;
}

// A JPEG decoded whole, through the reader above, into a pixbuf of 3 bytes
// a pixel (what gdk-pixbuf's loader makes of it).
KivoPlatformImage* DecodeJpeg(const uint8_t* bytes, int32_t size, char* error) {
  GdkPixbuf* pixbuf = nullptr;
  const KivoImageRowsReader reader{
      [](void* data, int32_t w, int32_t h) {
        *static_cast<GdkPixbuf**>(data) = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
        return *static_cast<GdkPixbuf**>(data) != nullptr;
      },
      [](void* data, int32_t first, int32_t count, const uint32_t* words, int32_t stride) {
        GdkPixbuf* p = *static_cast<GdkPixbuf**>(data);
        const int w = gdk_pixbuf_get_width(p), rowstride = gdk_pixbuf_get_rowstride(p);
        guchar* pixels = gdk_pixbuf_get_pixels(p);
        for (int32_t k = 0; k < count; ++k) {
          const uint32_t* in = words + static_cast<size_t>(k) * (stride / 4);
          guchar* out = pixels + static_cast<int64_t>(first + k) * rowstride;
          for (int x = 0; x < w; ++x, out += 3) {
            out[0] = static_cast<guchar>(in[x] >> 16), out[1] = static_cast<guchar>(in[x] >> 8), out[2] = static_cast<guchar>(in[x]);
          }
        }
      },
      &pixbuf};
  auto* c = new JpegReading;
  c->bytes = bytes;
  c->size = size;
  const bool read = ReadJpeg(c, reader);
  KivoPlatformImage* image = nullptr;
  if (!read) {
    CopyReason(error, c->refusal != noErr ? c->reason : "no memory for the image");
    if (c->refusal == kImageCutShortErr || c->refusal == kImageTooLargeErr) gDecodeRefusal = c->refusal;
  } else if ((image = reinterpret_cast<KivoPlatformImage*>(KivoNewBlockClear(sizeof(KivoPlatformImage), FourCC("gpix"))))) {
    image->width = gdk_pixbuf_get_width(pixbuf);
    image->height = gdk_pixbuf_get_height(pixbuf);
    image->native = g_object_ref(pixbuf);
  } else {
    CopyReason(error, "no memory for the image record");
  }
  if (pixbuf) g_object_unref(pixbuf);
  DisposeJpegReading(c);
  return image;
}

OSErr gRowsRefusal = noErr;

}  // namespace

OSErr KivoImageRowsRefusal() { return gRowsRefusal; }

bool KivoReadImageFileRows(const char* path, const KivoImageRowsReader& reader) {
  gRowsRefusal = noErr;
  // Only this decoder's images can be drawn a band at a time.
  if (!path || KivoGetGraphicsHooks().decodeImage != DecodeImage) return false;
  // One open, whichever reader takes the file: a name that is no regular
  // file (a device, a pipe, a folder) is refused for good, and every read
  // below stays within the size the open gave.
  int64_t size = 0;
  OSErr opened = noErr;
  FILE* file = KivoFOpenRegularFile(path, &size, &opened);
  if (!file) {
    if (opened != fnfErr) {
      gRowsRefusal = opened;
      SystemDependantLog("KivoReadImageFileRows : %s %s", path, KivoRegularFileReason(opened));
    }
    return false;
  }
  auto* png = new PngRows;
  png->file = file;
  const PngResult plain = ReadPlainPng(png, reader);
  if (png->png) png_destroy_read_struct(&png->png, png->info ? &png->info : nullptr, nullptr);
  std::free(png->row);
  std::free(png->words);
  const bool cutShort = png->cutShort;
  delete png;
  if (plain != PngResult::kNotPlain) {
    std::fclose(file);
    if (cutShort) {
      gRowsRefusal = kImageCutShortErr;
      SystemDependantLog("KivoReadImageFileRows : %s : the PNG data end early", path);
    }
    return plain == PngResult::kRead;
  }
  uint8_t signature[2] = {0, 0};
  const bool rewound = std::fseek(file, 0, SEEK_SET) == 0;
  if (rewound && std::fread(signature, 1, 2, file) == 2 && IsJpeg(signature, 2) && std::fseek(file, 0, SEEK_SET) == 0) {
    auto* c = new JpegReading;
    c->file = file;
    c->size = size;
    const bool read = ReadJpeg(c, reader);
    if (!read && c->refusal != noErr) {
      gRowsRefusal = c->refusal;
      SystemDependantLog("KivoReadImageFileRows : %s : %s", path, c->reason);
    }
    DisposeJpegReading(c);
    return read;
  }
  // The other formats are decoded from the whole file, read as the
  // whole-image loader reads it: a file over the limit or without the memory
  // to hold it is refused for good (that loader would be refused the same).
  OSErr readError = noErr;
  Handle bytes = rewound ? KivoReadImageFileBytes(file, size, path, &readError) : nullptr;
  std::fclose(file);
  if (!bytes) {
    if (readError == kImageTooLargeErr || readError == memFullErr) gRowsRefusal = readError;
    return false;
  }
  char reason[256] = "";
  KivoPlatformImage* image = DecodeImage(*bytes, GetHandleSize(bytes), reason);
  DisposeHandle(bytes);
  if (!image) {
    // An image cut short or over the limits is refused for good; other
    // bytes may still be a picture.
    if (gDecodeRefusal != kImageDecodeErr) {
      gRowsRefusal = gDecodeRefusal;
      SystemDependantLog("KivoReadImageFileRows : %s : %s", path, reason);
    }
    return false;
  }
  const int32_t width = image->width, height = image->height;
  bool done = false;
  if (KivoImageSizeAllowed(width, height) && reader.begin(reader.data, width, height)) {
    const int32_t stride = width * 4;
    std::vector<uint32_t> words(static_cast<size_t>(width) * kRowsPerBand);
    for (int32_t first = 0; first < height; first += kRowsPerBand) {
      const int32_t count = std::min(kRowsPerBand, height - first);
      DrawImageRows(image, first, count, words.data(), stride);
      reader.rows(reader.data, first, count, words.data(), stride);
    }
    done = true;
  }
  ReleaseImage(image);
  return done;
}

void KivoInstallImageDecoding() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.decodeImage = DecodeImage;
  hooks.drawImage = DrawImage;
  hooks.releaseImage = ReleaseImage;
}
