// Rexton's scanner side on SANE: the scanner list, a session on one scanner,
// its sources (the functional units), and one overview or final scan read
// into memory.
#pragma once

#include <sane/sane.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A scanned image as Rexton keeps it: depth 1 (grey only, rows packed from
// the high bit, a set bit black) or 8 (1 or 3 channels).
struct RextonImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 1;
  int32_t depth = 8;
  int32_t bytesPerRow = 0;
  int32_t dpi = 0;
  std::vector<uint8_t> pixels;
};

struct RextonScanner {
  std::string name;   // SANE device name, e.g. "test:0"
  std::string label;  // vendor, model and name in brackets, for the list
};

// Results of the scan calls.
constexpr int16_t kRextonScanDone = 0;
constexpr int16_t kRextonScanFailed = -1;        // the message tells why
constexpr int16_t kRextonScanCancelled = -128;   // the user cancelled
constexpr int16_t kRextonKindRefused = -9933;    // the scanner refuses the pixel kind

// Lists the scanners SANE finds (sane_init must have run).
int16_t RextonListScanners(std::vector<RextonScanner>* scanners, std::string* message);
// The window's status line after a listing: what to do when none was found.
std::string RextonListingStatus(const std::vector<RextonScanner>& scanners);

struct RextonSession {
  SANE_Handle handle = nullptr;
  std::string name;
  std::atomic<bool> scanning{false};
  std::atomic<bool> cancelled{false};  // asked to stop the running scan
};

int16_t RextonOpenSession(const std::string& name, RextonSession* session, std::string* message);
void RextonCloseSession(RextonSession* session);

// The values of the scanner's "source" option (empty when it has none), the
// one in use, and a change of it.
std::vector<std::string> RextonSources(RextonSession* session, std::string* current);
int16_t RextonSelectSource(RextonSession* session, const std::string& source);

struct RextonScanRequest {
  int32_t kind = 2;          // 0 black and white, 1 grey, 2 RGB
  int32_t bits = 8;          // bits per sample asked for (not for black and white)
  int32_t resolution = -1;   // dpi; below 1: the first supported of `minimum` or more
  int32_t minimum = 300;     // 300 for a scan, 72 for an overview
  bool preview = false;      // an overview scan
};

// Progress of a running scan: a status text (warming up) or a fraction.
struct RextonScanProgress {
  std::function<void(const std::string& status)> status;
  std::function<void(double fraction)> fraction;
};

// Sets the scanner up (mode by kind, depth, resolution, the whole area,
// preview), waits for the lamp, and reads every frame. Another thread may
// call RextonCancelScan meanwhile.
int16_t RextonScan(RextonSession* session, const RextonScanRequest& request, RextonImage* image, std::string* message,
                   const RextonScanProgress* progress = nullptr);
void RextonCancelScan(RextonSession* session);

// The first value of a resolution constraint at or above `minimum` (the
// largest when none is), in the option's own unit (integer or fixed).
SANE_Word RextonFirstResolutionFrom(const SANE_Option_Descriptor* option, int32_t minimumDpi);
