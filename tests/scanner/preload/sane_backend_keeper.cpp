// A library a test loads before the program it starts (LD_PRELOAD), so that
// SANE's test backend stays in that program until its end.
#include "tests/scanner/support/sane_backend_keeper.h"

namespace {

[[maybe_unused]] const bool kKept = KeepSaneTestBackendLoaded();

}  // namespace
