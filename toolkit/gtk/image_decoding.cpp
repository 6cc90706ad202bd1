// Image decoding through gdk-pixbuf: the first image of encoded bytes, written as premultiplied 0xAARRGGBB words.
#include "toolkit/gtk/image_decoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

void CopyReason(char* error, const char* text) {
  std::snprintf(error, 256, "%s", text ? text : "unreadable image");
}

KivoPlatformImage* DecodeImage(const void* data, int32_t size, char* error) {
  if (!data || size <= 0) {
    CopyReason(error, "no image data");
    return nullptr;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* failure = nullptr;
  // A loader that refuses the bytes, or finds them cut short when closed,
  // gives no image: a partial picture would pass for the whole page.
  const bool written = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), static_cast<gsize>(size),
                                               &failure) != FALSE;
  GError* closing = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &closing : nullptr) != FALSE;
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  KivoPlatformImage* image = nullptr;
  if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && gdk_pixbuf_get_n_channels(pixbuf) >= 3) {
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

void DrawImage(KivoPlatformImage* image, uint32_t* pixels, int32_t stride) {
  if (!image || !pixels) return;
  auto* pixbuf = static_cast<GdkPixbuf*>(image->native);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) && channels == 4;
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  for (int32_t y = 0; y < image->height; ++y) {
    const guchar* in = source + static_cast<int64_t>(y) * rowstride;
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + static_cast<int64_t>(y) * stride);
    for (int32_t x = 0; x < image->width; ++x, in += channels) {
      uint32_t r = in[0], g = in[1], b = in[2], a = 255;
      if (alpha && (a = in[3]) != 255) {
        r = r * a / 255, g = g * a / 255, b = b * a / 255;
      }
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

void ReleaseImage(KivoPlatformImage* image) {
  if (!image) return;
  if (image->native) g_object_unref(static_cast<GdkPixbuf*>(image->native));
  KivoDisposeBlock(image);
}

}  // namespace

void KivoInstallImageDecoding() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  hooks.decodeImage = DecodeImage;
  hooks.drawImage = DrawImage;
  hooks.releaseImage = ReleaseImage;
}
