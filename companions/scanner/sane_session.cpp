// Rexton's scanner side on SANE. All calls but sane_cancel come from one
// thread at a time (the window's worker); sane_cancel may come from any.
#include "companions/scanner/sane_session.h"

#include "companions/scanner/scan_frames.h"

#include <sane/saneopts.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A lamp not ready yet: a status of later SANE versions, which some backends
// already return from sane_start (the header keeps it disabled).
constexpr int kSaneStatusWarmingUp = 12;

// The index of the named option, or -1.
SANE_Int FindOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor** descriptor) {
  // Index 0 is SANE's option count, so the search starts at 1. SANE gives a null descriptor past
  // the last index, and that ends the loop.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (!d) return -1;
    // An inactive or read-only option counts as missing, so -1 tells callers that the option can't
    // be set now, not just that the name is unknown.
    if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap)) {
      if (descriptor) *descriptor = d;
      return i;
    }
  }
}

bool SetString(SANE_Handle handle, SANE_Int index, const SANE_Option_Descriptor* d, const std::string& value) {
  // Zero-filled and longer than both the option's size and the text, so the string is terminated
  // and a backend working on d->size bytes stays inside. For a size of 10 and "Gray" that is 10 +
  // 4 + 1 = 15 bytes.
  std::vector<char> buffer(static_cast<size_t>(d->size > 0 ? d->size : 1) + value.size() + 1, 0);
  std::memcpy(buffer.data(), value.c_str(), value.size());
  return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
}

// The value is a local copy: if the backend rounds it and writes the result back, the caller
// doesn't see it, and the call still counts as a success.
bool SetWord(SANE_Handle handle, SANE_Int index, SANE_Word value) {
  return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &value, nullptr) == SANE_STATUS_GOOD;
}

bool SetNamedWord(SANE_Handle handle, const char* name, SANE_Word value) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(handle, name, &d);
  // Only an option of exactly one word is set, because an array option would make the backend read
  // past this single value. The index is tested first, as d stays null when nothing was found.
  return index >= 0 && d->size == static_cast<SANE_Int>(sizeof(SANE_Word)) && SetWord(handle, index, value);
}

bool ListHas(const SANE_Option_Descriptor* d, const char* value) {
  // Without a list there is nothing to check against; the backend's answer to the set call then
  // decides.
  if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return true;
  for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
    if (std::strcmp(*s, value) == 0) return true;
  return false;
}

// Whether a word option allows the value (a list holding it, or a range
// with it inside, on its steps).
bool AllowsWord(const SANE_Option_Descriptor* d, SANE_Word value) {
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
    // Element 0 holds the count and the values start at 1: {3, 1, 8, 16} allows 1, 8 and 16.
    for (SANE_Word i = 1; i <= d->constraint.word_list[0]; ++i)
      if (d->constraint.word_list[i] == value) return true;
    return false;
  }
  if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
    const SANE_Range& r = *d->constraint.range;
    // A step of 0 means that any value in the range will do. With a range of 1 to 16 in steps of
    // 7, 8 passes (7 % 7 is 0) and 9 doesn't.
    return value >= r.min && value <= r.max && (r.quant <= 0 || (value - r.min) % r.quant == 0);
  }
  return d->constraint_type == SANE_CONSTRAINT_NONE;
}

// The first of the mode names that the scanner lists and takes.
bool SetModeNamed(SANE_Handle handle, const char* const* names) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(handle, SANE_NAME_SCAN_MODE, &d);
  if (index < 0 || d->type != SANE_TYPE_STRING) return false;
  // Backends spell their modes differently, so a name that is not listed, or that is listed but
  // refused, just moves on to the next one.
  for (const char* const* name = names; *name; ++name)
    if (ListHas(d, *name) && SetString(handle, index, d, *name)) return true;
  return false;
}

// Sets the scan mode for the kind; false when the scanner has none of its
// names. Black and white is a line-art mode, or, on a scanner that has none,
// grey at one bit a sample where its depths include 1 (as SANE's own
// frame format has it: a grey frame of depth 1 is black and white).
bool SetMode(SANE_Handle handle, int32_t kind) {
  static const char* const kBlackAndWhite[] = {SANE_VALUE_SCAN_MODE_LINEART, "Binary", "Black & White", nullptr};
  static const char* const kGray[] = {SANE_VALUE_SCAN_MODE_GRAY, "Grayscale", "Gray scale", nullptr};
  static const char* const kColor[] = {SANE_VALUE_SCAN_MODE_COLOR, nullptr};
  const SANE_Option_Descriptor* d = nullptr;
  if (FindOption(handle, SANE_NAME_SCAN_MODE, &d) < 0 || d->type != SANE_TYPE_STRING)
    return kind == 2;  // no mode option: colour is all it does
  if (kind != 0) return SetModeNamed(handle, kind == 1 ? kGray : kColor);
  if (SetModeNamed(handle, kBlackAndWhite)) return true;
  if (!SetModeNamed(handle, kGray)) return false;
  // Looked up only after grey is set, because a backend may activate or change its depth option
  // with the mode.
  const SANE_Option_Descriptor* depth = nullptr;
  const SANE_Int index = FindOption(handle, SANE_NAME_BIT_DEPTH, &depth);
  // The list or range is asked first: a backend may round 1 to its nearest depth and still report
  // success, which SetWord would not notice.
  return index >= 0 && depth->size == static_cast<SANE_Int>(sizeof(SANE_Word)) && AllowsWord(depth, 1) &&
         SetWord(handle, index, 1);
}

// Each of the area's corners to the end of its range: the whole bed.
void SetWholeArea(SANE_Handle handle) {
  const struct {
    const char* name;
    bool high;
  } corners[] = {{SANE_NAME_SCAN_TL_X, false}, {SANE_NAME_SCAN_TL_Y, false},
                 {SANE_NAME_SCAN_BR_X, true}, {SANE_NAME_SCAN_BR_Y, true}};
  for (const auto& corner : corners) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int index = FindOption(handle, corner.name, &d);
    // A corner without a range keeps its present value, and the other corners are still set.
    if (index < 0 || d->constraint_type != SANE_CONSTRAINT_RANGE) continue;
    SetWord(handle, index, corner.high ? d->constraint.range->max : d->constraint.range->min);
  }
}

void SetResolution(SANE_Handle handle, const RextonScanRequest& request) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(handle, SANE_NAME_SCAN_RESOLUTION, &d);
  if (index < 0 || d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return;
  SANE_Word value = RextonFirstResolutionFrom(d, request.minimum);
  // A fixed-point option counts in 1/65536, so 300 dpi is sent as 19660800.
  if (request.resolution > 0) value = d->type == SANE_TYPE_FIXED ? SANE_FIX(request.resolution) : request.resolution;
  // Only an explicit request gets this second try. If nothing is taken, the scanner keeps its own
  // resolution, which RextonScan reads back at the end.
  if (!SetWord(handle, index, value) && request.resolution > 0)
    SetWord(handle, index, RextonFirstResolutionFrom(d, request.minimum));
}

std::string StatusText(SANE_Status status) { return sane_strstatus(status); }

}  // namespace

SANE_Word RextonFirstResolutionFrom(const SANE_Option_Descriptor* d, int32_t minimumDpi) {
  const SANE_Word minimum = d->type == SANE_TYPE_FIXED ? SANE_FIX(minimumDpi) : minimumDpi;
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list && d->constraint.word_list[0] > 0) {
    const SANE_Word* list = d->constraint.word_list;
    SANE_Word largest = list[1];
    // Goes in the list's own order: with 75, 150, 300, 600 a minimum of 200 gives 300, and 1200
    // finds none and gives the largest, 600.
    for (SANE_Word i = 1; i <= list[0]; ++i) {
      if (list[i] >= minimum) return list[i];
      largest = std::max(largest, list[i]);
    }
    return largest;
  }
  if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
    const SANE_Range& r = *d->constraint.range;
    if (minimum <= r.min) return r.min;
    if (minimum >= r.max) return r.max;
    if (r.quant <= 0) return minimum;
    // Rounds up to the next step: from 50 in steps of 25, a minimum of 72 gives (22 + 24) / 25 = 1
    // step, so 75. The sum is done in 64 bits since fixed-point values come near the limit of 32.
    const int64_t steps = (static_cast<int64_t>(minimum) - r.min + r.quant - 1) / r.quant;
    // The last step may pass the end of the range: from 50 to 110 in steps of 25, a minimum of 105
    // would give 125, so 110 is returned.
    return static_cast<SANE_Word>(std::min<int64_t>(r.max, r.min + steps * r.quant));
  }
  return minimum;
}

int16_t RextonListScanners(std::vector<RextonScanner>* scanners, std::string* message) {
  scanners->clear();
  const SANE_Device** devices = nullptr;
  // SANE_FALSE asks for scanners on the network as well as local ones.
  const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
  if (status != SANE_STATUS_GOOD) {
    *message = StatusText(status);
    return kRextonScanFailed;
  }
  for (const SANE_Device** d = devices; d && *d; ++d) {
    const SANE_Device& device = **d;
    // Copied, because the device list belongs to SANE and lasts only until the next
    // sane_get_devices.
    const std::string name = device.name ? device.name : "";
    // Two scanners of one model differ only by their device names.
    std::string label = std::string(device.vendor ? device.vendor : "") + " " + (device.model ? device.model : "");
    label += " (" + name + ")";
    scanners->push_back({name, label});
  }
  return kRextonScanDone;
}

std::string RextonListingStatus(const std::vector<RextonScanner>& scanners) {
  return scanners.empty() ? "No scanner found. Connect one, switch it on and press Refresh." : "";
}

int16_t RextonOpenSession(const std::string& name, RextonSession* session, std::string* message) {
  // The old session ends before the new one is tried, so a failed open leaves no session at all.
  RextonCloseSession(session);
  SANE_Handle handle = nullptr;
  const SANE_Status status = sane_open(name.c_str(), &handle);
  if (status != SANE_STATUS_GOOD) {
    *message = StatusText(status);
    return kRextonScanFailed;
  }
  session->handle = handle;
  session->name = name;
  return kRextonScanDone;
}

void RextonCloseSession(RextonSession* session) {
  // The handle is nulled below, so closing twice, or closing a session that was never opened, does
  // nothing.
  if (!session->handle) return;
  sane_close(session->handle);
  session->handle = nullptr;
  session->name.clear();
}

std::vector<std::string> RextonSources(RextonSession* session, std::string* current) {
  std::vector<std::string> sources;
  // Cleared before the early returns, so it is empty whenever the source in use can't be told.
  if (current) current->clear();
  if (!session->handle) return sources;
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(session->handle, SANE_NAME_SCAN_SOURCE, &d);
  if (index < 0 || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return sources;
  for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) sources.emplace_back(*s);
  if (current && d->size > 0) {
    // One zero byte more than the option's size, so the text read ends even if the backend fills
    // the whole size.
    std::vector<char> value(static_cast<size_t>(d->size) + 1, 0);
    if (sane_control_option(session->handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
      *current = value.data();
  }
  return sources;
}

int16_t RextonSelectSource(RextonSession* session, const std::string& source) {
  if (!session->handle) return kRextonScanFailed;
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(session->handle, SANE_NAME_SCAN_SOURCE, &d);
  if (index < 0 || !ListHas(d, source.c_str())) return kRextonScanFailed;
  return SetString(session->handle, index, d, source) ? kRextonScanDone : kRextonScanFailed;
}

void RextonCancelScan(RextonSession* session) {
  // Outside a running scan this does nothing, so a late press can't mark the next scan as
  // cancelled.
  if (!session->handle || !session->scanning.load()) return;
  // Set before sane_cancel: the scanning thread may return from its read at once, even with a
  // plain EOF, and must find the flag already up.
  session->cancelled = true;
  sane_cancel(session->handle);
}

int16_t RextonScan(RextonSession* session, const RextonScanRequest& request, RextonImage* image, std::string* message,
                   const RextonScanProgress* progress) {
  *image = RextonImage();
  if (!session->handle) {
    *message = "No scanner is open.";
    return kRextonScanFailed;
  }
  SANE_Handle handle = session->handle;
  // The mode goes first, since the other options may depend on it; each helper below looks its
  // option up anew.
  if (!SetMode(handle, request.kind)) return kRextonKindRefused;
  // Black and white is left out because SetMode may just have chosen grey at depth 1, which this
  // would undo. A refusal is ignored: RextonAddFrame goes by the depth the frame reports.
  if (request.kind != 0) SetNamedWord(handle, SANE_NAME_BIT_DEPTH, request.bits);
  SetResolution(handle, request);
  SetWholeArea(handle);
  SetNamedWord(handle, SANE_NAME_PREVIEW, request.preview ? SANE_TRUE : SANE_FALSE);

  // Cleared before scanning is raised. RextonCancelScan acts only while scanning is true, so in
  // the other order a cancel arriving between the two lines would be wiped.
  session->cancelled = false;
  session->scanning = true;
  RextonImage assembled;
  SANE_Status status = SANE_STATUS_GOOD;
  bool lastFrame = false;
  // Each turn is one frame, started and read to its end. A three-pass colour scanner takes three
  // turns, one for each channel.
  while (!lastFrame) {
    // The lamp may need to warm up: retry for a minute, saying so.
    for (int wait = 0;; ++wait) {
      status = sane_start(handle);
      // The first 60 warming-up answers are each followed by a second's sleep; the 61st stands and
      // ends the scan as a failure.
      if (static_cast<int>(status) != kSaneStatusWarmingUp || wait >= 60) break;
      if (progress && progress->status) progress->status("Warming up");
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (progress && progress->status) progress->status("");
    SANE_Parameters parameters{};
    // Asked after sane_start, as before it SANE only promises an estimate.
    if (status == SANE_STATUS_GOOD) status = sane_get_parameters(handle, &parameters);
    if (status != SANE_STATUS_GOOD) break;
    std::vector<uint8_t> raw;
    // SANE gives -1 lines when the length isn't known beforehand; the product is then negative and
    // no fraction is reported.
    const double expected = static_cast<double>(parameters.bytes_per_line) * parameters.lines;
    uint8_t chunk[65536];
    for (;;) {
      SANE_Int length = 0;
      status = sane_read(handle, chunk, sizeof chunk, &length);
      if (status != SANE_STATUS_GOOD) break;
      raw.insert(raw.end(), chunk, chunk + length);
      // Counted per frame, so with three passes the fraction starts again for each.
      if (progress && progress->fraction && expected > 0) progress->fraction(static_cast<double>(raw.size()) / expected);
    }
    // EOF is the normal end of a frame; every other status ends the whole scan and is judged after
    // the loop.
    if (status != SANE_STATUS_EOF) break;
    status = SANE_STATUS_GOOD;
    if (RextonAddFrame(&assembled, parameters, raw.data(), raw.size()) != 0) {
      status = SANE_STATUS_IO_ERROR;
      break;
    }
    lastFrame = parameters.last_frame;
  }
  // SANE wants this after a completed scan too, not just to abort one: it ends the acquisition.
  sane_cancel(handle);
  session->scanning = false;
  // After a cancel, backends end the read with CANCELLED, EOF or an error.
  if (status == SANE_STATUS_CANCELLED || session->cancelled.exchange(false)) return kRextonScanCancelled;
  if (status != SANE_STATUS_GOOD) {
    *message = StatusText(status);
    return kRextonScanFailed;
  }
  *image = std::move(assembled);
  // Only a fallback: the scanner may have rounded the request, so the value read back below
  // replaces it. 0 stands for unknown.
  image->dpi = request.resolution > 0 ? request.resolution : 0;
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int index = FindOption(handle, SANE_NAME_SCAN_RESOLUTION, &d);
  SANE_Word dpi = 0;
  if (index >= 0 && d->size == static_cast<SANE_Int>(sizeof(SANE_Word)) &&
      sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &dpi, nullptr) == SANE_STATUS_GOOD)
    image->dpi = d->type == SANE_TYPE_FIXED ? static_cast<int32_t>(SANE_UNFIX(dpi) + 0.5) : dpi;
  return kRextonScanDone;
}
