// Benchmark helper: what a recognition benchmark needs before its first page (a 600 x 800 screen, image decoders, the application's colours and the default recognition settings), done once.
#pragma once

#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/image_decoding.h"

inline void StartRecognitionBench() {
  static bool started = false;
  if (started) return;
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallImageDecoding();
  InitCouleursApplication();
  InitReglagesDefaut();
  started = true;
}
