// Rexton's window on GTK: the scanner list with Refresh, the source choice,
// the overview area, the status line and the Open/Close, Preview/Cancel and
// Scan/Cancel buttons.
#pragma once

#include "companions/scanner/rexton_options.h"

// Shows the window and runs until it is closed, or, in quit mode, until the
// first file is written. Returns the process's exit status.
int RunRextonWindow(RextonSettings* settings);

// The buttons' titles for a state: a session open, an overview running, a
// scan running.
const std::string& OpenControlTitle(const RextonSettings& settings, bool sessionOpen);
const std::string& OverviewControlTitle(const RextonSettings& settings, bool overviewRunning);
std::string ScanControlTitle(const RextonSettings& settings, bool scanRunning);
