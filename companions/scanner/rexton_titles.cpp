// The titles Rexton's three buttons take in each state.
#include "companions/scanner/rexton_window.h"

// Picks each button's text by one state flag; the first two return references into the settings,
// which must outlive them, the third a newly built string.
const std::string& OpenControlTitle(const RextonSettings& settings, bool sessionOpen) {
  return sessionOpen ? settings.strCloseScanner : settings.strOpenScanner;
}

const std::string& OverviewControlTitle(const RextonSettings& settings, bool overviewRunning) {
  return overviewRunning ? settings.strCancel : settings.strPreview;
}

std::string ScanControlTitle(const RextonSettings& settings, bool scanRunning) {
  return scanRunning ? settings.strCancel : RextonScanTitle(settings);
}
