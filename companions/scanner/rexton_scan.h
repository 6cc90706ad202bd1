// One scan or overview as Rexton's buttons run them, from the command-line
// settings to the image file.
#pragma once

#include <string>

#include "companions/scanner/rexton_options.h"
#include "companions/scanner/sane_session.h"

// Scans with the settings into "<folder>/<name>.<extension>" (the folder
// made when missing). kRextonScanDone with the file's path; when the scanner
// refuses the pixel kind, kRextonKindRefused with the step-up's message and
// the settings' kind stepped up (RextonKindAfterRefusal); otherwise an error
// code and its message, and no file.
int16_t RextonScanToFile(RextonSession* session, RextonSettings* settings, int16_t* counter, std::string* path,
                         std::string* message, const RextonScanProgress* progress = nullptr);

// The overview: the whole area at the first resolution of 72 dpi or more.
int16_t RextonOverview(RextonSession* session, RextonSettings* settings, RextonImage* image, std::string* message,
                       const RextonScanProgress* progress = nullptr);
