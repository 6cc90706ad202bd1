// One scan or overview from the command-line settings.
#include "companions/scanner/rexton_scan.h"

#include <filesystem>

#include "companions/scanner/image_writers.h"

namespace {

// A refusal of the pixel kind: the kind steps up for the next try, or, in
// RGB, the scanner can't be used at all.
int16_t Refused(RextonSettings* settings, std::string* message) {
  // Works on the stored kind, not the effective one: an unset kind (-1) was scanned as RGB, has no
  // step left and gets the message below.
  int32_t kind = settings->kind;
  if (RextonKindAfterRefusal(&kind, message) == 0) {
    settings->kind = kind;
  } else {
    *message = "The scanner can't scan in " + RextonKindName(RextonEffectiveKind(*settings)) + ".";
  }
  // The code is the same whether or not the kind moved; the window compares the kind before and
  // after to tell.
  return kRextonKindRefused;
}

}  // namespace

int16_t RextonScanToFile(RextonSession* session, RextonSettings* settings, int16_t* counter, std::string* path,
                         std::string* message, const RextonScanProgress* progress) {
  path->clear();
  const std::string folder = RextonDestinationFolder(settings);
  // Drawn before the scan starts, so the counter has moved on even when the scan then fails.
  const std::string name = RextonNextName(*settings, counter);
  RextonScanRequest request;
  request.kind = RextonEffectiveKind(*settings);
  request.bits = RextonEffectiveBits(*settings);
  request.resolution = settings->resolution;
  request.minimum = 300;
  RextonImage image;
  const int16_t scanned = RextonScan(session, request, &image, message, progress);
  if (scanned == kRextonKindRefused) return Refused(settings, message);
  if (scanned != kRextonScanDone) return scanned;
  // With an error code passed, a folder that can't be made throws nothing; the outcome rests on
  // the write below.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string target = folder + "/" + name + "." + RextonExtensionOf(settings->fileType);
  // The path is set only after a successful write, so it is empty for each other result.
  if (RextonWriteImage(image, RextonFileTypeOf(settings->fileType), target, message) != 0) return kRextonScanFailed;
  *path = target;
  return kRextonScanDone;
}

int16_t RextonOverview(RextonSession* session, RextonSettings* settings, RextonImage* image, std::string* message,
                       const RextonScanProgress* progress) {
  // The resolution given with -resolution and the -nbbits depth play no part in an overview.
  RextonScanRequest request;
  request.kind = RextonEffectiveKind(*settings);
  request.bits = 8;
  request.minimum = 72;
  request.preview = true;
  const int16_t scanned = RextonScan(session, request, image, message, progress);
  return scanned == kRextonKindRefused ? Refused(settings, message) : scanned;
}
