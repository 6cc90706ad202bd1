// Encoded images and pictures turned into off-screens through the platform's image decoder.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <cairo.h>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/offscreens.h"

namespace {

constexpr OSErr kIoErr = -36;
OSErr gImageError = noErr;
int64_t gMaxImagePixels = kKivoMaxImagePixels;
// The most points a picture's frame may have when the picture is made into an
// image (one pixel a point, 64 MB): a frame is a few header bytes that one
// fill covers however large it is, so it gets the limit of the images a
// picture holds rather than that of pixel data read from a file.
constexpr int64_t kMaxPictureFramePixels = int64_t{1} << 24;

}  // namespace

OSErr KivoImageError() { return gImageError; }

void KivoSetMaxImagePixels(int64_t pixels) { gMaxImagePixels = pixels > 0 ? pixels : kKivoMaxImagePixels; }

int64_t KivoMaxImagePixels() { return gMaxImagePixels; }

int64_t KivoMaxImageFileBytes() {
  // The decoders take a size that fits in 31 bits.
  return std::min<int64_t>(8 * gMaxImagePixels + (int64_t{16} << 20), 0x7FFFFFFE);
}

bool KivoImageSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= 32767 && height <= 32767 && width * height <= gMaxImagePixels;
}

KivoPlatformImage* CGCreateImage(Handle data) {
  if (!data || !*data || GetHandleSize(data) <= 0) {
    gImageError = kImageDecodeErr;
    return nullptr;
  }
  char reason[256] = "";
  KivoPlatformImage* image = KivoGetGraphicsHooks().decodeImage(*data, GetHandleSize(data), reason);
  if (!image) {
    SystemDependantLog("CGCreateImage :  %s", reason[0] ? reason : "no image in the data");
    gImageError = kImageDecodeErr;
  }
  return image;
}

KivoOffscreen* QuartzConvertImageToOffscreen(KivoPlatformImage* image) {
  if (!image) return nullptr;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  const int32_t width = image->width, height = image->height;
  KivoOffscreen* offscreen = nullptr;
  if (!KivoImageSizeAllowed(width, height)) {
    SystemDependantLog("QuartzConvertImageToOffscreen : image of %d x %d pixels refused", width, height);
    gImageError = kImageTooLargeErr;
  } else {
    offscreen = KivoNewOffscreen(static_cast<int16_t>(width), static_cast<int16_t>(height), 32, 1);
    if (!offscreen || !offscreen->contentBase) {
      SystemDependantLog("QuartzConvertImageToOffscreen offscreen NULL");
      KivoDisposeOffscreen(offscreen);
      offscreen = nullptr;
      gImageError = kImageTooLargeErr;
    } else {
      offscreen->alphaWord = 1;
      // Every pixel transparent black, then the image: what is left is the
      // image's own premultiplied pixels.
      hooks.drawImage(image, reinterpret_cast<uint32_t*>(offscreen->contentBase), offscreen->rowStride);
      if (cairo_t* cr = static_cast<cairo_t*>(offscreen->bitmap.context))
        cairo_surface_mark_dirty(cairo_get_target(cr));
      const Rect drawn{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
      KivoInvalOffscreenRect(offscreen, &drawn);
      gImageError = noErr;
    }
  }
  hooks.releaseImage(image);
  return offscreen;
}

KivoOffscreen* KivoImageToOffscreen(Handle data) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (hooks.isNotFPCT(data)) {
    if (KivoPlatformImage* image = CGCreateImage(data)) {
      if (KivoOffscreen* offscreen = QuartzConvertImageToOffscreen(image)) return offscreen;
      return nullptr;
    }
  }
  if (!data || !*data) return nullptr;
  Rect frame;
  hooks.pictureFrame(data, &frame);
  if (frame.right <= frame.left || frame.bottom <= frame.top) {
    if (gImageError == noErr) gImageError = kImageDecodeErr;
    return nullptr;
  }
  // A picture's frame is a few header bytes: it asks for no more pixels than
  // an image may have, nor than a picture's image.
  const int64_t frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  if (!KivoImageSizeAllowed(frameWidth, frameHeight) || frameWidth * frameHeight > kMaxPictureFramePixels) {
    SystemDependantLog("KivoImageToOffscreen : picture frame of %d x %d points refused", frame.right - frame.left,
                       frame.bottom - frame.top);
    gImageError = kImageTooLargeErr;
    return nullptr;
  }
  OffsetRect(&frame, static_cast<int16_t>(-frame.left), static_cast<int16_t>(-frame.top));
  KivoPort* remembered = qd.thePort;
  KivoOffscreen* offscreen = KivoNewOffscreenRGBA(frame.right, frame.bottom);
  if (!offscreen || !offscreen->contentBase) {
    KivoDisposeOffscreen(offscreen);
    gImageError = kImageTooLargeErr;
    return nullptr;
  }
  // Transparent black under the picture.
  for (int32_t y = 0; y < offscreen->bufferHeight; ++y)
    std::memset(offscreen->contentBase + static_cast<int64_t>(y) * offscreen->rowStride, 0,
                static_cast<size_t>(offscreen->bufferWidth) * 4);
  SetPort(offscreen);
  hooks.drawPicture(data, &frame);
  SetPort(remembered);
  gImageError = noErr;
  return offscreen;
}

Handle KivoReadImageFileBytes(FILE* file, int64_t size, const char* path, OSErr* error) {
  *error = noErr;
  if (size > KivoMaxImageFileBytes()) {
    SystemDependantLog("KivoReadImageFileBytes : %s : %lld bytes, more than an image file may hold", path,
                       static_cast<long long>(size));
    *error = kImageTooLargeErr;
    return nullptr;
  }
  if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    *error = kIoErr;
    return nullptr;
  }
  Handle data = NewHandle(static_cast<int32_t>(size), FourCC("T277"));
  if (!data || !*data) {
    if (data) DisposeHandle(data);
    SystemDependantLog("KivoReadImageFileBytes : %s : no memory for its %lld bytes", path,
                       static_cast<long long>(size));
    *error = memFullErr;
    return nullptr;
  }
  if (std::fread(*data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
    DisposeHandle(data);
    *error = kIoErr;
    return nullptr;
  }
  return data;
}

namespace {

// The whole file in a new handle, or null with gImageError set: fnfErr, or
// why the name is no regular file (a device would be read without end, a
// pipe waited on for ever), or why KivoReadImageFileBytes gave nothing.
Handle ReadImageFile(const char* path) {
  int64_t size = 0;
  OSErr error = noErr;
  FILE* file = KivoFOpenRegularFile(path, &size, &error);
  if (!file) {
    gImageError = error;
    return nullptr;
  }
  Handle data = KivoReadImageFileBytes(file, size, path, &error);
  std::fclose(file);
  if (!data) gImageError = error;
  return data;
}

}  // namespace

KivoOffscreen* KivoLoadImageFileToOffscreen(const char* path) {
  Handle data = ReadImageFile(path);
  if (!data) return nullptr;
  KivoOffscreen* offscreen = KivoImageToOffscreen(data);
  DisposeHandle(data);
  return offscreen;
}

KivoPlatformImage* KivoLoadImage(const char* path) {
  if (!path || !path[0]) {
    SystemDependantLog("KivoLoadImage fileURLWithPath err  on %s", path ? path : "(null)");
    gImageError = fnfErr;
    return nullptr;
  }
  Handle data = ReadImageFile(path);
  if (!data) return nullptr;
  KivoPlatformImage* image = CGCreateImage(data);
  DisposeHandle(data);
  if (image) gImageError = noErr;
  return image;
}
